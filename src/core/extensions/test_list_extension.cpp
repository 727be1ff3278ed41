/*
 * Filters and searches lists of tests, and turns them into the texts and points of the comparison
 * tables and chart. The table and chart functions accept mixed lists: each casts every entry to
 * the kind it wants and skips the rest. The ground meter row is built in one place, shared by the
 * merged table and the single-test view.
 */
#include "core/extensions/test_list_extension.h"

#include <algorithm>

#include "domain/format/date_time_extension.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"

namespace zelmor::TestListExtension {

namespace {

// Null entries are dropped before the predicate runs, so predicates can take a reference. The kept
// tests stay in list order.
TestList filtered(const TestList& tests, bool (*keep)(const TestModel&)) {
    TestList result;
    std::copy_if(tests.begin(), tests.end(), std::back_inserter(result),
                 [keep](const TestPtr& test) { return test && keep(*test); });
    return result;
}

// A missing or invalid time gives an empty text rather than a lone separator. Otherwise the time
// comes first, then " - " and the date.
std::string timeAndDate(const std::optional<QDateTime>& at, bool shortTime) {
    if (!at || !at->isValid()) {
        return {};
    }
    const std::string time =
        shortTime ? DateTimeExtension::getTimeShort(*at) : DateTimeExtension::getTime(*at);
    return time + " - " + DateTimeExtension::getDate(at);
}

}  // namespace

TestList getSavedDevice(const TestList& tests) {
    return filtered(tests, [](const TestModel& test) { return !test.pathDevice.empty(); });
}

TestList getSavedLocal(const TestList& tests) {
    return filtered(tests, [](const TestModel& test) { return test.isSavedLocal(); });
}

TestPtr getFromHardwareID(const TestList& tests, std::string_view idTestHardware) {
    for (const auto& test : tests) {
        // The null check has to come first, as a list may hold empty entries.
        if (test && test->getIdTestHardware() == idTestHardware) {
            return test;
        }
    }
    return nullptr;
}

// A null entry counts as not loaded, while an empty list counts as complete, since std::all_of is
// true over no elements.
bool hasLoadAllComplete(const TestList& tests) {
    return std::all_of(tests.begin(), tests.end(),
                       [](const TestPtr& test) { return test && test->hasLoadComplete; });
}

std::vector<Row> getMegohmmeterMergedTableData(const TestList& tests) {
    std::vector<Row> rows;
    for (const auto& test : tests) {
        // A dynamic_cast of a null pointer is null, so this one test skips both empty entries and
        // other kinds. The result may therefore have fewer rows than the list has tests.
        const auto* megohmmeter = dynamic_cast<const TestMegohmmeterModel*>(test.get());
        if (megohmmeter == nullptr) {
            continue;
        }
        rows.push_back({
            megohmmeter->name,
            timeAndDate(megohmmeter->createdAt, false),
            megohmmeter->getDuration(),
            megohmmeter->getFinalResistanceUnit(),
            megohmmeter->getFinalVoltageUnit(),
            megohmmeter->getFinalCurrentUnit(),
            megohmmeter->getDielectricAbsorptionRatio(),
            megohmmeter->getPolarizationIndex(),
        });
    }
    return rows;
}

// The order of these texts must match the table header in fillGroundMeter, which pairs titles with
// cells by position alone; a text added here needs a title there.
Row getGroundMeterRow(const TestGroundMeterModel& ground) {
    return {
        ground.name,
        timeAndDate(ground.createdAt, true),
        ground.getMeasurementTitle(),
        ground.getRResultForTestType(),
        ground.getDistanceText(),
        ground.getFrequencyText(),
        ground.getResistance270HzUnit(),
        ground.getResistance570HzUnit(),
        ground.getResistance870HzUnit(),
        ground.getResistance1170HzUnit(),
        ground.getResistance1470HzUnit(),
    };
}

std::string getGroundMeterResultTitle(const TestList& tests) {
    bool resistance = false;
    bool resistivity = false;
    for (const auto& test : tests) {
        // The conditional picks which of the two flags to set, so a single pass records whether
        // each sort of test occurs.
        if (const auto* ground = dynamic_cast<const TestGroundMeterModel*>(test.get())) {
            (ground->isResistanceTest() ? resistance : resistivity) = true;
        }
    }
    if (resistance && resistivity) {
        return "Rmédia / Resistividade";
    }
    // A list with no ground meter test at all also ends here and gets "Rmédia".
    return resistivity ? "Resistividade" : "Rmédia";
}

std::vector<Row> getGroundMeterMergedTableData(const TestList& tests) {
    std::vector<Row> rows;
    for (const auto& test : tests) {
        if (const auto* ground = dynamic_cast<const TestGroundMeterModel*>(test.get())) {
            rows.push_back(getGroundMeterRow(*ground));
        }
    }
    return rows;
}

std::vector<ChartDataModel> getMegohmmeterResistanceChartPoints(const TestList& tests) {
    std::vector<ChartDataModel> points;
    for (const auto& test : tests) {
        const auto* megohmmeter = dynamic_cast<const TestMegohmmeterModel*>(test.get());
        // The emptiness check guards back() below, which is undefined on an empty series.
        if (megohmmeter == nullptr || megohmmeter->resistanceValues().empty()) {
            continue;
        }
        // The last sample is the final resistance: a series of 120, 150, 180 gives one point with
        // y = 180 under the test's name.
        points.push_back({megohmmeter->name, megohmmeter->resistanceValues().back()});
    }
    return points;
}

// Taking the values from the points, not from the tests again, applies the same skipping rule, so
// value i belongs to label i.
std::vector<double> getMegohmmeterResistanceChartData(const TestList& tests) {
    std::vector<double> values;
    for (const auto& point : getMegohmmeterResistanceChartPoints(tests)) {
        values.push_back(point.y);
    }
    return values;
}

}  // namespace zelmor::TestListExtension
