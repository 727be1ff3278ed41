#pragma once

#include <string>

namespace zelmor::RandomHelper {

// A random version-4 UUID in its 36-character text form, lower case, without braces: the
// identity of every record that makes its own.
std::string generateUuid();

}  // namespace zelmor::RandomHelper
