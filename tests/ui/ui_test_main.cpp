#include <cstdlib>

#include <gtest/gtest.h>
#include <QApplication>

#include "ui/styles/app_theme.h"

// The window tests need a real QApplication (widgets, fonts, pixmaps). They run on Qt's
// offscreen platform unless the caller chose another, so test discovery at build time works
// without a display too.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    zelmor::AppTheme::apply(app);
    return RUN_ALL_TESTS();
}
