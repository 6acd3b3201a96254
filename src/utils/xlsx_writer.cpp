/*
 * Writes a one-sheet workbook through the lazily loaded spreadsheet module into a hidden temporary
 * file beside the target. The constructor loads the module, reserves the temporary name and opens
 * the book. Each cell write hands the library's reason to check(), which keeps only the first
 * failure, prefixed with the cell's 1-based position. commit() closes the book, copies permissions
 * and renames the file over the target. The destructor deletes the temporary file unless that
 * rename succeeded.
 */
#include "utils/xlsx_writer.h"

#include "utils/runtime_module.h"
#include "utils/xlsx_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

// One instance at namespace scope, so every writer shares a single module load.
RuntimeModule g_xlsxModule(QEL_XLSX_MODULE, QEL_XLSX_ENTRY, "the spreadsheet writer");

} // namespace

XlsxWriter::XlsxWriter(const QString &targetPath, const QString &sheetName) : m_target(targetPath)
{
    const QFileInfo target(targetPath);
    // A path ending in a separator, such as "out/", has an empty file name and is refused.
    if (target.fileName().isEmpty() || target.isDir()) {
        fail(targetPath + QStringLiteral(": not a file name"));
        return;
    }
    auto *library = static_cast<XlsxLibrary *>(g_xlsxModule.load());
    if (!library) {
        fail(g_xlsxModule.failure());
        return;
    }
    // A name of our own beside the target, so that the final move stays within one file system.
    QTemporaryFile reserve(
        target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX.part")));
    // The file must outlive this QTemporaryFile so the library can write to it; the destructor or
    // commit() disposes of it.
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        fail(target.absolutePath() + QStringLiteral(": ") + reserve.errorString());
        return;
    }
    m_tempPath = reserve.fileName();
    // Closed so the library can open the path itself; the file on disk keeps the name reserved.
    reserve.close();
    m_tempName = QFile::encodeName(m_tempPath);

    QString reason;
    m_book.reset(library->open(m_tempName.constData(), sheetName.toUtf8().constData(), &reason));
    if (!m_book)
        fail(m_tempPath + QStringLiteral(": ") + reason);
}

XlsxWriter::~XlsxWriter()
{
    // The book is released first, so an unclosed workbook is freed before its file is removed.
    m_book.reset();
    if (!m_committed && !m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

bool XlsxWriter::fail(const QString &what)
{
    // Only the first failure is kept; later ones are dropped, and the writer stays failed.
    if (m_error.isEmpty())
        m_error = what;
    return false;
}

bool XlsxWriter::check(const QString &reason, int row, int column)
{
    if (reason.isEmpty())
        return true;
    // Row 0, column 2 with reason "r" records "(1, 3) r".
    return fail(QStringLiteral("(%1, %2) ").arg(row + 1).arg(column + 1) + reason);
}

bool XlsxWriter::writeText(int row, int column, const char *utf8)
{
    if (!ok() || !m_book)
        return false;
    // A null or empty text is skipped and counts as success, leaving the cell empty.
    if (!utf8 || !*utf8)
        return true;
    return check(m_book->writeText(row, column, utf8), row, column);
}

bool XlsxWriter::writeNumber(int row, int column, double value)
{
    if (!ok() || !m_book)
        return false;
    return check(m_book->writeNumber(row, column, value), row, column);
}

bool XlsxWriter::commit()
{
    if (!ok() || !m_book)
        return false;
    const QString closed = m_book->close();
    // The book is released whatever close() answered, so every later call returns false through
    // the null m_book.
    m_book.reset();
    if (!closed.isEmpty())
        return fail(m_target + QStringLiteral(": ") + closed);

    // The new file takes the permissions of the one it replaces, or the usual ones of a new file.
    const QFile::Permissions permissions =
        QFile::exists(m_target) ? QFile::permissions(m_target)
                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(m_tempPath, permissions);
    std::error_code ec;
    // Both paths lie in the same directory, so the rename replaces an existing target in one step
    // instead of copying.
    std::filesystem::rename(std::filesystem::path(m_tempName.constData()),
                            std::filesystem::path(QFile::encodeName(m_target).constData()), ec);
    if (ec)
        return fail(m_target + QStringLiteral(": ") + QString::fromStdString(ec.message()));
    m_committed = true;
    return true;
}
