#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QDateTime>

#include "core/adapters/test_log_file.h"
#include "core/judgement/judgement_criteria.h"
#include "core/judgement/test_judgement.h"
#include "domain/models/test_model.h"

namespace zelmor {

// What an asset is known by: the instrument kind and the test name the technician typed on the
// instrument, trimmed and compared without case ("MOTOR 3 " and "Motor 3" are one motor).
struct AssetKey {
    DeviceTypeEnum kind = DeviceTypeEnum::megohmmeter;
    std::string name;  // trimmed and case-folded

    static AssetKey of(const TestModel& test);
    static AssetKey of(DeviceTypeEnum kind, std::string_view testName);

    bool operator==(const AssetKey&) const = default;
    auto operator<=>(const AssetKey&) const = default;
};

// One figure an asset's history follows: the same numbers the verdicts are given on.
struct TrendFigure {
    // How a change of it is counted: a share of the previous value, or percentage points for
    // figures that already are percentages.
    enum class Change { relative, points };
    // How it reads.
    enum class Unit { ohms, ohmMetres, ratio, percent };

    std::string_view name;   // "ir1min40", "pi", "resistance", ...
    std::string_view title;  // "IR1min a 40 °C", ...
    std::string_view label;  // as a column title: "IR1min 40 °C", "IP", "Desvio A", ...
    Unit unit = Unit::ohms;
    Change change = Change::relative;

    // The value in the program's formatting ("1,23 GΩ", "2,10", "0,35 %"); "--" for none.
    std::string valueText(std::optional<double> value) const;
    // The change as shown beside it: "−52,0 %" or "+0,60 p.p."; "--" for none.
    std::string changeText(std::optional<double> change) const;
};

// A limit of a figure, drawn as a line on its trend: the verdicts' limit for the figure, on the
// same footing (a NETA minimum at 20 °C is referred to 40 °C like the figure).
struct TrendLimit {
    double value = 0.0;
    // Whether the figure must stay above it (a minimum) or below it; a TTR tolerance is drawn
    // at + and − the value.
    CheckResult::Comparison comparison = CheckResult::Comparison::atLeast;
};

// One test of an asset's history.
struct AssetHistoryEntry {
    TestPtr test;      // its head and the samples its figures come from, or whole; none in a
                       // history built from rows (buildAllFromRows)
    std::string file;  // the log it was read from
    std::optional<QDateTime> createdAt;  // the test's recording time
    // One per figure of the kind, in the order of AssetHistory::figures; none where the test
    // has no such figure.
    std::vector<std::optional<double>> values;
    // From the previous test that has the figure: (value − previous) / |previous|, or for
    // percentage figures value − previous in points; none for the first and where the previous
    // is 0.
    std::vector<std::optional<double>> changes;
    // The figures whose change calls for a look, by name.
    std::vector<std::string> alerts;
    // The one-minute resistance is as measured: the run recorded no temperature.
    bool uncorrected = false;
    TestJudgement judgement;
    // From the verdicts' calibration check: whether the instrument's certificate was in force
    // on the test's day; none when the log does not say.
    std::optional<bool> calibrationValid;

    bool hasAlert(std::string_view figure) const;
};

// An asset's tests side by side, oldest first.
struct AssetHistory {
    DeviceTypeEnum kind = DeviceTypeEnum::megohmmeter;
    // The name as the latest test wrote it, trimmed.
    std::string asset;
    std::vector<TrendFigure> figures;
    // Per figure, the verdicts' limit under the criteria used; none where there is no limit.
    std::vector<std::optional<TrendLimit>> limits;
    std::vector<AssetHistoryEntry> tests;
    // The limits its alerts were found with.
    TrendCriteria trend;

    // The figures that at least one test has, by index into `figures`.
    std::vector<std::size_t> figuresPresent() const;
    std::size_t alertCount() const;

