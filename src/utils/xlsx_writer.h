#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>

class XlsxBook;

// A spreadsheet file of one sheet, written row by row (rows in order) with libxlsxwriter in its
// constant-memory mode (through the spreadsheet module, loaded by the first writer). It is built in a temporary file beside the target, which replaces the
// target only when commit() succeeds: a failed or abandoned workbook leaves no partial file and the
// target as it was. Not tied to any thread; use one writer from one thread at a time.
class XlsxWriter {
public:
    // Opens the temporary file and the named sheet; check ok(). The sheet is the workbook's only
    // one and its default.
    XlsxWriter(const QString &targetPath, const QString &sheetName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    // What went wrong first: the file and the reason, as the system and the library word it.
    QString error() const { return m_error; }

    // Cells; rows and columns count from 0. An empty text leaves the cell empty. After a failure
    // every further call does nothing and answers false.
    bool writeText(int row, int column, const char *utf8);
    bool writeText(int row, int column, const std::string &utf8) { return writeText(row, column, utf8.c_str()); }
    bool writeText(int row, int column, const QByteArray &utf8) { return writeText(row, column, utf8.constData()); }
    bool writeText(int row, int column, const QString &text) { return writeText(row, column, text.toUtf8()); }
    bool writeNumber(int row, int column, double value);

    // Finishes the workbook and moves it into place; false (with error()) when that failed, in
    // which case the target is untouched.
    bool commit();

    // The temporary file being written (for tests).
    QString temporaryPath() const { return m_tempPath; }

private:
    bool fail(const QString &what);
    bool check(const QString &reason, int row, int column);

    QString m_target;
    QString m_tempPath;
    QByteArray m_tempName; // the temporary path as the library takes it
    std::unique_ptr<XlsxBook> m_book;
    QString m_error;
    bool m_committed = false;
};
