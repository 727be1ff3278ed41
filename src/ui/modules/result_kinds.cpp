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

template <typename Page>
QWidget* makePage(DeviceCubit& cubit, TestFileService& tests) {
    return new Page(cubit, tests);
}

constexpr const char* kVoltageTitle = "Tensão V";
constexpr const char* kCurrentTitle = "Corrente A";

const ResultSeriesChart kVoltageChart{
    TestChartSeriesEnum::voltage, &DerivedSeries::voltage, 5, kVoltageTitle, "Tensão (V)", "(V)"};
const ResultSeriesChart kResistanceChart{
    TestChartSeriesEnum::resistance, &DerivedSeries::resistance, 5,
    kResistanceChartTitle,           "Resistência (R)",          "(R)"};

using Subject = ReportWizardKind::Subject;

// The wizard's part of a row; its routes are the kind's own.
constexpr ReportWizardKind wizard(DeviceTypeEnum type, bool hasChartOptions, Subject subject,
                                  int chartStep) {
    return {type,
            deviceKind(type).reportRoute.data(),
            deviceKind(type).resultRoute.data(),
            hasChartOptions,
            subject,
            chartStep};
}

}  // namespace

const ResultKind& resultKindOf(DeviceTypeEnum type) {
    // Rows in DeviceTypeEnum order, so a kind's row is found by its index.
    static const std::array<ResultKind, 5> kinds{{
        {DeviceTypeEnum::milliohmmeter,
         {},
         {},
         makePage<DeviceMilliohmmeterTestResultPage>,
         wizard(DeviceTypeEnum::milliohmmeter, false, Subject::objectName, 1)},
        {DeviceTypeEnum::microohmmeter,
         {kResistanceChart,
          {TestChartSeriesEnum::current, &DerivedSeries::current, 5, kCurrentTitle, "Corrente (I)",
           "(I)"}},
         {},
         makePage<DeviceMicroohmmeterTestResultPage>,
         wizard(DeviceTypeEnum::microohmmeter, true, Subject::objectNameAndIdentifier, 5)},
        {DeviceTypeEnum::ttr,
         {},
         {},
         makePage<DeviceTtrTestResultPage>,
         wizard(DeviceTypeEnum::ttr, false, Subject::objectNameAndIdentifier, 1)},
        // The megohmmeter samples its current every second, the rest every five.
        {DeviceTypeEnum::megohmmeter,
         {kVoltageChart,
          kResistanceChart,
          {TestChartSeriesEnum::current, &DerivedSeries::current, 1, kCurrentTitle, "Corrente (I)",
           "(I)"}},
         {3, 2, 1, 1, 1, 1, 1, 1},
         makePage<DeviceMegohmmeterTestResultPage>,
         wizard(DeviceTypeEnum::megohmmeter, true, Subject::objectNameAndIdentifier, 1)},
        {DeviceTypeEnum::groundMeter,
         {},
         {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3},
         makePage<DeviceGroundMeterTestResultPage>,
         wizard(DeviceTypeEnum::groundMeter, false, Subject::location, 1)},
    }};
    return kinds.at(static_cast<std::size_t>(type));
}

QStringList ReportWizardKind::stepNames() const {
    QStringList names{QStringLiteral("Configurações gerais"),
                      QStringLiteral("Configurações do cliente")};
    if (hasChartOptions)
        names << QStringLiteral("Gráficos e tabela");
    names << QStringLiteral("Outros");
    return names;
}

const ReportWizardKind& ReportWizardKind::of(DeviceTypeEnum type) {
    return resultKindOf(type).report;
}

}  // namespace zelmor
