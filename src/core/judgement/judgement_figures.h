#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/models/test_megohmmeter_model.h"

namespace zelmor {

// The figures the field's rules are stated in, computed from a loaded test. They are kept apart
// from the rules so that whatever compares tests over time (an asset's history) reads the same
// numbers the verdicts were given on.
namespace JudgementFigures {

// The reference temperatures of the insulation rules: IEEE 43 refers rotating machines to 40 °C,
// the NETA tables other equipment to 20 °C.
inline constexpr double kIeee43ReferenceCelsius = 40.0;
inline constexpr double kNetaReferenceCelsius = 20.0;
// The one-minute reading every insulation rule starts from.
inline constexpr std::int64_t kOneMinute = 60;

// The resistance (ohms) at `seconds` into the run by the samples' recorded times: the sample
// recorded at that second, else the straight line between the last sample before and the first
// after it. None when no sample reaches that time (a shorter run) or none lies before it.
std::optional<double> resistanceAt(const std::vector<TestMegohmmeterDataModel>& samples,
                                   std::int64_t seconds);

// Insulation resistance measured at `celsius`, referred to `referenceCelsius` by the halving
// rule (IEEE 43-2013, 7.2: the resistance halves for every 10 °C rise):
// R_ref = R_T × 0.5^((T_ref − T) / 10).
double correctedToReference(double ohms, double celsius, double referenceCelsius);

// The material temperature the run recorded (°C), when the instrument was told it.
std::optional<double> materialTemperature(const TestMegohmmeterModel& test);

// The one-minute insulation resistance of a run and what it needs to be compared.
struct InsulationFigures {
    std::optional<double> ir1min;       // ohms, as measured; none for a run under a minute
    std::optional<double> temperature;  // °C, when recorded

    // The one-minute resistance at `referenceCelsius` when the temperature is known, else as
    // measured.
    std::optional<double> ir1minAt(double referenceCelsius) const;
};

InsulationFigures insulationFigures(const TestMegohmmeterModel& test);

// The result a low-resistance or ground limit is compared with, in ohms: the last sample of a
// microohmmeter run, the milliohmmeter's reading, a ground resistance test's average (a
// resistivity test has none). None for a run without samples and for the other kinds.
std::optional<double> finalResistanceOhms(const TestModel& test);

}  // namespace JudgementFigures

}  // namespace zelmor
