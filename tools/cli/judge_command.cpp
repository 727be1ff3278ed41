/*
 * Judges test logs against a set of limits and prints the outcome as aligned text or as one JSON
 * array. A run parses the arguments, reads the criteria file if one is named, loads the logs,
 * judges them in one call and then renders. Parsing and criteria reading hand back an exit status
 * on failure, which the run returns unchanged. File names, tests and judgements are matched by
 * index alone, so the three lists must keep the same order and length.
 */
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli_common.h"
#include "core/judgement/test_judgement.h"
#include "domain/format/formatting_locale.h"

namespace zelmor::cli {

namespace {

// Terminal columns of a UTF-8 text, counting code points (our texts hold no wide characters).
std::size_t columnsOf(const std::string& text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and give 0x80 under the mask, so only the
    // first byte of a character counts. "é" is C3 A9: C3 gives C0 and counts, A9 gives 80 and does
    // not, so it takes one column.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padTo(const std::string& text, std::size_t width) {
    const std::size_t shown = columnsOf(text);
    // The comparison also guards the subtraction: both sizes are unsigned, and a text wider than
    // the column would wrap to a huge blank count. Such a text is returned whole.
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// One block per log: its name and verdict, then one aligned line per check.
void printJudgement(std::ostream& out, const std::string& file, const TestModel& test,
                    const TestJudgement& judgement) {
    out << "== " << file << " ==\n";
    out << test.name << ": " << enumDisplay(judgement.verdict) << '\n';
    // The headings are the first row, so they take part in the widths, and lines.front() exists
    // even when a test has no checks.
    std::vector<std::vector<std::string>> lines{{"Regra", "Valor", "Limite", "Parecer", "Base"}};
    for (const CheckResult& check : judgement.checks) {
        lines.push_back({check.rule, check.valueText(), check.limitText(),
                         std::string(enumDisplay(check.verdict)), check.basis});
    }
    // Sized from the heading row: a check row with more cells than the headings would write past
    // the end.
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], columnsOf(line[i]));
    }
    for (const auto& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The last column is not padded, so lines carry no trailing blanks.
            out << "  " << (i + 1 == line.size() ? line[i] : padTo(line[i], widths[i]));
        }
        out << '\n';
    }
}

Json judgementJson(const std::string& file, const TestModel& test, const TestJudgement& judgement) {
    Json checks = Json::array();
    for (const CheckResult& check : judgement.checks)
        checks.push_back(check.toJson());
    Json json = Json::object();
    json["file"] = file;
    json["name"] = test.name;
    json["kind"] = enumName(test.kind());
    json["verdict"] = enumName(judgement.verdict);
    json["checks"] = std::move(checks);
    return json;
}

}  // namespace

// An empty result means the reason is already on standard error, so callers only return their
// status. The command name goes into the prefix because report reads its criteria here too.
std::optional<JudgementCriteria> readCriteriaFile(const std::string& file,
                                                  std::string_view command) {
    const std::string prefix = "zelmor-cli " + std::string(command) + ": " + file + ": ";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << prefix << "cannot be read\n";
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json json;
    try {
        json = Json::parse(text);
    } catch (const std::exception& error) {
        std::cerr << prefix << "not JSON: " << error.what() << '\n';
        return std::nullopt;
    }
    // The text is valid JSON by now, so what fromJson throws is printed without the "not JSON"
    // label.
    try {
        return JudgementCriteria::fromJson(json);
    } catch (const std::exception& error) {
        std::cerr << prefix << error.what() << '\n';
        return std::nullopt;
    }
}

std::variant<JudgingCommandLine, int> parseJudgingCommandLine(const std::vector<std::string>& args,
                                                              const std::string& command) {
    std::optional<CommandLine> parsed =
        parseCommandLine(args, command, {"--json"}, {"--criteria"});
    if (!parsed)
        return kExitUsage;
    // An explicitly empty --criteria is a usage error; without the contains() test it would look
    // the same as an absent option.
    if (parsed->files.empty() ||
        (parsed->options.contains("--criteria") && parsed->option("--criteria").empty())) {
        printUsage();
        return kExitUsage;
    }
    // This moves out of parsed, so everything below reads judging.line instead.
    JudgingCommandLine judging{std::move(*parsed), JudgementCriteria()};
    if (judging.line.options.contains("--criteria")) {
        const auto read = readCriteriaFile(judging.line.option("--criteria"), command);
        if (!read)
            return kExitFailed;
        judging.criteria = *read;
    }
    return judging;
}

// Judges the logs together against the criteria (the defaults, or those of --criteria) and
// prints every check with the rule it comes from.
int runJudge(const std::vector<std::string>& args) {
    auto judging = parseJudgingCommandLine(args, "judge");
    if (const int* status = std::get_if<int>(&judging))
        return *status;
    // Both this pointer and the reference below point into judging, which must stay alive and
    // unchanged until the output is done.
    const CommandLine* const parsed = &std::get<JudgingCommandLine>(judging).line;
    const JudgementCriteria& criteria = std::get<JudgingCommandLine>(judging).criteria;
    const std::optional<std::vector<TestPtr>> tests = loadLogs(parsed->files, "judge");
    if (!tests)
        return kExitFailed;

    // The bases are the program's own Portuguese texts, with their numbers written alike.
    FormattingLocale::setCurrent("pt_BR");
    const std::vector<TestJudgement> judgements = Judgement::judgeTests(*tests, criteria);
    if (parsed->has("--json")) {
        Json all = Json::array();
        for (std::size_t i = 0; i < tests->size(); ++i) {
            all.push_back(judgementJson(parsed->files[i], *(*tests)[i], judgements[i]));
        }
        std::cout << dumpLine(all) << '\n';
        return kExitOk;
    }
    // Text is gathered in memory and written once, so an exception while rendering one test leaves
    // no partial listing on standard output.
    std::ostringstream text;
    for (std::size_t i = 0; i < tests->size(); ++i) {
        if (i > 0)
            text << '\n';
        printJudgement(text, parsed->files[i], *(*tests)[i], judgements[i]);
    }
    std::cout << text.str();
    return kExitOk;
}

}  // namespace zelmor::cli
