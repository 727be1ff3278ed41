#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/enums/enum_table.h"

namespace zelmor {

// Which insulation-resistance rule a megohmmeter test is judged by.
enum class InsulationStandardEnum { ieee43, neta };

template <>
struct EnumTable<InsulationStandardEnum> {
    using E = InsulationStandardEnum;
    static constexpr std::array<EnumRow<E>, 2> rows{{
        {E::ieee43, "ieee43", 0, "IEEE 43-2013 (máquinas rotativas)"},
        {E::neta, "neta", 1, "NETA ATS/MTS (outros equipamentos)"},
    }};
};
static_assert(enumRowsInDeclarationOrder<InsulationStandardEnum>());

// The thermal class of a winding's insulation (IEC 60085 letters, as IEEE 43 uses them).
enum class InsulationClassEnum { A, B, F, H };

template <>
struct EnumTable<InsulationClassEnum> {
    using E = InsulationClassEnum;
    static constexpr std::array<EnumRow<E>, 4> rows{{
        {E::A, "A", 0, "Classe A"},
        {E::B, "B", 1, "Classe B"},
        {E::F, "F", 2, "Classe F"},
        {E::H, "H", 3, "Classe H"},
    }};
};
static_assert(enumRowsInDeclarationOrder<InsulationClassEnum>());

// The winding construction IEEE 43 sets its minimum insulation resistance by.
enum class WindingTypeEnum { formWound, randomWound, legacy };

template <>
struct EnumTable<WindingTypeEnum> {
    using E = WindingTypeEnum;
    static constexpr std::array<EnumRow<E>, 3> rows{{
        {E::formWound, "formWound", 0, "Bobinas pré-formadas"},
        {E::randomWound, "randomWound", 1, "Bobinas randômicas"},
        {E::legacy, "legacy", 2, "Enrolamentos antigos (kV + 1)"},
    }};
};
static_assert(enumRowsInDeclarationOrder<WindingTypeEnum>());

struct InsulationCriteria {
    InsulationStandardEnum standard = InsulationStandardEnum::ieee43;
    InsulationClassEnum insulationClass = InsulationClassEnum::B;
    WindingTypeEnum winding = WindingTypeEnum::randomWound;
    // The equipment's rated voltage; the NETA table and the kV + 1 rule need it.
    std::optional<double> ratedVoltageKv;

    bool operator==(const InsulationCriteria&) const = default;
};

struct TurnsRatioCriteria {
    double tolerancePercent = 0.5;

    bool operator==(const TurnsRatioCriteria&) const = default;
};

struct LowResistanceCriteria {
    // The maker's value; nothing to judge against until the user gives it.
    std::optional<double> maxOhms;
    double poleImbalancePercent = 50.0;

    bool operator==(const LowResistanceCriteria&) const = default;
};

struct GroundCriteria {
    double maxOhms = 25.0;

    // The usual limits, offered beside the single-electrode default: substations and sensitive
    // installations ask for less.
    static constexpr std::array<double, 4> kPresetOhms{25.0, 10.0, 5.0, 1.0};

    bool operator==(const GroundCriteria&) const = default;
};

// A limit the user gave that cannot be judged against.
struct CriteriaProblem {
    enum class Kind { negative, notPositive };
    // Where the limit sits in the JSON form: "lowResistance.maxOhms".
    std::string path;
    Kind kind;
};

// The limits every verdict is judged against: one group per kind of rule, every value editable.
// Its JSON form is also the criteria file of the command line; every key is optional.
struct JudgementCriteria {
    InsulationCriteria insulation;
    TurnsRatioCriteria turnsRatio;
    LowResistanceCriteria lowResistance;
    GroundCriteria ground;

    // Reads the JSON form strictly: an unknown key, a value of the wrong type, an unknown name
    // or a limit that problems() refuses is a FormatError whose message starts with the key's
    // path ("insulation.insulationClass: ...").
    static JudgementCriteria fromJson(const Json& json);
    // Every key, the optional limits as null when not given.
    Json toJson() const;

    // The limits that cannot be used: negative limits, a rated voltage or tolerance of zero.
    std::vector<CriteriaProblem> problems() const;

    bool operator==(const JudgementCriteria&) const = default;
};

}  // namespace zelmor
