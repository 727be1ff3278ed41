#include "ui/devices/device_info_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kovu_comm_usb/usb_device_service.h"
#include "kovu_exception/kovu_exception.h"
#include "ui/devices/custom_device_info_card.h"
#include "ui/devices/custom_integer_selection_card.h"
#include "ui/devices/custom_language_card.h"
#include "ui/styles/styled_label.h"
#include "ui/kit/custom_page_title.h"
#include "ui/styles/app_space.h"

namespace zelmor {

namespace {

// Sets one value on the record and sends the instrument all of its settings. The instrument is
// not asked to confirm: its next status shows what it took.
template <typename Change>
void sendSetting(const DevicePtr& device, Change change) {
    // An instrument unplugged since the screen last refreshed gets nothing; nor one whose
    // settings are not known yet (the controls are disabled until then).
    if (!device->isConnected() || !device->hasLoadUsbData)
        return;
    if (!device->system) device->system.emplace();
    change(*device);
    try {
        UsbDeviceService::updateConfig(*device);
    } catch (...) {
        KovuException::handleCurrent();
    }
}

}  // namespace

DeviceInfoView::DeviceInfoView(DeviceCubit& cubit, QWidget* parent)
    : DeviceScreenView(cubit, kRoute, parent) {
    setObjectName("deviceInfoView");
    column()->addWidget(new CustomPageTitle("Informações do dispositivo"));
    _infoSlot = new QVBoxLayout;
    _infoSlot->setContentsMargins(0, 0, 0, 0);
    column()->addLayout(_infoSlot);
    column()->addSpacing(AppSpace::l);
    column()->addWidget(new CustomPageTitle("Configurações do dispositivo"));
    _settingsSlot = new QVBoxLayout;
    _settingsSlot->setContentsMargins(0, 0, 0, 0);
    column()->addLayout(_settingsSlot);
    column()->addStretch(1);
    startFollowing();
}

void DeviceInfoView::rebuild(const DeviceCubitState& state) {
    const DevicePtr& device = state.device;
    if (!device) return;
    if (_infoCard != nullptr && _infoCard->device() == device) {
        _infoCard->refresh();
    } else {
        if (_infoCard != nullptr) {
            _infoCard->hide();
            _infoCard->deleteLater();
        }
        _infoCard = new CustomDeviceInfoCard(device);
        _infoSlot->addWidget(_infoCard);
        _infoCard->show();
    }
    _showSettings(device);
}

void DeviceInfoView::_syncSettingsControls(const DeviceModel& device) {
    if (_languageCard == nullptr)
        return;
    // Until a status packet has filled the record, its settings are defaults: sending them
    // would overwrite what the instrument really has.
    const bool known = device.hasLoadUsbData;
    _languageCard->setEnabled(known);
    _inactivityCard->setEnabled(known);
    _waiting->setVisible(!known);
    if (!known || !device.system) {
        // Nothing is shown as the instrument's language before it has said which it is.
        _languageCard->adoptLanguageIfUnchosen(std::nullopt);
        return;
    }
    // The cards keep the user's choices; only what they could not show yet is taken.
    _languageCard->adoptLanguageIfUnchosen(
        device.unknownLanguageCode ? std::nullopt
                                   : std::optional<LanguageEnum>(device.system->language));
    _inactivityCard->adoptValueIfUnset(device.system->inactivityTime);
}

void DeviceInfoView::_showSettings(const DevicePtr& device) {
    const bool connected = device->isConnected();
    if (_settings != nullptr && _settingsDevice == device && _settingsConnected == connected) {
        _syncSettingsControls(*device);
        return;
    }
    if (_settings != nullptr) {
        _settings->hide();
        _settings->deleteLater();
    }
    _settingsDevice = device;
    _settingsConnected = connected;
    _languageCard = nullptr;
    _inactivityCard = nullptr;
    _waiting = nullptr;
    _disconnected = nullptr;

    _settings = new QWidget;
    auto* settings = new QVBoxLayout(_settings);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(AppSpace::xl);
    if (connected) {
        _waiting = styledLabel("Aguardando o dispositivo informar suas configurações...",
                               AppTextStyles::normal(QColor(AppColors::secondaryText)));
        _waiting->setObjectName("settingsWaiting");
        _languageCard = new CustomLanguageCard([device](LanguageEnum language) {
            sendSetting(device, [language](DeviceModel& record) {
                record.system->language = language;
                // Chosen by the user: the instrument's unread byte is replaced on purpose.
                record.unknownLanguageCode.reset();
            });
        });
        // The value comes with the first status (_syncSettingsControls).
        _inactivityCard =
            new CustomIntegerSelectionCard(0, "Inatividade", "minutos", [device](int minutes) {
                sendSetting(device, [minutes](DeviceModel& record) {
                    record.system->inactivityTime = minutes;
                });
            });
        settings->addWidget(_waiting);
        settings->addWidget(_languageCard, 0, Qt::AlignLeft);
        settings->addWidget(_inactivityCard, 0, Qt::AlignLeft);
        _syncSettingsControls(*device);
    } else {
        _disconnected = styledLabel("Conecte o dispositivo para alterar configurações",
                                    AppTextStyles::normal(QColor(AppColors::secondaryText)));
        _disconnected->setObjectName("settingsDisconnected");
        settings->addWidget(_disconnected);
    }
    _settingsSlot->addWidget(_settings);
    _settings->show();
}

}  // namespace zelmor
