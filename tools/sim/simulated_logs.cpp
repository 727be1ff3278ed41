#include "simulated_logs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/adapters/test_file_adapter.h"
#include "support/test_log_builder.h"

namespace zelmor {

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMinute = 60;
// Campaigns 0 to 3 are the four years before the start's year; campaign 4 is today.
constexpr int kCampaigns = 5;
constexpr int kToday = kCampaigns - 1;

// --- Dates -------------------------------------------------------------------------------------

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + doe - 719468;
}

int yearOf(std::int64_t seconds) {
    std::int64_t days = seconds / kDay - (seconds % kDay < 0 ? 1 : 0);
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    return int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::int64_t dayStart(std::int64_t seconds) {
    return (seconds / kDay - (seconds % kDay < 0 ? 1 : 0)) * kDay;
}

// --- Deterministic randomness ------------------------------------------------------------------

// SplitMix64 over a hash of the seed and what the numbers are for, so that one test's readings
// do not depend on how many other tests were drawn before it: the same seed keeps each asset's
// history whatever --tests asks for.
class StoryRandom {
public:
    StoryRandom(std::uint64_t seed, std::string_view serial, std::string_view topic, int n)
        : _state(seed) {
        mix(serial);
        mix(topic);
        _state ^= std::uint64_t(n) * 0x9E3779B97F4A7C15ULL;
        next();
    }

    std::uint64_t next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform(double low, double high) {
        return low + (high - low) * double(next() >> 11) * 0x1.0p-53;
    }
    int integer(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }

private:
    void mix(std::string_view text) {
        for (const char c : text)
            _state = (_state ^ std::uint8_t(c)) * 0x100000001B3ULL;
        _state = (_state ^ 0xFF) * 0x100000001B3ULL;
    }

    std::uint64_t _state;
};

// --- Calibration -------------------------------------------------------------------------------

// A certificate's number: the year it was issued and four digits of the instrument and of the
// day it expires, so that two certificates of one instrument never share a number.
std::string certificateNumber(const std::string& serial, std::int64_t expiresAt) {
    StoryRandom random(0, serial, "certificate", int(expiresAt / kDay));
    char text[16];
    std::snprintf(text, sizeof text, "LC%02d-%04d", yearOf(expiresAt - 365 * kDay) % 100,
                  random.integer(1000, 9999));
    return text;
}

// The yearly certificates of the years of history: the instrument goes to the laboratory on the
// same day every year, and a log carries the certificate in force when it was recorded.
CalibrationCertificate certificateAt(const SimulatedDrive& drive, std::int64_t at) {
    StoryRandom random(drive.seed, drive.serialNumber, "calibration day", 0);
    const int month = random.integer(1, 12);
    const int day = random.integer(1, 28);
    int year = yearOf(at);
    std::int64_t expires = daysFromCivil(year, month, day) * kDay;
    if (at >= expires)
        expires = daysFromCivil(++year, month, day) * kDay;
    return {certificateNumber(drive.serialNumber, expires), expires};
}

// --- The assets of each kind -------------------------------------------------------------------

// One thing a technician tests again and again: its name in the logs, the visit (a letter; the
// tests of one visit are made on one day, one after another in table order), the campaigns in
// which it is tested and how one of its tests comes out.
struct Asset {
    std::string name;
    char visit;
    std::array<bool, kCampaigns> tested;
    std::function<TestLogBuilder(int campaign, StoryRandom&)> make;
};

template <typename Row>
std::array<bool, kCampaigns> testedIn(const Row& row) {
    std::array<bool, kCampaigns> tested{};
    for (int campaign = 0; campaign < kCampaigns; ++campaign)
        tested[std::size_t(campaign)] = row.level[std::size_t(campaign)] != 0;
    return tested;
}

template <typename Row, typename Make>
std::vector<Asset> assetsOf(const std::vector<Row>& rows, Make make) {
    std::vector<Asset> assets;
    for (const Row& row : rows) {
        assets.push_back(
            {row.name, row.visit, testedIn(row), [row, make](int campaign, StoryRandom& random) {
                 return make(row, campaign, random);
             }});
    }
    return assets;
}

// Megohmmeter. `level` is the resistance at 1 min corrected to 40 °C in MΩ (the figure the
// verdicts judge); the run records the resistance at the winding's own temperature.
struct InsulationRow {
    const char* name;
    char visit;
    std::uint8_t run;  // 1: a 10-minute time run, 2: a step-voltage run of five 1-minute steps
    std::uint32_t voltage;
    std::array<double, kCampaigns> level;
    std::array<double, kCampaigns> polarizationIndex;
    std::array<double, kCampaigns> absorptionRatio;
};

const std::vector<InsulationRow>& insulationRows() {
    // clang-format off
    static const std::vector<InsulationRow> rows = {
        // A form-wound motor whose insulation falls year by year until it fails everything.
        {"MOTOR 12", 'A', 1, 5000, {1800, 720, 260, 85, 4.4},
         {3.6, 2.9, 2.2, 1.7, 1.2}, {1.52, 1.41, 1.30, 1.17, 1.04}},
        {"MOTOR 07", 'A', 1, 2500, {5200, 4900, 5400, 5000, 5300},
         {4.1, 3.9, 4.2, 4.0, 4.1}, {1.62, 1.58, 1.63, 1.60, 1.61}},
        // A random-wound pump motor tested at 500 V; one year its PI dips.
        {"BOMBA 3", 'A', 1, 500, {900, 650, 700, 610, 580},
         {2.4, 2.2, 1.8, 2.3, 2.2}, {1.33, 1.29, 1.21, 1.30, 1.28}},
        // A cable whose termination took water: its resistance falls while the voltage is on.
        {"CABO AL-3", 'B', 1, 1000, {2500, 2300, 2400, 2200, 180},
         {2.6, 2.5, 2.6, 2.4, 0.82}, {1.34, 1.31, 1.33, 1.30, 0.92}},
        {"TR-02 AT-BT", 'B', 1, 5000, {15000, 14200, 13800, 14500, 0},
         {2.6, 2.5, 2.4, 2.6, 0}, {1.31, 1.30, 1.28, 1.32, 0}},
        {"GERADOR 1", 'C', 2, 5000, {9000, 0, 8700, 0, 8400}, {}, {}},
        {"GERADOR 1", 'C', 1, 5000, {0, 8800, 0, 8600, 0},
         {0, 3.8, 0, 3.6, 0}, {0, 1.55, 0, 1.52, 0}},
    };
    // clang-format on
    return rows;
}

// The exponent n of an absorption current falling as t^-n that gives both ratios: with
// I(t) = leakage + a·t^-n, (DAR - 1) / (1 - 1/PI) = (2^n - 1) / (1 - 10^-n).
double absorptionExponent(double polarizationIndex, double absorptionRatio) {
    const double wanted = (absorptionRatio - 1) / (1 - 1 / polarizationIndex);
    const auto shape = [](double n) { return (std::pow(2, n) - 1) / (1 - std::pow(10, -n)); };
    double low = 0.02;
    double high = 3;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        (shape(middle) < wanted ? low : high) = middle;
    }
    return (low + high) / 2;
}

