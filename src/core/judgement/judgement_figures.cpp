/*
 * Computes the numbers the rules compare, from a loaded test and without any limit or verdict. A
 * megohmmeter run yields its resistance at one minute, interpolated by time, together with the
 * recorded temperature, and the shift to a reference temperature waits until a caller asks for
 * one. Other kinds yield a single final resistance in ohms. An empty optional means there is no
 * figure, which callers must keep apart from a zero.
 */
#include "core/judgement/judgement_figures.h"

#include <cmath>

#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"

namespace zelmor::JudgementFigures {

std::optional<double> resistanceAt(const std::vector<TestMegohmmeterDataModel>& samples,
                                   std::int64_t seconds) {
    // The instrument records at its own pace, and a run may skip a second or repeat one: the
    // times are read, never counted.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TestMegohmmeterDataModel& after = samples[i];
        if (after.time < seconds) {
            continue;
        }
        // When a second was recorded twice, the first of the two samples is taken.
        if (after.time == seconds) {
            return after.resistance;
        }
        if (i == 0) {
            return std::nullopt;
        }
        const TestMegohmmeterDataModel& before = samples[i - 1];
        const double span = static_cast<double>(after.time - before.time);
        // The span is above zero because before.time < seconds < after.time. With 100 at 58 s and
        // 200 at 62 s, second 60 has a share of 0.5 and gives 150.
        const double share = static_cast<double>(seconds - before.time) / span;
        return before.resistance + (after.resistance - before.resistance) * share;
    }
    return std::nullopt;
}

double correctedToReference(double ohms, double celsius, double referenceCelsius) {
    // 80 MΩ measured at 30 °C becomes 40 MΩ at 40 °C; measured at 50 °C it becomes 160 MΩ.
    return ohms * std::pow(0.5, (referenceCelsius - celsius) / 10.0);
}

std::optional<double> materialTemperature(const TestMegohmmeterModel& test) {
    // The stored temperature counts only while its flag is on, so a leftover or default number
    // never corrects a reading.
    if (!test.settings || !test.settings->isMaterialTemperatureEnabled) {
        return std::nullopt;
    }
    return test.settings->materialTemperature;
}

std::optional<double> InsulationFigures::ir1minAt(double referenceCelsius) const {
    if (!ir1min) {
        return std::nullopt;
    }
    return temperature ? correctedToReference(*ir1min, *temperature, referenceCelsius) : *ir1min;
}

InsulationFigures insulationFigures(const TestMegohmmeterModel& test) {
    return {test.data ? resistanceAt(*test.data, kOneMinute) : std::nullopt,
            materialTemperature(test)};
}

std::optional<double> finalResistanceOhms(const TestModel& test) {
    switch (test.kind()) {
        case DeviceTypeEnum::microohmmeter: {
            const auto& run = testAs<TestMicroohmmeterModel>(test);
            if (!run.data || run.data->empty()) {
                return std::nullopt;
            }
            return run.data->back().resistance;
        }
        case DeviceTypeEnum::milliohmmeter:
            return testAs<TestMilliohmmeterModel>(test).resistance;
        case DeviceTypeEnum::groundMeter: {
            const auto& ground = testAs<TestGroundMeterModel>(test);
            if (ground.type != TestTypeEnum::groundMeterResistance) {
                return std::nullopt;
            }
            return ground.resistanceAverage * 1000.0;  // the record keeps kilo-ohms
        }
        case DeviceTypeEnum::megohmmeter:
        case DeviceTypeEnum::ttr:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zelmor::JudgementFigures
