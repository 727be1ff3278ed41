#pragma once

#include <functional>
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

// A notification that stays until the program withdraws it or the user closes it, for what the
// user must not miss (data that could not be saved, where damaged data was kept), with at most
// one action button. Showing a notice with the id of one on screen replaces that one.
struct StandingNotice {
    std::string id;
    ResponseStatusModel record;
    std::string actionText;  // empty: no button
    std::function<void()> action;
};

// Process-wide holder of the notification to show now and the blocking loading overlay.
// User-interface thread only.
class AppWrapCubit : public Cubit<AppWrapState> {
    Q_OBJECT

public:
    static AppWrapCubit& instance();

    // 100 ms later the state carries the alert (8 s on screen); 300–799 ms after this call the
    // state drops it again: the notification stack keeps its own list, the state only hands
    // the record over.
    void alert(const ResponseStatusModel& response);
    // At once, with no timer: the notice stays until withdrawn or closed.
    void showNotice(StandingNotice notice);
    void withdrawNotice(const std::string& id);

    void initLoading(const std::string& message);
    void finishLoading();

    // True between initLoading and finishLoading.
    static bool isLoadingActive() { return _isLoading; }

    explicit AppWrapCubit(QObject* parent = nullptr);

signals:
    void noticeShown(std::shared_ptr<const zelmor::StandingNotice> notice);
    void noticeWithdrawn(const std::string& id);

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