TestLogBuilder insulationRun(std::uint8_t model, const InsulationRow& row, int campaign,
                             StoryRandom& random) {
    const auto at = std::size_t(campaign);
    const double temperature = std::round(random.uniform(22, 34) * 10) / 10;
    // IEEE 43: the resistance halves for every 10 °C.
    const double to40 = std::pow(0.5, (40 - temperature) / 10);
    const double to20 = std::pow(0.5, (20 - temperature) / 10);
    const double r60 = row.level[at] * 1e6 * random.uniform(0.96, 1.04) / to40;
    const double voltage = row.voltage;
    auto log = TestLogBuilder::megohmmeter(model)
                   .testType(row.run)
                   .infoU32(3, row.voltage)
                   .infoF32(14, float(temperature))
                   .infoU8(14, 1);

    std::vector<std::pair<std::uint16_t, float>> resistances;
    const auto entries = [&] { return std::uint16_t(resistances.size()); };
    const auto sample = [&](std::uint16_t t, double volts, double amperes) {
        const auto resistance = float(volts / amperes);
        log.megohmmeterEntry(resistance, float(amperes), float(volts), t);
        resistances.emplace_back(t, resistance);
    };
    const auto resistanceAt = [&](std::uint16_t t) {
        for (const auto& [time, resistance] : resistances)
            if (time == t)
                return double(resistance);
        throw std::logic_error("no sample at the ratio's time");
    };

    if (row.run == 2) {
        // Five equal steps up to the test voltage, one minute each; sound insulation keeps its
        // resistance as the voltage rises.
        const double drop = random.uniform(0.01, 0.04);
        for (std::uint16_t t = 15; t <= 300; t += 15) {
            const int step = (t + 59) / 60;
            const double volts = voltage * step / 5 * random.uniform(0.998, 1.002);
            const double resistance = r60 * (1 - drop * (step - 1) / 4);
            const double absorption = 1 + 0.3 * std::exp(-(t - 60.0 * (step - 1)) / 12);
            sample(t, volts, volts / resistance * absorption);
        }
        log.infoU32(24, row.voltage / 5)
            .infoU16(28, 60)
            .infoU16(22, 300)
            .infoF32(46, float(resistanceAt(60) * to20))
            .infoF32(54, float(resistanceAt(60) * to40))
            .infoF32(62, float(resistanceAt(300) / resistanceAt(60)))
            .totalEntries(entries());
        return log;
    }

    const double pi = row.polarizationIndex[at] * random.uniform(0.98, 1.02);
    const double dar = row.absorptionRatio[at] * random.uniform(0.99, 1.01);
    const double n = absorptionExponent(pi, dar);
    // Currents in units of the current at 1 min.
    const double absorption = (1 - 1 / pi) / (std::pow(60, -n) - std::pow(600, -n));
    const double leakage = 1 - absorption * std::pow(60, -n);
    const double current60 = voltage / r60;
    std::vector<std::uint16_t> times;
    for (std::uint16_t t = 5; t <= 60; t += 5)
        times.push_back(t);
    for (std::uint16_t t = 90; t <= 600; t += 30)
        times.push_back(t);
    for (const std::uint16_t t : times) {
        const double charging = 3 * std::exp(-t / 2.5);
        const double relative = std::max(leakage + absorption * std::pow(t, -n), 0.05) + charging;
        const double volts = voltage * (1 - std::exp(-t / 1.2)) * random.uniform(0.998, 1.002);
        sample(t, volts, current60 * relative * random.uniform(0.998, 1.002));
    }
    const double polarizationIndex = resistanceAt(600) / resistanceAt(60);
    // Discharge figures grow as the insulation ages.
    const double discharge = 1.2 + 2.0 * std::max(0.0, 3.0 - polarizationIndex);
    // Capacitance is not measured: the program shows it in farads without a prefix, where the
    // nanofarads of a winding would read as zero.
    log.infoU8(2, 1)
        .infoU8(19, 10)
        .infoU8(20, 1)
        .infoU8(21, 60)
        // The log keeps the run's duration over the second absorption ratio's byte.
        .infoU8(22, 30)
        .infoU16(22, 600)
        .infoF32(30, float(polarizationIndex))
        .infoF32(34, float(resistanceAt(60) / resistanceAt(30)))
        .infoF32(42, float(discharge * random.uniform(0.95, 1.05)))
        .infoF32(46, float(resistanceAt(60) * to20))
        .infoF32(54, float(resistanceAt(60) * to40))
        .totalEntries(entries());
    return log;
}

