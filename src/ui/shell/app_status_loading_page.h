#pragma once

#include <QWidget>

#include "zelmor_identity.h"

namespace zelmor {

// The first screen, shown while the services start: the brand red with the large logo and the
// version. It has no controls; start-up leaves it for the home screen.
class AppStatusLoadingPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kVersionText = "Versão " ZELMOR_VERSION;

    explicit AppStatusLoadingPage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zelmor
