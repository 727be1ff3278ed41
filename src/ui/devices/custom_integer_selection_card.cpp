/*
 * Offers the whole numbers from kFirst to kLast in a drop-down and hands the one the user picks to
 * the owner's function.
 */
#include "ui/devices/custom_integer_selection_card.h"

#include <QComboBox>

namespace zelmor {

CustomIntegerSelectionCard::CustomIntegerSelectionCard(std::int64_t currentValue,
                                                       const QString& label, const QString& unit,
                                                       std::function<void(int)> onChanged,
                                                       QWidget* parent)
    : CustomDropdownCard(label, parent), _onChanged(std::move(onChanged)) {
    setObjectName("integerSelectionCard");
    for (int number = kFirst; number <= kLast; ++number) {
        dropdown()->addItem(QString::number(number) + " " + unit, number);
    }
    dropdown()->setPlaceholderText(QStringLiteral("--"));
    // Qt selects the first entry by itself when a box is filled, and adoptValueIfUnset would then
    // take the card as set and ignore the current value.
    dropdown()->setCurrentIndex(-1);
    adoptValueIfUnset(currentValue);
    connect(dropdown(), &QComboBox::activated, this, [this](int index) {
        if (_onChanged) _onChanged(dropdown()->itemData(index).toInt());
    });
}

std::optional<int> CustomIntegerSelectionCard::value() const {
    if (dropdown()->currentIndex() < 0) return std::nullopt;
    return dropdown()->currentData().toInt();
}

void CustomIntegerSelectionCard::adoptValueIfUnset(std::int64_t value) {
    if (dropdown()->currentIndex() >= 0 || value < kFirst || value > kLast) return;
    // Entries were added in order from kFirst, so 10 goes to index 9; the range check above keeps
    // the cast lossless.
    dropdown()->setCurrentIndex(int(value - kFirst));
}

}  // namespace zelmor