// Microohmmeter: contact resistances in µΩ, most of them of a breaker's three poles.
struct ContactRow {
    const char* name;
    char visit;
    std::array<double, kCampaigns> level;
};

const std::vector<ContactRow>& contactRows() {
    static const std::vector<ContactRow> rows = {
        // Pole C wears until it passes the instrument's 100 µΩ limit.
        {"DJ-52 A", 'A', {38, 39, 38, 40, 41}},          {"DJ-52 B", 'A', {37, 38, 39, 39, 40}},
        {"DJ-52 C", 'A', {39, 46, 58, 79, 118}},         {"DJ-31 A", 'B', {52, 53, 51, 54, 0}},
        {"DJ-31 B", 'B', {50, 52, 52, 53, 0}},           {"DJ-31 C", 'B', {53, 52, 54, 53, 0}},
        {"BARRA J-4", 'B', {0, 11.5, 11.8, 12.1, 12.0}},
    };
    return rows;
}

TestLogBuilder contactRun(std::uint8_t model, const ContactRow& row, int campaign,
                          StoryRandom& random) {
    // Each model's highest current; the 200 A model sets the above-100-A flag over byte 5.
    const bool above100 = model == TestLogBuilder::kMarlo200;
    const std::uint8_t current = model == TestLogBuilder::kMarlo10 ? 4 : 5;
    const double amperes = model == TestLogBuilder::kMarlo10 ? 10 : above100 ? 200 : 100;
    const double ambient = std::round(random.uniform(22, 31) * 10) / 10;
    auto log = TestLogBuilder::microohmmeter(model)
                   .testType(1)
                   .infoU8(1, above100 ? 1 : 0)
                   .infoU8(2, current)
                   .infoU8(3, current)
                   .infoF32(10, float(ambient))
                   .infoF32(14, float(ambient))
                   .infoF32(18, 100.0F)
                   .infoU8(23, 1)
                   .infoU8(25, 1)
                   .infoU16(26, 10)
                   .infoU8(28, 0);
    const double resistance = row.level[std::size_t(campaign)] * random.uniform(0.98, 1.02);
    for (std::uint32_t t = 0; t <= 10; ++t) {
        const double settle = 1 - std::exp(-(t + 0.5) / 0.8);
        log.microohmmeterEntry(t, float(resistance * random.uniform(0.996, 1.004)),
                               float(amperes * 1000 * settle * random.uniform(0.999, 1.001)));
    }
    return log.totalEntries(11);
}

