#pragma once

#include <xlsxwriter.h>

namespace zelmor {

// The libxlsxwriter functions the sheet writer calls. Each member has the name and type of the
// library's own function.
#define ZELMOR_XLSXWRITER_FUNCTIONS(X) \
    X(workbook_new_opt)                \
    X(workbook_add_worksheet)          \
    X(workbook_close)                  \
    X(lxw_workbook_free)               \
    X(worksheet_write_string)          \
    X(worksheet_write_number)          \
    X(lxw_worksheet_write_single_row)  \
    X(lxw_strerror)

// libxlsxwriter is opened on the first spreadsheet, not when the program starts: with minizip
// and OpenSSL's libcrypto behind it, loading it at start cost every start of the window and of
// zelmor-cli several milliseconds for a library most sessions never use.
struct XlsxWriterLibrary {
#define ZELMOR_XLSXWRITER_MEMBER(name) decltype(&::name) name = nullptr;
    ZELMOR_XLSXWRITER_FUNCTIONS(ZELMOR_XLSXWRITER_MEMBER)
#undef ZELMOR_XLSXWRITER_MEMBER

    // The library, opened once for the whole process. Throws StateError saying what is missing
    // when it cannot be opened (not installed, or too old to have a function); the next call
    // tries again.
    static const XlsxWriterLibrary& get();
};

}  // namespace zelmor