    // {"asset", "kind", "tests": [{"file", "createdAt", "figures", "change", "alerts",
    // "calibrationValid"}]}.
    Json toJson() const;
    // The same JSON as text, appended to `out` without building it first: the command line
    // writes the histories of thousands of logs.
    void appendJson(std::string& out) const;
};

namespace AssetHistories {

// The figures an instrument kind's history follows, in their order.
std::vector<TrendFigure> figuresOf(DeviceTypeEnum kind);

// Whether a history gives each test its verdict. The screen and the report show it; the
// command line's JSON has no place for it, and judging costs more than reading the figures.
enum class Verdicts { judge, skip };

// Orders tests of one asset by recording time (then by test number and file), gives each its
// figures, changes, alerts, verdict and calibration validity against `criteria`. The tests are
// read whole or for their history; `files` names the log of each, in the same order.
AssetHistory build(std::vector<TestPtr> tests, std::vector<std::string> files,
                   const JudgementCriteria& criteria, Verdicts verdicts = Verdicts::judge);

// Groups whole tests by asset, each group built as above; assets sorted by kind and name.
std::vector<AssetHistory> buildAll(std::vector<TestPtr> tests, std::vector<std::string> files,
                                   const JudgementCriteria& criteria,
                                   Verdicts verdicts = Verdicts::judge);

// What a history keeps of one log, made where the log is read so that the test itself is freed
// at once: the command line reads thousands of logs, and keeping each test whole until the
// histories are built cost more in fresh memory than reading them.
struct HistoryRow {
    AssetKey key;
    std::string name;  // trimmed, as the test wrote it
    qint64 recordedMs = 0;
    std::int64_t index = 0;
    // Its figures, calibration and time (no test, file, changes or alerts yet).
    AssetHistoryEntry entry;
    // Per figure, the verdicts' limit as this test alone gives it.
    std::vector<std::optional<TrendLimit>> limits;
};

// The rows of logs, at the logs' places; null for a log that could not be read. Each row is
// made on the thread that read its log: the rows of thousands of logs take megabytes, and
// their fresh memory is met on the reading threads as they go instead of all at once before.
using HistoryRows = std::vector<std::unique_ptr<HistoryRow>>;

// Each log read for its history and turned into its row on `threads` threads, the test freed
// at once; a log that cannot be read has no row and its reason is in `failures`. `origins`
// says, at the logs' places, how each was come to (TestLogFile::Origin); none: all were named.
// A row's entry has no file yet: the histories are given their files when they are built.
HistoryRows readRowsForHistory(
    std::span<const std::string> logs, std::span<const TestLogFile::Origin> origins,
    const JudgementCriteria& criteria, std::vector<std::string>& failures, unsigned threads);
// The same reading while the logs are still being found: readers start on the first logs a
// folder walk hands over while it lists the rest, on `threads` threads in all (the finder's
// among them once it has finished).
class HistoryRowReading {
public:
    HistoryRowReading(const JudgementCriteria& criteria, unsigned threads);
    // Without finish: the logs not read yet are given up.
    ~HistoryRowReading();
    HistoryRowReading(const HistoryRowReading&) = delete;
    HistoryRowReading& operator=(const HistoryRowReading&) = delete;

    void add(std::string log, TestLogFile::Origin origin);

    // Every log added, with its row or, where it has none, the reason in `failures`, at the
    // same places and in the order added, as readRowsForHistory answers.
    struct Read {
        std::vector<std::string> logs;
        std::vector<TestLogFile::Origin> origins;
        HistoryRows rows;
        std::vector<std::string> failures;
    };
    // Reads what is left on this thread too, once no more logs will come.
    Read finish();

private:
    struct Shared;
    std::unique_ptr<Shared> _shared;
};

// buildAll over rows, with no verdicts: the same histories, tests without their models, each
// handed to `take` as soon as it is made, in buildAll's order. `files` are the logs the rows
// were read from, at the rows' places; each becomes its entry's file. Rows that are none (logs
// that could not be read) are left out. Thousands of logs' histories need not all be kept: the
// command line writes each and lets it go.
void eachHistoryFromRows(HistoryRows rows,
                         std::vector<std::string> files, const JudgementCriteria& criteria,
                         const std::function<void(AssetHistory&&)>& take);
// The same histories kept, in that order.
std::vector<AssetHistory> buildAllFromRows(HistoryRows rows,
                                           std::vector<std::string> files,
                                           const JudgementCriteria& criteria);

// A log read for its history: the head and only the samples its kind's figures and verdicts
// are taken from (the megohmmeter's first minute, the microohmmeter's last sample), so that
// thousands of logs cost little more than their heads. Errors as TestFileAdapter::loadFromFile.
TestPtr readForHistory(const std::filesystem::path& log);

// readForHistory of every log, spread over `threads` threads; a log that cannot be read is
// null in the answer and its reason is in `failures` at the same place.
std::vector<TestPtr> readAllForHistory(const std::vector<std::filesystem::path>& logs,
                                       std::vector<std::string>& failures, unsigned threads);
std::vector<TestPtr> readAllForHistory(std::span<const std::string> logs,
                                       std::span<const TestLogFile::Origin> origins,
                                       std::vector<std::string>& failures, unsigned threads);

// The local logs of the asset that `of` belongs to, from the heads the test file service's
// scan keeps: no log is opened. One path per recorded test (copies of one test under other
// file names are read once), oldest first.
std::vector<std::filesystem::path> localLogsOf(const std::vector<TestPtr>& scanned,
                                               const AssetKey& asset);

// The history as a table of texts, as the screen, the report and the command line show it: the
// date, each figure the tests have with its change ("(alerta)" after a change that calls for a
// look, " *" after a one-minute resistance without temperature correction), the verdict and the
// calibration ("Válida", "Vencida" or "--").
std::vector<std::string> tableHeader(const AssetHistory& history);
std::vector<std::vector<std::string>> tableRows(const AssetHistory& history);
// The notes that explain " *" and "(alerta)" when a row has them, one per line (for an alert,
// the rule of each figure shown, with the limits the history was built with); empty otherwise.
std::string tableNote(const AssetHistory& history);

// Reads the logs for their history (readForHistory) and builds it. A log that cannot be read is left out and
// noted in the developer log: one damaged file does not hide an asset's history.
AssetHistory load(const std::vector<std::filesystem::path>& logs,
                  const JudgementCriteria& criteria);
// The same with tests already loaded whole (a report's) that may not be kept locally yet: one
// whose recording a log also holds is taken from the log, the others join the logs' tests.
AssetHistory load(const std::vector<std::filesystem::path>& logs, const TestList& loaded,
                  const JudgementCriteria& criteria);

}  // namespace AssetHistories

}  // namespace zelmor