// Milliohmmeter: winding resistances in mΩ and the current of the reading in A.
struct WindingRow {
    const char* name;
    char visit;
    double current;
    std::array<double, kCampaigns> level;
};

const std::vector<WindingRow>& windingRows() {
    static const std::vector<WindingRow> rows = {
        {"TR-02 H1-H2", 'A', 1.0, {1482, 1479, 1485, 1481, 1484}},
        {"TR-02 H2-H3", 'A', 1.0, {1476, 1480, 1478, 1483, 1479}},
        {"TR-02 H3-H1", 'A', 1.0, {1480, 1477, 1482, 1479, 1486}},
        {"TR-02 X1-X0", 'A', 10.0, {6.21, 6.18, 6.24, 6.20, 6.23}},
        {"TR-02 X2-X0", 'A', 10.0, {6.19, 6.22, 6.20, 6.25, 6.21}},
        {"TR-02 X3-X0", 'A', 10.0, {6.23, 6.20, 6.19, 6.22, 6.24}},
        {"MOTOR 12 UV", 'B', 1.0, {824, 0, 826, 0, 829}},
        {"MOTOR 12 VW", 'B', 1.0, {821, 0, 823, 0, 827}},
        {"MOTOR 12 WU", 'B', 1.0, {826, 0, 824, 0, 830}},
    };
    return rows;
}

