#pragma once

#include "domain/models/device_model.h"
#include "ui/devices/custom_clickable_card.h"

class QLabel;

namespace zelmor {

// One remembered instrument on the home screen: a white card across the width with the model
// and kind ("TALON5 - MEGÔHMETRO") over the serial number.
class CustomDeviceHistoryCard : public CustomClickableCard {
    Q_OBJECT

public:
    static constexpr int kHeight = 90;

    explicit CustomDeviceHistoryCard(std::shared_ptr<DeviceModel> device,
                                     QWidget* parent = nullptr);

    const std::shared_ptr<DeviceModel>& device() const { return _device; }
    void refresh();

    // "TALON5 - MEGÔHMETRO".
    static QString titleOf(const DeviceModel& device);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<DeviceModel> _device;
    QLabel* _title = nullptr;
    QLabel* _serial = nullptr;
};

}  // namespace zelmor
