#pragma once

#include "domain/constants/app_routes.h"

#include <string>

#include "kovu_exception/response_status_model.h"
#include "ui/shell/startup_failure_modal.h"

namespace zelmor {

class MainWindow;

// How the services' start-up went.
struct StartupResult {
    enum class Outcome {
        completed,
        // A waited step threw: the steps after it did not run.
        stopped,
        // The boxes are held by another running copy of the program.
        alreadyRunning,
    };
    Outcome outcome = Outcome::completed;
    std::string failedStep;        // the step that threw
    ResponseStatusModel response;  // its classified failure
    StartupFailure failure;        // what the window tells the user when start-up stopped
};

// The home screen follows this long after the user store has loaded.
inline constexpr int kHomeDelayMs = 2000;
inline constexpr const char* kHomeRoute = AppRoutes::home.data();

// Minimum size and size 1280 × 720, centred, the title, maximised and shown.
void initializeWindowConfiguration(MainWindow& window);

// The core services, strictly one after another: the application box, the user store (which
// leads to the home screen 2 s after it loaded), the settings and the file service are waited
// for; then the test file service, AppHelper with the primary screen's size in physical pixels,
// the device registry and the USB link are started. The first waited step that throws ends the
// sequence.
StartupResult startMainServices();

// Services whose readiness nothing waits for.
void startLazySingletons();

}  // namespace zelmor
