#pragma once

#include <vector>

#include <QWidget>

#include "domain/models/device_model.h"

class QLabel;

namespace zelmor {

// The identity and state of one instrument: one row per value (label left, value right) in the
// left three fifths, the model's picture on a grey panel in the right two fifths.
class CustomDeviceInfoCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 440;

    explicit CustomDeviceInfoCard(std::shared_ptr<DeviceModel> device, QWidget* parent = nullptr);

    const std::shared_ptr<DeviceModel>& device() const { return _device; }
    // Shows the record's current values.
    void refresh();

    // The (label, value) rows for a device, in display order.
    static std::vector<std::pair<QString, QString>> rowsOf(const DeviceModel& device);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF _picturePanel() const;

    std::shared_ptr<DeviceModel> _device;
    std::vector<QLabel*> _values;
};

}  // namespace zelmor
