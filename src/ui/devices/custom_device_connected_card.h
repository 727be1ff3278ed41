#pragma once

#include "domain/models/device_model.h"
#include "ui/devices/custom_clickable_card.h"

class QLabel;

namespace zelmor {

// One connected instrument on the home screen: a red card with the model's picture at the right
// and, on the left, the model, the kind and the serial number.
class CustomDeviceConnectedCard : public CustomClickableCard {
    Q_OBJECT

public:
    static constexpr int kWidth = 349;
    static constexpr int kHeight = 200;

    explicit CustomDeviceConnectedCard(std::shared_ptr<DeviceModel> device,
                                       QWidget* parent = nullptr);

    const std::shared_ptr<DeviceModel>& device() const { return _device; }
    // Shows the record's values again (its serial number arrives with the first status).
    void refresh();
    // "Calibração vencida" / "Calibração vence em N dias"; hidden while the certificate runs
    // for more than a month.
    QLabel* calibrationBadge() const { return _calibration; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<DeviceModel> _device;
    QLabel* _model = nullptr;
    QLabel* _kind = nullptr;
    QLabel* _serial = nullptr;
    QLabel* _calibration = nullptr;
};

}  // namespace zelmor
