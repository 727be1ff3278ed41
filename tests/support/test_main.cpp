#include <cstdlib>
#include <ctime>

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Log timestamps are wall-clock values; running far from UTC makes any accidental zone
    // conversion show up as a wrong hour.
    if (std::getenv("TZ") == nullptr) {
        setenv("TZ", "America/Sao_Paulo", 1);
    }
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    // Services deliver replies and notifications through the event loop; tests spin it with
    // QTest-style waits where they need it.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
