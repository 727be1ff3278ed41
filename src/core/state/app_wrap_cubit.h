#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "core/state/cubit.h"
#include "kovu_exception/response_status_model.h"

namespace zelmor {

enum class AppWrapStatus { initial };

// The application-wide notification and loading state. The alert is held by pointer: the
// notification stack tells records apart by identity, so showing the same record twice while it
// is listed has no effect, while two equal texts from two calls are two cards.
struct AppWrapState {
    using Alert = std::shared_ptr<const ResponseStatusModel>;

    AppWrapStatus status = AppWrapStatus::initial;
    Alert alertResponse;
    bool isLoading = false;
    std::string loadingMessage;
    int duration = 1;  // seconds the current alert stays on screen
    bool revision = false;

    struct Changes {
        Alert alertResponse;  // not inherited: leaving it out clears the alert
        std::optional<int> duration;
        std::optional<bool> isLoading;
        std::optional<std::string> loadingMessage;
    };
    AppWrapState copyWith(Changes changes) const;

    bool operator==(const AppWrapState&) const = default;
};

// Process-wide holder of the notification to show now and the blocking loading overlay.
// User-interface thread only.
class AppWrapCubit : public Cubit<AppWrapState> {
public:
    static AppWrapCubit& instance();

    // 100 ms later the state carries the alert (8 s on screen); 300–799 ms after this call the
    // state drops it again: the notification stack keeps its own list, the state only hands
    // the record over.
    void alert(const ResponseStatusModel& response);
    void initLoading(const std::string& message);
    void finishLoading();

    // True between initLoading and finishLoading.
    static bool isLoadingActive() { return _isLoading; }

    explicit AppWrapCubit(QObject* parent = nullptr);

private:
    std::mt19937 _random;
    static inline bool _isLoading = false;
    static inline std::string _loadingMessage;
};

// The only way screens and services show a notification.
class NotificationController {
public:
    static void alert(const ResponseStatusModel& response);
};

}  // namespace zelmor
