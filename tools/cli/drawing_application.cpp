/*
 * Sets up an offscreen-capable QApplication and collects Qt's messages in one process-wide list
 * until they are asked for.
 */
#include "drawing_application.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include "ui/styles/app_theme.h"

namespace zelmor::cli {

namespace {
std::vector<std::string>& heldQtMessages() {
    static std::vector<std::string> messages;
    return messages;
}

void holdQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    heldQtMessages().push_back(message.toStdString());
}
}  // namespace

std::unique_ptr<QApplication> startDrawingApplication() {
    // The 0 keeps a platform the user has already set; this must precede the QApplication, which
    // reads it when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(holdQtMessage);
    // Static because QApplication requires argc and argv to stay valid for its whole life.
    static int argc = 1;
    static char name[] = "zelmor-cli";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QApplication>(argc, argv);
    AppTheme::apply(*app);
    return app;
}

void printHeldQtMessages() {
    for (const std::string& message : heldQtMessages())
        std::cerr << message << '\n';
}

}  // namespace zelmor::cli
