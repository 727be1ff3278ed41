/*
 * Holds one table row per device kind, joining what the result screens and the report wizard need
 * to know about it: its charts, the factory of its page and its wizard settings. resultKindOf()
 * finds a row by the enum's value, and ReportWizardKind::of() returns the wizard part of that same
 * row. The table is built on the first call and lives until the program ends, so the references
 * handed out stay valid.
 */
#include "ui/modules/result_kinds.h"

#include <array>
#include <stdexcept>

#include "ui/modules/ground_meter/device_ground_meter_test_result_page.h"
#include "ui/modules/megohmmeter/device_megohmmeter_test_result_page.h"
#include "ui/modules/microohmmeter/device_microohmmeter_test_result_page.h"
#include "ui/modules/milliohmmeter/device_milliohmmeter_test_result_page.h"
#include "ui/modules/ttr/device_ttr_test_result_page.h"

namespace zelmor {

namespace {

// Gives every page class a factory of the same signature, so the table can hold them side by side.
// The page is created without a parent, which leaves its ownership to the caller.
template <typename Page>
QWidget* makePage(DeviceCubit& cubit, TestFileService& tests) {
    return new Page(cubit, tests);
}

constexpr const char* kVoltageTitle = "Tensão V";
constexpr const char* kCurrentTitle = "Corrente A";

// Each chart names its series twice, as an enum value and as a member of DerivedSeries; the two
// have to refer to the same quantity.
const ResultSeriesChart kVoltageChart{TestChartSeriesEnum::voltage, &DerivedSeries::voltage,
                                      kVoltageTitle, "Tensão (V)", "(V)"};
const ResultSeriesChart kResistanceChart{TestChartSeriesEnum::resistance,
                                         &DerivedSeries::resistance, kResistanceChartTitle,
                                         "Resistência (R)", "(R)"};
const ResultSeriesChart kCurrentChart{TestChartSeriesEnum::current, &DerivedSeries::current,
                                      kCurrentTitle, "Corrente (I)", "(I)"};

using Subject = ReportWizardKind::Subject;

// The wizard's part of a row; its routes are the kind's own, and it has a step of chart and
// table options where the kind's report has switches.
ReportWizardKind wizard(DeviceTypeEnum type, Subject subject) {
    // The chart step follows from the report's content: a kind whose list of switches is empty
    // gets false here, and stepNames() then leaves that step out.
    return {type, deviceKind(type).reportRoute.data(), deviceKind(type).resultRoute.data(),
            !reportKindContent(type).switches.empty(), subject};
}

}  // namespace

const ResultKind& resultKindOf(DeviceTypeEnum type) {
    // Rows in DeviceTypeEnum order, so a kind's row is found by its index.
    static const std::array<ResultKind, 5> kinds{{
        {DeviceTypeEnum::milliohmmeter,
         {},
         {},
         makePage<DeviceMilliohmmeterTestResultPage>,
         wizard(DeviceTypeEnum::milliohmmeter, Subject::objectName)},
        {DeviceTypeEnum::microohmmeter,
         {kResistanceChart, kCurrentChart},
         {},
         makePage<DeviceMicroohmmeterTestResultPage>,
         wizard(DeviceTypeEnum::microohmmeter, Subject::objectNameAndIdentifier)},
        {DeviceTypeEnum::ttr,
         {},
         {},
         makePage<DeviceTtrTestResultPage>,
         wizard(DeviceTypeEnum::ttr, Subject::objectNameAndIdentifier)},
        {DeviceTypeEnum::megohmmeter,
         {kVoltageChart, kResistanceChart, kCurrentChart},
         {3, 2, 1, 1, 1, 1, 1, 1},
         makePage<DeviceMegohmmeterTestResultPage>,
         wizard(DeviceTypeEnum::megohmmeter, Subject::objectNameAndIdentifier)},
        {DeviceTypeEnum::groundMeter,
         {},
         {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3},
         makePage<DeviceGroundMeterTestResultPage>,
         wizard(DeviceTypeEnum::groundMeter, Subject::location)},
    }};
    // The row's own type is not compared with the argument, so a new kind needs its row at the
    // position of its enum value and a larger array. A value past the last row, such as 5 with
    // five rows, makes at() throw std::out_of_range.
    return kinds.at(static_cast<std::size_t>(type));
}

QStringList ReportWizardKind::stepNames() const {
    QStringList names{QStringLiteral("Configurações gerais"),
                      QStringLiteral("Configurações do cliente")};
    // The optional step goes in third place, before the last one: four names with chart options,
    // three without. Code that works with step numbers has to allow for that shift.
    if (hasChartOptions)
        names << QStringLiteral("Gráficos e tabela");
    names << QStringLiteral("Outros");
    return names;
}

const ReportWizardKind& ReportWizardKind::of(DeviceTypeEnum type) {
    // A reference into the static table, so callers can keep it without copying.
    return resultKindOf(type).report;
}

}  // namespace zelmor
