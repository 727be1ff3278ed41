#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace zelmor {

// The bytes of a resource compiled into the program, such as ":/fonts/Lato-Regular.ttf"; none
// when there is no such file. One stored uncompressed lies in the program's own image, which
// lives as long as the process: its bytes are taken in place, with no copy. A compressed one is
// unpacked.
std::optional<QByteArray> resourceBytes(const QString& path);

}  // namespace zelmor
