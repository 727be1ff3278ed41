/*
 * Checks the tests panel on two levels: first the state object that sorts, pages, searches and
 * remembers ticks, then the widget that shows it, driven with simulated clicks and key presses in
 * a real window. The state tests feed small lists whose newest-first, name and kind orders differ,
 * so a wrong order can't pass by luck. Widget tests go through the fixture's show(), which has to
 * run before the panel or its window is touched, and they read results back from row labels,
 * counter and page indicator. Owner actions are lambdas that record what they receive, and the
 * tests wait for them with a time limit. Several tests also save screenshots along the way.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "domain/format/formatting_locale.h"
#include "support/alert_recorder.h"
#include "support/test_record_builder.h"
#include "ui/devices/custom_test_table_card.h"
#include "ui/devices/custom_tests_view.h"
#include "ui/devices/tests_panel_state.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_page_indicators_button.h"
#include "ui/kit/custom_text_form_field.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/styles/app_colors.h"

namespace zelmor {
namespace {

using Column = TestsPanelState::Column;
using Names = std::vector<std::string>;

// Upper limit in milliseconds for the waits that take it. qWaitFor returns as soon as its
// condition holds, so a passing test does not spend this time; raising it slows down failing runs.
constexpr int kWaitMs = 3000;

// Names parameterised cases after their label.
template <typename Case>
std::string caseLabel(const ::testing::TestParamInfo<Case>& param) {
    // GoogleTest appends this to the test's name, so labels must be unique within a suite and use
    // just letters, digits and underscores. The case type needs a `label` member; suites without
    // one leave the generator out and get numbered cases.
    return param.param.label;
}

// Keeps order and duplicates, so comparing the result checks both the order and the exact number
// of tests, and a failure prints names instead of pointers.
Names namesOf(const TestList& tests) {
    Names names;
    for (const TestPtr& test : tests) {
        names.push_back(test->name);
    }
    return names;
}

// Reads the labels rather than the state, so it proves what the panel displays. It covers the rows
// of the page on show, not the whole list.
Names rowNames(const CustomTestsView& panel) {
    Names names;
    for (const CustomTestTableCard* row : panel.rows()) {
        names.push_back(row->nameLabel()->text().toStdString());
    }
    return names;
}

void saveScreenshot(QWidget& widget, const QString& name) {
    // Rows made by the last change show, and are laid out, from the event loop.
    QCoreApplication::processEvents();
    // Saving an image does not create missing folders, so the path has to exist first. mkpath also
    // succeeds when the folder is already there.
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    const QString path = QDir(ZELMOR_SCREENSHOT_DIR).filePath(name + ".png");
    // The .png suffix picks the image format. A failed save marks the test as failed but lets the
    // remaining checks run.
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// Four tests whose names, kinds and dates each sort differently:
//   name      kind                 created (minutes after base)
//   "Bravo"   Ensaio rampa         30
//   "Alfa"    Ensaio por tempo     10
//   "Delta"   Ensaio manual        40
//   "Charlie" Ensaio passo (SVT)   20
TestList fourMixedTests() {
    // The order given here (Bravo, Alfa, Delta, Charlie) equals none of the six sorted orders, so
    // a sort that leaves the list untouched fails in each case.
    return {
        TestRecordBuilder(TestTypeEnum::megohmmeterSlope).name("Bravo").minutesAfterBase(30).build(),
        TestRecordBuilder(TestTypeEnum::megohmmeterTime).name("Alfa").minutesAfterBase(10).build(),
        TestRecordBuilder(TestTypeEnum::megohmmeterManual).name("Delta").minutesAfterBase(40).build(),
        TestRecordBuilder(TestTypeEnum::megohmmeterStepVoltage)
            .name("Charlie")
            .minutesAfterBase(20)
            .build(),
    };
}

// ---------------------------------------------------------------------------------------------
// The panel's state without widgets.

TEST(SortDirectionEnumTest, ArrowPointsTheWayTheColumnSorts) {
    EXPECT_EQ(sortDirectionImage(SortDirectionEnum::asc), "assets/icons/arrowUp_32.png");
    EXPECT_EQ(sortDirectionImage(SortDirectionEnum::desc), "assets/icons/arrowDown_32.png");
    // Pins the numeric values, so swapping the enumerators fails here even if the images are still
    // right.
    EXPECT_EQ(enumIndex(SortDirectionEnum::asc), 0);
    EXPECT_EQ(enumIndex(SortDirectionEnum::desc), 1);
}

TEST(TestsPanelStateTest, StartsNewestFirstOnPageOneWithEveryColumnAscending) {
    const TestsPanelState state(fourMixedTests());
    // Created 40, 30, 20 and 10 minutes after the base, which gives Delta, Bravo, Charlie, Alfa.
    EXPECT_EQ(namesOf(state.allVisibleTests()), (Names{"Delta", "Bravo", "Charlie", "Alfa"}));
    EXPECT_EQ(state.currentPage(), 1);
    // The stored direction is the one the next press will apply, not the one the list has now.
    // That is why the date column reads ascending while the list runs newest first.
    for (const auto& stored : state.columnSorts()) {
        EXPECT_EQ(stored.direction, SortDirectionEnum::asc) << stored.key;
    }
    // The positions matter as well as the keys: the sort cases below compare the stored directions
    // by index in this order.
    EXPECT_EQ(state.columnSorts()[0].key, "Name");
    EXPECT_EQ(state.columnSorts()[1].key, "Type");
    EXPECT_EQ(state.columnSorts()[2].key, "DateTime");
}

// One row of the paging table: build a list of `tests` numbered tests, optionally choose a page,
// then compare page, page count, edge tests and counter text.
struct PagingCase {
    int tests;
    int choose;  // 0: stay on the first page
    int expectedPage;
    int expectedPages;
    Names expectedFirstAndLast;  // names of the page's first and last tests; empty page: none
    const char* expectedCounter;
};

class TestsPanelPagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(TestsPanelPagingTest, SlicesTenPerPageAndCountsThem) {
    const PagingCase& c = GetParam();
    // The numbered tests are given oldest first and the state turns them round, so page one starts
    // at the highest number. With 23 tests, page 2 holds positions 11 to 20, which are Ensaio 13
    // down to Ensaio 4.
    TestsPanelState state(numberedTests(c.tests));
    if (c.choose != 0) {
        state.choosePage(c.choose);
    }
    EXPECT_EQ(state.currentPage(), c.expectedPage);
    EXPECT_EQ(state.totalPages(), c.expectedPages);
    Names firstAndLast;
    // front() and back() are undefined on an empty list. Without tests the names stay empty, which
    // is what the first case expects.
    if (!state.visibleTests().empty()) {
        firstAndLast = {state.visibleTests().front()->name, state.visibleTests().back()->name};
    }
    EXPECT_EQ(firstAndLast, c.expectedFirstAndLast);
    EXPECT_EQ(state.counterText().toStdString(), c.expectedCounter);
}

// The cases sit on the edges of the page size: 10 tests still fit on one page and 11 need a second
// that holds a single test. An empty list reports zero pages but stays on page 1, and its counter
// drops the range. No name generator is passed because the case has no label.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestsPanelPagingTest,
    ::testing::Values(
        PagingCase{0, 0, 1, 0, {}, "Exibindo 0 ensaios"},
        PagingCase{7, 0, 1, 1, {"Ensaio 7", "Ensaio 1"}, "Exibindo 1-7 de 7 ensaios"},
        PagingCase{10, 0, 1, 1, {"Ensaio 10", "Ensaio 1"}, "Exibindo 1-10 de 10 ensaios"},
        PagingCase{11, 2, 2, 2, {"Ensaio 1", "Ensaio 1"}, "Exibindo 11-11 de 11 ensaios"},
        PagingCase{23, 0, 1, 3, {"Ensaio 23", "Ensaio 14"}, "Exibindo 1-10 de 23 ensaios"},
        PagingCase{23, 2, 2, 3, {"Ensaio 13", "Ensaio 4"}, "Exibindo 11-20 de 23 ensaios"},
        PagingCase{23, 3, 3, 3, {"Ensaio 3", "Ensaio 1"}, "Exibindo 21-23 de 23 ensaios"},
        // Pages that do not exist are not chosen.
        PagingCase{23, 4, 1, 3, {"Ensaio 23", "Ensaio 14"}, "Exibindo 1-10 de 23 ensaios"},
        PagingCase{23, -1, 1, 3, {"Ensaio 23", "Ensaio 14"}, "Exibindo 1-10 de 23 ensaios"}));

// One row of the sort table: columns pressed in the given order, then the order of the whole list
// and the directions left stored.
struct SortCase {
    const char* label;
    std::vector<Column> presses;
    Names expectedOrder;
    // Stored directions of Name, Type, DateTime after the presses.
    std::vector<SortDirectionEnum> expectedDirections;
};

class TestsPanelSortTest : public ::testing::TestWithParam<SortCase> {};

// A press sorts with the stored direction and then flips it. Pressing name twice sorts Alfa to
// Delta and stores descending, then sorts Delta to Alfa and stores ascending again. A press leaves
// the other columns' directions alone.
TEST_P(TestsPanelSortTest, EachPressAppliesTheStoredDirectionThenFlipsIt) {
    const SortCase& c = GetParam();
    TestsPanelState state(fourMixedTests());
    for (Column column : c.presses) {
        state.sort(column);
    }
    EXPECT_EQ(namesOf(state.allVisibleTests()), c.expectedOrder);
    std::vector<SortDirectionEnum> directions;
    for (const auto& stored : state.columnSorts()) {
        directions.push_back(stored.direction);
    }
    EXPECT_EQ(directions, c.expectedDirections);
}

constexpr auto kAsc = SortDirectionEnum::asc;
constexpr auto kDesc = SortDirectionEnum::desc;

// The double presses end with the same stored directions as an untouched panel, so there the list
// order is what tells them apart. In the last case the kind decides the final order, while the
// name column still stores descending from its own press.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestsPanelSortTest,
    ::testing::Values(
        SortCase{"name", {Column::name}, {"Alfa", "Bravo", "Charlie", "Delta"}, {kDesc, kAsc, kAsc}},
        SortCase{"nameTwice",
                 {Column::name, Column::name},
                 {"Delta", "Charlie", "Bravo", "Alfa"},
                 {kAsc, kAsc, kAsc}},
        // Ensaio manual < Ensaio passo (SVT) < Ensaio por tempo < Ensaio rampa.
        SortCase{"kind", {Column::type}, {"Delta", "Charlie", "Alfa", "Bravo"}, {kAsc, kDesc, kAsc}},
        SortCase{"kindTwice",
                 {Column::type, Column::type},
                 {"Bravo", "Alfa", "Charlie", "Delta"},
                 {kAsc, kAsc, kAsc}},
        // The list starts newest first, yet the first press sorts oldest first.
        SortCase{"date", {Column::dateTime}, {"Alfa", "Charlie", "Bravo", "Delta"}, {kAsc, kAsc, kDesc}},
        SortCase{"dateTwice",
                 {Column::dateTime, Column::dateTime},
                 {"Delta", "Bravo", "Charlie", "Alfa"},
                 {kAsc, kAsc, kAsc}},
        SortCase{"nameThenKindKeepsTheNameDirection",
                 {Column::name, Column::type},
                 {"Delta", "Charlie", "Alfa", "Bravo"},
                 {kDesc, kDesc, kAsc}}),
    caseLabel<SortCase>);

TEST(TestsPanelStateTest, SortingOnPageThreeShowsThatRangeOfTheNewOrder) {
    TestsPanelState state(numberedTests(23));
    // The page is chosen before sorting because the test is about keeping it. Before the sort this
    // page holds Ensaio 3 to 1; after it, positions 21 to 23 of the ascending order are Ensaio 21
    // to 23.
    state.choosePage(3);
    state.sort(Column::dateTime);  // oldest first: Ensaio 1 .. Ensaio 23
    EXPECT_EQ(state.currentPage(), 3);
    EXPECT_EQ(namesOf(state.visibleTests()), (Names{"Ensaio 21", "Ensaio 22", "Ensaio 23"}));
    EXPECT_EQ(state.counterText(), "Exibindo 21-23 de 23 ensaios");
}

// One search and the names it must list, in order. The text is UTF-8 bytes and is converted with
// fromUtf8, which the accented case depends on.
struct SearchCase {
    const char* text;
    Names expected;
};

// Names first in the given order, then kinds; a test matching both is listed once.
TestList searchTests() {
    // Given oldest first, so results in this order can be told from the newest-first order the
    // panel starts with. Some tests match by name, some through their kind's name and "Rampa do
    // motor" through both for "rampa".
    return {
        TestRecordBuilder(TestTypeEnum::megohmmeterManual).name("Motor 1").minutesAfterBase(1).build(),
        TestRecordBuilder(TestTypeEnum::megohmmeterSlope).name("Trafo A").minutesAfterBase(2).build(),
        TestRecordBuilder(TestTypeEnum::megohmmeterSlope).name("Rampa do motor").minutesAfterBase(3).build(),
        TestRecordBuilder(TestTypeEnum::ttrCt).name("Ensaio de campo").minutesAfterBase(4).build(),
        TestRecordBuilder(TestTypeEnum::megohmmeterSlope).name("Cabo B").minutesAfterBase(5).build(),
        TestRecordBuilder(TestTypeEnum::milliohmmeter).name("Resistência").minutesAfterBase(6).build(),
    };
}

class TestsPanelSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(TestsPanelSearchTest, ListsNameMatchesThenKindMatchesOnce) {
    const SearchCase& c = GetParam();
    TestsPanelState state(searchTests());
    state.search(QString::fromUtf8(c.text));
    EXPECT_EQ(namesOf(state.allVisibleTests()), c.expected);
    EXPECT_EQ(state.currentPage(), 1);
    // Six tests fit on one page, so a search with results gives one page and a search without
    // gives none.
    EXPECT_EQ(state.totalPages(), c.expected.empty() ? 0 : 1);
}

// For "rampa", "Rampa do motor" comes first as the one name match, though it is third in the list.
// Trafo A and Cabo B follow through their kind, "Ensaio rampa", and "Rampa do motor", which has
// that kind too, is not repeated. For "ct" the name has no such letters, so the match comes from
// the kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestsPanelSearchTest,
    ::testing::Values(
        SearchCase{"rampa", {"Rampa do motor", "Trafo A", "Cabo B"}},
        SearchCase{"MOTOR", {"Motor 1", "Rampa do motor"}},
        // "Ensaio" is in one name and in most kinds' names.
        SearchCase{"ensaio", {"Ensaio de campo", "Motor 1", "Trafo A", "Rampa do motor", "Cabo B"}},
        // Accented letters match in either case.
        SearchCase{"RESISTÊNCIA", {"Resistência"}},
        SearchCase{"ct", {"Ensaio de campo"}},
        SearchCase{"zzz", {}}));

TEST(TestsPanelStateTest, NoMatchShowsZeroAndNoPages) {
    TestsPanelState state(numberedTests(23));
    state.search("zzz");
    EXPECT_TRUE(state.visibleTests().empty());
    // Zero pages, not one empty page. The widget test for a search without results expects the
    // page indicator to be gone in this situation.
    EXPECT_EQ(state.totalPages(), 0);
    EXPECT_EQ(state.counterText(), "Exibindo 0 ensaios");
}

TEST(TestsPanelStateTest, SearchStartsOnPageOneAndClearingItRestoresTheInitialData) {
    TestsPanelState state(numberedTests(23));
    // Moves off page one and flips a column first, so that the search has something to reset.
    state.choosePage(3);
    state.sort(Column::name);
    state.search("ensaio 1");  // Ensaio 1 and Ensaio 10 .. 19, in the given order
    EXPECT_EQ(state.currentPage(), 1);
    EXPECT_EQ(state.totalPages(), 2);
    // Eleven matches make two pages. Search results follow the given order, which is oldest first,
    // so Ensaio 1 leads here although Ensaio 23 led before the search.
    EXPECT_EQ(state.visibleTests().front()->name, "Ensaio 1");
    // Sorting applies to what the search found.
    state.sort(Column::dateTime);
    EXPECT_EQ(state.allVisibleTests().size(), 11u);

    // The date sort above left its column on descending, so the direction check below shows that
    // clearing the search resets directions as well as page and order.
    state.search("");
    EXPECT_EQ(state.currentPage(), 1);
    EXPECT_EQ(state.totalPages(), 3);
    EXPECT_EQ(state.visibleTests().front()->name, "Ensaio 23");
    for (const auto& stored : state.columnSorts()) {
        EXPECT_EQ(stored.direction, SortDirectionEnum::asc) << stored.key;
    }
}

TEST(TestsPanelStateTest, SelectionSurvivesSearchSortAndPagingAndKeepsTheGivenOrder) {
    // The test keeps its own list because selection is asked for by record. Index i holds Ensaio i
    // + 1.
    const TestList tests = numberedTests(23);
    TestsPanelState state(tests);
    // Ensaio 21 is ticked before Ensaio 3, so the expected result, 3 before 21, shows that the
    // given order counts and not the order of ticking.
    state.setSelected(*tests[20], true);  // Ensaio 21
    state.setSelected(*tests[2], true);   // Ensaio 3
    state.setSelected(*tests[7], true);   // Ensaio 8
    state.setSelected(*tests[7], false);
    // This lists Ensaio 2 and 20 to 23. Ensaio 3 is not among them, so its tick has to survive
    // while the test is out of the list.
    state.search("ensaio 2");
    state.sort(Column::name);
    state.choosePage(2);
    state.search("");
    EXPECT_TRUE(state.isSelected(*tests[20]));
    EXPECT_TRUE(state.isSelected(*tests[2]));
    EXPECT_FALSE(state.isSelected(*tests[7]));
    EXPECT_EQ(namesOf(state.selectedTests()), (Names{"Ensaio 3", "Ensaio 21"}));
}

// ---------------------------------------------------------------------------------------------
// The panel on screen.

class TestsPanelWidgetTest : public ::testing::Test {
protected:
    // Runs before show() builds the panel, so the texts and dates compared below are produced
    // under this locale.
    void SetUp() override { FormattingLocale::setCurrent("pt_BR"); }

    // Shows a panel of `tests` in a window of its own.
    CustomTestsView& show(TestList tests, CustomTestsView::Actions actions = {},
                          const QString& title = "Todos os ensaios deste dispositivo baixados em seu computador") {
        // Calling show() again in one test replaces the window and destroys the earlier panel with
        // it, so references from the first call must not be used after that.
        _window = std::make_unique<QWidget>();
        _window->resize(1200, 980);
        _window->setAutoFillBackground(true);
        // The window is the Qt parent and owns the panel; no test needs to delete it. The list and
        // actions are moved in, which is why callers that need them later pass copies.
        _panel = new CustomTestsView(title, std::move(tests), std::move(actions), _window.get());
        // Leaves a 24-pixel margin on each side: 1200 - 48 = 1152 and 980 - 48 = 932.
        _panel->setGeometry(24, 24, 1152, 932);
        _window->show();
        // An EXPECT, because ASSERT returns without a value and cannot be used in a method that
        // returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(_window.get()));
        return *_panel;
    }

    // Types into the search field as a user would and waits for the list to follow.
    void typeSearch(CustomTestsView& panel, const QString& text) {
        QLineEdit* edit = panel.searchField()->lineEdit();
        // Selecting the old text and pressing Backspace makes the new text replace it. With an
        // empty `text` no key follows, and this step alone clears the field.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        // The state takes over the text some time after typing, so reading rows straight away
        // would show the old list. A timeout fails the test but returns from this helper alone;
        // the caller carries on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel.state().searchText() == text; }, kWaitMs));
    }

    // Owns the window and, through Qt's parent link, the panel inside it.
    std::unique_ptr<QWidget> _window;
    // Does not own the panel. It turns null when the panel is destroyed, which the test that
    // replaces the panel relies on.
    QPointer<CustomTestsView> _panel;
};

TEST_F(TestsPanelWidgetTest, RowsShowNameKindAndDateUnderTheHeader) {
    CustomTestsView& panel = show(fourMixedTests());
    // Stops the test here if the count is wrong, since front() on an empty list would be
    // undefined.
    ASSERT_EQ(panel.rows().size(), 4u);
    const CustomTestTableCard* first = panel.rows().front();
    EXPECT_EQ(first->nameLabel()->text(), "Delta");
    EXPECT_EQ(first->typeLabel()->text(), "Ensaio manual");
    // Delta was created 40 minutes after the base, so the base time is 09:00:00 of that day. The
    // date is written day first.
    EXPECT_EQ(first->dateLabel()->text(), "09:40:00 - 05/03/2024");
    EXPECT_EQ(panel.counterLabel()->text(), "Exibindo 1-4 de 4 ensaios");
    EXPECT_FALSE(panel.emptyLabel()->isVisible());
    EXPECT_EQ(panel.searchField()->lineEdit()->placeholderText(), "Pesquisar nomes...");
    // The header titles are looked up among the panel's labels by text. A label must also be
    // visible, so a hidden one with the right text does not count.
    for (const char* title : {"Nome do ensaio", "Tipo de medição", "Hora e data", "Ações"}) {
        bool found = false;
        for (const QLabel* label : panel.findChildren<QLabel*>()) {
            found = found || (label->text() == QString::fromUtf8(title) && label->isVisible());
        }
        EXPECT_TRUE(found) << title;
    }
}

TEST_F(TestsPanelWidgetTest, LongNamesAreCutToTheirColumnAndTheColumnsLineUp) {
    TestList tests = numberedTests(2);
    // The record is changed before the panel is built. Ensaio 1 is the oldest test, so it ends up
    // in the last row.
    tests[0]->name = std::string(200, 'W');
    CustomTestsView& panel = show(tests);
    const CustomTestTableCard* longRow = panel.rows().back();
    const CustomTestTableCard* shortRow = panel.rows().front();
    // 200 wide letters would take far more than 600 pixels, so the limit shows that the column
    // cuts the label. The full name stays reachable through the tooltip.
    EXPECT_LT(longRow->nameLabel()->width(), 600);
    EXPECT_EQ(longRow->nameLabel()->toolTip(), QString(200, 'W'));
    // x() is relative to the row, so equal values mean that the long name did not push the later
    // columns to the right.
    EXPECT_EQ(longRow->typeLabel()->x(), shortRow->typeLabel()->x());
    EXPECT_EQ(longRow->dateLabel()->x(), shortRow->dateLabel()->x());
}

// `giveView` and `giveDownload` say which actions the owner passes; `onDevice` and `local` say
// where the test is stored. The last two fields are the buttons the row must then have.
struct RowButtonsCase {
    const char* label;
    bool giveView;
    bool giveDownload;
    bool onDevice;
    bool local;
    bool expectDownload;
    bool expectView;
};

// The base fixture is not parameterised, so the parameter interface is added here while show() and
// the locale setup are inherited.
class TestsPanelRowButtonsTest : public TestsPanelWidgetTest,
                                 public ::testing::WithParamInterface<RowButtonsCase> {};

TEST_P(TestsPanelRowButtonsTest, ShowsTheButtonsTheOwnerAndTheTestAllow) {
    const RowButtonsCase& c = GetParam();
    TestRecordBuilder builder;
    if (c.onDevice) builder.onDevice();
    if (c.local) builder.local();
    CustomTestsView::Actions actions;
    if (c.giveView) actions.onViewTest = [](const TestPtr&) {};
    if (c.giveDownload) actions.onDownloadTest = [](const TestPtr&) {};
    CustomTestsView& panel = show({builder.build()}, actions);
    ASSERT_EQ(panel.rows().size(), 1u);
    const CustomTestTableCard* row = panel.rows().front();
    // A button that does not apply is absent, not hidden: the row returns null for it. Code that
    // uses these getters has to check before using the result.
    EXPECT_EQ(row->downloadButton() != nullptr, c.expectDownload);
    EXPECT_EQ(row->viewButton() != nullptr, c.expectView);
    // The delete button is expected in each case although no delete action is passed.
    ASSERT_NE(row->deleteButton(), nullptr);
    EXPECT_TRUE(row->deleteButton()->isVisible());
    EXPECT_EQ(row->deleteButton()->tooltipText(), "Excluir ensaio");
    if (row->downloadButton() != nullptr) {
        EXPECT_EQ(row->downloadButton()->tooltipText(), "Baixar ensaio");
    }
    if (row->viewButton() != nullptr) {
        EXPECT_EQ(row->viewButton()->tooltipText(), "Visualizar ensaio");
    }
}

// Download appears when the action is given and the test is on the device but not yet local:
// "alreadyDownloaded" differs from "onDeviceOnly" just in being local, and loses the button. View
// follows its action alone, as "viewAndDownload" shows with a test that is not local.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestsPanelRowButtonsTest,
    ::testing::Values(
        RowButtonsCase{"onDeviceOnly", false, true, true, false, true, false},
        RowButtonsCase{"alreadyDownloaded", false, true, true, true, false, false},
        RowButtonsCase{"localOnly", false, true, false, true, false, false},
        RowButtonsCase{"noDownloadAction", false, false, true, false, false, false},
        RowButtonsCase{"viewGiven", true, false, false, true, false, true},
        RowButtonsCase{"viewAndDownload", true, true, true, false, true, true}),
    caseLabel<RowButtonsCase>);

TEST_F(TestsPanelWidgetTest, RowButtonsRunTheOwnersActionsWithTheirTest) {
    // The later time puts "No aparelho" in the first row. It is on the device alone and so has a
    // download button, while "Baixado" is stored locally and has none.
    TestList tests = {TestRecordBuilder().name("No aparelho").onDevice().minutesAfterBase(2).build(),
                      TestRecordBuilder().name("Baixado").onDevice().local().minutesAfterBase(1).build()};
    Names viewed;
    Names downloaded;
    CustomTestsView& panel =
        show(tests, {.onViewTest = [&](const TestPtr& t) { viewed.push_back(t->name); },
                     .onDeleteTest = {},
                     .onDownloadTest = [&](const TestPtr& t) { downloaded.push_back(t->name); },
                     .onOpenSelected = {},
                     .onDownloadSelected = {}});
    // Fixes which test sits in which row, since the clicks below go by index.
    ASSERT_EQ(rowNames(panel), (Names{"No aparelho", "Baixado"}));
    QTest::mouseClick(panel.rows()[0]->downloadButton(), Qt::LeftButton);
    QTest::mouseClick(panel.rows()[1]->viewButton(), Qt::LeftButton);
    // The test does not rely on the actions having run when mouseClick returns, so it waits until
    // both lists have an entry. The exact comparisons then show that the other row's test was not
    // passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewed.empty() && !downloaded.empty(); }, kWaitMs));
    EXPECT_EQ(downloaded, (Names{"No aparelho"}));
    EXPECT_EQ(viewed, (Names{"Baixado"}));
}

TEST_F(TestsPanelWidgetTest, SearchTypedIntoTheFieldFiltersAfterThePauseAndNoMatchSaysSo) {
    TestList tests = numberedTests(12);
    // With the 12 numbered tests this makes 13, hence two pages at the start. "Gerador" can be
    // found by "rampa" through its kind only, not its name.
    tests.push_back(
        TestRecordBuilder(TestTypeEnum::megohmmeterSlope).name("Gerador").minutesAfterBase(0).build());
    CustomTestsView& panel = show(tests);
    ASSERT_NE(panel.pageIndicator(), nullptr);

    typeSearch(panel, "rampa");
    EXPECT_EQ(rowNames(panel), (Names{"Gerador"}));
    EXPECT_EQ(panel.counterLabel()->text(), "Exibindo 1-1 de 1 ensaios");
    ASSERT_NE(panel.pageIndicator(), nullptr);
    // A single page still has an indicator; it goes away when there are no results, as checked
    // further down. Read it from the panel again after a search instead of keeping the pointer.
    EXPECT_EQ(panel.pageIndicator()->pageCount(), 1);

    typeSearch(panel, "sem resultado");
    EXPECT_TRUE(panel.rows().empty());
    EXPECT_TRUE(panel.emptyLabel()->isVisible());
    EXPECT_EQ(panel.emptyLabel()->text(), "Nenhum teste encontrado");
    EXPECT_EQ(panel.counterLabel()->text(), "Exibindo 0 ensaios");
    EXPECT_EQ(panel.pageIndicator(), nullptr);
    saveScreenshot(*_window, "tests_panel_search_no_match");

    // Emptying the field brings every test back, newest first.
    typeSearch(panel, "");
    // 13 tests are listed again, and the first page takes ten of them.
    EXPECT_EQ(panel.rows().size(), 10u);
    EXPECT_EQ(panel.rows().front()->nameLabel()->text(), "Ensaio 12");
    EXPECT_FALSE(panel.emptyLabel()->isVisible());
}

TEST_F(TestsPanelWidgetTest, SortButtonsReorderTheRowsAndShowTheNextDirection) {
    CustomTestsView& panel = show(fourMixedTests());
    CustomHoverIconButton* byDate = panel.sortButton(Column::dateTime);
    // The icon shows what the next press will do. The list is newest first here, yet the arrow
    // points up because the first press sorts ascending.
    EXPECT_EQ(byDate->iconName(), "assets/icons/arrowUp_32.png");

    // The rows are compared right after the click, without a wait, so sorting has to be finished
    // by the time the click has been handled.
    QTest::mouseClick(byDate, Qt::LeftButton);
    EXPECT_EQ(rowNames(panel), (Names{"Alfa", "Charlie", "Bravo", "Delta"}));
    EXPECT_EQ(byDate->iconName(), "assets/icons/arrowDown_32.png");
    QTest::mouseClick(byDate, Qt::LeftButton);
    EXPECT_EQ(rowNames(panel), (Names{"Delta", "Bravo", "Charlie", "Alfa"}));
    EXPECT_EQ(byDate->iconName(), "assets/icons/arrowUp_32.png");

    QTest::mouseClick(panel.sortButton(Column::name), Qt::LeftButton);
    EXPECT_EQ(rowNames(panel), (Names{"Alfa", "Bravo", "Charlie", "Delta"}));
    QTest::mouseClick(panel.sortButton(Column::type), Qt::LeftButton);
    EXPECT_EQ(rowNames(panel), (Names{"Delta", "Charlie", "Alfa", "Bravo"}));
    // Sorting by kind must not touch the name column's arrow, which still shows the descending
    // order its next press would apply.
    EXPECT_EQ(panel.sortButton(Column::name)->iconName(), "assets/icons/arrowDown_32.png");
}

TEST_F(TestsPanelWidgetTest, PageIndicatorTurnsPagesAndTheCounterFollows) {
    CustomTestsView& panel = show(numberedTests(23));
    CustomPageIndicatorsButton* pages = panel.pageIndicator();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 3);
    // Right-aligned beside the indicator.
    EXPECT_GT(panel.counterLabel()->geometry().left(), pages->geometry().right());

    // pageButton() takes the page number, counted from 1, not an index.
    QTest::mouseClick(pages->pageButton(3), Qt::LeftButton);
    EXPECT_EQ(rowNames(panel), (Names{"Ensaio 3", "Ensaio 2", "Ensaio 1"}));
    EXPECT_EQ(panel.counterLabel()->text(), "Exibindo 21-23 de 23 ensaios");

    // Going back from page 3 must land on page 2, so this also checks that the indicator kept
    // track of the page chosen by number.
    QTest::mouseClick(pages->previousButton(), Qt::LeftButton);
    EXPECT_EQ(panel.rows().front()->nameLabel()->text(), "Ensaio 13");
    EXPECT_EQ(panel.counterLabel()->text(), "Exibindo 11-20 de 23 ensaios");
    EXPECT_EQ(panel.pageIndicator(), pages);  // same count, same indicator
}

TEST_F(TestsPanelWidgetTest, ANewSearchWithAsManyResultsPutsTheIndicatorBackOnPageOne) {
    CustomTestsView& panel = show(numberedTests(23));
    // Starts from page 3 because the following search keeps the page count at 3. An indicator that
    // is kept for an unchanged count still has to be moved back to the first page.
    QTest::mouseClick(panel.pageIndicator()->pageButton(3), Qt::LeftButton);
    typeSearch(panel, "ensaio");  // all 23 again
    EXPECT_EQ(panel.counterLabel()->text(), "Exibindo 1-10 de 23 ensaios");
    EXPECT_EQ(panel.pageIndicator()->currentPage(), 1);
}

TEST_F(TestsPanelWidgetTest, TickedRowsTurnGreyAndStayTickedAcrossPagesAndSearches) {
    const TestList tests = numberedTests(23);
    TestList opened;
    CustomTestsView& panel = show(tests, {.onViewTest = {},
                                          .onDeleteTest = {},
                                          .onDownloadTest = {},
                                          .onOpenSelected = [&](const TestList& s) { opened = s; },
                                          .onDownloadSelected = {}});
    // Page 1 shows Ensaio 23 .. 14; tick Ensaio 20 and, on page 3, Ensaio 2.
    CustomTestTableCard* row = panel.rows()[3];
    ASSERT_EQ(row->nameLabel()->text(), "Ensaio 20");
    // Clicks 12 pixels from the left edge at half height, where the box is, instead of
    // mouseClick's default, the centre of the widget.
    QTest::mouseClick(row->checkbox(), Qt::LeftButton, {}, QPoint(12, row->checkbox()->height() / 2));
    EXPECT_TRUE(row->isSelected());
    // Samples the row's background near its top edge, halfway across. The neighbouring row must
    // stay white, so the tint belongs to the ticked row alone.
    EXPECT_EQ(row->grab().toImage().pixelColor(row->width() / 2, 4), QColor(AppColors::lightGrey));
    EXPECT_EQ(panel.rows()[2]->grab().toImage().pixelColor(row->width() / 2, 4), QColor(Qt::white));

    QTest::mouseClick(panel.pageIndicator()->pageButton(3), Qt::LeftButton);
    CustomTestTableCard* second = panel.rows()[1];
    ASSERT_EQ(second->nameLabel()->text(), "Ensaio 2");
    QTest::mouseClick(second->checkbox(), Qt::LeftButton, {},
                      QPoint(12, second->checkbox()->height() / 2));

    // The rows are fetched again after a page turn. `row` and `second` belong to earlier pages and
    // should not be used from here on.
    QTest::mouseClick(panel.pageIndicator()->pageButton(1), Qt::LeftButton);
    EXPECT_TRUE(panel.rows()[3]->isSelected());
    EXPECT_TRUE(panel.rows()[3]->checkbox()->isChecked());
    typeSearch(panel, "ensaio 20");
    ASSERT_EQ(panel.rows().size(), 1u);
    EXPECT_TRUE(panel.rows()[0]->checkbox()->isChecked());
    saveScreenshot(*_window, "tests_panel_selected_search");

    QTest::mouseClick(panel.openSelectedButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, kWaitMs));
    // Ensaio 2 is passed on although the current search does not list it, and it comes before
    // Ensaio 20 although it was ticked later: the result follows the given order.
    EXPECT_EQ(namesOf(opened), (Names{"Ensaio 2", "Ensaio 20"}));
}

// The header's box takes what the search lists, on every page, and leaves other ticks alone.
TEST_F(TestsPanelWidgetTest, TheHeaderBoxTicksWhatTheSearchListsOnEveryPage) {
    const TestList tests = numberedTests(23);
    TestList opened;
    CustomTestsView& panel = show(tests, {.onViewTest = {},
                                          .onDeleteTest = {},
                                          .onDownloadTest = {},
                                          .onOpenSelected = [&](const TestList& s) { opened = s; },
                                          .onDownloadSelected = {}});
    // This pointer is used through the whole test, so the header's box has to outlive searches and
    // page turns, unlike the rows.
    CustomCheckbox* all = panel.selectAllCheckbox();
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->isChecked());
    const auto clickBox = [](CustomCheckbox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, box->height() / 2));
    };
    // The box sits in the header, in the rows' check box column.
    EXPECT_EQ(all->mapTo(&panel, QPoint(0, 0)).x(),
              panel.rows().front()->checkbox()->mapTo(&panel, QPoint(0, 0)).x());

    // Ensaio 3 is ticked by hand first, and is not listed by the search below.
    QTest::mouseClick(panel.pageIndicator()->pageButton(3), Qt::LeftButton);
    ASSERT_EQ(panel.rows()[0]->nameLabel()->text(), "Ensaio 3");
    clickBox(panel.rows()[0]->checkbox());

    // "ensaio 1" lists Ensaio 1 and 10..19: eleven tests on two pages.
    typeSearch(panel, "ensaio 1");
    ASSERT_EQ(panel.state().allVisibleTests().size(), 11u);
    // Ensaio 3 is ticked but not listed, and none of the eleven listed tests is ticked, so the box
    // must be off.
    EXPECT_FALSE(all->isChecked());
    clickBox(all);
    EXPECT_TRUE(all->isChecked());
    for (CustomTestTableCard* row : panel.rows())
        EXPECT_TRUE(row->checkbox()->isChecked()) << row->nameLabel()->text().toStdString();
    saveScreenshot(*_window, "tests_panel_select_all_search");
    // The second page of the search is ticked too.
    QTest::mouseClick(panel.pageIndicator()->pageButton(2), Qt::LeftButton);
    // The eleven results split into Ensaio 1 and 10 to 18 on the first page and Ensaio 19 on the
    // second. The box was clicked on the first page, so this row proves that it reached beyond the
    // visible rows.
    ASSERT_EQ(panel.rows().size(), 1u);
    EXPECT_TRUE(panel.rows()[0]->checkbox()->isChecked());

    // Unticking one row unticks the header's box; ticking it again ticks the box again.
    clickBox(panel.rows()[0]->checkbox());
    EXPECT_FALSE(all->isChecked());
    clickBox(panel.rows()[0]->checkbox());
    EXPECT_TRUE(all->isChecked());

    QTest::mouseClick(panel.openSelectedButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, kWaitMs));
    // Twelve tests in the given order: the eleven from the search, with the hand-ticked Ensaio 3
    // between Ensaio 1 and Ensaio 10.
    Names expected{"Ensaio 1", "Ensaio 3"};
    for (int i = 10; i <= 19; ++i)
        expected.push_back("Ensaio " + std::to_string(i));
    EXPECT_EQ(namesOf(opened), expected);

    // Cleared search: not everything listed is ticked. Unticking through the box under another
    // search takes only what that search lists.
    typeSearch(panel, "");
    EXPECT_FALSE(all->isChecked());
    typeSearch(panel, "ensaio 19");
    // The box depends on the listed tests alone: 12 of 23 ticked leaves it off, while the single
    // listed and ticked Ensaio 19 turns it on.
    EXPECT_TRUE(all->isChecked());
    clickBox(all);
    EXPECT_FALSE(all->isChecked());
    EXPECT_FALSE(panel.rows()[0]->checkbox()->isChecked());
    // Twelve were ticked and one was taken away, so the ticks outside this search are still there.
    EXPECT_EQ(panel.state().selectedTests().size(), 11u);

    // A search that lists nothing leaves the box off and inert.
    typeSearch(panel, "nada");
    // Without this rule an empty list would count as fully ticked, since no listed test is
    // unticked.
    EXPECT_FALSE(all->isEnabled());
    EXPECT_FALSE(all->isChecked());
}

// `open` picks which of the two bulk actions the owner passes; the other is left unset so that its
// button can be checked too.
struct BulkCase {
    const char* label;
    bool open;  // "Abrir ensaios", else "Baixar todos"
    const char* notice;
};

class TestsPanelBulkTest : public TestsPanelWidgetTest,
                           public ::testing::WithParamInterface<BulkCase> {};

TEST_P(TestsPanelBulkTest, NothingTickedShowsANoticeInsteadOfRunningTheAction) {
    const BulkCase& c = GetParam();
    int runs = 0;
    const auto count = [&](const TestList&) { ++runs; };
    CustomTestsView::Actions actions;
    (c.open ? actions.onOpenSelected : actions.onDownloadSelected) = count;
    CustomTestsView& panel = show(numberedTests(3), actions);
    // The button without an action must be disabled, the one with an action enabled even though
    // nothing is ticked, because its click has to produce the notice.
    CustomButton* given = c.open ? panel.openSelectedButton() : panel.downloadSelectedButton();
    CustomButton* notGiven = c.open ? panel.downloadSelectedButton() : panel.openSelectedButton();
    EXPECT_TRUE(given->isEnabled());
    EXPECT_FALSE(notGiven->isEnabled());

    // Created before the clicks so that it is in place when the notice is raised.
    AlertRecorder alerts;
    QTest::mouseClick(notGiven, Qt::LeftButton);
    QTest::mouseClick(given, Qt::LeftButton);
    ASSERT_TRUE(alerts.waitFor(1));
    // waitFor(1) is about the first notice. The exact count is checked after settling, so a second
    // one from the disabled button would be noticed.
    alerts.settle();
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].first, ResponseStatusEnum::info);
    EXPECT_EQ(alerts.alerts()[0].second, c.notice);
    EXPECT_EQ(runs, 0);

    // With one row ticked the same button runs the action, which shows that the notice depended on
    // the empty selection.
    QTest::mouseClick(panel.rows()[0]->checkbox(), Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseClick(given, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TestsPanelBulkTest,
    ::testing::Values(BulkCase{"openSelected", true, "Selecione ensaios para visualizar"},
                      BulkCase{"downloadSelected", false, "Selecione ensaios para baixar"}),
    caseLabel<BulkCase>);

TEST_F(TestsPanelWidgetTest, DeleteAsksFirstAndOnlyConfirmDeletes) {
    Names deleted;
    CustomTestsView& panel = show(fourMixedTests(),
                                  {.onViewTest = {},
                                   .onDeleteTest = [&](const TestPtr& t) { deleted.push_back(t->name); },
                                   .onDownloadTest = {},
                                   .onOpenSelected = {},
                                   .onDownloadSelected = {}});
    // Newest first, the rows are Delta, Bravo, Charlie, Alfa, so index 1 is Bravo.
    CustomTestTableCard* row = panel.rows()[1];
    ASSERT_EQ(row->nameLabel()->text(), "Bravo");

    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    CustomNotificationDialog* dialog = row->deleteConfirmation();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->content().title, "Excluir ensaio?");
    EXPECT_EQ(dialog->content().message,
              "Tem certeza que deseja excluir este ensaio do seu computador?");
    EXPECT_EQ(dialog->content().iconPath, "assets/icons/delete_128.png");
    EXPECT_EQ(dialog->cancelButton()->text(), "Cancelar");
    EXPECT_EQ(dialog->confirmButton()->text(), "Confirmar");
    saveScreenshot(*dialog, "tests_panel_delete_confirmation");

    // A click on the panel behind it does not dismiss it.
    QTest::mouseClick(_window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(row->deleteConfirmation(), dialog);

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The row gives null once its dialog is closed, so `dialog` must not be used after this and is
    // fetched again below.
    EXPECT_EQ(row->deleteConfirmation(), nullptr);
    // That something does not happen cannot be waited for, so the test leaves a short time in
    // which a wrong deletion could still arrive.
    QTest::qWait(50);
    EXPECT_TRUE(deleted.empty());

    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    dialog = row->deleteConfirmation();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deleted.empty(); }, kWaitMs));
    EXPECT_EQ(deleted, (Names{"Bravo"}));
    // The action here records the name and leaves the list as it is, so Bravo's row is still at
    // index 1 and can be asked about its dialog.
    ASSERT_FALSE(panel.rows().empty());
    EXPECT_EQ(panel.rows()[1]->deleteConfirmation(), nullptr);
}

// The owner replaces the panel as soon as its count of tests changes, which it may do from
// inside the delete action itself.
TEST_F(TestsPanelWidgetTest, OwnerReplacingThePanelInsideTheDeleteActionIsSafe) {
    // Plays the owner's list: the delete action removes from it and the new panel is built from
    // it.
    TestList held = numberedTests(12);
    int rebuilds = 0;
    // Declared empty first because the two lambdas need each other: the delete action calls
    // `rebuild`, and `rebuild` passes `actions` to the new panel. It has to be filled in before a
    // delete is confirmed, as calling an empty std::function throws.
    std::function<void()> rebuild;
    CustomTestsView::Actions actions{
        .onViewTest = {},
        .onDeleteTest = [&](const TestPtr& test) {
            std::erase(held, test);
            // Destroys the panel while the action it started is still running. The panel's code
            // must therefore not touch its own members once this action returns.
            rebuild();
        },
        .onDownloadTest = {},
        .onOpenSelected = {},
        .onDownloadSelected = {}};
    show(held, actions);
    rebuild = [&] {
        ++rebuilds;
        // Deleting through the pointer also sets `_panel` to null until the next line assigns the
        // new panel. The window stays, and the new panel becomes its child.
        delete _panel.data();
        _panel = new CustomTestsView("Todos os ensaios", held, actions, _window.get());
        _panel->setGeometry(24, 24, 1152, 932);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        _panel->show();
    };

    // The second round deletes from a panel that `rebuild` made, so replacement is tested for a
    // replaced panel too. The list shrinks from 12 to 11 to 10.
    for (int round = 0; round < 2; ++round) {
        // Has to be read anew in each round, since the previous round destroyed the panel and its
        // rows.
        CustomTestTableCard* row = _panel->rows().front();
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
        ASSERT_NE(row->deleteConfirmation(), nullptr);
        QTest::mouseClick(row->deleteConfirmation()->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rebuilds == round + 1; }, kWaitMs));
        // Lets events still queued after the replacement run while the test is active, so late use
        // of the destroyed panel has a chance to show up here.
        QTest::qWait(20);
    }
    ASSERT_FALSE(_panel.isNull());
    EXPECT_EQ(_panel->counterLabel()->text(), "Exibindo 1-10 de 10 ensaios");
    // The front row was deleted twice, first Ensaio 12 and then Ensaio 11, which leaves Ensaio 10
    // on top.
    EXPECT_EQ(_panel->rows().front()->nameLabel()->text(), "Ensaio 10");
}

TEST_F(TestsPanelWidgetTest, FullPageScreenshot) {
    TestList tests = numberedTests(23);
    // The changed records are the four newest, so they fill the top rows of page one. Rows are
    // ordered by date, so the new name does not move this one.
    tests[22]->name = "Motor de indução trifásico da bomba de recalque 3 — enrolamento principal";
    tests[21]->type = TestTypeEnum::megohmmeterSlope;
    tests[20]->type = TestTypeEnum::megohmmeterStepVoltage;
    tests[19]->pathDevice = "/media/ZELMOR/20.LOG";
    // With a device path and no local path the test counts as not downloaded, so its row can show
    // the download button next to the others.
    tests[19]->pathLocal.clear();
    CustomTestsView& panel = show(tests, {.onViewTest = [](const TestPtr&) {},
                                          .onDeleteTest = [](const TestPtr&) {},
                                          .onDownloadTest = [](const TestPtr&) {},
                                          .onOpenSelected = [](const TestList&) {},
                                          .onDownloadSelected = {}});
    // The third row is Ensaio 21, so the picture includes a ticked row among unticked ones. The
    // bulk download action is left unset, which puts a disabled button in the picture as well.
    CustomTestTableCard* row = panel.rows()[2];
    QTest::mouseClick(row->checkbox(), Qt::LeftButton, {}, QPoint(12, row->checkbox()->height() / 2));
    saveScreenshot(*_window, "tests_panel_page_one");
}

}  // namespace
}  // namespace zelmor
