#pragma once

#include <QColor>

namespace zelmor::shell {

// The few colours the shell paints with. Kept here until the shared colour set of the screen kit
// is in place; the values are the program's brand colours and must stay in step with it.
inline const QColor kBrandRed{0xA6, 0x20, 0x17};
inline const QColor kRingGrey{0xD9, 0xD9, 0xD9};
inline const QColor kLightGrey{0xF2, 0xF2, 0xF2};
inline const QColor kDarkText{0x2F, 0x2F, 0x2F};
inline const QColor kBorderGrey{0xBD, 0xBD, 0xBD};

// 0xAARRGGBB as used by the status colours of notifications.
inline QColor colorFromArgb(unsigned argb) {
    return QColor::fromRgba(argb);
}

}  // namespace zelmor::shell
