#pragma once

#include <optional>

#include <QWidget>

#include "ui/styles/text_outline.h"

#include "zelmor_identity.h"

namespace zelmor {

// The first screen, shown while the services start: the brand red with the large logo and the
// version. It has no controls; start-up leaves it for the home screen.
class AppStatusLoadingPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kVersionText = "Versão " ZELMOR_VERSION;
    static constexpr int kVersionPixelSize = 14;
    // From the bottom edge to the lowest point of the version's line.
    static constexpr int kVersionBottomGap = 20;

    explicit AppStatusLoadingPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<TextOutline> _version;
};

}  // namespace zelmor
