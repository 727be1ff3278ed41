/*
 * Turns the command line into a call of one command's run function, and holds the help and usage
 * texts. main pins the time zone file before anything runs, takes the status from runCommandLine,
 * and flushes the output last so that a failed write can still change the status. The texts all
 * come from the kCommands table, while the dispatch is a separate chain of comparisons: a new
 * command needs an entry in the first and a branch in the second. Help and version requests after
 * a known command are answered before the dispatch, so the command's own code never sees them.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_common.h"
#include "domain/helpers/local_time_zone.h"
#include "zelmor_identity.h"

namespace zelmor::cli {

// The monitor library's answers, as the USB link reads them (usb_command.cpp).
int runUsb(const std::vector<std::string>& args);

std::string dumpLine(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// What `zelmor-cli COMMAND --help` prints: the command's usage lines, what it does, its options
// and its exit status. The usage lines are also the summary of every command.
struct CommandHelp {
    // Must be the same word that runCommandLine compares against, and the one each usage form
    // starts with, since nothing derives one from the other.
    const char* name;
    const char* usage;  // one line per form, without the program's name
    // This text and the two below are printed exactly as they stand, so each must end with its own
    // line break. The usage text needs none at its end, because the printing loops add one after
    // every form.
    const char* description;
    const char* options;  // "" when the command has none
    const char* exitStatus;
};

// Shared by the commands that report an unreadable file in that file's own output line.
constexpr const char* kReadExitStatus =
    "  0  if every file was read,\n"
    "  1  if a file could not be read (the reason is in its line),\n"
    "  2  on a usage error.\n";

// The order here is the order in which the general help and the usage message list the commands.
// Line breaks and column alignment inside the texts are set by hand, and a command with several
// forms separates them with a line break in its usage, as box and packet do.
constexpr CommandHelp kCommands[] = {
    {"inspect", "inspect [--head-only] FILE...",
     "Prints one JSON line per test log, in order: {\"file\": FILE, \"test\": RECORD} with the\n"
     "test record as the program holds it, or {\"file\": FILE, \"error\": REASON}.\n",
     "      --head-only  read only the two headers, as when a folder is scanned;\n"
     "                   without it the whole log is loaded, as when a test is opened\n",
     kReadExitStatus},
    {"show", "show [--locale pt_BR|en_US|es_ES] [--json] FILE...",
     "Shows each test as its result screen does: the information card, the final results\n"
     "and the sample table, formatted in the locale.\n",
     "      --locale LOCALE  pt_BR (the default), en_US or es_ES\n"
     "      --json           one JSON line per file instead of aligned text\n",
     kReadExitStatus},
    {"export-xlsx", "export-xlsx --out DIR FILE...",
     "Loads the logs whole and writes them, all of one instrument kind, as one workbook in\n"
     "DIR, named export_ddMMyyHHmmss.xlsx; prints its path.\n",
     "      --out DIR  the folder that takes the workbook\n",
     "  0  if the workbook was written,\n"
     "  1  if a log cannot be read, the kinds differ or DIR cannot take the workbook,\n"
     "  2  on a usage error.\n"},
    {"box", "box dump FILE\nbox put FILE KEY TEXT",
     "dump prints what a box file holds as one JSON object, without opening the box (no lock,\n"
     "nothing written). put opens the box NAME.box as the program does and puts TEXT under\n"
     "the text key KEY. A \"--\" before the operands lets them start with \"-\".\n",
     "",
     "  0  on success,\n  1  on a failure (the reason is on standard error),\n"
     "  2  on a usage error.\n"},
    {"packet", "packet frame HEX\npacket decode --type KIND HEX",
     "frame prints the USB packet of a payload in hexadecimal; decode reads one status packet\n"
     "into a fresh device record of the kind and prints its JSON.\n",
     "      --type KIND  milliohmmeter, microohmmeter, ttr, megohmmeter or groundMeter\n",
     "  0  on success,\n  1  if the payload or packet is refused,\n  2  on a usage error.\n"},
    {"usb", "usb list [--library PATH]",
     "Loads the USB monitor library as the program does, asks it once and prints its endpoint\n"
     "list and its pending events on two lines.\n",
     "      --library PATH  the monitor library to load instead of the program's\n",
     "  0  on success,\n  1  if the library cannot be loaded or its texts cannot be read,\n"
     "  2  on a usage error.\n"},
    {"chart", "chart --series voltage|resistance|current|merged --out FILE.png FILE...",
     "Draws the chart picture a report embeds and writes it as PNG: one series of one\n"
     "megohmmeter or microohmmeter log, or (merged) the final resistances of several\n"
     "megohmmeter logs.\n",
     "      --series SERIES  voltage, resistance, current or merged\n"
     "      --out FILE.png   the picture to write\n",
     "  0  if the picture was written,\n"
     "  1  if a log cannot be read or drawn, or the file cannot be written,\n"
     "  2  on a usage error.\n"},
    {"report", "report --out DIR [--report FILE.json] [--criteria FILE.json] FILE...",
     "Composes the PDF report of logs of one instrument kind with the program's own content\n"
     "and prints the path of the PDF, DIR/NAME-ddMMyyHHmmss.pdf.\n",
     "      --out DIR            the folder that takes the PDF\n"
     "      --report FILE.json   the report's own fields (name, companies, operator, ...)\n"
     "      --criteria FILE.json the limits of its \"Parecer técnico\", as for judge\n",
     "  0  if the PDF was written,\n"
     "  1  if a log or the report file cannot be read, or DIR cannot take the PDF,\n"
     "  2  on a usage error.\n"},
    {"import", "import [--documents DIR] [--json] PATH...",
     "Brings test logs (files, or folders searched for *.LOG files, such as a mounted\n"
     "instrument drive) into the program's tests folder by the program's own download rules:\n"
     "the instrument's folder from the serial number in the log, the number's file name or,\n"
     "when another file has it, the number and the recording time (6-20261215-215219.LOG);\n"
     "nothing stored is replaced. One line per log: imported FILE -> PATH, present FILE ->\n"
     "PATH (a copy of the same recording is there already; nothing written) or refused\n"
     "FILE: REASON.\n",
     "      --documents DIR  the documents folder whose Zelmor/Tests takes the logs (default:\n"
     "                       $ZELMOR_DOCUMENTS_DIR, else the user's documents folder)\n"
     "      --json           one JSON object a line: {\"file\", \"status\": \"imported\"|\n"
     "                       \"present\"|\"refused\", \"path\", \"reason\"}\n",
     "  0  if every log was imported or present,\n"
     "  1  if any was refused (the reason is in its line),\n"
     "  2  on a usage error.\n"},
    {"judge", "judge [--criteria FILE.json] [--json] FILE...",
     "Judges the logs together against the field's rules (IEEE 43, NETA, IEC 60076-1 and\n"
     "IEEE C57.12.00, NEC 250.53, the instrument's calibration) and prints each test's verdict\n"
     "and every check with its value, limit, verdict and the rule it comes from. Pole imbalance\n"
     "compares the microohmmeter logs given together.\n",
     "      --criteria FILE.json  the limits to judge by instead of the defaults:\n"
     "                            {\"insulation\": {\"standard\", \"insulationClass\",\n"
     "                            \"winding\", \"ratedVoltageKv\"}, \"turnsRatio\":\n"
     "                            {\"tolerancePercent\"}, \"lowResistance\": {\"maxOhms\",\n"
     "                            \"poleImbalancePercent\"}, \"ground\": {\"maxOhms\"}}\n"
     "      --json                one JSON array, an object per log in argument order\n",
     "  0  if every log was judged, whatever the verdicts,\n"
     "  1  if a log or the criteria file cannot be read (a wrong key is named by its path),\n"
     "  2  on a usage error.\n"},
    {"history", "history [--json] [--criteria FILE.json] PATH...",
     "Groups the logs by asset (the instrument kind and the test name, trimmed and compared\n"
     "without case) and prints each asset's tests in date order: the figures its trend is\n"
     "followed by, each one's change from the previous test, the alerts, the verdict and\n"
     "whether the instrument's calibration was in force. PATH is a log or a folder searched\n"
     "recursively for .LOG files; a damaged log found in a folder is named and left out.\n",
     "      --criteria FILE.json  the limits and alert rules instead of the defaults: the\n"
     "                            criteria of judge, and \"trend\": {\"insulationDropRatio\",\n"
     "                            \"resistanceRisePercent\", \"deviationShiftPoints\"}\n"
     "      --json                one JSON array, an object per asset sorted by kind and name\n",
     "  0  if the history was printed,\n"
     "  1  if a path or the criteria file cannot be read,\n"
     "  2  on a usage error.\n"},
};

// The match is exact and case-sensitive, and null means an unknown name. The pointer leads into
// the static table, so it stays valid for the whole run.
const CommandHelp* findCommand(const std::string& name) {
    for (const CommandHelp& command : kCommands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

// The forms of a command, one per line of its usage.
std::vector<std::string_view> usageLines(std::string_view usage) {
    // The views point into the text passed in and copy nothing, so that text must outlive the
    // result. Here it is always a string literal from the table.
    std::vector<std::string_view> lines;
    while (!usage.empty()) {
        // find() gives npos on the last form, and the clamp turns that into the end of the text.
        // For "box dump FILE\nbox put FILE KEY TEXT" the first pass finds 13 and drops 14
        // characters; the second finds no break and takes the remaining 21 as one form.
        const std::size_t end = std::min(usage.find('\n'), usage.size());
        lines.push_back(usage.substr(0, end));
        // Skips the line break as well. The last form has none, and removing one character more
        // than the view holds would be undefined behaviour; clamped, the view becomes empty and
        // the loop ends.
        usage.remove_prefix(std::min(end + 1, usage.size()));
    }
    return lines;
}

// GNU's form: the first line after "Usage:", every other form after "  or:".
void printUsageLines(const CommandHelp& command, bool first) {
    for (const std::string_view line : usageLines(command.usage)) {
        // Both prefixes are seven characters wide, so the forms of one command line up under each
        // other.
        std::cout << (first ? "Usage: " : "  or:  ") << "zelmor-cli " << line << '\n';
        first = false;
    }
}

// Follows each command's own options and also stands alone in the general help, so its columns
// have to fit both places.
constexpr const char* kCommonOptions =
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n";

// Help that was asked for goes to standard output and can be piped; printUsage writes to standard
// error instead, because it goes with a mistake.
void printHelp() {
    std::cout << "Usage: zelmor-cli COMMAND [OPTION]... [FILE]...\n"
                 "Reads, shows and exports the test logs of Zelmor instruments with the desktop\n"
                 "program's own code, imports them into its tests folder, and looks at its local\n"
                 "data and USB link.\n"
                 "\n"
                 "Commands:\n";
    for (const CommandHelp& command : kCommands) {
        for (const std::string_view line : usageLines(command.usage)) {
            std::cout << "  " << line << '\n';
        }
    }
    std::cout << "\nOptions:\n"
              << kCommonOptions
              << "\n'zelmor-cli COMMAND --help' describes one command.\n"
                 "\n"
                 "Exit status:\n"
                 "  0  if OK,\n"
                 "  1  if a file, the box or the USB monitor library could not be used,\n"
                 "  2  on a usage error.\n";
}

void printCommandHelp(const CommandHelp& command) {
    printUsageLines(command, true);
    // The common options come right after the command's own, so the heading has something under it
    // even for a command whose options text is "".
    std::cout << command.description << "\nOptions:\n"
              << command.options << kCommonOptions << "\nExit status:\n"
              << command.exitStatus;
}

// Whether one of `words` is among the options; after "--" every word is an operand, so a box can
// hold the text "--help" and a file may be named "--version".
bool asksFor(const std::vector<std::string>& args, std::initializer_list<std::string_view> words) {
    // Without a "--" this is args.end(), and the whole list is searched. In "box put -- notes KEY
    // --help" the search stops before the operands, so "--help" is left for the box command to
    // store as its text.
    const auto options = std::find(args.begin(), args.end(), "--");
    // Capturing words by value copies only the list's handle, not its elements. The elements live
    // until the caller's full expression ends, which is long enough for this search.
    return std::any_of(args.begin(), options, [words](const std::string& arg) {
        return std::find(words.begin(), words.end(), arg) != words.end();
    });
}

// The version is joined to the text by literal concatenation, so ZELMOR_VERSION has to expand to a
// string literal.
void printVersion() { std::cout << "zelmor-cli " ZELMOR_VERSION "\n"; }

}  // namespace

// Lists the forms of every command, not just the one that was misused. Callers with a more exact
// reason print it first and return kExitUsage themselves.
void printUsage() {
    std::cerr << "usage:\n";
    for (const CommandHelp& command : kCommands) {
        for (const std::string_view line : usageLines(command.usage)) {
            std::cerr << "  zelmor-cli " << line << '\n';
        }
    }
    std::cerr << "Try 'zelmor-cli --help' for more information.\n";
}

}  // namespace zelmor::cli

namespace {

int runCommandLine(int argc, char** argv) {
    using namespace zelmor::cli;
    // argv[0] is the program's own name and is skipped.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Running with no words at all is a usage error, while "help" alone is a request and succeeds.
    if (args.empty()) {
        printUsage();
        return kExitUsage;
    }
    // Copied, not referenced, because the next line erases the element. The run functions then get
    // only what follows the command: "judge --json a.LOG" leaves "--json" and "a.LOG".
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h") {
        printHelp();
        return kExitOk;
    }
    if (command == "--version") {
        printVersion();
        return kExitOk;
    }
    if (command == "help") {
        if (args.empty()) {
            printHelp();
            return kExitOk;
        }
        // Only the first word after "help" is looked at. "help judge" prints the same text as
        // "judge --help".
        const CommandHelp* help = findCommand(args.front());
        if (help == nullptr) {
            std::cerr << "zelmor-cli: unknown command '" << args.front() << "'\n";
            printUsage();
            return kExitUsage;
        }
        printCommandHelp(*help);
        return kExitOk;
    }
    // "--help" or "--version" anywhere after a command answers as the program does and runs
    // nothing, as every command's help promises; "--help" wins when both are given.
    if (const CommandHelp* help = findCommand(command); help != nullptr) {
        // An unknown command never gets here: "foo --help" falls through to the unknown-command
        // message at the end and returns kExitUsage.
        if (asksFor(args, {"--help", "-h"})) {
            printCommandHelp(*help);
            return kExitOk;
        }
        if (asksFor(args, {"--version"})) {
            printVersion();
            return kExitOk;
        }
    }
    // The arguments are passed on unparsed, since each command accepts different options. A table
    // entry without a branch below would appear in the help yet end as an unknown command.
    if (command == "inspect") {
        return runInspect(args);
    }
    if (command == "show") {
        return runShow(args);
    }
    if (command == "export-xlsx") {
        return runExportXlsx(args);
    }
    if (command == "box") {
        return runBox(args);
    }
    if (command == "packet") {
        return runPacket(args);
    }
    if (command == "chart") {
        return runChart(args);
    }
    if (command == "report") {
        return runReport(args);
    }
    if (command == "usb") {
        return runUsb(args);
    }
    if (command == "import") {
        return runImport(args);
    }
    if (command == "judge") {
        return runJudge(args);
    }
    if (command == "history") {
        return runHistory(args);
    }
    std::cerr << "zelmor-cli: unknown command '" << command << "'\n";
    printUsage();
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zelmor::cli;
    zelmor::LocalTimeZone::pinZoneFile();
    const int status = runCommandLine(argc, argv);
    // An answer that could not be written (a full disk behind a redirection) is a failure,
    // whatever the command made of it: a script must not take a cut answer for a whole one.
    errno = 0;
    // The order matters: flushing cout hands its characters on to the C stream, and the fflush
    // below pushes that stream's buffer to the system. The other way round, the last characters
    // could fail after the check.
    std::cout.flush();
    // The stream keeps its error state, so this also catches a write that failed earlier, while
    // the command was running. In that case errno may still be 0 here, and the message then goes
    // without a reason.
    if (!std::cout || std::fflush(stdout) != 0) {
        std::cerr << "zelmor-cli: the output could not be written"
                  << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string())
                  << '\n';
        // Only success is turned into failure. A command that already ended with kExitUsage or
        // kExitFailed keeps that status.
        return status == kExitOk ? kExitFailed : status;
    }
    return status;
}
