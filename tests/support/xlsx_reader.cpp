/*
 * Reads a written .xlsx back for tests by running `unzip -p` to pull two XML parts, the workbook
 * for the sheet names and then the first worksheet for its cells. readXlsx fills one XlsxContent
 * step by step and returns early at the first part that cannot be read, leaving the reason in
 * error. Cells are placed by their "r" reference into a grid of rows grown on demand, so gaps hold
 * default cells whose present flag is false. cell() and texts() read that grid and give empty
 * results for any position outside it.
 */
#include "xlsx_reader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace {

QByteArray part(const QString &path, const QString &name, QString *error)
{
    // unzip runs as a child process; a 60-second timeout, an abnormal exit or a nonzero exit code
    // all count as failure, and the error then carries unzip's stderr.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(60000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
        *error =
            QStringLiteral("unzip %1 %2: %3").arg(path, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return {};
    }
    return unzip.readAllStandardOutput();
}

// "AB12" -> column 27 (from 0), row 11 (from 0).
bool cellRef(QStringView ref, int *row, int *column)
{
    // Letters fold base 26 with A as 1, so "AB" gives 1*26+2 = 28 and digits "12" give 12; both
    // are then shifted to start from 0.
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // A reference with no letters, no readable number (toInt fails on trailing characters too) or
    // row 0 is refused.
    if (!ok || c == 0 || r == 0)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

} // namespace

XlsxCell XlsxContent::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows.at(row).size())
        return {};
    return rows.at(row).at(column);
}

QStringList XlsxContent::texts(int row) const
{
    QStringList out;
    if (row >= 0 && row < rows.size())
        for (const XlsxCell &c : rows.at(row))
            out.append(c.text);
    return out;
}

XlsxContent readXlsx(const QString &path)
{
    XlsxContent out;
    const QByteArray book = part(path, QStringLiteral("xl/workbook.xml"), &out.error);
    // A missing or unreadable workbook stops here, before the worksheet is tried.
    if (!out.ok())
        return out;
    QXmlStreamReader bookXml(book);
    while (!bookXml.atEnd()) {
        bookXml.readNext();
        if (bookXml.isStartElement() && bookXml.name() == QLatin1String("sheet"))
            out.sheets.append(bookXml.attributes().value(QStringLiteral("name")).toString());
    }
    const QByteArray sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"), &out.error);
    if (!out.ok())
        return out;
    QXmlStreamReader xml(sheet);
    // Both start at -1, so an end of "c" seen before any valid reference stores nothing.
    int row = -1;
    int column = -1;
    XlsxCell current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("c")) {
                // Each "c" starts a fresh cell; no "t" attribute or "n" marks a number, and any
                // other type leaves number false with the text taken from its "t" or "v" children.
                current = XlsxCell();
                current.present = true;
                const QString type = xml.attributes().value(QStringLiteral("t")).toString();
                current.number = type.isEmpty() || type == QLatin1String("n");
                // A bad reference records an error, but the loop keeps reading the rest of the
                // sheet.
                if (!cellRef(xml.attributes().value(QStringLiteral("r")), &row, &column))
                    out.error = QStringLiteral("a cell without a reference");
            } else if (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v")) {
                // Text of every "t" and "v" inside the cell is appended, so several inline runs
                // end up joined.
                current.text += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c") && row >= 0 && column >= 0) {
            // Rows, then cells in the row, are padded with default cells up to the reference, e.g.
            // "C2" alone gives rows of sizes 0 and 3 with only the last present.
            while (out.rows.size() <= row)
                out.rows.append(QList<XlsxCell>());
            QList<XlsxCell> &cells = out.rows[row];
            while (cells.size() <= column)
                cells.append(XlsxCell());
            cells[column] = current;
        }
    }
    // An XML parse error replaces any earlier cell-reference error.
    if (xml.hasError())
        out.error = xml.errorString();
    return out;
}
