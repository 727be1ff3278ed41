#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "domain/enums/unit_enum.h"
#include "domain/enums/unit_scale_enum.h"

namespace zelmor {

// One measured quantity of a run, in the scale it is shown in: the scaled numbers are kept, the
// texts are made from them when a row is shown or written. A million-sample run would otherwise
// hold three million texts that almost no one reads.
class ScaledSeries {
public:
    ScaledSeries() = default;
    // `scaledValues` are already in `scale`.
    ScaledSeries(UnitScaleEnum scale, UnitEnum unit, std::vector<double> scaledValues);

    UnitScaleEnum scale() const { return _scale; }
    UnitEnum unit() const { return _unit; }
    const std::vector<double>& values() const { return _values; }
    std::size_t size() const { return _values.size(); }
    bool empty() const { return _values.empty(); }

    // The text of sample `index`, the same as formatting its raw value into this scale.
    std::string text(std::size_t index) const;
    // The last sample's text; the empty text without samples.
    std::string lastText() const;

private:
    UnitScaleEnum _scale = UnitScaleEnum::one;
    UnitEnum _unit = UnitEnum::ohms;
    std::vector<double> _values;
};

// A quantity's texts, read like a list of them. It refers to its series: keep it no longer than
// the record it came from.
class ScaledTexts {
public:
    explicit ScaledTexts(const ScaledSeries& series) : _series(&series) {}

    std::size_t size() const { return _series->size(); }
    bool empty() const { return _series->empty(); }
    std::string operator[](std::size_t index) const { return _series->text(index); }
    std::string back() const { return _series->lastText(); }

private:
    const ScaledSeries* _series;
};

// The display series of a run, computed once when its samples are read and then shared,
// unchanged, by the record, its copies and every reader (screens, charts, export, reports).
// A quantity the instrument does not measure stays empty.
struct DerivedSeries {
    ScaledSeries current;
    ScaledSeries voltage;
    ScaledSeries resistance;

    // The series of a record whose samples were never read.
    static const std::shared_ptr<const DerivedSeries>& none();
};

// Scales one field of every sample: `field` in the base unit, divided by the scale's factor.
template <typename Sample>
ScaledSeries scaleSamples(const std::vector<Sample>& samples, double Sample::*field,
                          UnitScaleEnum scale, UnitEnum unit) {
    const double factor = unitScaleFactor(scale);
    std::vector<double> values;
    values.reserve(samples.size());
    // A division, not a product with the reciprocal, so each number is the one the texts of
    // the value-with-unit formatter start from.
    for (const Sample& sample : samples) values.push_back(sample.*field / factor);
    return ScaledSeries(scale, unit, std::move(values));
}

}  // namespace zelmor
