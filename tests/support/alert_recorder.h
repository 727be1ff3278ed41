#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QTest>

#include "core/state/app_wrap_cubit.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

// Collects the notifications the program shows while it lives, as (status, text on the card).
class AlertRecorder {
public:
    using Alert = std::pair<ResponseStatusEnum, std::string>;

    AlertRecorder() {
        // Alerts raised before are still on their way: let them pass unrecorded.
        QTest::qWait(150);
        _connection = QObject::connect(&AppWrapCubit::instance(), &CubitBase::changed, [this] {
            const auto& alert = AppWrapCubit::instance().state().alertResponse;
            if (!alert || (!_seen.empty() && _seen.back().get() == alert.get())) return;
            _seen.push_back(alert);
        });
    }
    ~AlertRecorder() { QObject::disconnect(_connection); }
    AlertRecorder(const AlertRecorder&) = delete;
    AlertRecorder& operator=(const AlertRecorder&) = delete;

    std::vector<Alert> alerts() const {
        std::vector<Alert> shown;
        for (const auto& alert : _seen) {
            shown.emplace_back(alert->status, KovuExceptionHelper::getMessage(*alert));
        }
        return shown;
    }

    // Alerts reach the state 100 ms after they are raised.
    bool waitFor(std::size_t count, int timeoutMs = 3000) {
        return QTest::qWaitFor([&] { return _seen.size() >= count; }, timeoutMs);
    }
    // Lets alerts that are on their way arrive, for checks that none was raised.
    void settle() { QTest::qWait(200); }

private:
    QMetaObject::Connection _connection;
    std::vector<AppWrapState::Alert> _seen;
};

}  // namespace zelmor
