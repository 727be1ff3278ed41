#include "app/app_startup.h"

#include <functional>
#include <memory>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>

#include "core/helpers/app_helper.h"
#include "core/services/app_settings_service.h"
#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/navigation_controller.h"
#include "core/storage/box.h"
#include "core/storage/local_storage_service.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "kovu_exception/kovu_errors.h"
#include "kovu_exception/kovu_exception.h"
#include "report/pdf_service.h"
#include "ui/shell/dialog_folder_picker.h"
#include "ui/shell/main_window.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcStartup, "zelmor.startup")

namespace {

void logStep(const char* step) {
    qCInfo(lcStartup).noquote() << "start-up step:" << step;
}

// A step nothing waits for: its failure is logged and the ones after it still run.
void unwaited(const char* name, const std::function<void()>& run) {
    logStep(name);
    try {
        run();
    } catch (...) {
        KovuException::handleCurrent();
        qCWarning(lcStartup).noquote() << "start-up step failed:" << name;
    }
}

// The failure being handled, in the words the window uses. The place is the file the step works
// on: the settings live in the application box, the records in the user box.
StartupFailure describeFailure(const std::string& step) {
    StartupFailure failure;
    failure.step = step;
    const LocalStorageService& storage = LocalStorageService::instance();
    if (step == "UserLocalStorageService.init") {
        failure.place = storage.boxFile(LocalStorageService::kUserBox);
    } else if (step == "LocalStorageService.initApp" || step == "AppSettingsService.init") {
        failure.place = storage.boxFile(LocalStorageService::kAppBox);
    }
    try {
        throw;
    } catch (const BoxUnreadableError& error) {
        failure.cause = StartupFailure::Cause::unreadableBox;
        failure.place = error.file();
        failure.detail = error.what();
    } catch (const std::exception& error) {
        failure.detail = error.what();
        failure.cause = StartupFailure::causeOf(failure.detail);
        // Settings that do not read (an unknown language, a wrong type) are a damaged box too:
        // the application box holds nothing else, and a fresh one starts with the defaults.
        if (step == "AppSettingsService.init" && failure.cause == StartupFailure::Cause::other) {
            failure.cause = StartupFailure::Cause::unreadableBox;
        }
    } catch (...) {
        failure.detail = "an unknown failure";
    }
    return failure;
}

}  // namespace

void initializeWindowConfiguration(MainWindow& window) {
    window.configureAndShow();
}

StartupResult startMainServices() {
    StartupResult result;
    const char* step = "";
    auto waited = [&](const char* name, const std::function<void()>& run) {
        step = name;
        logStep(name);
        run();
    };
    try {
        waited("LocalStorageService.initApp", [] { LocalStorageService::instance().initApp(); });
        // Connected before init: the store says it has loaded from inside init.
        QObject::connect(&UserLocalStorageService::instance(), &UserLocalStorageService::loaded,
                         &NavigationController::instance(), [] {
                             qCInfo(lcStartup) << "user store loaded";
                             // Precise: a coarse timer may fire up to 5 % early.
                             QTimer::singleShot(
                                 kHomeDelayMs, Qt::PreciseTimer, &NavigationController::instance(),
                                 [] { NavigationController::toDispose(kHomeRoute); });
                         });
        waited("UserLocalStorageService.init", [] { UserLocalStorageService::instance().init(); });
        waited("AppSettingsService.init", [] { AppSettingsService::instance().init(); });
        waited("FileService.init", [] { FileService::instance().init(); });
    } catch (const BoxLockedError&) {
        result.outcome = StartupResult::Outcome::alreadyRunning;
        result.failedStep = step;
        result.response = KovuException::handleCurrent();
        return result;
    } catch (...) {
        result.outcome = StartupResult::Outcome::stopped;
        result.failedStep = step;
        result.failure = describeFailure(step);
        result.response = KovuException::handleCurrent();
        qCWarning(lcStartup).noquote() << "start-up stopped at" << step;
        return result;
    }

    unwaited("TestFileService.init", [] {
        TestFileService::instance().setFolderPicker(std::make_shared<DialogFolderPicker>(
            DialogFolderPicker::kSpreadsheetPurpose, UserLocalStorageService::instance()));
        TestFileService::instance().init();
    });
    unwaited("AppHelper.init", [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSizeF physical = screen != nullptr
                                    ? QSizeF(screen->geometry().size()) * screen->devicePixelRatio()
                                    : QSizeF();
        AppHelper::init(physical.width(), physical.height());
    });
    unwaited("DeviceService.init", [] { DeviceService::init(); });
    unwaited("KovuCommUsb.init", [] { KovuCommUsb::init(); });
    return result;
}

void startLazySingletons() {
    // Last of all, and nothing waits for its fonts and worker.
    unwaited("PdfService.init", [] {
        PdfService::instance().setFolderPicker(std::make_shared<DialogFolderPicker>(
            DialogFolderPicker::kReportPurpose, UserLocalStorageService::instance()));
        PdfService::instance().init();
    });
}

}  // namespace zelmor
