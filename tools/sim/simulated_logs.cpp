#include "simulated_logs.h"

#include <cmath>
#include <stdexcept>

#include "core/adapters/test_file_adapter.h"
#include "support/test_log_builder.h"

namespace zelmor {

namespace {

constexpr std::int64_t kDaySeconds = 86400;

// Insulation under a constant test voltage: absorption makes the resistance climb towards its
// final value while the current falls.
TestLogBuilder megohmmeterLog(std::uint8_t model, int index) {
    static constexpr std::uint32_t kVoltages[] = {500, 1000, 2500, 5000};
    const std::uint32_t voltage = kVoltages[index % 4];
    const double finalResistance = 2e9 * (1 + index % 5);
    auto log = TestLogBuilder::megohmmeter(model)
                   .testType(static_cast<std::uint8_t>(index % 3))
                   .infoU32(3, voltage)
                   .infoF32(30, static_cast<float>(1.4 + 0.1 * (index % 6)));
    for (std::uint16_t t = 0; t < 60; ++t) {
        const double resistance = finalResistance * (1 - 0.6 * std::exp(-t / 15.0));
        const double noise = 1 + 0.002 * std::sin(t * 1.7 + index);
        log.megohmmeterEntry(static_cast<float>(resistance),
                             static_cast<float>(voltage / resistance),
                             static_cast<float>(voltage * noise), t);
    }
    return log;
}

// A contact resistance of some tens of micro-ohms under a settled test current.
TestLogBuilder microohmmeterLog(std::uint8_t model, int index) {
    static constexpr std::uint8_t kCurrents[] = {2, 5, 0x89, 0x99};
    const std::uint8_t current = kCurrents[index % 4];
    auto log = TestLogBuilder::microohmmeter(model)
                   .testType(static_cast<std::uint8_t>(index % 4 == 2   ? 2
                                                       : index % 4 == 3 ? 3
                                                                        : 0))
                   .infoU8(1, 0)
                   .infoU8(2, current)
                   .infoU8(3, current)
                   .infoU8(28, 1);
    const double resistance = 45.0 + 7.5 * (index % 7);
    for (std::uint32_t t = 0; t < 30; ++t) {
        const double settle = 1 - std::exp(-static_cast<double>(t) / 4.0);
        log.microohmmeterEntry(t, static_cast<float>(resistance * (1 + 0.01 * std::sin(t + index))),
                               static_cast<float>(10000.0 * settle));
    }
    return log;
}

TestLogBuilder ttrLog(int index) {
    static constexpr std::uint32_t kPrimaries[] = {13800, 13800, 34500, 69000};
    const std::uint32_t primary = kPrimaries[index % 4];
    const std::uint32_t secondary = index % 2 == 0 ? 220 : 380;
    return TestLogBuilder::ttr()
        .testType(1)
        .infoU8(1, 2)
        .infoU32(2, primary)
        .infoU32(6, secondary)
        .infoU8(11, 1)
        .f32At(128, static_cast<float>(0.05 * (1 + index % 8)))
        .f32At(132, static_cast<float>(static_cast<double>(primary) / secondary * 0.999))
        .u8At(156, 1);
}

TestLogBuilder groundMeterLog(int index) {
    return TestLogBuilder::groundMeter()
        .testType(2)
        .infoU8(1, static_cast<std::uint8_t>(index % 6))  // 270 Hz to 1470 Hz, or scan
        .infoU8(2, 25)
        .f32At(148, static_cast<float>(4.2 + 0.8 * (index % 9)))
        .f32At(152, static_cast<float>(125.0 + index % 11));
}

TestLogBuilder milliohmmeterLog(int index) {
    return TestLogBuilder::milliohmmeter()
        .f32At(128, static_cast<float>(1500.0 + 12.5 * (index % 13)))
        .f32At(132, 10.0F);
}

TestLogBuilder logOf(DeviceModelVersionEnum model, int index) {
    const auto code = static_cast<std::uint8_t>(enumCode(model));
    switch (deviceModelType(model)) {
        case DeviceTypeEnum::megohmmeter:
            return megohmmeterLog(code, index);
        case DeviceTypeEnum::microohmmeter:
            return microohmmeterLog(code, index);
        case DeviceTypeEnum::ttr:
            return ttrLog(index);
        case DeviceTypeEnum::groundMeter:
            return groundMeterLog(index);
        case DeviceTypeEnum::milliohmmeter:
            return milliohmmeterLog(index);
    }
    throw std::logic_error("unknown instrument kind");
}

}  // namespace

void writeSimulatedLogs(const std::filesystem::path& drive, DeviceModelVersionEnum model,
                        const std::string& serialNumber, int count, std::int64_t now) {
    std::filesystem::create_directories(drive);
    for (int index = 1; index <= count; ++index) {
        const auto path = drive / (std::to_string(index) + ".LOG");
        logOf(model, index)
            .model(static_cast<std::uint8_t>(enumCode(model)))
            .serialNumber(serialNumber)
            .index(static_cast<std::uint32_t>(index))
            .name("ENSAIO " + std::to_string(index))
            .createdAt(now - (count - index) * kDaySeconds - 3600 * (index % 5))
            .writeTo(path);
        try {
            TestFileAdapter::loadFromFile(path);
        } catch (const std::exception& error) {
            throw std::runtime_error(path.string() +
                                     ": the program cannot read it: " + error.what());
        }
    }
}

}  // namespace zelmor
