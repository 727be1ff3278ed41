#include "core/judgement/asset_history.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <tuple>

#include <QLoggingCategory>
#include <QString>

#include "core/adapters/test_file_adapter.h"
#include "core/adapters/test_log_file.h"
#include "core/judgement/judgement_figures.h"
#include "domain/format/date_time_extension.h"
#include "domain/format/number_extension.h"
#include "domain/helpers/json_date_time.h"
#include "domain/models/test_megohmmeter_model.h"
#include "kovu_exception/kovu_exception.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcAssetHistory, "zelmor.history")

namespace {

using Comparison = CheckResult::Comparison;
using Unit = TrendFigure::Unit;
using Change = TrendFigure::Change;

// Logs keep their numbers as 32-bit floats (about seven digits): a change that reads as
// exactly the limit must not fall on either side of it by the last bit.
constexpr double kSlack = 1e-6;

// What a figure is read from, and which of the verdicts' rules gives its limit.
struct FigureRow {
    DeviceTypeEnum kind;
    TrendFigure figure;
    std::string_view rule;  // empty: no limit
    std::optional<double> (*read)(const TestModel&);
};

std::optional<double> readIr1min40(const TestModel& test) {
    return JudgementFigures::ir1min40(testAs<TestMegohmmeterModel>(test)).ohms;
}
std::optional<double> readPi(const TestModel& test) {
    return JudgementFigures::polarizationIndex(testAs<TestMegohmmeterModel>(test));
}

const std::array<FigureRow, 9> kFigures{{
    {DeviceTypeEnum::megohmmeter,
     {"ir1min40", "IR1min a 40\u202F°C", "IR1min 40\u202F°C", Unit::ohms, Change::relative},
     "ir1min",
     readIr1min40},
    {DeviceTypeEnum::megohmmeter,
     {"pi", "Índice de polarização (IP)", "IP", Unit::ratio, Change::relative},
     "pi",
     readPi},
    {DeviceTypeEnum::microohmmeter,
     {"resistance", "Resistência", "Resistência", Unit::ohms, Change::relative},
     "resistance",
     JudgementFigures::finalResistanceOhms},
    {DeviceTypeEnum::milliohmmeter,
     {"resistance", "Resistência", "Resistência", Unit::ohms, Change::relative},
     "resistance",
     JudgementFigures::finalResistanceOhms},
    {DeviceTypeEnum::ttr,
     {"deviationA", "Desvio da relação, fase A", "Desvio A", Unit::percent, Change::points},
     "deviationA",
     [](const TestModel& t) { return JudgementFigures::ratioDeviation(t, 'A'); }},
    {DeviceTypeEnum::ttr,
     {"deviationB", "Desvio da relação, fase B", "Desvio B", Unit::percent, Change::points},
     "deviationB",
     [](const TestModel& t) { return JudgementFigures::ratioDeviation(t, 'B'); }},
    {DeviceTypeEnum::ttr,
     {"deviationC", "Desvio da relação, fase C", "Desvio C", Unit::percent, Change::points},
     "deviationC",
     [](const TestModel& t) { return JudgementFigures::ratioDeviation(t, 'C'); }},
    {DeviceTypeEnum::groundMeter,
     {"resistance", "Resistência de aterramento", "Resistência", Unit::ohms, Change::relative},
     "groundResistance",
     JudgementFigures::finalResistanceOhms},
    {DeviceTypeEnum::groundMeter,
     {"resistivity", "Resistividade do solo", "Resistividade", Unit::ohmMetres, Change::relative},
     "",
     JudgementFigures::resistivityOhmMetres},
}};

// What of a log each kind's figures and verdicts are read from: the megohmmeter's one-minute
// resistance needs the samples up to the minute (its indices are in the head), the
// microohmmeter's final resistance its last sample; the other kinds keep their results in one
// short block after the head.
TestFileAdapter::SamplesWanted samplesFor(DeviceTypeEnum kind) {
    using Part = TestFileAdapter::SamplesWanted::Part;
    switch (kind) {
        case DeviceTypeEnum::megohmmeter:
            return {Part::untilSeconds, JudgementFigures::kOneMinute};
        case DeviceTypeEnum::microohmmeter:
            return {Part::last, 0};
        case DeviceTypeEnum::milliohmmeter:
        case DeviceTypeEnum::ttr:
        case DeviceTypeEnum::groundMeter:
            break;
    }
    return {Part::all, 0};
}

// Asked once for each of thousands of logs: made once per kind.
const std::vector<const FigureRow*>& rowsOf(DeviceTypeEnum kind) {
    static const std::map<DeviceTypeEnum, std::vector<const FigureRow*>> byKind = [] {
        std::map<DeviceTypeEnum, std::vector<const FigureRow*>> made;
        for (const FigureRow& row : kFigures)
            made[row.kind].push_back(&row);
        return made;
    }();
    static const std::vector<const FigureRow*> none;
    const auto found = byKind.find(kind);
    return found == byKind.end() ? none : found->second;
}

// Names typed on an instrument's keypad are plain ASCII, where trimming Qt's blanks byte by
// byte is what Qt's trimming gives; a scan of thousands of logs names and keys each. None for
// a name that is not ASCII.
std::optional<std::string_view> trimmedAscii(std::string_view name) {
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (!std::all_of(name.begin(), name.end(), isAscii))
        return std::nullopt;
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!name.empty() && blank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && blank(name.back()))
        name.remove_suffix(1);
    return name;
}

