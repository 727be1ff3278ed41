#pragma once

#include <string>

#include <QWidget>

#include "kovu_comm_usb/device_cubit.h"

class QVBoxLayout;

namespace zelmor {

class CustomAppScaffold;

// What the four device screens share: they show DeviceCubit's state inside the page frame,
// with the loading ring while the state is loading, and rebuild on each state only while their
// own route is the one on top, so a screen hidden under another one keeps still.
class DeviceScreenView : public QWidget {
    Q_OBJECT

public:
    DeviceScreenView(DeviceCubit& cubit, std::string route, QWidget* parent = nullptr);

    const std::string& route() const { return _route; }
    CustomAppScaffold* scaffold() const { return _scaffold; }

protected:
    // The column the screen fills.
    QVBoxLayout* column() const { return _column; }
    // Shows the cubit's current state and follows the next ones; the subclass calls it once its
    // widgets exist.
    void startFollowing();
    // Shows the current state at once (after an action that changed the records), when the
    // screen is the one on top.
    void refreshNow();
    // Brings the screen's widgets up to the state's records.
    virtual void rebuild(const DeviceCubitState& state) = 0;

    DeviceCubit& _cubit;

private:
    void _apply();

    std::string _route;
    CustomAppScaffold* _scaffold = nullptr;
    QVBoxLayout* _column = nullptr;
};

}  // namespace zelmor
