#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>
#include <QGuiApplication>

// Painting PDFs needs fonts, which need a QGuiApplication; the offscreen platform needs no
// display.
int main(int argc, char** argv) {
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
