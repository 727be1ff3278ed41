#pragma once

#include <QObject>
#include <QPointer>

#include "core/state/app_wrap_cubit.h"
#include "ui/shell/custom_loading_modal.h"

class QWidget;

namespace zelmor {

// Puts the loading overlay over its host while the AppWrapCubit says a long operation runs, and
// takes it away when it ends.
class CustomAppLoadingModal : public QObject {
    Q_OBJECT

public:
    CustomAppLoadingModal(AppWrapCubit& cubit, QWidget* host);

    // The overlay on screen, or none.
    CustomLoadingModal* overlay() const { return _overlay; }

private:
    void _sync();
    void _dispose();

    AppWrapCubit& _cubit;
    QWidget* _host;
    QPointer<CustomLoadingModal> _overlay;
};

}  // namespace zelmor
