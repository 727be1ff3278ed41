#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include "app/app_startup.h"
#include "app/diagnostic_log.h"
#include "app/first_frame_probe.h"
#include "core/helpers/app_helper.h"
#include "core/services/storage_notices.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "core/storage/box.h"
#include "core/storage/local_storage_service.h"
#include "domain/helpers/local_time_zone.h"
#include "kovu_exception/kovu_exception.h"
#include "ui/devices/device_module.h"
#include "ui/modules/result_screens.h"
#include "ui/report/report_screens.h"
#include "ui/shell/app_bar_cubit.h"
#include "ui/shell/main_window.h"
#include "ui/shell/route_table.h"
#include "ui/shell/sidebar_cubit.h"
#include "ui/styles/app_fonts.h"
#include "ui/styles/app_theme.h"
#include "zelmor_identity.h"

namespace {

Q_LOGGING_CATEGORY(lcMain, "zelmor.main")

constexpr int kExitAlreadyRunning = 1;
// Only with --exit-after-start: start-up stopped before the home screen.
constexpr int kExitStartupStopped = 2;
// A window that gets no paint (started minimised, on a hidden desktop) starts the services
// after this long all the same.
constexpr int kServicesLatestStartMs = 1000;

// An option that is neither ours nor Qt's: nothing is started.
constexpr int kExitUsage = 2;

void printHelp() {
    std::fputs(
        "Usage: zelmor [OPTION]... [QT OPTION]...\n"
        "The desktop companion of Zelmor's electrical test instruments: recognises the\n"
        "instruments plugged in over USB, downloads and shows their test logs, exports them to\n"
        "XLSX and composes PDF reports.\n"
        "\n"
        "Options:\n"
        "      --exit-after-start        start as usual and quit once the home screen is shown\n"
        "                                (checks of an installation; nothing waits for the user)\n"
        "      --exit-after-first-frame  quit once the window is first painted, after writing\n"
        "                                \"first-frame\" (the start-up benchmark)\n"
        "  -h, --help                    display this help and exit\n"
        "      --version                 output version information and exit\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are passed on to Qt.\n"
        "\n"
        "Exit status:\n"
        "  0  if OK,\n"
        "  1  if another copy of the program is running,\n"
        "  2  if start-up stopped (with --exit-after-start, or after the user chose to quit),\n"
        "     or on a usage error (an unknown option: nothing is started).\n",
        stdout);
}

// After Qt has taken its own options out of argv: every word left must be one of ours. A word
// mistyped must not start the program, which would then run for good and use the real documents
// folder. False once the reason and the usage have been printed.
bool onlyOurOptionsAreLeft(int argc, char** argv) {
    for (int at = 1; at < argc; ++at) {
        const std::string word = argv[at];
        if (word == "--exit-after-start" || word == "--exit-after-first-frame")
            continue;
        std::fprintf(stderr,
                     "zelmor: %s '%s'\n"
                     "Usage: zelmor [OPTION]... [QT OPTION]...\n"
                     "Try 'zelmor --help' for more information.\n",
                     word.starts_with('-') ? "unknown option" : "unexpected argument",
                     word.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelmor;
    LocalTimeZone::pinZoneFile();

    bool exitAfterStart = false;
    bool exitAfterFirstFrameFlag = false;
    for (int at = 1; at < argc; ++at) {
        if (std::strcmp(argv[at], "--exit-after-start") == 0) {
            exitAfterStart = true;
        } else if (std::strcmp(argv[at], "--exit-after-first-frame") == 0) {
            exitAfterFirstFrameFlag = true;
        } else if (std::strcmp(argv[at], "--help") == 0 || std::strcmp(argv[at], "-h") == 0) {
            printHelp();
            return 0;
        } else if (std::strcmp(argv[at], "--version") == 0) {
            std::puts("zelmor " ZELMOR_VERSION);
            return 0;
        }
        // Anything else is left to Qt (-platform, -style, ...).
    }

    // The words as given, before Qt takes its own out: a fresh start runs the program again
    // with them.
    const std::vector<std::string> arguments(argv, argv + argc);
    bool restart = false;

    QApplication app(argc, argv);
    if (!onlyOurOptionsAreLeft(argc, argv))
        return kExitUsage;
    QApplication::setApplicationName("zelmor");
    QApplication::setApplicationVersion(QStringLiteral(ZELMOR_VERSION));
    // The installed desktop entry's name: the desktop shows the entry's icon and name for the
    // window and groups it with the menu's launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELMOR_DESKTOP_ID));
    // Our style, palette and font before any widget exists: every screen is drawn and measured
    // with them, as the tests and the report's pictures are. The faces themselves are registered
    // right after the loading screen is painted, before any text is laid out: that screen draws
    // its one line from the face's outlines, and the window shows without waiting for the font
    // database to start.
    AppTheme::apply(app, AppTheme::Faces::none);
    const QString logPath =
        DiagnosticLog::install(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    qCInfo(lcMain).noquote() << "diagnostic log:" << logPath;

    // Both outlive the window and its pages. The device area's state holder is made with its
    // first screen, once the services have started.
    SidebarCubit sidebar;
    DeviceModule devices;
    RouteTable routes = RouteTable::standard();
    devices.registerRoutes(routes, sidebar);
    registerResultScreens(routes, devices);
    registerReportScreens(routes, devices,
                          []() -> UserLocalStorageService& { return UserLocalStorageService::instance(); });

    // The title bar's mark follows the flavour: settled before the window is built.
    AppHelper::detectFlavor();
    // The loading screen is up before any service starts.
    MainWindow window(AppWrapCubit::instance(), std::move(routes));
    // Listening before the boxes open: opening them may already have damage to tell, and every
    // save that fails later is told at once.
    StorageNotices storageNotices(LocalStorageService::instance(), AppWrapCubit::instance());
    window.setStorage(&LocalStorageService::instance());
    if (exitAfterFirstFrameFlag)
        exitAfterFirstFrame(window);
    initializeWindowConfiguration(window);

    if (exitAfterStart) {
        QObject::connect(&NavigationController::instance(), &NavigationController::routeStream,
                         &app, [](const QString& route) {
                             if (route != QLatin1String(kHomeRoute))
                                 return;
                             qCInfo(lcMain).noquote() << "home screen reached; quitting";
                             QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                         });
    }

    // The services hold the event loop while they start: the loading screen is painted first,
    // so the window shows at once instead of after them.
    afterFirstFrame(window, [&window, &restart, exitAfterStart] {
        // Said in the log, as the first thing support asks about a window that looks wrong.
        // The font the database found for the application's, as text is drawn with it.
        if (AppFonts::load()) {
            const QFontInfo found(QApplication::font());
            qCInfo(lcMain).noquote() << "look: font" << found.family() << found.pixelSize()
                                     << "px, every face loaded";
        } else {
            qCWarning(lcMain) << "some of the program's fonts did not load; the system's stand in";
        }
        // Drawn from its SVG through Qt's icon plugin: nothing on the loading screen shows it.
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/app_icon.svg")));
        const StartupResult result = startMainServices();
        switch (result.outcome) {
            case StartupResult::Outcome::completed:
                startLazySingletons();
                return;
            case StartupResult::Outcome::alreadyRunning: {
                qCWarning(lcMain) << "another copy of the program holds the local data; quitting";
                if (!exitAfterStart) {
                    QMessageBox::critical(
                        &window, "ZELMOR",
                        "O ZELMOR já está aberto neste computador.\n"
                        "Use a janela que já está aberta ou feche-a antes de abrir o programa "
                        "de novo.");
                }
                QCoreApplication::exit(kExitAlreadyRunning);
                return;
            }
            case StartupResult::Outcome::stopped: {
                qCWarning(lcMain).noquote()
                    << "start-up stopped:" << QString::fromStdString(result.failure.detail);
                if (exitAfterStart) {
                    QCoreApplication::exit(kExitStartupStopped);
                    return;
                }
                // The loading screen would otherwise stay for good: say what failed and what
                // the user can do, in the window.
                window.appBarCubit().show();
                auto* dialog = new StartupFailureModal(result.failure, &window);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                QObject::connect(dialog, &StartupFailureModal::quitRequested, qApp,
                                 [] { QCoreApplication::exit(kExitStartupStopped); });
                QObject::connect(
                    dialog, &StartupFailureModal::startFreshRequested, qApp,
                    [&window, &restart, place = result.failure.place] {
                        try {
                            Box::setAside(place);
                            restart = true;
                            QCoreApplication::exit(0);
                        } catch (const std::exception& error) {
                            qCWarning(lcMain).noquote() << error.what();
                            auto* again = new StartupFailureModal(
                                StartupFailure{"", place, StartupFailure::Cause::other,
                                               error.what()},
                                &window);
                            again->setAttribute(Qt::WA_DeleteOnClose);
                            QObject::connect(again, &StartupFailureModal::quitRequested, qApp,
                                             [] { QCoreApplication::exit(kExitStartupStopped); });
                            again->open();
                        }
                    });
                dialog->open();
                return;
            }
        }
    }, kServicesLatestStartMs);

    const int status = QApplication::exec();
    if (restart) {
        // Starting over in this process, with the damaged box set aside, is a fresh start: the
        // services run once per process, and the boxes' locks go with the descriptors, which
        // are all close-on-exec.
        qCInfo(lcMain) << "starting again with a fresh box";
        std::vector<char*> words;
        for (const std::string& word : arguments)
            words.push_back(const_cast<char*>(word.c_str()));
        words.push_back(nullptr);
        ::execv("/proc/self/exe", words.data());
        qCWarning(lcMain) << "cannot start again:" << std::strerror(errno);
        return kExitStartupStopped;
    }
    return status;
}
