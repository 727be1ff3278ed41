#pragma once

#include <string>

#include "kovu_exception/kovu_errors.h"

namespace zelmor {

// The message of the `Error` that `action` raises, or "<no error>". Errors of any other type
// escape and fail the test, so a case also checks the class of the failure.
template <typename Error = FormatError, typename Action>
std::string errorMessageOf(Action&& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "<no error>";
}

}  // namespace zelmor
