// zelmor-sim: an instrument on a pseudo-terminal. It announces itself in the scripted monitor's
// endpoint file, keeps test logs on a folder that stands for its drive, sends its status while
// the program has the port open and obeys the configuration, delete-test and set-clock commands.
// One line per event goes to stdout so that scripts and tests can follow it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/helpers/byte_conversion.h"
#include "domain/enums/device_model_version_enum.h"
#include "kovu_comm_usb/usb_frame_assembler.h"
#include "simulated_logs.h"
#include "support/status_packet_builder.h"
#include "usb_monitor/scripted_monitor_file.h"
#include "zelmor_identity.h"

namespace {

namespace fs = std::filesystem;
using namespace zelmor;
using Clock = std::chrono::steady_clock;

// The vendor identifier the simulator reports. The program recognises instruments by product
// identifier only; 1209 is the vendor id that pid.codes shares among open-hardware projects, so
// it names no instrument maker of its own.
constexpr const char* kSimulatorVendorId = "1209";
// Goes both to the log writer and into the status packets, so the drive and the port report the
// same firmware.
constexpr std::uint8_t kFirmware[3] = {2, 1, 0};
// Instruments report their memory use in percent; the simulated one holds 400 tests.
constexpr double kTestCapacity = 400.0;

// What the command line asked for. An empty optional means that the option was not given, which
// differs from zero: `tests` empty keeps the whole story, while 0 keeps none. The model, serial
// and drive have no usable default, and parse refuses to return without them.
struct Options {
    DeviceModelVersionEnum model{};
    std::string serial;
    fs::path drive;
    std::optional<int> tests;
    std::uint64_t seed = 1;
    // Seconds of the instrument's local clock counted as if it were UTC, the same scale as
    // wallClockSeconds.
    std::optional<std::int64_t> startTime;
    int calibrationDays = 180;
    fs::path monitorFile;
    std::optional<double> unplugAfter;
    double statusEvery = 3.0;
    // Seconds between the port's opening and the first status; none: at once.
    std::optional<double> firstStatusAfter;
    bool refuseDeletes = false;
    // Only the starting value: the simulator copies it, and a configuration command changes the
    // copy.
    std::uint8_t language = 0;
};

// A piped stdout is buffered in blocks, so without the flush a script waiting for an event would
// see it late or only at exit.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// For failures while running, with exit status 1; mistakes on the command line go through usage,
// which exits with 2.
[[noreturn]] void fail(const std::string& reason) {
    std::fprintf(stderr, "zelmor-sim: %s\n", reason.c_str());
    std::exit(1);
}

constexpr const char* kUsage =
    "Usage: zelmor-sim --model MODEL --serial SERIAL --drive DIR [OPTION]...\n";

// Does not return, and parse relies on that: it dereferences values right after the check that
// calls this.
void usage(const std::string& reason) {
    std::fprintf(stderr, "zelmor-sim: %s\n%sTry 'zelmor-sim --help' for more information.\n",
                 reason.c_str(), kUsage);
    std::exit(2);
}

void printHelp() {
    std::fputs(kUsage, stdout);
    std::fputs(
        "Plays one Zelmor instrument on a pseudo-terminal: writes its test logs into DIR, its\n"
        "drive, announces its endpoint in the scripted USB monitor's file, sends its status\n"
        "while the port is open and obeys the program's commands. One line per event goes to\n"
        "standard output. SIGINT, SIGTERM or --unplug-after unplug it.\n"
        "\n"
        "The drive tells a story of its kind: named assets (MOTOR 12, DJ-52 A, TR-02 ...)\n"
        "tested again in each of the four years before the start's year, a few of them\n"
        "failing, and the tests recorded today, which end a quarter of an hour before the\n"
        "start. The same seed gives the same years of history in every run of one calendar\n"
        "year, byte for byte; today's tests take their times from the start, so every run\n"
        "records them anew under the same test numbers, as an instrument does after its\n"
        "memory is cleared. With --start-time the whole drive is the same in every run.\n"
        "Each log carries the calibration certificate in force when it was recorded; today's\n"
        "tests and the status carry the instrument's certificate of now.\n"
        "\n"
        "Options:\n"
        "      --model MODEL            MARLO1 MARLO10 MARLO100 MARLO200 TALON5 TALON10\n"
        "                               TALON15 QUILL VENTO8000\n"
        "      --serial SERIAL          the serial number, at most 12 characters\n"
        "      --drive DIR              the folder that stands for the instrument's drive\n"
        "      --tests N                keep only the N newest tests of the story, 0 to 10000;\n"
        "                               more than the story holds adds routine tests over its\n"
        "                               years (default: the whole story)\n"
        "      --seed N                 the story's seed, 0 to 2^64-1 (default 1)\n"
        "      --start-time TIME        the run's start on the instrument's clock,\n"
        "                               'YYYY-MM-DD HH:MM[:SS]' (default: now)\n"
        "      --calibration-days N     days until the calibration certificate expires;\n"
        "                               negative: expired that many days ago (default 180)\n"
        "      --monitor-file FILE      the scripted monitor's endpoint file\n"
        "                               (default $ZELMOR_USB_MONITOR_SCRIPT)\n"
        "      --unplug-after SECONDS   unplug after this long\n"
        "      --status-every SECONDS   seconds between status packets (default 3)\n"
        "      --first-status-after SECONDS\n"
        "                               wait this long after the port opens before the first\n"
        "                               status (default: at once)\n"
        "      --language CODE          the menu language byte it reports, 0 to 255 (default 0)\n"
        "      --refuse-deletes         ignore delete-test commands (a test it cannot erase)\n"
        "  -h, --help                   display this help and exit\n"
        "      --version                output version information and exit\n"
        "\n"
        "Exit status:\n"
        "  0  once unplugged,\n"
        "  1  if the pseudo-terminal, the drive or the endpoint file cannot be used,\n"
        "  2  on a usage error.\n",
        stdout);
}

// Adds the zone's offset to UTC so that the result, formatted as UTC, shows local time. At 12:00
// UTC in a zone of -10800 seconds it gives the count for 09:00.
std::int64_t wallClockSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

// 'YYYY-MM-DD HH:MM[:SS]' as the instrument's clock reads it.
std::optional<std::int64_t> wallClockFromText(const std::string& text) {
    // Starts at zero, so a text without seconds means second 0.
    std::tm fields{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M", &fields);
    // strptime returns where it stopped. A colon there announces the optional seconds; after that,
    // anything left over makes the text invalid.
    if (end != nullptr && *end == ':')
        end = strptime(end, ":%S", &fields);
    if (end == nullptr || *end != '\0')
        return std::nullopt;
    // timegm applies no time zone, so '1970-01-02 00:00:30' gives 86430 on any machine. mktime
    // would shift it by the local offset.
    return static_cast<std::int64_t>(timegm(&fields));
}

// Both the given name and row.name are put in capitals before they are compared, so "marlo10" and
// "MARLO10" are the same; row.display is compared as it stands.
std::optional<DeviceModelVersionEnum> modelByName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    for (const auto& row : EnumTable<DeviceModelVersionEnum>::rows) {
        std::string value(row.name);
        std::transform(value.begin(), value.end(), value.begin(), ::toupper);
        if (row.display == name || value == name) {
            return row.value;
        }
    }
    return std::nullopt;
}

// The whole text must be a number, so "3s" is refused. Writing !(value > 0) also catches NaN, for
// which each comparison is false, and isfinite catches "inf" and overflow such as "1e999". Zero is
// refused, so options that allow it test for "0" first.
double positiveNumber(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value > 0) || !std::isfinite(value)) {
        usage(flag + " needs a positive number, not '" + text + "'");
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    bool haveModel = false;
    // Read before the arguments, so --monitor-file overrides the environment.
    if (const char* script = std::getenv("ZELMOR_USB_MONITOR_SCRIPT")) {
        options.monitorFile = script;
    }
    // Arguments are handled from left to right: a repeated option keeps its last value, and --help
    // or --version ends the program as soon as it is reached.
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            printHelp();
            std::exit(0);
        }
        if (flag == "--version") {
            std::puts("zelmor-sim " ZELMOR_VERSION);
            std::exit(0);
        }
        if (flag == "--refuse-deletes") {
            options.refuseDeletes = true;
            continue;
        }
        // Only an option of ours can lack its value: any other word is named as unknown.
        static const std::set<std::string> kValueOptions = {
            "--model",        "--serial",       "--drive",        "--tests",
            "--seed",         "--start-time",   "--calibration-days", "--monitor-file",
            "--unplug-after", "--status-every", "--first-status-after", "--language"};
        if (!kValueOptions.contains(flag)) {
            usage("unknown option " + flag);
        }
        if (i + 1 >= argc) {
            usage(flag + " needs a value");
        }
        // Moves past the value whatever it looks like, which is what lets --calibration-days take
        // -5.
        const std::string value = argv[++i];
        if (flag == "--model") {
            const auto model = modelByName(value);
            if (!model) {
                usage("unknown model '" + value + "'");
            }
            options.model = *model;
            haveModel = true;
        } else if (flag == "--serial") {
            options.serial = value;
        } else if (flag == "--drive") {
            options.drive = value;
        } else if (flag == "--tests") {
            // The value is read as a floating-point number, so 1e3 means 1000, and the check below
            // turns away fractions such as 2.5 before the cast.
            const double tests = value == "0" ? 0 : positiveNumber(flag, value);
            if (tests != std::floor(tests) || tests > 10000) {
                usage("--tests needs a whole number from 0 to 10000");
            }
            options.tests = static_cast<int>(tests);
        } else if (flag == "--seed") {
            char* end = nullptr;
            // strtoull reports overflow only by setting errno and does not clear an older value,
            // so it must be zero beforehand.
            errno = 0;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps, making -1 into 18446744073709551615, so the
            // sign is checked separately.
            if (value.empty() || value[0] == '-' || *end != '\0' || errno == ERANGE) {
                usage("--seed needs a whole number from 0 to 18446744073709551615");
            }
            options.seed = seed;
        } else if (flag == "--start-time") {
            options.startTime = wallClockFromText(value);
            if (!options.startTime) {
                usage("--start-time needs 'YYYY-MM-DD HH:MM[:SS]', not '" + value + "'");
            }
        } else if (flag == "--calibration-days") {
            char* end = nullptr;
            const long days = std::strtol(value.c_str(), &end, 10);
            // No errno check is needed: on overflow strtol returns the largest or smallest long,
            // and both lie outside the range.
            if (value.empty() || *end != '\0' || days < -3650 || days > 3650) {
                usage("--calibration-days needs a whole number from -3650 to 3650");
            }
            options.calibrationDays = static_cast<int>(days);
        } else if (flag == "--monitor-file") {
            options.monitorFile = value;
        } else if (flag == "--unplug-after") {
            options.unplugAfter = positiveNumber(flag, value);
        } else if (flag == "--status-every") {
            options.statusEvery = positiveNumber(flag, value);
        } else if (flag == "--first-status-after") {
            options.firstStatusAfter = positiveNumber(flag, value);
        } else if (flag == "--language") {
            const double code = value == "0" ? 0 : positiveNumber(flag, value);
            if (code != std::floor(code) || code > 255) {
                usage("--language needs a whole number from 0 to 255");
            }
            options.language = static_cast<std::uint8_t>(code);
        } else {
            // Reached only by a name that is in kValueOptions but has no branch above, so a new
            // option needs both.
            usage("unknown option " + flag);
        }
    }
    // Checked after the loop because the options may come in any order.
    if (!haveModel || options.serial.empty() || options.drive.empty()) {
        usage("--model, --serial and --drive are required");
    }
    if (options.serial.size() > 12) {
        usage("a serial number has at most 12 characters");
    }
    return options;
}

