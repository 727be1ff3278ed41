#include "ui/shell/custom_app_loading_modal.h"

#include <QTimer>
#include <QWidget>

namespace zelmor {

CustomAppLoadingModal::CustomAppLoadingModal(AppWrapCubit& cubit, QWidget* host)
    : QObject(host), _cubit(cubit), _host(host) {
    // Deferred to the event loop, so an operation that starts and ends within one handler never
    // flashes the overlay; the step reads the state as it is by then.
    connect(&_cubit, &CubitBase::changed, this,
            [this] { QTimer::singleShot(0, this, &CustomAppLoadingModal::_sync); });
}

void CustomAppLoadingModal::_sync() {
    const AppWrapState& state = _cubit.state();
    const QString message = QString::fromStdString(state.loadingMessage);
    if (!state.isLoading) {
        _dispose();
        return;
    }
    if (_overlay && _overlay->message() == message)
        return;
    _dispose();
    _overlay = new CustomLoadingModal(message, _host);
}

void CustomAppLoadingModal::_dispose() {
    if (!_overlay)
        return;
    _overlay->hide();
    _overlay->deleteLater();
    _overlay = nullptr;
}

}  // namespace zelmor
