#include "export/xlsxwriter_library.h"

#include <dlfcn.h>

#include <string>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

namespace {

// The name the library was built and linked under: the headers compiled here say which.
constexpr const char* kSoname = "libxlsxwriter.so." LXW_SOVERSION;

XlsxWriterLibrary open() {
    // Never closed: its functions are called until the process ends.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        throw StateError(std::string("the spreadsheet library ") + kSoname +
                         " cannot be loaded: " + (reason != nullptr ? reason : "unknown error"));
    }
    XlsxWriterLibrary library;
    std::string missing;
#define ZELMOR_XLSXWRITER_RESOLVE(name)                                           \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name)); \
    if (library.name == nullptr)                                                 \
        missing += (missing.empty() ? "" : ", ") + std::string(#name);
    ZELMOR_XLSXWRITER_FUNCTIONS(ZELMOR_XLSXWRITER_RESOLVE)
#undef ZELMOR_XLSXWRITER_RESOLVE
    if (!missing.empty()) {
        ::dlclose(handle);
        throw StateError(std::string("the spreadsheet library ") + kSoname +
                         " lacks the functions " + missing);
    }
    return library;
}

}  // namespace

const XlsxWriterLibrary& XlsxWriterLibrary::get() {
    // A throwing initialiser leaves the static uninitialised: the next spreadsheet tries again.
    static const XlsxWriterLibrary library = open();
    return library;
}

}  // namespace zelmor
