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
// inactivity time, each sent to the instrument as soon as the user chooses it.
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

protected:
    void rebuild(const DeviceCubitState& state) override;

private:
    void _showSettings(const DevicePtr& device);

    QVBoxLayout* _infoSlot = nullptr;
    QVBoxLayout* _settingsSlot = nullptr;
    CustomDeviceInfoCard* _infoCard = nullptr;
    QWidget* _settings = nullptr;
    CustomLanguageCard* _languageCard = nullptr;
    CustomIntegerSelectionCard* _inactivityCard = nullptr;
    QLabel* _disconnected = nullptr;
    // What the settings were made for.
    DevicePtr _settingsDevice;
    bool _settingsConnected = false;
};

using DeviceInfoPage = ViewPage<DeviceInfoView>;

}  // namespace zelmor
