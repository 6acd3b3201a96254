// The spreadsheet module: libxlsxwriter, which brings OpenSSL and a zip library with it, loaded by
// the console only when a spreadsheet is written (see utils/xlsx_book.h).
#include "utils/xlsx_book.h"

#include <xlsxwriter.h>

namespace {

// Gives an empty text on success and the library's own error text otherwise, so callers can treat
// an empty result as success.
QString reasonOf(lxw_error status)
{
    return status == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(status));
}

class LxwBook final : public XlsxBook {
public:
    LxwBook(lxw_workbook *book, lxw_worksheet *sheet) : m_book(book), m_sheet(sheet) {}
    ~LxwBook() override
    {
        // Null once close() has run, because workbook_close frees the workbook itself; freeing it
        // again here would free it twice.
        if (m_book)
            lxw_workbook_free(m_book);
    }

    QString writeText(int row, int column, const char *utf8) override
    {
        // After close() the sheet pointer is cleared, so later writes report a closed workbook
        // instead of touching freed memory.
        if (!m_sheet)
            return QStringLiteral("the workbook is closed");
        return reasonOf(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8, nullptr));
    }

    QString writeNumber(int row, int column, double value) override
    {
        if (!m_sheet)
            return QStringLiteral("the workbook is closed");
        return reasonOf(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr));
    }

    QString close() override
    {
        if (!m_book)
            return QStringLiteral("the workbook is closed");
        // The members are cleared before closing, so the destructor and later calls see a closed
        // book even when closing reports an error.
        lxw_workbook *book = m_book;
        m_book = nullptr;
        m_sheet = nullptr;
        return reasonOf(workbook_close(book)); // writes the file and frees the workbook
    }

private:
    lxw_workbook *m_book;
    lxw_worksheet *m_sheet;
};

class LxwLibrary final : public XlsxLibrary {
public:
    XlsxBook *open(const char *file, const char *sheetName, QString *error) override
    {
        lxw_workbook_options options{};
        // In constant memory mode rows must be written in increasing order; writing to a row
        // before the current one is refused.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE; // very large sheets must not fail at the end
        lxw_workbook *book = workbook_new_opt(file, &options);
        if (!book) {
            *error = QStringLiteral("the workbook cannot be made");
            return nullptr;
        }
        // A null or empty name makes the library choose its default sheet name.
        lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName && *sheetName ? sheetName : nullptr);
        if (!sheet) {
            // Nothing owns the workbook yet, so it is freed here.
            lxw_workbook_free(book);
            *error = QStringLiteral("the sheet cannot be made");
            return nullptr;
        }
        worksheet_activate(sheet);
        // The returned LxwBook owns the workbook, and the caller owns the LxwBook.
        return new LxwBook(book, sheet);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void *qel_xlsx_library()
{
    // A function-local static lives as long as the module. The cast to the base class before it
    // becomes void * gives the address a caller can safely cast back to XlsxLibrary *.
    static LxwLibrary library;
    return static_cast<XlsxLibrary *>(&library);
}
