#include "utils/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

XlsxWriter::XlsxWriter(const QString &targetPath, const QString &sheetName) : m_target(targetPath)
{
    const QFileInfo target(targetPath);
    if (target.fileName().isEmpty() || target.isDir()) {
        fail(targetPath + QStringLiteral(": not a file name"));
        return;
    }
    // A name of our own beside the target, so that the final move stays within one file system.
    QTemporaryFile reserve(
        target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX.part")));
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        fail(target.absolutePath() + QStringLiteral(": ") + reserve.errorString());
        return;
    }
    m_tempPath = reserve.fileName();
    reserve.close();
    m_tempName = QFile::encodeName(m_tempPath);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE; // very large sheets must not fail at the end
    m_book = workbook_new_opt(m_tempName.constData(), &options);
    if (!m_book) {
        fail(m_tempPath + QStringLiteral(": the workbook cannot be made"));
        return;
    }
    const QByteArray name = sheetName.toUtf8();
    m_sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : name.constData());
    if (!m_sheet) {
        fail(m_tempPath + QStringLiteral(": the sheet cannot be made"));
        return;
    }
    worksheet_activate(m_sheet);
}

XlsxWriter::~XlsxWriter()
{
    if (m_book)
        lxw_workbook_free(m_book);
    if (!m_committed && !m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

bool XlsxWriter::fail(const QString &what)
{
    if (m_error.isEmpty())
        m_error = what;
    return false;
}

bool XlsxWriter::check(int status, int row, int column)
{
    if (status == LXW_NO_ERROR)
        return true;
    return fail(QStringLiteral("(%1, %2) ").arg(row + 1).arg(column + 1) +
                QString::fromUtf8(lxw_strerror(lxw_error(status))));
}

bool XlsxWriter::writeText(int row, int column, const char *utf8)
{
    if (!ok() || !m_sheet)
        return false;
    if (!utf8 || !*utf8)
        return true;
    return check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8, nullptr), row, column);
}

bool XlsxWriter::writeNumber(int row, int column, double value)
{
    if (!ok() || !m_sheet)
        return false;
    return check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr), row, column);
}

bool XlsxWriter::commit()
{
    if (!ok() || !m_book)
        return false;
    lxw_workbook *book = m_book;
    m_book = nullptr;
    m_sheet = nullptr;
    const lxw_error closed = workbook_close(book); // writes the file and frees the workbook
    if (closed != LXW_NO_ERROR)
        return fail(m_target + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(closed)));

    // The new file takes the permissions of the one it replaces, or the usual ones of a new file.
    const QFile::Permissions permissions =
        QFile::exists(m_target) ? QFile::permissions(m_target)
                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(m_tempPath, permissions);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_tempName.constData()),
                            std::filesystem::path(QFile::encodeName(m_target).constData()), ec);
    if (ec)
        return fail(m_target + QStringLiteral(": ") + QString::fromStdString(ec.message()));
    m_committed = true;
    return true;
}
