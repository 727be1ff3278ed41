/*
 * Copies, serializes and formats a record that holds a single current and resistance pair, so
 * there are no samples or series to maintain.
 */
#include "domain/models/test_milliohmmeter_model.h"

#include "domain/format/unit_format_helper.h"

namespace zelmor {

std::shared_ptr<TestModel> TestMilliohmmeterModel::clone() const {
    auto copy = std::make_shared<TestMilliohmmeterModel>(*this);
    copy->detachBase();
    return copy;
}

Json TestMilliohmmeterModel::toJson() const {
    Json json = baseJson();
    json["current"] = current;
    json["resistance"] = resistance;
    return json;
}

void TestMilliohmmeterModel::updateFromClone(const TestModel& cloneBase) {
    // Throws on another kind before any field changes.
    const auto& clone = cloneOfSameKind(*this, cloneBase);
    current = clone.current;
    resistance = clone.resistance;
    copyBaseFrom(clone);
}

std::string TestMilliohmmeterModel::getResistanceUnit() const {
    // Formats the stored ohms; the log's milliohms must be converted before they are assigned.
    return UnitFormatHelper::formatResistance(resistance);
}

std::string TestMilliohmmeterModel::getCurrentUnit() const {
    return UnitFormatHelper::formatCurrent(current);
}

}  // namespace zelmor
