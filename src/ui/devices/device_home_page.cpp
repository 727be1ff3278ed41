/*
 * Shows the cubit's device list as two groups of cards, connected instruments above and remembered
 * ones below. Each state that gets through arrives in rebuild, which splits the list and hands one
 * part to each group. A group whose records are still the same only refreshes its cards; otherwise
 * its cards are made anew. A click on a card goes back to the cubit as a request to connect that
 * card's instrument.
 */
#include "ui/devices/device_home_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/devices/custom_device_connected_card.h"
#include "ui/devices/custom_device_history_card.h"
#include "ui/devices/custom_horizontal_drag_row.h"
#include "ui/styles/styled_label.h"
#include "ui/kit/custom_page_title.h"
#include "ui/styles/app_space.h"

namespace zelmor {

namespace {

// Whether the cards on screen show exactly these records, in this order.
template <typename Card>
bool showsSameDevices(const QList<Card*>& cards, const DeviceList& devices) {
    // Checked first so that the loop below never indexes past the end of `devices`. Two empty
    // lists count as the same.
    if (cards.size() != qsizetype(devices.size())) return false;
    for (qsizetype at = 0; at < cards.size(); ++at) {
        // Compares the pointers, not the contents: a record changed in place still matches, while
        // cards for A, B against records B, A already differ at index 0.
        if (cards[at]->device() != devices[std::size_t(at)]) return false;
    }
    return true;
}

}  // namespace

DeviceHomeView::DeviceHomeView(DeviceCubit& cubit, QWidget* parent)
    : DeviceScreenView(cubit, kRoute, parent) {
    setObjectName("deviceHomeView");
    column()->addWidget(new CustomPageTitle("Conectados", "Dispositivos conectados via USB"));
    _connectedRow =
        new CustomHorizontalDragRow(kRowHeight, kConnectedGap, "Nenhum dispositivo conectado");
    column()->addWidget(_connectedRow);

    column()->addSpacing(AppSpace::l);
    column()->addWidget(new CustomPageTitle("Histórico", "Histórico de dispositivos conectados"));
    auto* history = new QWidget;
    _historyColumn = new QVBoxLayout(history);
    // Room for the cards' shadows.
    _historyColumn->setContentsMargins(AppSpace::s, 0, AppSpace::s, AppSpace::main);
    _historyColumn->setSpacing(kHistoryGap);
    _historyEmpty = styledLabel("Nenhum dispositivo disponível",
                                AppTextStyles::normal(QColor(AppColors::secondaryText)));
    _historyEmpty->setObjectName("historyEmpty");
    _historyColumn->addWidget(_historyEmpty);
    column()->addWidget(history);
    column()->addStretch(1);
    // Has to come last: it runs rebuild at once, which uses the row, the history column and the
    // empty label made above.
    startFollowing();
}

QList<CustomDeviceConnectedCard*> DeviceHomeView::connectedCards() const {
    QList<CustomDeviceConnectedCard*> cards;
    // The cast relies on the row holding only the cards that _showConnected gave it.
    for (QWidget* item : _connectedRow->items())
        cards.append(static_cast<CustomDeviceConnectedCard*>(item));
    return cards;
}

void DeviceHomeView::rebuild(const DeviceCubitState& state) {
    // A state without a list leaves the cards on screen as they are.
    if (state.devices == nullptr) return;
    _showConnected(devicesUsb(*state.devices));
    _showHistory(devicesHistory(*state.devices));
}

void DeviceHomeView::_showConnected(const DeviceList& devices) {
    const QList<CustomDeviceConnectedCard*> shown = connectedCards();
    if (showsSameDevices(shown, devices)) {
        // Same instruments: only their values may have changed, and the row keeps its place.
        for (CustomDeviceConnectedCard* card : shown) card->refresh();
        return;
    }
    QList<QWidget*> cards;
    for (const DevicePtr& device : devices) {
        auto* card = new CustomDeviceConnectedCard(device);
        connect(card, &CustomDeviceConnectedCard::clicked, this,
                [this, device] { _cubit.connect(device); });
        cards.append(card);
    }
    _connectedRow->setItems(cards);
}

void DeviceHomeView::_showHistory(const DeviceList& devices) {
    if (showsSameDevices(_historyCards, devices)) {
        for (CustomDeviceHistoryCard* card : std::as_const(_historyCards)) card->refresh();
        return;
    }
    // The click that led here may still be running inside one of these cards, so deletion waits
    // for the event loop and hiding takes the card off the screen meanwhile.
    for (CustomDeviceHistoryCard* old : std::as_const(_historyCards)) {
        old->hide();
        old->deleteLater();
    }
    _historyCards.clear();
    for (const DevicePtr& device : devices) {
        auto* card = new CustomDeviceHistoryCard(device);
        connect(card, &CustomDeviceHistoryCard::clicked, this,
                [this, device] { _cubit.connect(device); });
        _historyColumn->addWidget(card);
        card->show();
        _historyCards.append(card);
    }
    // The early return above may skip this: an unchanged list is as empty as before, and the label
    // starts out visible for a first list that is empty.
    _historyEmpty->setVisible(devices.empty());
}

}  // namespace zelmor