std::string trimmedName(std::string_view name) {
    if (const std::optional<std::string_view> ascii = trimmedAscii(name))
        return std::string(*ascii);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
        .trimmed()
        .toStdString();
}

qint64 recordedMs(const TestModel& test) {
    return test.createdAt && test.createdAt->isValid() ? test.createdAt->toMSecsSinceEpoch()
                                                       : std::numeric_limits<qint64>::min();
}

// Copies of one recorded test (the same instrument, test number and recording time) under
// other file names hold the same run.
std::tuple<std::string, std::int64_t, qint64> recordingOf(const TestModel& test) {
    return {test.serialNumber(), test.index, recordedMs(test)};
}

// The verdicts' limit of a figure as one test gives it, put on the figure's footing; none where
// the rule does not concern the test (a single-phase transformer's phase C).
std::optional<TrendLimit> limitFrom(const FigureRow& row, const TestModel& test,
                                    const JudgementCriteria& criteria) {
    if (row.rule.empty())
        return std::nullopt;
    const std::optional<CheckResult> check = Judgement::judgeRule(test, row.rule, criteria);
    if (!check || !check->limit)
        return std::nullopt;
    double value = *check->limit;
    if (row.figure.name == "ir1min40" &&
        criteria.insulation.standard == InsulationStandardEnum::neta) {
        // The NETA table is at 20 °C; the history refers every run to 40 °C.
        value = JudgementFigures::correctedToReference(value,
                                                       JudgementFigures::kNetaReferenceCelsius,
                                                       JudgementFigures::kIeee43ReferenceCelsius);
    }
    return TrendLimit{value, check->comparison};
}

// The limits come from the criteria alone, so the tests are asked in turn, oldest first, until
// one gives the figure's.
std::optional<TrendLimit> limitOf(const FigureRow& row, const std::vector<AssetHistoryEntry>& tests,
                                  const JudgementCriteria& criteria) {
    for (const AssetHistoryEntry& entry : tests) {
        if (std::optional<TrendLimit> limit = limitFrom(row, *entry.test, criteria))
            return limit;
    }
    return std::nullopt;
}

std::optional<double> changeBetween(const TrendFigure& figure, double previous, double value) {
    if (figure.change == Change::points)
        return value - previous;
    if (previous == 0.0)
        return std::nullopt;
    return (value - previous) / std::abs(previous);
}

// Whether the step from `previous` to `value` calls for a look.
bool alerts(const TrendFigure& figure, double previous, double value,
            const std::optional<TrendLimit>& limit, const TrendCriteria& trend) {
    if (figure.name == "ir1min40") {
        return value < previous * trend.insulationDropRatio * (1.0 - kSlack);
    }
    if (figure.name == "resistance") {
        const std::optional<double> change = changeBetween(figure, previous, value);
        return change && *change * 100.0 > trend.resistanceRisePercent * (1.0 + kSlack);
    }
    if (figure.change == Change::points) {
        return std::abs(value - previous) > trend.deviationShiftPoints * (1.0 + kSlack);
    }
    if (figure.name == "pi") {
        return limit && previous >= limit->value && value < limit->value;
    }
    return false;
}

std::string signedText(double value, int decimals) {
    const std::string text = NumberExtension::formatFixed(std::abs(value), decimals);
    if (std::round(value * std::pow(10.0, decimals)) == 0.0)
        return text;
    // The sign as every other number of the program writes it.
    return (value < 0 ? "-" : "+") + text;
}