TestLogBuilder windingRun(const WindingRow& row, int campaign, StoryRandom& random) {
    return TestLogBuilder::milliohmmeter()
        .f32At(128, float(row.level[std::size_t(campaign)] * random.uniform(0.997, 1.003)))
        .f32At(132, float(row.current * random.uniform(0.998, 1.002)));
}

// Ground meter: resistances of grids and rods in Ω at a frequency scan, and Wenner soil
// resistivity in Ω·m at growing spacings.
struct EarthRow {
    const char* name;
    char visit;
    std::uint8_t run;  // 1: resistance, 2: resistivity
    std::uint8_t distance;
    std::array<double, kCampaigns> level;
};

const std::vector<EarthRow>& earthRows() {
    static const std::vector<EarthRow> rows = {
        {"MALHA SE-1", 'A', 1, 60, {3.8, 4.1, 4.0, 4.4, 4.6}},
        // A rod whose soil dries out: it passes 25 Ω in the last two campaigns.
        {"HASTE H-04", 'A', 1, 20, {16, 19, 23, 31, 38}},
        {"SPDA P-2", 'B', 1, 20, {8.6, 9.1, 8.9, 9.5, 9.8}},
        {"SOLO SE-1", 'C', 2, 2, {320, 0, 335, 0, 0}},
        {"SOLO SE-1", 'C', 2, 4, {281, 0, 290, 0, 0}},
        {"SOLO SE-1", 'C', 2, 8, {238, 0, 246, 0, 0}},
        {"SOLO SE-1", 'C', 2, 16, {207, 0, 212, 0, 0}},
    };
    return rows;
}

TestLogBuilder earthRun(const EarthRow& row, int campaign, StoryRandom& random) {
    const double level = row.level[std::size_t(campaign)] * random.uniform(0.97, 1.03);
    auto log = TestLogBuilder::groundMeter().testType(row.run).infoU8(2, row.distance);
    if (row.run == 2) {
        // Wenner: ρ = 2π·a·R at the 870 Hz the instrument uses for it.
        const double resistance = level / (2 * std::numbers::pi * row.distance);
        return log.infoU8(1, 2)
            .f32At(136, float(resistance))
            .f32At(148, float(resistance))
            .f32At(152, float(level));
    }
    // A frequency scan: a grid's inductance makes the higher frequencies read a little more.
    const double slope = random.uniform(0.004, 0.02);
    double sum = 0;
    for (int step = 0; step < 5; ++step) {
        const double resistance = level * (1 + slope * (step - 2)) * random.uniform(0.998, 1.002);
        log.f32At(128 + 4 * std::size_t(step), float(resistance));
        sum += double(float(resistance));
    }
    return log.infoU8(1, 5).f32At(148, float(sum / 5));
}

// TTR: voltage transformers and power transformers, single- and three-phase, and now and then a
// current transformer. `level` is the deviation of phase B in % (any non-zero value marks a
// campaign); phases A and C stay within a few hundredths of a per cent.
struct RatioRow {
    const char* name;
    char visit;
    std::uint8_t run;  // 0: VT/PT, 1: CT
    bool threePhase;
    std::uint32_t primary;
    std::uint32_t secondary;
    double milliamperes;
    std::array<double, kCampaigns> level;
};

const std::vector<RatioRow>& ratioRows() {
    static const std::vector<RatioRow> rows = {
        {"TP-01", 'A', 0, false, 13800, 115, 0.6, {0.08, 0.06, 0.09, 0.07, 0.08}},
        {"TR-02", 'A', 0, true, 13800, 380, 3.2, {-0.11, -0.09, -0.12, -0.10, -0.11}},
        // Phase B of this transformer loses turns to a slowly growing short.
        {"TR-05", 'B', 0, true, 34500, 13800, 2.4, {0.06, 0.11, 0.19, 0.31, 0.78}},
        {"TC-07", 'B', 1, false, 600, 5, 0.9, {0, 0.21, 0, 0.24, 0}},
    };
    return rows;
}

