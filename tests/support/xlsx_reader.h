#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a test reads back from a written .xlsx file (a zip of XML parts, opened with `unzip -p`):
// the sheet names and the first sheet's cells by row and column.
struct XlsxCell {
    QString text; // the text, or the number as written
    bool number = false;
    bool present = false;
};

struct XlsxContent {
    QString error; // why the file could not be read; empty when it was
    QStringList sheets;
    QList<QList<XlsxCell>> rows; // row 0 is the sheet's first row; missing cells are not present

    bool ok() const { return error.isEmpty(); }
    XlsxCell cell(int row, int column) const;
    // The row's cells as texts (absent cells as "").
    QStringList texts(int row) const;
};

XlsxContent readXlsx(const QString &path);