// A history of `kind` named `asset`, with its figures and the alert limits in force, and no
// test yet.
AssetHistory emptyHistory(DeviceTypeEnum kind, std::string asset,
                          const JudgementCriteria& criteria) {
    AssetHistory history;
    history.kind = kind;
    history.trend = criteria.trend;
    history.asset = std::move(asset);
    history.figures = AssetHistories::figuresOf(kind);
    return history;
}

// A test's figures, calibration and time, for the history's row of it.
AssetHistoryEntry entryOf(const std::vector<const FigureRow*>& rows, TestPtr test,
                          std::string file) {
    AssetHistoryEntry entry;
    entry.file = std::move(file);
    entry.createdAt = test->createdAt;
    entry.values.reserve(rows.size());
    for (const FigureRow* row : rows)
        entry.values.push_back(row->read(*test));
    if (test->kind() == DeviceTypeEnum::megohmmeter) {
        const auto referred = JudgementFigures::ir1min40(testAs<TestMegohmmeterModel>(*test));
        entry.uncorrected = referred.ohms && !referred.corrected;
    }
    entry.calibrationValid = Judgement::calibrationInForce(*test);
    entry.test = std::move(test);
    return entry;
}

// Each test's change from the last one before it that has the figure, and its alerts, once
// the tests are in order and the limits known.
void addChanges(AssetHistory& history, const JudgementCriteria& criteria) {
    for (AssetHistoryEntry& entry : history.tests)
        entry.changes.assign(history.figures.size(), std::nullopt);
    for (std::size_t f = 0; f < history.figures.size(); ++f) {
        const TrendFigure& figure = history.figures[f];
        std::optional<double> previous;
        for (AssetHistoryEntry& entry : history.tests) {
            const std::optional<double> value = entry.values[f];
            if (!value)
                continue;
            // A test without the figure (a resistivity survey between two electrode readings)
            // is stepped over: the change is from the last test that has it.
            if (previous) {
                entry.changes[f] = changeBetween(figure, *previous, *value);
                if (alerts(figure, *previous, *value, history.limits[f], criteria.trend))
                    entry.alerts.emplace_back(figure.name);
            }
            previous = value;
        }
    }
}

}  // namespace

AssetKey AssetKey::of(DeviceTypeEnum kind, std::string_view testName) {
    // Folding the case of ASCII byte by byte is what Unicode gives.
    if (const std::optional<std::string_view> ascii = trimmedAscii(testName)) {
        std::string folded(*ascii);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return {kind, std::move(folded)};
    }
    return {kind, QString::fromUtf8(testName.data(), static_cast<qsizetype>(testName.size()))
                      .trimmed()
                      .toCaseFolded()
                      .toStdString()};
}

AssetKey AssetKey::of(const TestModel& test) {
    return of(test.kind(), test.name);
}

std::string TrendFigure::valueText(std::optional<double> value) const {
    if (!value)
        return "--";
    CheckResult shown;
    shown.value = value;
    switch (unit) {
        case Unit::ohms:
            shown.quantity = CheckResult::Quantity::ohms;
            return shown.valueText();
        case Unit::ohmMetres:
            shown.quantity = CheckResult::Quantity::ohms;
            return shown.valueText() + "·m";
        case Unit::ratio:
            shown.quantity = CheckResult::Quantity::ratio;
            return shown.valueText();
        case Unit::percent:
            shown.quantity = CheckResult::Quantity::percent;
            return shown.valueText();
    }
    return "--";
}

std::string TrendFigure::changeText(std::optional<double> change) const {
    if (!change)
        return "--";
    if (this->change == Change::points)
        return signedText(*change, 2) + "\u202Fp.p.";
    return signedText(*change * 100.0, 1) + "\u202F%";
}

bool AssetHistoryEntry::hasAlert(std::string_view figure) const {
    return std::find(alerts.begin(), alerts.end(), figure) != alerts.end();
}

std::vector<std::size_t> AssetHistory::figuresPresent() const {
    std::vector<std::size_t> present;
    for (std::size_t f = 0; f < figures.size(); ++f) {
        if (std::any_of(tests.begin(), tests.end(), [f](const AssetHistoryEntry& entry) {
                return entry.values[f].has_value();
            }))
            present.push_back(f);
    }
    return present;
}

