#pragma once

#include <cstdint>
#include <functional>

#include "ui/devices/custom_dropdown_card.h"

namespace zelmor {

// A whole number from 1 to 59 with its unit word ("10 minutos"). It starts at the current
// value; a value outside the range (an instrument that has not reported yet) shows no entry
// until the user chooses one or the value becomes known.
class CustomIntegerSelectionCard : public CustomDropdownCard {
    Q_OBJECT

public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 59;

    CustomIntegerSelectionCard(std::int64_t currentValue, const QString& label,
                               const QString& unit, std::function<void(int)> onChanged,
                               QWidget* parent = nullptr);

    // The chosen number; none while nothing is shown.
    std::optional<int> value() const;
    // Shows a value that became known, while the card shows none yet; never runs the action.
    void adoptValueIfUnset(std::int64_t value);

private:
    std::function<void(int)> _onChanged;
};

}  // namespace zelmor
