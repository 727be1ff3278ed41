// Writes the seed corpus of fuzz_test_log into the folder given: small valid logs of every kind
// and the variants whose bytes take other branches of the reader.

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_log_builder.h"
#include "seed_folder.h"

using zelmor::TestLogBuilder;

int main(int argc, char** argv) {
    const std::filesystem::path folder = zelmor::fuzz::seedFolder(argc, argv);

    auto megohmmeter = [](std::uint8_t testType) {
        // Declared with plain auto, log is a builder of its own even if the chained setters return
        // a reference to the temporary, so it can be extended below and returned.
        auto log =
            TestLogBuilder::megohmmeter().testType(testType).infoU32(3, 5000).infoF32(30, 1.6F);
        for (std::uint16_t t = 0; t < 4; ++t) {
            // Adding 1 keeps the first value off zero: t runs from 0 to 3 and the entries get 1e9,
            // 2e9, 3e9 and 4e9.
            log.megohmmeterEntry(1e9F * (t + 1), 1e-6F, 5000.0F, t);
        }
        return log;
    };
    auto microohmmeter = [](std::uint8_t model, std::uint8_t testType, std::uint8_t above100A,
                            std::uint8_t current) {
        // The one current argument goes into both info bytes 2 and 3, so the two agree in every
        // log made here.
        auto log = TestLogBuilder::microohmmeter(model)
                       .testType(testType)
                       .infoU8(1, above100A)
                       .infoU8(2, current)
                       .infoU8(3, current)
                       .infoU8(28, 1);
        for (std::uint32_t t = 0; t < 3; ++t) {
            log.microohmmeterEntry(t, 150.0F, 10000.0F);
        }
        return log;
    };

    // Each helper call builds a new log, so setters chained after it change that seed alone. The
    // flags seed appends five 0xAB bytes once its four entries are in. The head-only seed is cut
    // at 128, the offset where the full ttr seed puts its first float.
    const std::vector<std::pair<std::string, TestLogBuilder>> seeds = {
        {"megohmmeter_manual", megohmmeter(0)},
        {"megohmmeter_step", megohmmeter(2).infoU32(24, 500).infoU16(28, 60)},
        {"megohmmeter_flags",
         megohmmeter(1).infoU8(14, 1).infoU16(22, 600).append(std::vector<std::uint8_t>(5, 0xAB))},
        {"microohmmeter_inductive", microohmmeter(TestLogBuilder::kMarlo10, 0, 0, 2)},
        {"microohmmeter_above_100a", microohmmeter(TestLogBuilder::kMarlo100, 1, 1, 5)},
        {"microohmmeter_spda", microohmmeter(TestLogBuilder::kMarlo200, 3, 0, 0x89)},
        {"microohmmeter_auto", microohmmeter(TestLogBuilder::kMarlo200, 2, 0, 0x99)},
        {"ttr", TestLogBuilder::ttr()
                    .testType(1)
                    .infoU8(1, 2)
                    .infoU32(2, 13800)
                    .infoU32(6, 220)
                    .infoU8(11, 1)
                    .f32At(128, 0.25F)
                    .f32At(132, 57.5F)
                    .u8At(156, 1)},
        {"ground_meter", TestLogBuilder::groundMeter()
                             .testType(2)
                             .infoU8(1, 5)
                             .infoU8(2, 25)
                             .f32At(148, 2500.0F)
                             .f32At(152, 125.0F)},
        {"milliohmmeter", TestLogBuilder::milliohmmeter().f32At(128, 1500.0F).f32At(132, 10.0F)},
        {"ttr_head_only", TestLogBuilder::ttr().truncate(128)},
    };
    // The table holds builders, and each becomes a file only here, under its seed name plus .LOG.
    for (const auto& [name, log] : seeds) {
        log.writeTo(folder / (name + ".LOG"));
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}
