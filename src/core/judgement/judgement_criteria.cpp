/*
 * Reads judgement criteria from JSON, writes them back and checks their ranges. Reading is driven
 * by nested tables that pair each key with a small reader; readKeys walks the object and passes
 * each value on together with its dotted path, so an error can say where it arose. Type, name and
 * unknown-key mistakes throw FormatError at once, while ranges are checked by problems() after the
 * whole object has been read. Keys left out keep the defaults of JudgementCriteria.
 */
#include "core/judgement/judgement_criteria.h"

#include <cmath>
#include <functional>
#include <map>

namespace zelmor {

namespace {

// A criteria file is written by hand: every mistake is named by where it is, so that the user
// finds it without reading the program.
[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw FormatError(path + ": " + reason);
}

std::string typeName(const Json& value) {
    return value.is_null() ? "null" : value.type_name();
}

void requireObject(const Json& json, const std::string& path) {
    if (!json.is_object()) {
        // The root has an empty path, so it is called "criteria" here to keep the message from
        // starting with a bare colon.
        fail(path.empty() ? std::string("criteria") : path,
             "expected an object, found " + typeName(json));
    }
}

std::string joined(const std::string& path, const std::string& key) {
    // Keys of the root get no leading dot: "insulation" first, then "insulation.winding" one level
    // down.
    return path.empty() ? key : path + "." + key;
}

// Calls the reader of each key of `object`; a key without one is refused.
void readKeys(
    const Json& object, const std::string& path,
    const std::map<std::string, std::function<void(const Json&, const std::string&)>>& readers) {
    requireObject(object, path);
    // The walk goes over the keys present, not over the readers, so a missing key is no error and
    // an empty object changes nothing.
    for (const auto& [key, value] : object.items()) {
        const auto reader = readers.find(key);
        const std::string where = joined(path, key);
        if (reader == readers.end()) {
            std::string known;
            // The map is ordered, so the accepted keys are listed alphabetically whatever order
            // the table was written in.
            for (const auto& [name, unused] : readers)
                known += (known.empty() ? "" : ", ") + name;
            fail(where, "unknown key (expected one of " + known + ")");
        }
        reader->second(value, where);
    }
}

double number(const Json& value, const std::string& path) {
    // Integers and decimals both pass; a number in quotes, a boolean or null is refused rather
    // than converted.
    if (!value.is_number()) {
        fail(path, "expected a number, found " + typeName(value));
    }
    const double read = value.get<double>();
    // NaN has to be stopped here: every comparison with it is false, so the range checks in
    // problems() would let it through.
    if (!std::isfinite(read)) {
        fail(path, "expected a finite number");
    }
    return read;
}

std::optional<double> optionalNumber(const Json& value, const std::string& path) {
    if (value.is_null()) {
        // An explicit null clears the value, which is not the same as leaving the key out and
        // keeping the default.
        return std::nullopt;
    }
    return number(value, path);
}

// Reads an enum by its name; the accepted names in the error come from the enum's own list, so a
// new value needs no change here.
template <typename E>
E name(const Json& value, const std::string& path) {
    if (!value.is_string()) {
        fail(path, "expected a text, found " + typeName(value));
    }
    if (auto read = enumFromNameOpt<E>(value.get_ref<const std::string&>())) {
        return *read;
    }
    fail(path, "unknown value \"" + value.get<std::string>() + "\" (expected one of " +
                   enumSupportedValues<E>() + ")");
}

Json optionalJson(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace

JudgementCriteria JudgementCriteria::fromJson(const Json& json) {
    JudgementCriteria criteria;
    auto& insulation = criteria.insulation;
    auto& low = criteria.lowResistance;
    // The readers capture the local criteria by reference, which is sound because readKeys calls
    // them before it returns and keeps none of them.
    readKeys(
        json, "",
        {{"insulation",
          [&](const Json& group, const std::string& path) {
              readKeys(group, path,
                       {{"standard",
                         [&](const Json& v, const std::string& p) {
                             insulation.standard = name<InsulationStandardEnum>(v, p);
                         }},
                        {"insulationClass",
                         [&](const Json& v, const std::string& p) {
                             insulation.insulationClass = name<InsulationClassEnum>(v, p);
                         }},
                        {"winding",
                         [&](const Json& v, const std::string& p) {
                             insulation.winding = name<WindingTypeEnum>(v, p);
                         }},
                        {"ratedVoltageKv", [&](const Json& v, const std::string& p) {
                             insulation.ratedVoltageKv = optionalNumber(v, p);
                         }}});
          }},
         {"turnsRatio",
          [&](const Json& group, const std::string& path) {
              readKeys(group, path, {{"tolerancePercent", [&](const Json& v, const std::string& p) {
                                          criteria.turnsRatio.tolerancePercent = number(v, p);
                                      }}});
          }},
         {"lowResistance",
          [&](const Json& group, const std::string& path) {
              readKeys(
                  group, path,
                  {{"maxOhms", [&](const Json& v,
                                   const std::string& p) { low.maxOhms = optionalNumber(v, p); }},
                   {"poleImbalancePercent", [&](const Json& v, const std::string& p) {
                        low.poleImbalancePercent = number(v, p);
                    }}});
          }},
         {"ground", [&](const Json& group, const std::string& path) {
              readKeys(group, path, {{"maxOhms", [&](const Json& v, const std::string& p) {
                                          criteria.ground.maxOhms = number(v, p);
                                      }}});
          }}});
    // Only the first problem is thrown, in the order of problems() and not of the file: with a bad
    // rated voltage and a bad ground limit, the rated voltage is named.
    if (const auto problems = criteria.problems(); !problems.empty()) {
        const CriteriaProblem& first = problems.front();
        fail(first.path, first.kind == CriteriaProblem::Kind::negative
                             ? "must not be negative"
                             : "must be greater than zero");
    }
    return criteria;
}

// Writes every key, with null for an optional limit that is not set. The keys must match the
// reader tables in fromJson, since a key written here without a reader there would be refused on
// reading back.
Json JudgementCriteria::toJson() const {
    Json json = Json::object();
    json["insulation"] = {
        {"standard", enumName(insulation.standard)},
        {"insulationClass", enumName(insulation.insulationClass)},
        {"winding", enumName(insulation.winding)},
        {"ratedVoltageKv", optionalJson(insulation.ratedVoltageKv)},
    };
    json["turnsRatio"] = {{"tolerancePercent", turnsRatio.tolerancePercent}};
    json["lowResistance"] = {
        {"maxOhms", optionalJson(lowResistance.maxOhms)},
        {"poleImbalancePercent", lowResistance.poleImbalancePercent},
    };
    json["ground"] = {{"maxOhms", ground.maxOhms}};
    return json;
}

// Collects every range problem instead of stopping at the first, and throws nothing, so it also
// serves criteria that did not come from JSON. The paths are spelled as fromJson builds them.
std::vector<CriteriaProblem> JudgementCriteria::problems() const {
    using Kind = CriteriaProblem::Kind;
    std::vector<CriteriaProblem> found;
    // A rated voltage of zero would make every NETA row and the kV + 1 rule meaningless; a
    // tolerance of zero would fail every real transformer. Both read as a slip of the hand.
    if (insulation.ratedVoltageKv && *insulation.ratedVoltageKv <= 0.0) {
        // Zero and negative are told apart for the message: 0 gives notPositive, -13.8 gives
        // negative.
        found.push_back({"insulation.ratedVoltageKv",
                         *insulation.ratedVoltageKv < 0.0 ? Kind::negative : Kind::notPositive});
    }
    if (turnsRatio.tolerancePercent <= 0.0) {
        found.push_back({"turnsRatio.tolerancePercent",
                         turnsRatio.tolerancePercent < 0.0 ? Kind::negative : Kind::notPositive});
    }
    // For the limits from here on zero is accepted and only a negative value is a problem; an
    // unset maxOhms is not checked.
    if (lowResistance.maxOhms && *lowResistance.maxOhms < 0.0) {
        found.push_back({"lowResistance.maxOhms", Kind::negative});
    }
    if (lowResistance.poleImbalancePercent < 0.0) {
        found.push_back({"lowResistance.poleImbalancePercent", Kind::negative});
    }
    if (ground.maxOhms < 0.0) {
        found.push_back({"ground.maxOhms", Kind::negative});
    }
    return found;
}

}  // namespace zelmor