std::string wallClockText(std::int64_t ms) {
    // Division rounds toward zero, so a negative time with a remainder needs one second less. For
    // -1500 the quotient is -1 and the result -2, shown as 1969-12-31 23:59:58.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// Plays the instrument in one thread. run prepares the drive, the terminal and the announcement,
// then stays in loop, which waits on three descriptors at once: bytes from the program, opens and
// closes of the port, and signals. Commands change the members that the next status packet
// reports. The endpoint is marked disconnected when loop returns.
class Simulator {
public:
    // _language reads the member and not the argument, which has been moved from. This works
    // because _options is declared before _language, and members are initialised in that order.
    explicit Simulator(Options options)
        : _options(std::move(options)), _language(_options.language) {}

    // The order matters to whoever watches the monitor file: the logs are written and the port
    // exists before the endpoint is announced. The "ready" line comes last, so a script that waits
    // for it finds all three in place.
    int run() {
        const std::int64_t start = _options.startTime.value_or(wallClockSeconds());
        // One certificate serves the drive and the status packets, so both tell the same expiry.
        _certificate = currentCertificate(_options.serial, start, _options.calibrationDays);
        SimulatedDrive drive;
        drive.model = _options.model;
        drive.serialNumber = _options.serial;
        drive.firmware = {kFirmware[0], kFirmware[1], kFirmware[2]};
        drive.seed = _options.seed;
        drive.start = start;
        drive.certificate = _certificate;
        drive.count = _options.tests;
        writeSimulatedLogs(_options.drive, drive);
        openTerminal();
        announce();
        say("ready port=" + _slavePath + " pid=" + std::string(deviceModelPid(_options.model)) +
            " drive=" + fs::absolute(_options.drive).string() +
            " tests=" + std::to_string(countLogs()));
        loop();
        unplug();
        return 0;
    }

private:
    void openTerminal() {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of this process.
        _master = posix_openpt(O_RDWR | O_NOCTTY);
        if (_master < 0 || grantpt(_master) != 0 || unlockpt(_master) != 0) {
            fail(std::string("cannot make a pseudo-terminal: ") + std::strerror(errno));
        }
        // ptsname returns a buffer that a later call may overwrite; assigning to the string copies
        // it.
        _slavePath = ptsname(_master);
        // Our own descriptor on the port keeps the terminal alive while the program has it
        // closed: without it the master side reports a hang-up until someone opens it again,
        // and the line settings would be lost in between.
        _slave = open(_slavePath.c_str(), O_RDWR | O_NOCTTY);
        if (_slave < 0) {
            fail("cannot open " + _slavePath + ": " + std::strerror(errno));
        }
        // Raw mode passes packet bytes unchanged. With the usual settings the terminal would echo
        // the status bytes back to the master, where they would be read as commands, and would
        // treat some bytes as control characters.
        termios raw{};
        tcgetattr(_slave, &raw);
        cfmakeraw(&raw);
        cfsetispeed(&raw, B115200);
        cfsetospeed(&raw, B115200);
        tcsetattr(_slave, TCSANOW, &raw);
        // Makes reads and writes on the master return at once, so a program that has stopped
        // reading cannot stall the loop with a full buffer.
        fcntl(_master, F_SETFL, fcntl(_master, F_GETFL) | O_NONBLOCK);

        // The program opening and closing the port shows up as open and close events on the
        // port's device node; the open that made _slave happened before the watch.
        _watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (_watch < 0 || inotify_add_watch(_watch, _slavePath.c_str(),
                                            IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
            say("warning: port opens cannot be watched; sending status all the time");
            // With no events to change it, the count stays at 1 and the loop's timer sends status
            // for the whole run.
            _openers = 1;
        }

        // Blocked signals wait to be read from the signalfd instead of killing the process. This
        // is set up before announce, so an interrupt after the announcement still passes through
        // unplug.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigprocmask(SIG_BLOCK, &signals, nullptr);
        _signals = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    }

    // Builds the record the scripted monitor hands out. With serial ABC the hardware id is
    // USB\VID_1209&PID_ followed by the model's product id and \ABC. The drive letter is a full
    // folder path here.
    usb_monitor::ScriptedEndpoint endpoint(std::string_view status) const {
        usb_monitor::ScriptedEndpoint endpoint;
        endpoint.comPort = _slavePath;
        endpoint.vid = kSimulatorVendorId;
        endpoint.pid = std::string(deviceModelPid(_options.model));
        endpoint.hardwareId =
            "USB\\VID_" + endpoint.vid + "&PID_" + endpoint.pid + "\\" + _options.serial;
        endpoint.driveLetter = fs::absolute(_options.drive).string();
        endpoint.status = std::string(status);
        return endpoint;
    }

    void announce() {
        if (_options.monitorFile.empty()) {
            say("no monitor file; endpoint not announced");
            return;
        }
        usb_monitor::upsertScriptedEndpoint(_options.monitorFile,
                                            endpoint(usb_monitor::kStatusDiscovered));
        say("endpoint discovered in " + _options.monitorFile.string());
    }

    // Each turn sleeps until the next status, the unplug time or an event, whichever comes first.
    // It returns on a signal or at the unplug time, and run then unplugs.
    void loop() {
        const auto start = Clock::now();
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(_options.statusEvery));
        auto nextStatus = start + period;
        while (true) {
            auto deadline = nextStatus;
            std::optional<Clock::time_point> unplugAt;
            if (_options.unplugAfter) {
                unplugAt = start + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(*_options.unplugAfter));
                deadline = std::min(deadline, *unplugAt);
            }
            // Rounds up, because 0.4 ms cut down to 0 would make poll return at once and spin
            // until the deadline.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd fds[3] = {{_master, POLLIN, 0}, {_watch, POLLIN, 0}, {_signals, POLLIN, 0}};
            // A deadline already past is raised to 0, since poll takes a negative timeout as
            // waiting without end.
            const int ready =
                poll(fds, 3, static_cast<int>(std::max<std::int64_t>(0, wait.count())));
            // An interrupted poll leaves the revents at their initial 0, so that turn skips the
            // events and only checks the deadlines.
            if (ready < 0 && errno != EINTR) {
                fail(std::string("poll: ") + std::strerror(errno));
            }
            if (fds[2].revents & POLLIN) {
                signalfd_siginfo info{};
                if (read(_signals, &info, sizeof info) > 0) {
                    say(std::string("signal ") + strsignal(static_cast<int>(info.ssi_signo)));
                }
                return;
            }
            // Handled before the incoming bytes, so "port opened" is printed ahead of the commands
            // received in the same turn.
            if (fds[1].revents & POLLIN) {
                if (watchOpens()) {
                    if (_options.firstStatusAfter) {
                        // Only moves the deadline; the timer check at the end of a later turn
                        // sends the packet.
                        nextStatus = Clock::now() +
                                     std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(*_options.firstStatusAfter));
                    } else {
                        sendStatus();
                        // Restarts the period, so the second status comes a full period after the
                        // first and not at whatever the old timer had left.
                        nextStatus = Clock::now() + period;
                    }
                }
            }
            if (fds[0].revents & POLLIN) {
                receive();
            }
            const auto now = Clock::now();
            // Comes before the status check: when both are due, the instrument unplugs without a
            // last packet.
            if (unplugAt && now >= *unplugAt) {
                return;
            }
            if (now >= nextStatus) {
                if (_openers > 0) {
                    sendStatus();
                }
                // Moves on even while the port is closed, or the deadline would stay in the past
                // and poll would never wait. Counting from now, and not from the old deadline,
                // avoids a burst after a delay.
                nextStatus = now + period;
            }
        }
    }

    // True when the program has just opened the port.
    bool watchOpens() {
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of inotify_event.
        alignas(inotify_event) char buffer[4096];
        bool opened = false;
        ssize_t size;
        // Reads until the non-blocking descriptor has nothing left, so several queued events are
        // settled in one call.
        while ((size = read(_watch, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) {
                    // Only the step from 0 to 1 is an opening. A second descriptor on the same
                    // port raises the count and needs its own close.
                    if (_openers++ == 0) {
                        say("port opened");
                        opened = true;
                    }
                } else if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                    // The first test ignores a close whose open was not seen, which would
                    // otherwise take the count below zero.
                    if (_openers > 0 && --_openers == 0) {
                        // Whatever the program left unread would reach its next open as stale
                        // data, and half a command must not join the next session's bytes.
                        tcflush(_slave, TCIOFLUSH);
                        _assembler.clear();
                        say("port closed");
                        // An open and its close can arrive together; the port is then closed again
                        // and no first status should be sent.
                        opened = false;
                    }
                }
                // Events vary in size: a fixed header, then `len` bytes of name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opened;
    }

    // Takes up to 1024 bytes a turn; if more are waiting, the next poll returns at once. One read
    // may complete no packet, one or several, and _assembler gives back those that are complete.
    void receive() {
        std::uint8_t buffer[1024];
        const ssize_t size = read(_master, buffer, sizeof buffer);
        if (size <= 0) {
            return;
        }
        for (const auto& payload :
             _assembler.append(std::span(buffer, static_cast<std::size_t>(size)))) {
            command(payload);
        }
    }

    // The first byte selects the command. A case that succeeds returns; one that finds too few
    // bytes breaks out to the "short command" line at the end. Extra bytes are ignored.
    void command(const std::vector<std::uint8_t>& payload) {
        if (payload.empty()) {
            say("ignored empty packet");
            return;
        }
        const std::span<const std::uint8_t> bytes(payload);
        switch (payload[0]) {
            case 0x01:
                if (payload.size() < 4) {
                    break;
                }
                // The payload 1, 2, 15, 1 sets language 2, inactivity 15 and temperature unit 1.
                // The next status packet carries the new values, which is how the program can see
                // that they arrived.
                _language = payload[1];
                _inactivity = payload[2];
                _temperatureUnit = payload[3];
                say("config language=" + std::to_string(_language) +
                    " inactivity=" + std::to_string(_inactivity) +
                    " temperatureUnit=" + std::to_string(_temperatureUnit));
                return;
            case 0x02:
                if (payload.size() < 5) {
                    break;
                }
                // Four bytes after the command byte, hence the minimum of 5 above; the clock
                // command takes eight and needs 9.
                deleteTest(ByteConversion::getIntFromList(bytes.subspan(1, 4)));
                return;
            case 0x04: {
                if (payload.size() < 9) {
                    break;
                }
                const std::int64_t ms = ByteConversion::getIntFromList(bytes.subspan(1, 8));
                _clockOffsetMs = ms - wallClockSeconds() * 1000;
                say("clock set to " + std::to_string(ms) + " (" + wallClockText(ms) + ")");
                return;
            }
            default:
                say("ignored command " + std::to_string(payload[0]));
                return;
        }
        say("ignored short command " + std::to_string(payload[0]));
    }

    // Sends no status of its own: the program learns of the new count from the next periodic
    // packet.
    void deleteTest(std::int64_t index) {
        if (_options.refuseDeletes) {
            say("delete test " + std::to_string(index) + ": refused");
            return;
        }
        // The file name is the bare number, so test 7 is 7.LOG with no leading zeros.
        const fs::path path = _options.drive / (std::to_string(index) + ".LOG");
        std::error_code error;
        // The error_code form returns false for a missing file instead of throwing, so an unknown
        // number does not end the simulator.
        if (fs::remove(path, error)) {
            say("deleted test " + std::to_string(index) + " tests=" + std::to_string(countLogs()));
        } else {
            say("delete test " + std::to_string(index) + ": no such test");
        }
    }

    // Counts the files anew at each call, so logs added or removed by hand show up as well. The
    // extension must be in capitals. A folder that cannot be opened counts as 0.
    int countLogs() const {
        int count = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(_options.drive, error)) {
            if (entry.path().extension() == ".LOG") {
                ++count;
            }
        }
        return count;
    }

    // The test count and the memory figure come from the same count: 100 logs give 100 * 100 / 400
    // = 25 percent.
    void sendStatus() {
        const int tests = countLogs();
        StatusPacketBuilder status;
        status.serialNumber(_options.serial)
            .firmware(kFirmware[0], kFirmware[1], kFirmware[2])
            .testsNumber(static_cast<std::uint32_t>(tests))
            .memoryPercent(static_cast<float>(tests * 100.0 / kTestCapacity))
            .language(_language)
            .inactivity(_inactivity)
            .certificateId(_certificate.id)
            .calibrationTimestamp(_certificate.expiresAt);
        const DeviceTypeEnum type = deviceModelType(_options.model);
        // Only these two kinds report a temperature unit; for the others the builder gets nullopt,
        // although the configuration command still stores one.
        const bool hasUnit =
            type == DeviceTypeEnum::megohmmeter || type == DeviceTypeEnum::microohmmeter;
        status.temperatureUnit(hasUnit ? std::optional<std::uint8_t>(_temperatureUnit)
                                       : std::nullopt);
        const auto packet = status.packet();
        // A packet that does not fit in the terminal's buffer is reported and not retried; the
        // timer brings a new one with fresh values.
        if (write(_master, packet.data(), packet.size()) != static_cast<ssize_t>(packet.size())) {
            say(std::string("status not sent: ") + std::strerror(errno));
            return;
        }
        say("status sent tests=" + std::to_string(tests) + " language=" +
            std::to_string(_language) + " inactivity=" + std::to_string(_inactivity) +
            " temperatureUnit=" + std::to_string(_temperatureUnit));
    }

    // The monitor file is changed first, so the endpoint already reads as disconnected when the
    // port goes away. _slavePath, announced as the endpoint's port, tells the monitor which entry
    // to change.
    void unplug() {
        if (!_options.monitorFile.empty()) {
            usb_monitor::setScriptedEndpointStatus(_options.monitorFile, _slavePath,
                                                   usb_monitor::kStatusDisconnected);
        }
        // Closing both sides hangs the line up: the program's next read fails as it does when
        // the cable is pulled.
        close(_slave);
        close(_master);
        say("unplugged");
    }

    Options _options;
    int _master = -1;
    int _slave = -1;
    int _watch = -1;
    int _signals = -1;
    // Descriptors open on the port besides our own _slave, which was opened before the watch
    // began. Above zero means that the program is listening.
    int _openers = 0;
    std::string _slavePath;
    UsbFrameAssembler _assembler;
    std::uint8_t _language = 0;
    // Reported until a configuration command replaces it; no command-line option sets it.
    std::uint8_t _inactivity = 10;
    std::uint8_t _temperatureUnit = 0;
    std::int64_t _clockOffsetMs = 0;
    CalibrationCertificate _certificate;
};

}  // namespace

// Exceptions from the log writer or the monitor file become one line on stderr and exit status 1.
// Usage errors do not come this way, because parse exits by itself with 2.
int main(int argc, char** argv) {
    try {
        return Simulator(parse(argc, argv)).run();
    } catch (const std::exception& error) {
        fail(error.what());
    }
}
