#pragma once

#include "domain/constants/app_routes.h"

#include "ui/devices/device_screen_view.h"
#include "ui/shell/view_page.h"

class QLabel;
class QVBoxLayout;

namespace zelmor {

class CustomDeviceInfoCard;
class CustomIntegerSelectionCard;
class CustomLanguageCard;

// The opened instrument's identity and, while it is connected, its settings: menu language and
// inactivity time, each sent to the instrument as soon as the user chooses it. The controls
// wait, disabled, for the instrument's first status, which says what its settings are.
class DeviceInfoView : public DeviceScreenView {
    Q_OBJECT

public:
    static constexpr const char* kRoute = AppRoutes::deviceInfo.data();

    explicit DeviceInfoView(DeviceCubit& cubit, QWidget* parent = nullptr);

    CustomDeviceInfoCard* infoCard() const { return _infoCard; }
    // Null while the instrument is not connected.
    CustomLanguageCard* languageCard() const { return _languageCard; }
    CustomIntegerSelectionCard* inactivityCard() const { return _inactivityCard; }
    // "Conecte o dispositivo para alterar configurações"; null while connected.
    QLabel* disconnectedLabel() const { return _disconnected; }
    // Shown while connected until the instrument's first status; null while disconnected.
    QLabel* waitingLabel() const { return _waiting; }

protected:
    void rebuild(const DeviceCubitState& state) override;

private:
    void _showSettings(const DevicePtr& device);
    void _syncSettingsControls(const DeviceModel& device);

    QVBoxLayout* _infoSlot = nullptr;
    QVBoxLayout* _settingsSlot = nullptr;
    CustomDeviceInfoCard* _infoCard = nullptr;
    QWidget* _settings = nullptr;
    CustomLanguageCard* _languageCard = nullptr;
    CustomIntegerSelectionCard* _inactivityCard = nullptr;
    QLabel* _disconnected = nullptr;
    QLabel* _waiting = nullptr;
    // What the settings were made for.
    DevicePtr _settingsDevice;
    bool _settingsConnected = false;
};

using DeviceInfoPage = ViewPage<DeviceInfoView>;

}  // namespace zelmor
