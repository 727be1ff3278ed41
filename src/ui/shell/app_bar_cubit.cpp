/*
 * Switches the title bar's visibility as routes arrive from the navigation controller, starting
 * from hidden.
 */
#include "ui/shell/app_bar_cubit.h"

#include "core/state/navigation_controller.h"

namespace zelmor {

AppBarCubit::AppBarCubit(QObject* parent) : Cubit<AppBarCubitState>(AppBarCubitState(), parent) {
    connect(&NavigationController::instance(), &NavigationController::routeStream, this,
            &AppBarCubit::_onRoute);
}

void AppBarCubit::show() {
    emitState(state().copyWith(true));
}

void AppBarCubit::hide() {
    emitState(state().copyWith(false));
}

void AppBarCubit::_onRoute(const QString& route) {
    if (route == QLatin1String(NavigationController::kInitialRoute)) {
        hide();
    } else if (!state().visible) {
        // copyWith flips `revision`, so a repeated show() would emit an unequal state; the check
        // above avoids that.
        show();
    }
}

}  // namespace zelmor
