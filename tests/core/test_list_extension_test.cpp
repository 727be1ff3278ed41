/*
 * Checks how a mixed list of tests is filtered, searched and turned into the table rows and chart
 * points of megohmmeter and ground meter runs. Two helpers build models with fixed readings, and
 * the cases pass them in a TestList to the static functions of TestListExtension. The expected
 * texts depend on the formatting locale, which is shared static state, so the fixture sets it
 * before a case and changes it back afterwards.
 */
#include <gtest/gtest.h>

#include "core/extensions/test_list_extension.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_ttr_model.h"

namespace zelmor {
namespace {

// Narrow no-break space, expected between a number and its unit. A plain space here would fail the
// comparisons although the printed text looks the same.
const std::string N = "\u202F";

class TestLists : public ::testing::Test {
protected:
    // Brazilian formatting writes a comma for decimals and a dot for thousands, as in 1.234,6.
    void SetUp() override { FormattingLocale::setCurrent("pt_BR"); }
    void TearDown() override { FormattingLocale::setCurrent("en_US"); }
};

// finalResistance goes into the last of the two samples, the one the table reads. The first sample
// holds other values, so a row built from it would not match.
std::shared_ptr<TestMegohmmeterModel> megohmmeter(std::string name, double finalResistance) {
    auto test = std::make_shared<TestMegohmmeterModel>();
    test->name = std::move(name);
    test->device->serialNumber = "M1";
    // The rows are expected to show this UTC hour unchanged, whatever the time zone of the
    // machine.
    test->createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    test->duration = 600;
    test->polarizationIndex = 1.6;
    // A zero ratio is shown as "--", whereas the 1.6 above becomes 1,60.
    test->dielectricAbsorptionRatio = 0.0;
    *test->data = {{0, 500.0, 0.001, 1000.0}, {600, 1000.0, 0.0002, finalResistance}};
    // As the log reader leaves a loaded run: its series scaled.
    test->processScale();
    return test;
}

std::shared_ptr<TestGroundMeterModel> groundMeter(TestTypeEnum type) {
    auto test = std::make_shared<TestGroundMeterModel>();
    test->name = "G1";
    test->type = type;
    test->createdAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC);
    test->resistanceAverage = 2.5;
    test->resistivity = 0.75;
    test->resistance570Hz = 0.0123;
    test->distance = 25;
    test->frequency = GroundMeterFrequencyEnum::frequency570Hz;
    return test;
}

TEST_F(TestLists, FiltersByWhereTheTestIsStored) {
    auto both = std::make_shared<TestTtrModel>();
    both->pathLocal = "/tests/A/1.LOG";
    both->pathDevice = "/media/A/1.LOG";
    auto deviceOnly = std::make_shared<TestTtrModel>();
    deviceOnly->pathDevice = "/media/A/2.LOG";
    auto localOnly = std::make_shared<TestTtrModel>();
    localOnly->pathLocal = "/tests/A/3.LOG";
    const TestList tests = {both, deviceOnly, localOnly};

    // The lists hold shared pointers, so equality means the same objects in the same order.
    EXPECT_EQ(TestListExtension::getSavedDevice(tests), (TestList{both, deviceOnly}));
    EXPECT_EQ(TestListExtension::getSavedLocal(tests), (TestList{both, localOnly}));
}

TEST_F(TestLists, FindsByHardwareIdentityAndTellsWhenAllAreLoaded) {
    auto first = std::make_shared<TestTtrModel>();
    first->device->serialNumber = "A123";
    first->index = 7;
    auto second = std::make_shared<TestTtrModel>();
    second->device->serialNumber = "A123";
    second->index = 8;
    const TestList tests = {first, second};

    // The identity is the serial number and the index joined by a colon. Both tests have serial
    // A123, so the index has to decide.
    EXPECT_EQ(TestListExtension::getFromHardwareID(tests, "A123:8"), second);
    EXPECT_EQ(TestListExtension::getFromHardwareID(tests, "A123:9"), nullptr);

    // An empty list counts as loaded, since nothing in it is still waiting.
    EXPECT_TRUE(TestListExtension::hasLoadAllComplete({}));
    EXPECT_FALSE(TestListExtension::hasLoadAllComplete(tests));
    first->hasLoadComplete = true;
    second->hasLoadComplete = true;
    EXPECT_TRUE(TestListExtension::hasLoadAllComplete(tests));
}

TEST_F(TestLists, MegohmmeterMergedRowsReadEachTestsSeries) {
    const TestList tests = {megohmmeter("T1", 1234567.0), std::make_shared<TestTtrModel>(),
                            megohmmeter("T2", 5000.0)};
    const auto rows = TestListExtension::getMegohmmeterMergedTableData(tests);
    // Three tests go in and two rows come out, because the TTR model is skipped.
    ASSERT_EQ(rows.size(), 2u);
    // From the last sample, 1234567.0 is scaled to 1234.567 k and shown as 1.234,6, 1000.0 becomes
    // 1,0000 kV and 0.0002 becomes 0,2000 mA.
    EXPECT_EQ(rows[0], (TestListExtension::Row{"T1", "14:07:09 - 05/03/2024", "00:10:00",
                                               "1.234,6" + N + "k\u03A9", "1,0000" + N + "kV",
                                               "0,2000" + N + "mA", "--", "1,60"}));
    EXPECT_EQ(rows[1][3], "5,0000" + N + "k\u03A9");

    const auto points = TestListExtension::getMegohmmeterResistanceChartPoints(tests);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(std::get<std::string>(points[0].x), "T1");
    // The chart keeps the scaled value unrounded, unlike the table.
    EXPECT_DOUBLE_EQ(points[0].y, 1234.567);
    EXPECT_EQ(TestListExtension::getMegohmmeterResistanceChartData(tests),
              (std::vector<double>{points[0].y, points[1].y}));
}

TEST_F(TestLists, MegohmmeterWithoutSamplesHasAnEmptyRowTextAndNoChartColumn) {
    auto empty = megohmmeter("E", 0.0);
    empty->data->clear();
    // The helper has already scaled its two samples, so scaling has to run again on the cleared
    // series.
    empty->processScale();
    empty->duration = 0;
    empty->createdAt.reset();
    const TestList tests = {empty, megohmmeter("T", 2000.0)};
    const auto rows = TestListExtension::getMegohmmeterMergedTableData(tests);
    EXPECT_EQ(rows[0], (TestListExtension::Row{"E", "", "", "", "", "", "--", "1,60"}));
    const auto points = TestListExtension::getMegohmmeterResistanceChartPoints(tests);
    // The table keeps a row for the test without samples, but the chart drops it.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(std::get<std::string>(points[0].x), "T");
}

TEST_F(TestLists, GroundMeterMergedRows) {
    const TestList tests = {groundMeter(TestTypeEnum::groundMeterResistance),
                            groundMeter(TestTypeEnum::groundMeterResistivity)};
    const auto rows = TestListExtension::getGroundMeterMergedTableData(tests);
    ASSERT_EQ(rows.size(), 2u);
    const std::string kOhm = N + "k\u03A9";
    // 2.5 is printed as 2,5000 kΩ, so the stored value counts as being in k already.
    EXPECT_EQ(rows[0], (TestListExtension::Row{"G1", "14:07 - 05/03/2024", "Resistência",
                                               "2,5000" + kOhm, "25 m", "570 Hz", "--",
                                               "0,0123" + kOhm, "--", "--", "--"}));
    EXPECT_EQ(rows[1][2], "Resistividade");
    // Resistivity is a resistance times a length.
    EXPECT_EQ(rows[1][3], "0,7500" + kOhm + "·m");
    EXPECT_EQ(TestListExtension::getGroundMeterResultTitle({tests[0]}), "Rmédia");
    EXPECT_EQ(TestListExtension::getGroundMeterResultTitle({tests[1]}), "Resistividade");
    EXPECT_EQ(TestListExtension::getGroundMeterResultTitle(tests), "Rmédia / Resistividade");
}

}  // namespace
}  // namespace zelmor
