#pragma once

#include <QString>

#include "core/state/cubit.h"

namespace zelmor {

struct AppBarCubitState {
    bool visible = false;
    CubitStateStatusEnum status = CubitStateStatusEnum::initial;
    bool revision = false;

    AppBarCubitState copyWith(bool nextVisible) const {
        return {nextVisible, CubitStateStatusEnum::initial, !revision};
    }
    bool operator==(const AppBarCubitState&) const = default;
};

// Whether the window's title bar is shown. It follows the route stream: the loading screen has
// no title bar, every other screen has one. Lives as long as the window.
class AppBarCubit : public Cubit<AppBarCubitState> {
public:
    explicit AppBarCubit(QObject* parent = nullptr);

    void show();
    void hide();
    bool isVisible() const { return state().visible; }

private:
    void _onRoute(const QString& route);
};

}  // namespace zelmor