std::size_t AssetHistory::alertCount() const {
    return std::accumulate(
        tests.begin(), tests.end(), std::size_t{0},
        [](std::size_t sum, const AssetHistoryEntry& entry) { return sum + entry.alerts.size(); });
}

namespace {

void appendText(std::string& out, std::string_view text) {
    // Names and paths are mostly plain: nothing to escape.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // As every JSON line of the command line is written: UTF-8 kept, bad bytes replaced.
    out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendNumber(std::string& out, const std::optional<double>& value) {
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    // The shortest text that reads back as the same double.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *value);
    out.append(buffer.data(), written.ptr);
}

}  // namespace

Json AssetHistory::toJson() const {
    std::string text;
    appendJson(text);
    return Json::parse(text);
}

void AssetHistory::appendJson(std::string& out) const {
    out += "{\"asset\":";
    appendText(out, asset);
    out += ",\"kind\":";
    appendText(out, enumName(kind));
    out += ",\"tests\":[";
    // Each figure's key as it opens or follows in an object, written once for all the tests.
    std::vector<std::string> keys;
    for (std::size_t f = 0; f < figures.size(); ++f) {
        keys.emplace_back(f == 0 ? "{" : ",");
        appendText(keys.back(), figures[f].name);
        keys.back() += ':';
    }
    for (std::size_t t = 0; t < tests.size(); ++t) {
        const AssetHistoryEntry& entry = tests[t];
        out += t == 0 ? "{\"file\":" : ",{\"file\":";
        appendText(out, entry.file);
        out += ",\"createdAt\":";
        if (entry.createdAt && entry.createdAt->isValid()) {
            // Digits and separators only: nothing to escape.
            out += '"';
            JsonDateTime::appendIso8601(out, *entry.createdAt);
            out += '"';
        } else {
            out += "null";
        }
        const auto appendFigures = [&](const char* key,
                                       const std::vector<std::optional<double>>& values) {
            out += key;
            for (std::size_t f = 0; f < figures.size(); ++f) {
                out += keys[f];
                appendNumber(out, values[f]);
            }
            out += figures.empty() ? "{}" : "}";
        };
        appendFigures(",\"figures\":", entry.values);
        appendFigures(",\"change\":", entry.changes);
        out += ",\"alerts\":[";
        for (std::size_t a = 0; a < entry.alerts.size(); ++a) {
            if (a > 0)
                out += ',';
            appendText(out, entry.alerts[a]);
        }
        out += "],\"calibrationValid\":";
        out += !entry.calibrationValid ? "null" : *entry.calibrationValid ? "true" : "false";
        out += '}';
    }
    out += "]}";
}

namespace AssetHistories {

std::vector<TrendFigure> figuresOf(DeviceTypeEnum kind) {
    std::vector<TrendFigure> figures;
    for (const FigureRow* row : rowsOf(kind))
        figures.push_back(row->figure);
    return figures;
}

AssetHistory build(std::vector<TestPtr> tests, std::vector<std::string> files,
                   const JudgementCriteria& criteria, Verdicts verdicts) {
    AssetHistory history;
    if (tests.empty())
        return history;
    files.resize(tests.size());
    std::vector<std::size_t> order(tests.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Each test's time once: reading it from a local date is a time-zone lookup.
    std::vector<qint64> recorded(tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i)
        recorded[i] = recordedMs(*tests[i]);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(recorded[a], tests[a]->index, files[a]) <
               std::tie(recorded[b], tests[b]->index, files[b]);
    });

    history = emptyHistory(tests.front()->kind(), trimmedName(tests[order.back()]->name),
                           criteria);
    const std::vector<const FigureRow*>& rows = rowsOf(history.kind);

    history.tests.reserve(order.size());
    for (std::size_t at : order) {
        AssetHistoryEntry entry = entryOf(rows, std::move(tests[at]), std::move(files[at]));
        // Each test on its own: the pole comparison is between poles of one day, not years.
        if (verdicts == Verdicts::judge)
            entry.judgement = Judgement::judgeTest(*entry.test, criteria);
        history.tests.push_back(std::move(entry));
    }

