#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "domain/enums/device_type_enum.h"

namespace zelmor {

// The kinds of test of every instrument. The log's test-type byte selects one together with
// the instrument kind.
enum class TestTypeEnum {
    megohmmeterManual,
    megohmmeterTime,
    megohmmeterStepVoltage,
    megohmmeterSlope,
    microhmmeterInductive,
    microhmmeterResistive,
    microhmmeterSPDA,
    milliohmmeter,
    ttrVtPt,
    ttrCt,
    groundMeterVoltmeter,
    groundMeterResistivity,
    groundMeterResistance,
};

struct TestTypeRow {
    TestTypeEnum value;
    std::string_view name;
    std::string_view display;
    DeviceTypeEnum deviceType;
    std::array<int, 2> bytes;  // log bytes that select this kind; -1 marks an unused slot
};

template <>
struct EnumTable<TestTypeEnum> {
    using E = TestTypeEnum;
    using D = DeviceTypeEnum;
    static constexpr std::array<TestTypeRow, 13> rows{{
        {E::megohmmeterManual, "megohmmeterManual", "Ensaio manual", D::megohmmeter, {0, -1}},
        {E::megohmmeterTime, "megohmmeterTime", "Ensaio por tempo", D::megohmmeter, {1, -1}},
        {E::megohmmeterStepVoltage, "megohmmeterStepVoltage", "Ensaio passo (SVT)",
         D::megohmmeter, {2, -1}},
        {E::megohmmeterSlope, "megohmmeterSlope", "Ensaio rampa", D::megohmmeter, {3, -1}},
        {E::microhmmeterInductive, "microhmmeterInductive", "Material indutivo", D::microohmmeter,
         {0, -1}},
        {E::microhmmeterResistive, "microhmmeterResistive", "Material resistivo",
         D::microohmmeter, {1, 2}},
        {E::microhmmeterSPDA, "microhmmeterSPDA", "SPDA", D::microohmmeter, {3, -1}},
        {E::milliohmmeter, "milliohmmeter", "Resistência", D::milliohmmeter, {0, -1}},
        {E::ttrVtPt, "ttrVtPt", "Ensaio VT/PT", D::ttr, {0, -1}},
        {E::ttrCt, "ttrCt", "Ensaio CT", D::ttr, {1, -1}},
        {E::groundMeterVoltmeter, "groundMeterVoltmeter", "Ensaio Resistência", D::groundMeter,
         {0, -1}},
        {E::groundMeterResistivity, "groundMeterResistivity", "Ensaio Resistividade",
         D::groundMeter, {2, -1}},
        {E::groundMeterResistance, "groundMeterResistance", "Ensaio Resistência", D::groundMeter,
         {1, -1}},
    }};
};
static_assert(enumRowsInDeclarationOrder<TestTypeEnum>());

// (log byte, test kind) pairs of one instrument kind, in table order.
std::vector<std::pair<int, TestTypeEnum>> getTestsAndBytesFromDeviceType(DeviceTypeEnum type);

// The first pair of the instrument kind whose byte matches; none when the byte names no kind.
std::optional<TestTypeEnum> testTypeFromDeviceTypeAndByte(DeviceTypeEnum type, int byte);

}  // namespace zelmor
