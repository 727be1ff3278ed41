// The cards of the device screens on their own: texts, choices and the dragged row.

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <optional>
#include <vector>

#include "ui/devices/custom_device_connected_card.h"
#include "ui/devices/custom_device_history_card.h"
#include "ui/devices/custom_device_info_card.h"
#include "ui/devices/custom_horizontal_drag_row.h"
#include "ui/devices/custom_integer_selection_card.h"
#include "ui/devices/custom_language_card.h"

namespace zelmor {
namespace {

// Builds the device cards and their row without the screens around them, and drives them with
// mouse, wheel and key events. The records made here are shared pointers, so a test can change a
// record after its card was built and call refresh() to see the card follow. The selection cards
// report through a callback that fills a vector, the clickable ones through signal spies. The row
// tests use a fixture with five cards, where the spy at an index watches the card at that index.
// Widgets are shown before they get input, since popups, focus and screen positions depend on it.
std::shared_ptr<DeviceModel> deviceOf(DeviceModelVersionEnum model, const std::string& serial) {
    auto device = std::make_shared<DeviceModel>();
    device->modelVersion = model;
    device->type = deviceModelType(model);
    device->serialNumber = serial;
    return device;
}

// Opens the drop-down, moves to an entry and takes it with Return, as a keyboard user does.
void chooseEntry(QComboBox& dropdown, int row) {
    QTest::mouseClick(&dropdown, Qt::LeftButton);
    QAbstractItemView* list = dropdown.view();
    // The popup may open with a delay, so this waits up to two seconds. A failed ASSERT leaves
    // just this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    // Moving the current index only highlights the row; the Return key that follows takes it, so
    // the card sees a choice made by the user and not one set by code.
    list->setCurrentIndex(dropdown.model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
}

// The pointer is where the user moves it on the screen, whatever the widget under it does.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    // The local position is worked out anew for each event, because a dragged card moves along
    // with its row. With a fixed local point, the row's own movement would be lost from the
    // pointer's path. A move event names no button of its own; the held ones are in `buttons`.
    QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The title is a narrow literal with accented letters, so the test converts it with fromUtf8
// before comparing.
struct HistoryTitleCase {
    DeviceModelVersionEnum model;
    const char* title;
};

TEST(DeviceCards, HistoryCardNamesModelAndKindInCapitalsOverTheSerialNumber) {
    const HistoryTitleCase cases[] = {
        {DeviceModelVersionEnum::megohmmeterTalon5, "TALON5 - MEGÔHMETRO"},
        {DeviceModelVersionEnum::microohmmeterMarlo200, "MARLO200 - MICROHMÍMETRO"},
        {DeviceModelVersionEnum::milliohmmeterMarlo1, "MARLO1 - MILIOHMÍMETRO"},
        {DeviceModelVersionEnum::groundMeterQuill, "QUILL - TERRÔMETRO"},
        {DeviceModelVersionEnum::ttrVento8000, "VENTO8000 - TTR"},
    };
    for (const HistoryTitleCase& entry : cases) {
        CustomDeviceHistoryCard card(deviceOf(entry.model, "SN-7"));
        EXPECT_EQ(card.findChild<QLabel*>("deviceHistoryTitle")->text(),
                  QString::fromUtf8(entry.title));
        EXPECT_EQ(card.findChild<QLabel*>("deviceHistorySerial")->text(), "SN-7");
    }
}

TEST(DeviceCards, CardsRunTheirActionOnAClickAnywhereAndFollowTheirRecord) {
    auto device = deviceOf(DeviceModelVersionEnum::ttrVento8000, "");
    CustomDeviceConnectedCard connected(device);
    CustomDeviceHistoryCard history(device);
    connected.show();
    // The width is fixed so that the click at x = 880 further down lands 20 pixels from the right
    // edge.
    history.resize(900, CustomDeviceHistoryCard::kHeight);
    history.show();
    QSignalSpy connectedClicks(&connected, &CustomClickableCard::clicked);
    QSignalSpy historyClicks(&history, &CustomClickableCard::clicked);
    // On a text, and on the picture at the right.
    QTest::mouseClick(connected.findChild<QLabel*>("deviceConnectedModel"), Qt::LeftButton);
    QTest::mouseClick(&connected, Qt::LeftButton, {}, QPoint(330, 100));
    QTest::mouseClick(&history, Qt::LeftButton, {}, QPoint(880, 45));
    EXPECT_EQ(connectedClicks.size(), 2);
    EXPECT_EQ(historyClicks.size(), 1);

    // The serial number arrives with the instrument's first status.
    device->serialNumber = "ZLM-77";
    // The cards hold the same record as the test, so no new record is passed; refresh() reads the
    // changed serial number into the labels.
    connected.refresh();
    history.refresh();
    EXPECT_EQ(connected.findChild<QLabel*>("deviceConnectedSerial")->text(), "ZLM-77");
    EXPECT_EQ(history.findChild<QLabel*>("deviceHistorySerial")->text(), "ZLM-77");
}

TEST(DeviceCards, InfoCardListsItsRowsInOrderAndLeavesMissingRecordsEmpty) {
    auto device = deviceOf(DeviceModelVersionEnum::megohmmeterTalon10, "ZLM-0042");
    // deviceOf() sets no sub-records, so a fresh DeviceModel already comes with its calibration
    // and version; they can be null later, as the end of this test shows.
    device->calibration->certificateId = "CAL-2031";
    // The card shows the first three of these five numbers, "2.10.3".
    device->version->firmware = VersionModel(2, 10, 3, 7, 0);
    device->testsNumber = 12;
    CustomDeviceInfoCard card(device);
    EXPECT_EQ(card.height(), 440);

    std::vector<QString> labels;
    std::vector<QString> values;
    // findChildren() gives the labels in the order of the widget tree, so these two vectors check
    // the row order, and the same index in both belongs to one row.
    for (QLabel* label : card.findChildren<QLabel*>("deviceInfoLabel")) labels.push_back(label->text());
    for (QLabel* value : card.findChildren<QLabel*>("deviceInfoValue")) values.push_back(value->text());
    const std::vector<QString> expectedLabels{
        "Memória usada:",          "Nome do dispositivo:",       "Modelo do dispositivo:",
        "Número de série:",        "Certificado de calibração:", "Vencimento do certificado:",
        "Versão do sistema do dispositivo:", "Quantidade de ensaios:"};
    EXPECT_EQ(labels, expectedLabels);
    // The count is asserted because the lines below index up to 7.
    ASSERT_EQ(values.size(), 8u);
    // The record sets no memory figure, so only the unit at the end is checked.
    EXPECT_TRUE(values[0].endsWith(" %")) << values[0].toStdString();
    EXPECT_EQ(values[1], "Megôhmetro");
    EXPECT_EQ(values[2], "TALON10");
    EXPECT_EQ(values[3], "ZLM-0042");
    EXPECT_EQ(values[4], "CAL-2031");
    EXPECT_EQ(values[5], "");
    EXPECT_EQ(values[6], "2.10.3");
    EXPECT_EQ(values[7], "12");

    // A record from an old history without its sub-records.
    device->system.reset();
    device->calibration.reset();
    device->version.reset();
    // Refreshing with the three sub-records null must not crash. The rows are then read through
    // the static rowsOf(), which works from a record without a card: 4 is the certificate and 6
    // the firmware version.
    card.refresh();
    const auto rows = CustomDeviceInfoCard::rowsOf(*device);
    EXPECT_EQ(rows[4].second, "");
    EXPECT_EQ(rows[6].second, "");
}

// An empty `shown` means that the card must start with no entry chosen.
struct StartCase {
    std::int64_t current;
    std::optional<QString> shown;
};

TEST(DeviceCards, InactivityCardStartsAtTheCurrentValueOrAtNothingOutsideOneToFiftyNine) {
    // Both edges are covered from each side: 1 and 59 are shown, while 0 and 60 leave the card
    // empty, as does a negative value.
    const StartCase cases[] = {
        {1, "1 minutos"}, {10, "10 minutos"}, {59, "59 minutos"},
        {0, std::nullopt}, {60, std::nullopt}, {-3, std::nullopt},
    };
    for (const StartCase& entry : cases) {
        CustomIntegerSelectionCard card(entry.current, "Inatividade", "minutos", {});
        // Entry n sits at index n - 1, so index 0 is 1 minute and index 58 is 59. The unit text is
        // the same for 1 as for the others.
        ASSERT_EQ(card.dropdown()->count(), 59);
        EXPECT_EQ(card.dropdown()->itemText(0), "1 minutos");
        EXPECT_EQ(card.dropdown()->itemText(58), "59 minutos");
        if (entry.shown) {
            EXPECT_EQ(card.dropdown()->currentText(), *entry.shown) << entry.current;
        } else {
            EXPECT_EQ(card.value(), std::nullopt) << entry.current;
            EXPECT_EQ(card.dropdown()->currentIndex(), -1);
        }
    }
}

TEST(DeviceCards, InactivityCardRunsItsActionOnlyWhenTheUserChooses) {
    std::vector<int> chosen;
    // The value 0 lies outside the range, so the card starts unset, which the adoption below
    // relies on.
    CustomIntegerSelectionCard card(0, "Inatividade", "minutos",
                                    [&](int minutes) { chosen.push_back(minutes); });
    card.show();
    // The instrument's first status makes the value known; the card shows it without sending.
    card.adoptValueIfUnset(25);
    EXPECT_EQ(card.value(), 25);
    // The second value is ignored because 25 is already in place: a later status must not
    // overwrite what the card shows.
    card.adoptValueIfUnset(30);
    EXPECT_EQ(card.value(), 25);
    EXPECT_TRUE(chosen.empty());

    // Row 9 is the tenth entry, hence 10 minutes. The vector must hold exactly this one value, so
    // the adoption of 25 was not reported.
    chooseEntry(*card.dropdown(), 9);
    EXPECT_EQ(chosen, std::vector<int>{10});
    EXPECT_EQ(card.dropdown()->currentText(), "10 minutos");
    EXPECT_LE(card.dropdown()->view()->height(), CustomDropdownCard::kMaxListHeight);
}

TEST(DeviceCards, LanguageCardStartsAtPortugueseAndReportsTheChosenLanguage) {
    std::vector<LanguageEnum> chosen;
    CustomLanguageCard card([&](LanguageEnum language) { chosen.push_back(language); });
    card.show();
    EXPECT_EQ(card.label(), "Idioma");
    ASSERT_EQ(card.dropdown()->count(), 3);
    EXPECT_EQ(card.dropdown()->itemText(0), "Português");
    EXPECT_EQ(card.dropdown()->itemText(1), "English");
    EXPECT_EQ(card.dropdown()->itemText(2), "Español");
    EXPECT_EQ(card.dropdown()->currentText(), "Português");

    chooseEntry(*card.dropdown(), 2);
    // A single element also shows that starting at Portuguese did not run the callback.
    EXPECT_EQ(chosen, std::vector<LanguageEnum>{LanguageEnum::spanish});
    EXPECT_EQ(card.dropdown()->currentText(), "Español");
}

// Five cards in a row 800 pixels wide are more than fit, so there is something to drag and scroll;
// the wheel test asserts this before it relies on it.
class DragRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        row.resize(800, 230);
        QList<QWidget*> cards;
        for (int at = 0; at < 5; ++at) {
            auto* card = new CustomDeviceConnectedCard(
                deviceOf(DeviceModelVersionEnum::megohmmeterTalon5, "SN-" + std::to_string(at)));
            // Each spy is made together with its card, so spies[at] counts the clicks of
            // row.items()[at]. QSignalSpy cannot be copied or moved, hence the unique_ptr.
            spies.push_back(std::make_unique<QSignalSpy>(card, &CustomClickableCard::clicked));
            cards.append(card);
        }
        row.setItems(cards);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    }

