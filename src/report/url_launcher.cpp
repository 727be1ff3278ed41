/*
 * Passes URLs to QDesktopServices and returns its success flag unchanged.
 */
#include "report/url_launcher.h"

#include <QDesktopServices>

namespace zelmor {

bool DesktopUrlLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace zelmor