TestLogBuilder ratioRun(const RatioRow& row, int campaign, StoryRandom& random) {
    const double nominal = double(row.primary) / row.secondary;
    auto log = TestLogBuilder::ttr()
                   .testType(row.run)
                   .infoU8(1, 1)
                   .infoU32(2, row.primary)
                   .infoU32(6, row.secondary)
                   .infoU8(10, 0)
                   .infoU8(11, row.threePhase ? 1 : 0)
                   .f32At(128, float(row.milliamperes / 1000 * random.uniform(0.9, 1.1)))
                   .u8At(156, 1);
    const std::array<double, 3> deviations = {
        random.uniform(-0.05, 0.05) + (row.threePhase ? 0 : row.level[std::size_t(campaign)]),
        row.level[std::size_t(campaign)] * random.uniform(0.97, 1.03),
        random.uniform(-0.05, 0.05),
    };
    const int phases = row.threePhase ? 3 : 1;
    for (int phase = 0; phase < phases; ++phase) {
        const auto ratio = float(nominal * (1 + deviations[std::size_t(phase)] / 100));
        log.f32At(132 + 4 * std::size_t(phase), ratio)
            .f32At(144 + 4 * std::size_t(phase), float((ratio / nominal - 1) * 100));
    }
    return log;
}

std::vector<Asset> assetsOf(DeviceModelVersionEnum model) {
    const auto code = std::uint8_t(enumCode(model));
    switch (deviceModelType(model)) {
        case DeviceTypeEnum::megohmmeter:
            return assetsOf(insulationRows(), [code](const auto& row, int at, StoryRandom& r) {
                return insulationRun(code, row, at, r);
            });
        case DeviceTypeEnum::microohmmeter:
            return assetsOf(contactRows(), [code](const auto& row, int at, StoryRandom& r) {
                return contactRun(code, row, at, r);
            });
        case DeviceTypeEnum::milliohmmeter:
            return assetsOf(windingRows(), windingRun);
        case DeviceTypeEnum::groundMeter:
            return assetsOf(earthRows(), earthRun);
        case DeviceTypeEnum::ttr:
            return assetsOf(ratioRows(), ratioRun);
    }
    throw std::logic_error("unknown instrument kind");
}

// --- The drive's plan --------------------------------------------------------------------------

struct PlannedTest {
    std::int64_t createdAt = 0;
    const Asset* asset = nullptr;
    int campaign = 0;
    // Which random numbers the readings come from: the asset's campaign, or a routine test.
    std::string topic;
    int draw = 0;
};

class Planner {
public:
    Planner(const SimulatedDrive& drive, const std::vector<Asset>& assets)
        : _drive(drive), _assets(assets), _thisYear(yearOf(drive.start)) {}

