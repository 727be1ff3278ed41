/*
 * Builds the texts of one test's result screen. buildTestResultViewData picks a fill function by
 * the test's kind, and that function writes the information card, the results and the table into
 * an empty view; parts a kind does not have stay empty. Long sample tables are not rendered here:
 * they get a row count and a function that shares ownership of the samples and makes a row when it
 * is read.
 */
#include "core/extensions/test_result_view_data.h"

#include "core/extensions/test_list_extension.h"
#include "domain/format/date_time_extension.h"
#include "domain/format/number_extension.h"
#include "domain/helpers/date_time_helper.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "domain/models/test_ttr_model.h"

namespace zelmor {

namespace {

using Rows = std::vector<TestResultViewData::LabelValue>;

// A test without a device shows an empty model name; the row itself stays.
std::string modelName(const TestModel& test) {
    return test.device ? std::string(enumDisplay(test.device->modelVersion)) : std::string();
}

// Both the device and its calibration are optional, so each is checked before it is read, and a
// gap in either gives an empty text.
std::string certificateId(const TestModel& test) {
    return test.device && test.device->calibration ? test.device->calibration->certificateId
                                                   : std::string();
}

// Passes the gap on as an empty optional, which is then handed to the date formatter as it is.
std::optional<QDateTime> nextCalibration(const TestModel& test) {
    return test.device && test.device->calibration ? test.device->calibration->nextCalibrationAt
                                                   : std::nullopt;
}

// The information rows every kind shows, with the duration row only where the kind has one.
Rows commonInfo(const TestModel& test, bool withDuration) {
    Rows rows{
        {"Nome do teste", test.name},
        {"Modelo", modelName(test)},
        {"Tipo de medição", std::string(enumDisplay(test.type))},
        {"Número de série", test.serialNumber()},
    };
    // The duration has its place between the serial number and the date, so it is added here
    // rather than by the caller. Only the megohmmeter asks for it; the microohmmeter shows its
    // duration among the results instead.
    if (withDuration) {
        rows.emplace_back("Duração", test.getDuration());
    }
    rows.emplace_back("Hora e data", DateTimeExtension::getDateTimeShort(test.createdAt));
    rows.emplace_back("Certi. de calibração", certificateId(test));
    rows.emplace_back("Venc. do certificado", DateTimeExtension::getDate(nextCalibration(test)));
    return rows;
}

void fillMegohmmeter(const TestMegohmmeterModel& test, TestResultViewData& view) {
    view.info = commonInfo(test, true);
    view.results = {
        {"Resistência final", test.getFinalResistanceUnit()},
        {"Tensão final", test.getFinalVoltageUnit()},
        {"Corrente final", test.getFinalCurrentUnit()},
        {"P.I", test.getPolarizationIndex()},
        {"D.A.I", test.getDielectricAbsorptionRatio()},
        {"Capacitância", test.getCapacitanceUnit()},
        {"D.D", test.getDielectricDischarge()},
        {"RK20-O", test.getInsulationResistance20OUnit()},
        {"RK20-S", test.getInsulationResistance20SUnit()},
        {"RK40-O", test.getInsulationResistance40OUnit()},
        {"RK40-S", test.getInsulationResistance40SUnit()},
    };
    // Titles and cells are paired by position, so this order has to match the row function below:
    // time, voltage, resistance, current.
    view.tableHeader = {"Tempo", "V", "R", "I"};
    // The lambda captures the pointers to samples and series, not the test, which may be gone when
    // a row is read. The row count is fixed now, from a data pointer that must not be null, even
    // for a test without samples.
    view.tableRows = TableRows(test.data->size(), [samples = test.data, series = test.series](
                                                      std::size_t i) -> TableRows::Row {
        // Sample i and text i of each series describe the same moment, so the series must be as
        // long as the samples.
        return {DateTimeHelper::getStringHourFromInt(samples->at(i).time), series->voltage.text(i),
                series->resistance.text(i), series->current.text(i)};
    });
}

void fillMicroohmmeter(const TestMicroohmmeterModel& test, TestResultViewData& view) {
    const TestMicroohmmeterSettingsModel defaults;
    // Both branches are const lvalues of one type, so this binds without a copy. The local
    // defaults are enough because the reference is not used after this function returns.
    const auto& settings = test.settings ? *test.settings : defaults;
    view.info = commonInfo(test, false);
    view.info.emplace_back("Corrente config.", std::string(enumDisplay(settings.current)));
    view.info.emplace_back("Material medido", std::string(enumDisplay(settings.materialType)));
    view.info.emplace_back("Temp. de referência",
                           NumberExtension::getUnitCelsius(settings.materialTemperature));
    view.info.emplace_back("Temp. do ambiente",
                           NumberExtension::getUnitCelsius(settings.ambientTemperature));
    view.results = {
        {"Resistência final", test.getFinalResistanceUnit()},
        {"Corrente final", test.getFinalCurrentUnit()},
        {"Duração", test.getDuration()},
    };
    view.tableHeader = {"Tempo", "R", "I"};
    // Like the megohmmeter table but without a voltage column, matching the three titles above.
    view.tableRows = TableRows(test.data->size(), [samples = test.data, series = test.series](
                                                      std::size_t i) -> TableRows::Row {
        return {DateTimeHelper::getStringHourFromInt(samples->at(i).time),
                series->resistance.text(i), series->current.text(i)};
    });
}

// One measurement and no sample series, so the table header and rows keep their empty defaults.
void fillMilliohmmeter(const TestMilliohmmeterModel& test, TestResultViewData& view) {
    view.info = commonInfo(test, false);
    view.results = {
        {"Resistência", test.getResistanceUnit()},
        {"Corrente", test.getCurrentUnit()},
    };
}

void fillTtr(const TestTtrModel& test, TestResultViewData& view) {
    const TestTtrSettingsModel defaults;
    const auto& settings = test.settings ? *test.settings : defaults;
    view.info = commonInfo(test, false);
    view.results = {
        {"Modo de teste", std::string(enumDisplay(settings.testMode))},
        {"Filtro", std::string(enumDisplay(settings.filter))},
    };
    // The CT test has a single ratio, kept in the A field, and no per-phase rows. Its card ends
    // with four results, the two above and these two; the other TTR types end with twelve.
    if (test.type == TestTypeEnum::ttrCt) {
        view.results.emplace_back("Relação de espiras", test.getRatioA());
        view.results.emplace_back("Corrente aplicada", test.getCurrentAppliedUnit());
        return;
    }
    view.results.insert(view.results.end(), {
        {"Transformador", std::string(enumDisplay(settings.transformerType))},
        {"Relação de espiras A", test.getRatioA()},
        {"Relação de espiras B", test.getRatioB()},
        {"Relação de espiras C", test.getRatioC()},
        {"Relação de continuidade", test.getContinuityResultTitle()},
        {"Corrente aplicada", test.getCurrentAppliedUnit()},
        {"Desvio percentual A", test.getDeviationA()},
        {"Desvio percentual B", test.getDeviationB()},
        {"Desvio percentual C", test.getDeviationC()},
        {"Dados da placa", test.getBoardDataTitle()},
    });
}

// The rows are listed here instead of taken from commonInfo because their order differs and the
// date is left out: it appears in the table row. The results card stays empty, as the measured
// values are in that row too.
void fillGroundMeter(const TestGroundMeterModel& test, TestResultViewData& view) {
    view.info = {
        {"Nome do teste", test.name},
        {"Tipo de medição", std::string(enumDisplay(test.type))},
        {"Modelo", modelName(test)},
        {"Número de série", test.serialNumber()},
        {"Certi. de calibração", certificateId(test)},
        {"Venc. do certificado", DateTimeExtension::getDate(nextCalibration(test))},
    };
    // Eleven titles, one for each text of getGroundMeterRow in the same order. The fourth follows
    // the test's type, since that cell holds either a mean resistance or a resistivity.
    view.tableHeader = {"Nome do teste",
                        "Hora e data",
                        "Medição",
                        test.isResistanceTest() ? "Rmédia" : "Resistividade",
                        "Distância",
                        "Frequência",
                        "270 Hz",
                        "570 Hz",
                        "870 Hz",
                        "1170 Hz",
                        "1470 Hz"};
    // A table of exactly one row, made now and held whole, so it does not depend on the test
    // afterwards.
    view.tableRows = TableRows({TestListExtension::getGroundMeterRow(test)});
}

}  // namespace

TestResultViewData buildTestResultViewData(const TestModel& test) {
    TestResultViewData view;
    // The kind decides which concrete model the test is read as, so kind() and the real class have
    // to agree. There is no default case: a kind without a case here would return an empty view
    // rather than fail.
    switch (test.kind()) {
        case DeviceTypeEnum::megohmmeter:
            fillMegohmmeter(testAs<TestMegohmmeterModel>(test), view);
            break;
        case DeviceTypeEnum::microohmmeter:
            fillMicroohmmeter(testAs<TestMicroohmmeterModel>(test), view);
            break;
        case DeviceTypeEnum::milliohmmeter:
            fillMilliohmmeter(testAs<TestMilliohmmeterModel>(test), view);
            break;
        case DeviceTypeEnum::ttr:
            fillTtr(testAs<TestTtrModel>(test), view);
            break;
        case DeviceTypeEnum::groundMeter:
            fillGroundMeter(testAs<TestGroundMeterModel>(test), view);
            break;
    }
    return view;
}

}  // namespace zelmor
