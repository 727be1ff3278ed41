/*
 * Describes, as static tables, what a report of each instrument kind offers: switches, chart
 * pictures, sample columns and comparisons. Small accessor functions turn a general report or test
 * into the address of one flag or picture, and the switch objects pair those with labels. The kind
 * table points at the switch objects, so a chart and the wizard refer to the same switch by
 * address. Callers fetch a row with reportKindContent and narrow its switches to a given report
 * with switchesFor.
 */
#include "core/extensions/report_content.h"

#include <array>

#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"

namespace zelmor {

namespace {

using Megohmmeter = ReportMegohmmeterModel;
using Microohmmeter = ReportMicroohmmeterModel;

// A flag of a report of kind `Report`; reading it on a report of another kind is a fault of the
// caller.
template <typename Report, bool Report::*Flag>
bool* flagOf(ReportModel& report) {
    // The cast is to a reference, so a report of another kind throws std::bad_cast instead of
    // yielding a null pointer.
    return &(dynamic_cast<Report&>(report).*Flag);
}

// Making the member a template argument gives each picture its own plain function, which fits the
// function pointer in ReportTestChart. The address returned points into the test and lasts only as
// long as that test does.
template <typename Test, QByteArray Test::*Picture>
QByteArray* pictureOf(TestModel& test) {
    return &(dynamic_cast<Test&>(test).*Picture);
}

// Only the megohmmeter row sets this accessor. ReportKindContent::mergedPictureOf calls the
// pointer without a null check, so callers have to know the kind has a merged chart first.
QByteArray* mergedPictureOf(ReportModel& report) {
    return &dynamic_cast<Megohmmeter&>(report).chartMergedTestsData;
}

constexpr const char* kResistanceLabel = "Gráficos de resistência";
constexpr const char* kVoltageLabel = "Gráficos de tensão";
constexpr const char* kCurrentLabel = "Gráficos de corrente";
constexpr const char* kSampleTableLabel = "Tabela de resultados completa";

// The switches are named objects with static lifetime because the kind table and its charts keep
// their addresses; a temporary would leave those pointers dangling.
const ReportSwitch kMegResistance{kResistanceLabel,
                                  &flagOf<Megohmmeter, &Megohmmeter::hasChartResistance>};
const ReportSwitch kMegVoltage{kVoltageLabel, &flagOf<Megohmmeter, &Megohmmeter::hasChartVoltage>};
const ReportSwitch kMegCurrent{kCurrentLabel, &flagOf<Megohmmeter, &Megohmmeter::hasChartCurrent>};
const ReportSwitch kMegTable{kSampleTableLabel, &flagOf<Megohmmeter, &Megohmmeter::hasTableResult>};
// The trailing true is onlyWithSeveralTests, which keeps this comparison out of the wizard for a
// single test.
const ReportSwitch kMegMergedChart{"Gráfico de resistência por testes",
                                   &flagOf<Megohmmeter, &Megohmmeter::hasChartResistancePerTests>,
                                   true};
const ReportSwitch kMegTestsTable{"Tabela de ensaios completa",
                                  &flagOf<Megohmmeter, &Megohmmeter::hasTableTests>, true};

const ReportSwitch kMicroResistance{kResistanceLabel,
                                    &flagOf<Microohmmeter, &Microohmmeter::hasChartResistance>};
const ReportSwitch kMicroCurrent{kCurrentLabel,
                                 &flagOf<Microohmmeter, &Microohmmeter::hasChartCurrent>};
const ReportSwitch kMicroTable{kSampleTableLabel,
                               &flagOf<Microohmmeter, &Microohmmeter::hasTableResult>};

constexpr const char* kVoltageTitle = "Tensão x Tempo";
constexpr const char* kResistanceTitle = "Resistência x Tempo";
constexpr const char* kCurrentTitle = "Corrente x Tempo";

using S = TestChartSeriesEnum;
using MegTest = TestMegohmmeterModel;
using MicroTest = TestMicroohmmeterModel;

}  // namespace

std::vector<const ReportSwitch*> ReportKindContent::switchesFor(const ReportModel& report) const {
    std::vector<const ReportSwitch*> shown;
    for (const ReportSwitch* entry : switches) {
        // For a megohmmeter report with one test this leaves four of the six switches, and with
        // two tests all six. The three microohmmeter switches carry no such condition and pass for
        // any count.
        if (!entry->onlyWithSeveralTests || report.tests.size() >= 2)
            shown.push_back(entry);
    }
    return shown;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and pointers into the row.
const ReportKindContent& reportKindContent(DeviceTypeEnum kind) {
    // Rows in DeviceTypeEnum order, so a kind's row is found by its index.
    static const std::array<ReportKindContent, 5> kinds{{
        {.kind = DeviceTypeEnum::milliohmmeter},
        {.kind = DeviceTypeEnum::microohmmeter,
         .switches = {&kMicroResistance, &kMicroCurrent, &kMicroTable},
         .testCharts = {{S::resistance, kResistanceTitle, &kMicroResistance,
                         &pictureOf<MicroTest, &MicroTest::chartResistanceData>},
                        {S::current, kCurrentTitle, &kMicroCurrent,
                         &pictureOf<MicroTest, &MicroTest::chartCurrentData>}},
         .sampleColumns = {{"Tempo", "Tempo"}, {"R", "Resistência"}, {"I", "Corrente"}},
         .sampleTable = &kMicroTable},
        {.kind = DeviceTypeEnum::ttr},
        {.kind = DeviceTypeEnum::megohmmeter,
         .switches = {&kMegResistance, &kMegVoltage, &kMegCurrent, &kMegTable, &kMegMergedChart,
                      &kMegTestsTable},
         .testCharts = {{S::voltage, kVoltageTitle, &kMegVoltage,
                         &pictureOf<MegTest, &MegTest::chartVoltageData>},
                        {S::resistance, kResistanceTitle, &kMegResistance,
                         &pictureOf<MegTest, &MegTest::chartResistanceData>},
                        {S::current, kCurrentTitle, &kMegCurrent,
                         &pictureOf<MegTest, &MegTest::chartCurrentData>}},
         .sampleColumns =
             {{"Tempo", "Tempo"}, {"V", "Tensão"}, {"R", "Resistência"}, {"I", "Corrente"}},
         .sampleTable = &kMegTable,
         .mergedChart = &kMegMergedChart,
         .mergedChartTitle = "Resistência x Testes",
         .mergedPicture = &mergedPictureOf,
         .testsTable = &kMegTestsTable},
        {.kind = DeviceTypeEnum::groundMeter},
    }};
    // The lookup goes by position and does not compare the row's kind field, so a new or moved
    // enum value needs its row at the same index. An index past the fifth row throws
    // std::out_of_range.
    const ReportKindContent& row = kinds.at(static_cast<std::size_t>(enumIndex(kind)));
    return row;
}

}  // namespace zelmor
