#pragma once

#include "domain/constants/app_routes.h"

#include <QList>

#include "ui/devices/device_screen_view.h"
#include "ui/shell/view_page.h"

class QLabel;
class QVBoxLayout;

namespace zelmor {

class CustomDeviceConnectedCard;
class CustomDeviceHistoryCard;
class CustomHorizontalDragRow;

// The home screen: the instruments connected now, in a row that drags sideways, and under them
// the remembered ones. A click on either kind of card opens that instrument.
class DeviceHomeView : public DeviceScreenView {
    Q_OBJECT

public:
    static constexpr const char* kRoute = AppRoutes::home.data();
    static constexpr int kRowHeight = 230;
    static constexpr int kConnectedGap = 12;
    static constexpr int kHistoryGap = 4;

    explicit DeviceHomeView(DeviceCubit& cubit, QWidget* parent = nullptr);

    CustomHorizontalDragRow* connectedRow() const { return _connectedRow; }
    QList<CustomDeviceConnectedCard*> connectedCards() const;
    const QList<CustomDeviceHistoryCard*>& historyCards() const { return _historyCards; }
    QLabel* historyEmptyLabel() const { return _historyEmpty; }

protected:
    void rebuild(const DeviceCubitState& state) override;

private:
    void _showConnected(const DeviceList& devices);
    void _showHistory(const DeviceList& devices);

    CustomHorizontalDragRow* _connectedRow = nullptr;
    QVBoxLayout* _historyColumn = nullptr;
    QLabel* _historyEmpty = nullptr;
    QList<CustomDeviceHistoryCard*> _historyCards;
};

// The page of the home route: the home screen over the program's DeviceCubit.
using DeviceHomePage = ViewPage<DeviceHomeView>;

}  // namespace zelmor