    for (const FigureRow* row : rows)
        history.limits.push_back(limitOf(*row, history.tests, criteria));
    addChanges(history, criteria);
    return history;
}

std::vector<AssetHistory> buildAll(std::vector<TestPtr> tests, std::vector<std::string> files,
                                   const JudgementCriteria& criteria, Verdicts verdicts) {
    std::map<std::pair<std::string_view, std::string>,
             std::pair<std::vector<TestPtr>, std::vector<std::string>>>
        groups;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (!tests[i])
            continue;
        AssetKey key = AssetKey::of(*tests[i]);
        auto& group = groups[{enumName(key.kind), std::move(key.name)}];
        group.first.push_back(std::move(tests[i]));
        group.second.push_back(i < files.size() ? std::move(files[i]) : std::string());
    }
    std::vector<AssetHistory> histories;
    histories.reserve(groups.size());
    for (auto& [key, group] : groups)
        histories.push_back(
            build(std::move(group.first), std::move(group.second), criteria, verdicts));
    return histories;
}

TestPtr readForHistory(const std::filesystem::path& log) {
    return TestFileAdapter::loadPartFromFile(log, samplesFor);
}

namespace {

// Opens logs relative to the folder of the last one: logs come folder by folder, and the
// folders of each path are then walked once per folder instead of once per log.
class LogFolder {
public:
    LogFolder() = default;
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;
    ~LogFolder() { close(); }

    TestPtr read(const std::string& path, TestLogFile::Origin origin) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size())
            return readAt(AT_FDCWD, path.c_str(), path, origin);
        const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
        if (_fd < 0 || folder != _folder) {
            close();
            _folder.assign(folder);
            _fd = ::open(_folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        // A folder that cannot be opened leaves the whole path to the log's own reasons.
        if (_fd < 0)
            return readAt(AT_FDCWD, path.c_str(), path, origin);
        return readAt(_fd, path.c_str() + slash + 1, path, origin);
    }

private:
    static TestPtr readAt(int folder, const char* name, const std::string& path,
                          TestLogFile::Origin origin) {
        TestLogFile input(folder, name, path, origin);
        return TestFileAdapter::loadPartFromLog(input, samplesFor);
    }
    void close() {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }

    std::string _folder;
    int _fd = -1;
};

const std::string& nativeOf(const std::filesystem::path& path) { return path.native(); }
const std::string& nativeOf(const std::string& path) { return path; }

// Logs read on `threads` threads as they are handed over, each made into a `Made` by `make` on
// the thread that read it; the one that finishes reads too. The threads take runs of logs in
// turn until none is left: logs differ in cost (a megohmmeter's minute against a TTR's head),
// and fixed shares would leave one thread waiting for the other. A run mostly stays in one
// folder.
template <typename Made>
class LogQueue {
public:
    struct Log {
        std::string path;
        TestLogFile::Origin origin;
        Made made{};  // none for a log that could not be read (or made)
        std::string failure;
    };

    LogQueue(std::function<Made(TestPtr)> make, unsigned threads) : _make(std::move(make)) {
        for (unsigned t = 1; t < std::max(1u, threads); ++t)
            _readers.emplace_back([this] { read(); });
    }
    LogQueue(const LogQueue&) = delete;
    LogQueue& operator=(const LogQueue&) = delete;
    // Without finish: the logs not read yet are given up.
    ~LogQueue() {
        {
            const std::lock_guard hold(_lock);
            _stopped = true;
        }
        _more.notify_all();
        for (std::thread& reader : _readers)
            reader.join();
    }

    void add(std::string path, TestLogFile::Origin origin) {
        bool runReady;
        {
            const std::lock_guard hold(_lock);
            _logs.push_back({std::move(path), origin});
            runReady = _logs.size() - _next >= kRun;
        }
        if (runReady)
            _more.notify_one();
    }

    // Every log added, read, in the order added.
    std::deque<Log> finish() {
        {
            const std::lock_guard hold(_lock);
            _closed = true;
        }
        _more.notify_all();
        read();
        for (std::thread& reader : _readers)
            reader.join();
        _readers.clear();
        return std::move(_logs);
    }

    static constexpr std::size_t kRun = 64;

private:
    // The next run: a whole one while more logs may come, what is left once none will; empty
    // when every log is taken or the reading was given up.
    std::vector<Log*> take() {
        std::unique_lock hold(_lock);
        _more.wait(hold, [&] { return _logs.size() - _next >= kRun || _closed || _stopped; });
        std::vector<Log*> run;
        if (_stopped)
            return run;
        // A deque keeps its elements in place as it grows: the run is read without the lock.
        for (; _next < _logs.size() && run.size() < kRun; ++_next)
            run.push_back(&_logs[_next]);
        return run;
    }

