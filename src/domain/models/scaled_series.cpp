/*
 * Formats samples on demand from their scaled numbers, and supplies one shared empty set of series
 * for records without samples.
 */
#include "domain/models/scaled_series.h"

#include "domain/format/unit_format_helper.h"

namespace zelmor {

ScaledSeries::ScaledSeries(UnitScaleEnum scale, UnitEnum unit, std::vector<double> scaledValues)
    : _scale(scale), _unit(unit), _values(std::move(scaledValues)) {}

std::string ScaledSeries::text(std::size_t index) const {
    return UnitFormatHelper::formatScaled(_values.at(index), _scale, _unit);
}

std::string ScaledSeries::lastText() const {
    // The check keeps size() - 1 from wrapping round at zero, which would make at() throw.
    return _values.empty() ? std::string() : text(_values.size() - 1);
}

const std::shared_ptr<const DerivedSeries>& DerivedSeries::none() {
    static const auto empty = std::make_shared<const DerivedSeries>();
    return empty;
}

}  // namespace zelmor
