#pragma once

#include <QColor>

#include "ui/styles/app_colors.h"

namespace zelmor::shell {

// The colours the shell paints with, by their role in the shell.
inline const QColor kBrandRed{AppColors::primaryRed};
inline const QColor kRingGrey{AppColors::lightGrey};
inline const QColor kLightGrey{AppColors::sidebarGrey};
inline const QColor kDarkText{AppColors::text};
inline const QColor kBorderGrey{AppColors::lightGrey};

// 0xAARRGGBB as used by the status colours of notifications.
inline QColor colorFromArgb(unsigned argb) {
    return QColor::fromRgba(argb);
}

}  // namespace zelmor::shell
