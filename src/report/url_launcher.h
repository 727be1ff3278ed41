#pragma once

#include <QUrl>

namespace zelmor {

// Opens a file or address with the system's handler. The program uses the desktop's; tests
// install one that records what it was asked.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// QDesktopServices behind the interface.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace zelmor
