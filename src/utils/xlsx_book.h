#pragma once

#include <QString>

// One workbook of one sheet as the spreadsheet module writes it (libqel_xlsx.so: libxlsxwriter in
// its constant-memory mode). Each call answers an empty text, or the library's reason.
class XlsxBook {
public:
    virtual ~XlsxBook() = default; // frees a workbook that was not closed
    virtual QString writeText(int row, int column, const char *utf8) = 0;
    virtual QString writeNumber(int row, int column, double value) = 0;
    // Writes the file and ends the workbook; nothing can be written after it.
    virtual QString close() = 0;
};

class XlsxLibrary {
public:
    virtual ~XlsxLibrary() = default;
    // A workbook at file (in the system's encoding) whose only and default sheet is sheetName (UTF-8;
    // empty: the library's name); null with the reason in *error. The caller deletes it.
    virtual XlsxBook *open(const char *file, const char *sheetName, QString *error) = 0;
};

#define QEL_XLSX_MODULE "libqel_xlsx.so"
#define QEL_XLSX_ENTRY "qel_xlsx_library"
