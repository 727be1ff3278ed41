#pragma once

#include <optional>
#include <string>

#include "domain/enums/unit_enum.h"
#include "domain/enums/unit_scale_enum.h"

namespace zelmor {

// Value-with-unit texts. The number and its prefix/unit are separated by U+202F NARROW
// NO-BREAK SPACE; all texts are UTF-8 in the current formatting locale.
class UnitFormatHelper {
public:
    // value / factor(toScale), about five significant digits, U+202F, prefix, symbol.
    static std::string format(double value, UnitScaleEnum toScale = UnitScaleEnum::one,
                              std::optional<UnitEnum> unit = std::nullopt);
    // The same text as `format`, for a value that is already in `scale` (value / factor done).
    static std::string formatScaled(double scaledValue, UnitScaleEnum scale,
                                    std::optional<UnitEnum> unit = std::nullopt);
    static std::string formatResistance(double value);
    static std::string formatCurrent(double value);
    static std::string formatCapacitance(double value);
    // The value is already in kilo-ohms: four decimals, U+202F, "kΩ".
    static std::string formatUnit(double value);
    // The value is already in `scale`: two decimals, U+202F, prefix, symbol.
    static std::string getScaleAndUnitFromValue(double value, UnitScaleEnum scale, UnitEnum unit);

    // Fraction digits that keep about five significant digits of |x|.
    static int decimalsForTotalDigits(double x);
};

}  // namespace zelmor