    std::vector<PlannedTest> plan() {
        std::vector<PlannedTest> tests;
        for (int campaign = 0; campaign < kToday; ++campaign)
            planVisits(campaign, tests);
        planToday(tests);
        const int wanted = _drive.count.value_or(int(tests.size()));
        if (wanted > int(tests.size()))
            planRoutine(wanted - int(tests.size()), tests);
        std::stable_sort(tests.begin(), tests.end(),
                         [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
        tests.erase(tests.begin(), tests.end() - std::min<std::ptrdiff_t>(wanted, tests.size()));
        return tests;
    }

private:
    StoryRandom random(std::string_view topic, int n) const {
        return StoryRandom(_drive.seed, _drive.serialNumber, topic, n);
    }

    // Each visit falls near the same date every year and starts in the morning; its tests
    // follow one another a few minutes apart.
    void planVisits(int campaign, std::vector<PlannedTest>& tests) const {
        std::map<char, std::int64_t> clocks;
        for (const Asset& asset : _assets) {
            if (!asset.tested[std::size_t(campaign)])
                continue;
            const std::string visit(1, asset.visit);
            auto [clock, first] = clocks.try_emplace(asset.visit, 0);
            if (first) {
                auto date = random("visit date " + visit, 0);
                const int month = date.integer(2, 11);
                const int day = date.integer(1, 28);
                auto year = random("visit date " + visit, campaign + 1);
                clock->second = (daysFromCivil(_thisYear - kToday + campaign, month, day) +
                                 year.integer(-9, 9)) *
                                    kDay +
                                8 * 3600 + year.integer(0, 150) * kMinute;
            }
            auto gap = random(asset.name + " gap", campaign);
            clock->second += gap.integer(4, 14) * kMinute + gap.integer(0, 59);
            tests.push_back({clock->second, &asset, campaign, asset.name, campaign});
        }
    }

    // Today's tests, in table order, end a quarter of an hour before the run's start: each run
    // records them anew.
    void planToday(std::vector<PlannedTest>& tests) const {
        std::int64_t clock = _drive.start - 15 * kMinute;
        for (auto asset = _assets.rbegin(); asset != _assets.rend(); ++asset) {
            if (!asset->tested[kToday])
                continue;
            tests.push_back({clock, &*asset, kToday, asset->name, kToday});
            auto gap = random(asset->name + " gap", kToday);
            clock -= gap.integer(4, 14) * kMinute + gap.integer(0, 59);
        }
    }

    // Routine tests beyond the story, of the assets in turn, spread over the years of history.
    void planRoutine(int extra, std::vector<PlannedTest>& tests) const {
        const std::int64_t from = daysFromCivil(_thisYear - kToday, 1, 1) * kDay;
        const std::int64_t span = daysFromCivil(_thisYear, 1, 1) * kDay - from;
        for (int at = 0; at < extra; ++at) {
            const Asset& asset = _assets[std::size_t(at) % _assets.size()];
            int campaign = at % kToday;
            while (!asset.tested[std::size_t(campaign)])
                campaign = (campaign + 1) % kCampaigns;
            tests.push_back({from + span * at / extra + 9 * 3600, &asset, campaign, "routine", at});
        }
    }

    const SimulatedDrive& _drive;
    const std::vector<Asset>& _assets;
    int _thisYear;
};

}  // namespace

CalibrationCertificate currentCertificate(const std::string& serialNumber, std::int64_t start,
                                          int daysToExpiry) {
    const std::int64_t expires = dayStart(start) + std::int64_t(daysToExpiry) * kDay;
    return {certificateNumber(serialNumber, expires), expires};
}

int writeSimulatedLogs(const std::filesystem::path& folder, const SimulatedDrive& drive) {
    std::filesystem::create_directories(folder);
    const std::vector<Asset> assets = assetsOf(drive.model);
    const std::vector<PlannedTest> tests = Planner(drive, assets).plan();
    std::uint32_t index = 0;
    for (const PlannedTest& test : tests) {
        ++index;
        const auto path = folder / (std::to_string(index) + ".LOG");
        StoryRandom random(drive.seed, drive.serialNumber, test.topic, test.draw);
        const CalibrationCertificate certificate =
            test.campaign == kToday ? drive.certificate : certificateAt(drive, test.createdAt);
        test.asset->make(test.campaign, random)
            .model(std::uint8_t(enumCode(drive.model)))
            .firmware(drive.firmware[0], drive.firmware[1], drive.firmware[2])
            .serialNumber(drive.serialNumber)
            .index(index)
            .name(test.asset->name)
            .createdAt(test.createdAt)
            .certificateId(certificate.id)
            .nextCalibrationAt(certificate.expiresAt)
            .writeTo(path);
        try {
            TestFileAdapter::loadFromFile(path);
        } catch (const std::exception& error) {
            throw std::runtime_error(path.string() +
                                     ": the program cannot read it: " + error.what());
        }
    }
    return int(tests.size());
}

}  // namespace zelmor