    // Presses on `widget`, moves the pointer by `dx` in steps and releases.
    void drag(QWidget* widget, QPoint from, int dx) {
        // The start is taken in screen coordinates once, before the row moves the widget away from
        // under the pointer.
        const QPoint start = widget->mapToGlobal(from);
        sendMouse(widget, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Multiplying before dividing makes the last step exactly dx: -300 goes through -75, -150,
        // -225 and -300. The 2 pixels downwards imitate a hand that does not move quite level.
        for (int step = 1; step <= 4; ++step)
            sendMouse(widget, QEvent::MouseMove, start + QPoint(dx * step / 4, 2), Qt::LeftButton);
        // The release is at the point of the last move, so it adds no distance.
        sendMouse(widget, QEvent::MouseButtonRelease, start + QPoint(dx, 2), Qt::NoButton);
    }

    CustomHorizontalDragRow row{230, 12, "Nenhum dispositivo conectado"};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

TEST_F(DragRowTest, DraggingMovesTheRowByTheDraggedDistanceWithoutClickingACard) {
    EXPECT_FALSE(row.emptyLabel()->isVisible());
    QWidget* first = row.items().front();
    drag(first, QPoint(200, 100), -300);
    // Dragging left by 300 raises the offset from 0 to 300; dragging right by 120 then brings it
    // down to 180.
    EXPECT_EQ(row.offset(), 300);
    drag(row.items()[2], QPoint(100, 100), 120);
    EXPECT_EQ(row.offset(), 180);
    for (const auto& spy : spies) EXPECT_EQ(spy->size(), 0);

    // A plain click still opens the card.
    QTest::mouseClick(row.items()[3], Qt::LeftButton);
    EXPECT_EQ(spies[3]->size(), 1);
}

// One wheel event over the row's viewport, as a mouse sends it; whether the row took it.
bool turnWheel(CustomHorizontalDragRow& row, QPoint angle, QPoint pixels = {}) {
    // The angle is in eighths of a degree, so 120 is one notch of a common mouse wheel. Empty
    // pixels stand for a device that reports no pixel distance.
    QWheelEvent wheel(QPointF(100, 100), QPointF(row.mapToGlobal(QPoint(100, 100))), pixels, angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(row.viewport(), &wheel);
    return wheel.isAccepted();
}

// Whether the whole of `widget` shows in the row's viewport.
bool wholeInView(const CustomHorizontalDragRow& row, const QWidget* widget) {
    // The widget's rectangle is brought into viewport coordinates, so the current scroll offset is
    // already counted in.
    const QRect shown(widget->mapTo(row.viewport(), QPoint(0, 0)), widget->size());
    return row.viewport()->rect().contains(shown);
}

TEST_F(DragRowTest, TheWheelMovesAnOverflowingRowSidewaysThenLeavesItToThePage) {
    ASSERT_TRUE(row.overflows());
    EXPECT_TRUE(row.horizontalScrollBar()->isVisible());
    EXPECT_EQ(row.height(), 230);
    EXPECT_FALSE(wholeInView(row, row.items().back()));
    // One step of the row is a card plus the 12 pixel gap given to its constructor; a notch moves
    // half of that.
    const int halfCard = (CustomDeviceConnectedCard::kWidth + 12) / 2;

    // Turned down, the wheel moves the row to the right by half a card a notch; up, back.
    EXPECT_TRUE(turnWheel(row, QPoint(0, -120)));
    EXPECT_EQ(row.offset(), halfCard);
    EXPECT_TRUE(turnWheel(row, QPoint(0, 120)));
    EXPECT_EQ(row.offset(), 0);
    // At the start the wheel goes on to the page.
    EXPECT_FALSE(turnWheel(row, QPoint(0, 120)));
    EXPECT_EQ(row.offset(), 0);
    // A sideways wheel and a touchpad's pixels move it their own way.
    EXPECT_TRUE(turnWheel(row, QPoint(-120, 0)));
    EXPECT_EQ(row.offset(), halfCard);
    // When pixels are present they win over the angle: the row moves by exactly 40, not by the
    // quarter of a notch that -30 would mean.
    EXPECT_TRUE(turnWheel(row, QPoint(0, -30), QPoint(0, -40)));
    EXPECT_EQ(row.offset(), halfCard + 40);

    int notches = 0;
    // The loop ends at the first event the row refuses, which is at its right end. The limit of 20
    // turns a row that accepts the wheel forever into a failed check instead of a hang.
    while (notches < 20 && turnWheel(row, QPoint(0, -120)))
        ++notches;
    EXPECT_LT(notches, 8);
    EXPECT_EQ(row.offset(), row.horizontalScrollBar()->maximum());
    EXPECT_TRUE(wholeInView(row, row.items().back()));
    for (const auto& spy : spies)
        EXPECT_EQ(spy->size(), 0);
}

TEST_F(DragRowTest, TheKeyboardMovesBetweenTheCardsShowsTheFocusedOneAndOpensIt) {
    // hasFocus() is true only inside the active window, so the focus checks would fail without
    // this.
    QApplication::setActiveWindow(&row);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&row));
    const QList<QWidget*>& cards = row.items();
    cards[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(cards[0]->hasFocus());

    QTest::keyClick(cards[0], Qt::Key_Tab);
    EXPECT_TRUE(cards[1]->hasFocus());
    QTest::keyClick(cards[1], Qt::Key_Right);
    EXPECT_TRUE(cards[2]->hasFocus());
    QTest::keyClick(cards[2], Qt::Key_End);
    EXPECT_TRUE(cards[4]->hasFocus());
    // End moved the focus to a card that may lie outside the view, so the row has to scroll to
    // show it whole.
    EXPECT_TRUE(wholeInView(row, cards[4]));
    // At the end Right stays on the last card.
    QTest::keyClick(cards[4], Qt::Key_Right);
    EXPECT_TRUE(cards[4]->hasFocus());
    QTest::keyClick(cards[4], Qt::Key_Left);
    EXPECT_TRUE(cards[3]->hasFocus());
    QTest::keyClick(cards[3], Qt::Key_Home);
    EXPECT_TRUE(cards[0]->hasFocus());
    EXPECT_EQ(row.offset(), 0);

    // Enter, Return and Space open the focused card, a held key once.
    cards[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cards[2], Qt::Key_Return);
    QTest::keyClick(cards[2], Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(cards[2], Qt::Key_Space);
    // A press without a release leaves the key held, and the event after it is marked as an
    // auto-repeat. The count of 4 is Return, keypad Enter, Space and this press; the repeat adds
    // nothing.
    QTest::keyEvent(QTest::KeyAction::Press, cards[2], Qt::Key_Return, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(cards[2], &repeat);
    EXPECT_EQ(spies[2]->size(), 4);
    for (const int other : {0, 1, 3, 4})
        EXPECT_EQ(spies[std::size_t(other)]->size(), 0);
    // A click opens a card without leaving a focus ring on it.
    QTest::mouseClick(cards[4], Qt::LeftButton);
    EXPECT_EQ(spies[4]->size(), 1);
    EXPECT_FALSE(cards[4]->hasFocus());
}

TEST(DeviceCards, ARowThatFitsHasNoScrollBarAndLeavesTheWheelToThePage) {
    CustomHorizontalDragRow row(230, 12, "Nenhum dispositivo conectado");
    row.resize(800, 230);
    row.setItems({new CustomDeviceConnectedCard(
        deviceOf(DeviceModelVersionEnum::groundMeterQuill, "SN-1"))});
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_FALSE(row.overflows());
    EXPECT_FALSE(row.horizontalScrollBar()->isVisible());
    // With nothing to scroll, even a full notch downwards is left to the page and the offset stays
    // 0.
    EXPECT_FALSE(turnWheel(row, QPoint(0, -120)));
    EXPECT_EQ(row.offset(), 0);
}

TEST(DeviceCards, AnEmptyRowSaysSo) {
    // setItems() is not called at all, so the label and the height of 230 come from the
    // constructor alone.
    CustomHorizontalDragRow row(230, 12, "Nenhum dispositivo conectado");
    row.show();
    EXPECT_TRUE(row.emptyLabel()->isVisible());
    EXPECT_EQ(row.emptyLabel()->text(), "Nenhum dispositivo conectado");
    EXPECT_EQ(row.height(), 230);
}

}  // namespace
}  // namespace zelmor