    void read() {
        LogFolder folder;
        for (std::vector<Log*> run = take(); !run.empty(); run = take()) {
            for (Log* log : run) {
                try {
                    log->made = _make(folder.read(log->path, log->origin));
                } catch (const std::exception& error) {
                    log->failure = error.what();
                } catch (...) {
                    log->failure = "unreadable";
                }
            }
        }
    }

    const std::function<Made(TestPtr)> _make;
    std::mutex _lock;
    std::condition_variable _more;
    std::deque<Log> _logs;
    std::size_t _next = 0;
    bool _closed = false;
    bool _stopped = false;
    std::vector<std::thread> _readers;  // last: they start once the rest is ready
};

// Each log read and made into a `Made` by `make`, the answers in the logs' order; a log that
// cannot be read (or made) has none and its reason in `failures`. `origins` says how each log
// was come to; none: all were named.
template <typename Made, typename Logs>
std::vector<Made> readAll(const Logs& logs, std::span<const TestLogFile::Origin> origins,
                          std::vector<std::string>& failures, unsigned threads,
                          std::function<Made(TestPtr)> make) {
    // No thread for fewer logs than it would take runs of.
    LogQueue<Made> queue(std::move(make),
                         std::min<std::size_t>(threads, logs.size() / LogQueue<Made>::kRun + 1));
    for (std::size_t i = 0; i < logs.size(); ++i)
        queue.add(nativeOf(logs[i]), i < origins.size() ? origins[i] : TestLogFile::Origin::named);
    std::vector<Made> made;
    made.reserve(logs.size());
    failures.clear();
    failures.reserve(logs.size());
    for (auto& log : queue.finish()) {
        made.push_back(std::move(log.made));
        failures.push_back(std::move(log.failure));
    }
    return made;
}

// What a history keeps of one log: made on the thread that read it, whose test goes here while
// its memory is still warm.
std::unique_ptr<HistoryRow> rowOf(TestPtr test, const JudgementCriteria& criteria) {
    const std::vector<const FigureRow*>& figures = rowsOf(test->kind());
    auto row = std::make_unique<HistoryRow>();
    row->key = AssetKey::of(*test);
    row->name = trimmedName(test->name);
    row->recordedMs = recordedMs(*test);
    row->index = test->index;
    row->limits.reserve(figures.size());
    for (const FigureRow* figure : figures)
        row->limits.push_back(limitFrom(*figure, *test, criteria));
    // The file joins it when the histories are built: no copy of each path.
    row->entry = entryOf(figures, std::move(test), std::string());
    row->entry.test.reset();
    return row;
}

}  // namespace

std::vector<TestPtr> readAllForHistory(const std::vector<std::filesystem::path>& logs,
                                       std::vector<std::string>& failures, unsigned threads) {
    return readAll<TestPtr>(logs, {}, failures, threads, [](TestPtr test) { return test; });
}

std::vector<TestPtr> readAllForHistory(std::span<const std::string> logs,
                                       std::span<const TestLogFile::Origin> origins,
                                       std::vector<std::string>& failures, unsigned threads) {
    return readAll<TestPtr>(logs, origins, failures, threads, [](TestPtr test) { return test; });
}

HistoryRows readRowsForHistory(
    std::span<const std::string> logs, std::span<const TestLogFile::Origin> origins,
    const JudgementCriteria& criteria, std::vector<std::string>& failures, unsigned threads) {
    return readAll<std::unique_ptr<HistoryRow>>(
        logs, origins, failures, threads,
        [&](TestPtr test) { return rowOf(std::move(test), criteria); });
}

// The rows' queue, its criteria kept with it: the reading outlives its caller's arguments.
struct HistoryRowReading::Shared {
    Shared(const JudgementCriteria& given, unsigned threads)
        : criteria(given),
          queue([this](TestPtr test) { return rowOf(std::move(test), criteria); }, threads) {}

    const JudgementCriteria criteria;
    LogQueue<std::unique_ptr<HistoryRow>> queue;
};

HistoryRowReading::HistoryRowReading(const JudgementCriteria& criteria, unsigned threads)
    : _shared(std::make_unique<Shared>(criteria, threads)) {}

HistoryRowReading::~HistoryRowReading() = default;

void HistoryRowReading::add(std::string log, TestLogFile::Origin origin) {
    _shared->queue.add(std::move(log), origin);
}

HistoryRowReading::Read HistoryRowReading::finish() {
    std::deque<LogQueue<std::unique_ptr<HistoryRow>>::Log> logs = _shared->queue.finish();
    Read read;
    read.logs.reserve(logs.size());
    read.origins.reserve(logs.size());
    read.rows.reserve(logs.size());
    read.failures.reserve(logs.size());
    for (auto& log : logs) {
        read.logs.push_back(std::move(log.path));
        read.origins.push_back(log.origin);
        read.rows.push_back(std::move(log.made));
        read.failures.push_back(std::move(log.failure));
    }
    return read;
}

void eachHistoryFromRows(HistoryRows rows,
                         std::vector<std::string> files, const JudgementCriteria& criteria,
                         const std::function<void(AssetHistory&&)>& take) {
    files.resize(rows.size());
    // Grouped and ordered as buildAll groups and build orders whole tests, by one sort of the
    // rows' places: the rows themselves move once, into their history.
    std::vector<std::size_t> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i])
            order.push_back(i);
    }
    // By kind name, then asset name, each compared once.
    const auto groupOrder = [&](std::size_t a, std::size_t b) {
        const AssetKey& x = rows[a]->key;
        const AssetKey& y = rows[b]->key;
        if (x.kind != y.kind)
            return enumName(x.kind) <=> enumName(y.kind);
        return x.name <=> y.name;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const auto group = groupOrder(a, b); group != 0)
            return group < 0;
        const HistoryRow& x = *rows[a];
        const HistoryRow& y = *rows[b];
        return std::tie(x.recordedMs, x.index, files[a]) <
               std::tie(y.recordedMs, y.index, files[b]);
    });
    for (std::size_t from = 0; from < order.size();) {
        std::size_t to = from + 1;
        while (to < order.size() && groupOrder(order[to], order[from]) == 0)
            ++to;
        AssetHistory history =
            emptyHistory(rows[order[from]]->key.kind, rows[order[to - 1]]->name, criteria);
        history.limits.assign(history.figures.size(), std::nullopt);
        history.tests.reserve(to - from);
        for (std::size_t at = from; at < to; ++at) {
            HistoryRow& row = *rows[order[at]];
            for (std::size_t f = 0; f < history.limits.size(); ++f) {
                if (!history.limits[f] && row.limits[f])
                    history.limits[f] = row.limits[f];
            }
            history.tests.push_back(std::move(row.entry));
            history.tests.back().file = std::move(files[order[at]]);
        }
        addChanges(history, criteria);
        take(std::move(history));
        from = to;
    }
}

std::vector<AssetHistory> buildAllFromRows(HistoryRows rows,
                                           std::vector<std::string> files,
                                           const JudgementCriteria& criteria) {
    std::vector<AssetHistory> histories;
    eachHistoryFromRows(std::move(rows), std::move(files), criteria,
                        [&](AssetHistory&& history) { histories.push_back(std::move(history)); });
    return histories;
}

std::vector<std::filesystem::path> localLogsOf(const std::vector<TestPtr>& scanned,
                                               const AssetKey& asset) {
    std::vector<const TestModel*> found;
    std::set<std::tuple<std::string, std::int64_t, qint64>> seen;
    for (const TestPtr& test : scanned) {
        if (!test || !test->isSavedLocal() || test->kind() != asset.kind)
            continue;
        if (AssetKey::of(*test).name != asset.name)
            continue;
        if (!seen.insert(recordingOf(*test)).second)
            continue;
        found.push_back(test.get());
    }
    std::stable_sort(found.begin(), found.end(), [](const TestModel* a, const TestModel* b) {
        return std::make_tuple(recordedMs(*a), a->index, a->pathLocal) <
               std::make_tuple(recordedMs(*b), b->index, b->pathLocal);
    });
    std::vector<std::filesystem::path> paths;
    paths.reserve(found.size());
    for (const TestModel* test : found)
        paths.emplace_back(test->pathLocal);
    return paths;
}

std::vector<std::string> tableHeader(const AssetHistory& history) {
    std::vector<std::string> titles{"Data"};
    for (std::size_t f : history.figuresPresent()) {
        titles.emplace_back(history.figures[f].label);
        titles.emplace_back("Variação");
    }
    titles.emplace_back("Parecer");
    titles.emplace_back("Calibração");
    return titles;
}

std::vector<std::vector<std::string>> tableRows(const AssetHistory& history) {
    const std::vector<std::size_t> present = history.figuresPresent();
    std::vector<std::vector<std::string>> rows;
    rows.reserve(history.tests.size());
    for (const AssetHistoryEntry& entry : history.tests) {
        std::vector<std::string> row{DateTimeExtension::getDateTimeShort(entry.test->createdAt)};
        for (std::size_t f : present) {
            const TrendFigure& figure = history.figures[f];
            std::string value = figure.valueText(entry.values[f]);
            if (figure.name == "ir1min40" && entry.uncorrected)
                value += " *";
            std::string change = figure.changeText(entry.changes[f]);
            if (entry.hasAlert(figure.name))
                change += " (alerta)";
            row.push_back(std::move(value));
            row.push_back(std::move(change));
        }
        row.emplace_back(enumDisplay(entry.judgement.verdict));
        row.emplace_back(!entry.calibrationValid   ? "--"
                         : *entry.calibrationValid ? "Válida"
                                                   : "Vencida");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string tableNote(const AssetHistory& history) {
    std::vector<std::string> notes;
    if (std::any_of(history.tests.begin(), history.tests.end(),
                    [](const AssetHistoryEntry& entry) { return entry.uncorrected; })) {
        notes.emplace_back(
            "* Sem correção de temperatura: o ensaio não registrou a temperatura do material.");
    }
    if (history.alertCount() > 0) {
        // The rule behind each mark, with the limits in force: a mark alone says nothing of
        // how far a figure may move.
        const TrendCriteria& trend = history.trend;
        std::vector<std::string> rules;
        bool deviations = false;
        for (const std::size_t f : history.figuresPresent()) {
            const TrendFigure& figure = history.figures[f];
            if (figure.name == "ir1min40") {
                rules.push_back(std::string(figure.title) + " abaixo de " +
                                NumberExtension::formatFixed(trend.insulationDropRatio * 100.0, 0) +
                                "\u202F% do valor do ensaio anterior");
            } else if (figure.name == "pi") {
                const std::optional<TrendLimit>& limit = history.limits[f];
                rules.push_back(std::string(figure.title) + " abaixo do seu limite" +
                                (limit ? " (" + figure.valueText(limit->value) + ")" : "") +
                                " depois de estar acima dele");
            } else if (figure.name == "resistance") {
                rules.push_back(std::string(figure.title) + " mais de " +
                                NumberExtension::formatFixed(trend.resistanceRisePercent, 0) +
                                "\u202F% acima do valor do ensaio anterior");
            } else if (figure.change == TrendFigure::Change::points && !deviations) {
                deviations = true;
                rules.push_back("Desvio da relação de uma fase com variação de mais de " +
                                NumberExtension::formatFixed(trend.deviationShiftPoints, 2) +
                                "\u202Fp.p. sobre o ensaio anterior");
            }
        }
        std::string line = "(alerta) ";
        for (std::size_t r = 0; r < rules.size(); ++r)
            line += (r == 0 ? "" : "; ") + rules[r];
        notes.push_back(line + ".");
    }
    std::string joined;
    for (const std::string& note : notes)
        joined += (joined.empty() ? "" : "\n") + note;
    return joined;
}

AssetHistory load(const std::vector<std::filesystem::path>& logs,
                  const JudgementCriteria& criteria) {
    return load(logs, {}, criteria);
}

AssetHistory load(const std::vector<std::filesystem::path>& logs, const TestList& loaded,
                  const JudgementCriteria& criteria) {
    std::vector<TestPtr> tests;
    std::vector<std::string> files;
    for (const std::filesystem::path& log : logs) {
        try {
            tests.push_back(readForHistory(log));
            files.push_back(log.string());
        } catch (...) {
            qCWarning(lcAssetHistory).noquote() << "Leaving a log out of its asset's history:"
                                                << QString::fromStdString(log.string());
            KovuException::handleCurrent();
        }
    }
    std::set<std::tuple<std::string, std::int64_t, qint64>> read;
    for (const TestPtr& test : tests)
        read.insert(recordingOf(*test));
    for (const TestPtr& test : loaded) {
        if (!test || !read.insert(recordingOf(*test)).second)
            continue;
        tests.push_back(test);
        files.push_back(!test->pathLocal.empty() ? test->pathLocal : test->pathDevice);
    }
    return build(std::move(tests), std::move(files), criteria);
}

}  // namespace AssetHistories

}  // namespace zelmor
