// The two serial backends on what runs here: libserialport's port listing and its error texts,
// and the termios backend over real pseudo-terminals.

#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "kovu_comm_usb/libserialport_port.h"
#include "kovu_comm_usb/posix_serial_port.h"
#include "kovu_comm_usb/pty_pair.h"

namespace zelmor {
namespace {

using namespace std::chrono_literals;
using Status = SerialReadResult::Status;

// Sets or removes one environment variable for the length of a scope and puts the earlier state
// back on destruction, so one case cannot influence the next. Only the pointer to the name is
// kept, so the name must outlive the guard; the callers here pass string literals.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied before the change below, because the pointer from getenv may no longer be
            // valid once setenv or unsetenv has run.
            _old = old;
        }
        // A null value removes the variable, which is a different state from setting it to an
        // empty text.
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // `_old` is tested for presence, not content: a variable that was set but empty comes back
    // empty, and one that was not set is removed again.
    ~ScopedEnv() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// Each row gives the option, the variable and the backend that must win. A non-empty option beats
// the variable, as in the row with option "libserialport" and variable "posix"; an empty option
// lets the variable decide; with neither, the answer is libserialport.
TEST(SerialBackendChoice, OptionThenEnvironmentThenLibserialport) {
    struct Case {
        const char* option;
        const char* env;
        SerialBackend expected;
    };
    const Case cases[] = {
        {"", nullptr, SerialBackend::libserialport},
        {"", "posix", SerialBackend::posix},
        {"", "libserialport", SerialBackend::libserialport},
        {"posix", nullptr, SerialBackend::posix},
        {"libserialport", "posix", SerialBackend::libserialport},
        {"posix", "libserialport", SerialBackend::posix},
    };
    for (const Case& c : cases) {
        // The guard lives for one turn of the loop, so a value from one row is gone before the
        // next row starts.
        ScopedEnv env("ZELMOR_SERIAL_BACKEND", c.env);
        EXPECT_EQ(serialBackendFrom(c.option), c.expected)
            << "option '" << c.option << "' env " << (c.env ? c.env : "(unset)");
    }
}

TEST(SerialBackendChoice, UnknownNamesAreRefusedNotGuessed) {
    for (const char* name : {"POSIX", "termios", "pty", " posix"}) {
        // Unset first, so that the exception below can only come from the option and not from a
        // variable inherited from the shell.
        ScopedEnv env("ZELMOR_SERIAL_BACKEND", nullptr);
        EXPECT_THROW(serialBackendFrom(name), std::invalid_argument) << name;
        // The same bad name now arrives through the variable, with an empty option so that the
        // variable is consulted. The two guards unwind in reverse order: this one restores
        // "unset", then the outer one restores what the process started with.
        ScopedEnv fromEnv("ZELMOR_SERIAL_BACKEND", name);
        EXPECT_THROW(serialBackendFrom(""), std::invalid_argument) << name;
    }
}

TEST(LibserialportPort, ListsThePortsOfThisMachine) {
    // No instrument is needed: the listing itself must work (it may well be empty).
    const std::vector<std::string> ports = LibserialportPort::listPorts();
    for (const std::string& name : ports) {
        // With no ports the loop body does not run and the test still passes; what is checked then
        // is that the listing returns without throwing.
        EXPECT_FALSE(name.empty());
    }
}

TEST(LibserialportPort, PortThatDoesNotExistFailsWithTheSystemsText) {
    LibserialportPort port("/dev/ttyZELMOR-none");
    try {
        port.open();
        // FAIL returns from the test at once, so the checks after the catch block run only when
        // open() has thrown a SerialPortError.
        FAIL() << "opened a port that does not exist";
    } catch (const SerialPortError& error) {
        // Compared with strerror rather than a fixed text, since the wording belongs to the C
        // library and may differ between systems.
        EXPECT_STREQ(error.what(), std::strerror(ENOENT));
        EXPECT_EQ(error.systemError(), ENOENT);
        EXPECT_FALSE(error.accessDenied());
    }
    // Nothing half-open is left behind: closing twice and reading are harmless.
    port.close();
    port.close();
    EXPECT_EQ(port.read(10ms).status, Status::closed);
}

// Only the system's refusals for lack of permission are the user's to put right.
TEST(SerialPortError, AccessDeniedOnlyForPermissionErrors) {
    // Code 0 stands for a failure without a system error and must not count as denied; a busy port
    // (EBUSY) is not a permission matter either.
    const std::pair<int, bool> cases[] = {
        {EACCES, true}, {EPERM, true}, {ENOENT, false}, {EBUSY, false}, {EIO, false}, {0, false},
    };
    for (const auto& [code, denied] : cases) {
        EXPECT_EQ(SerialPortError("text", code).accessDenied(), denied) << code;
    }
}

TEST(LibserialportPort, FailureWithoutSystemErrorReadsUnknownError) {
    // Cleared first because errno keeps the value of the last failed call, and an earlier test may
    // have left one there.
    errno = 0;
    EXPECT_EQ(LibserialportPort::lastErrorText(), "Unknown error");
}

// Gives each test a fresh pseudo-terminal whose slave end is already opened and configured with
// the default settings. The test plays the instrument through `_pty`, and `_port` is the program's
// side.
class PosixSerialPortOnPty : public ::testing::Test {
protected:
    PosixSerialPortOnPty() : _port(_pty.slaveName()) {
        _port.open();
        _port.configure(KovuUsbCommSettingsModel{});
    }

    // Collects what read() returns until `count` bytes have come.
    std::vector<std::uint8_t> readBytes(std::size_t count, int* reads = nullptr) {
        std::vector<std::uint8_t> bytes;
        // Serial data may come in pieces of any size, so reads are repeated until enough has
        // arrived. Twenty attempts of 500 ms bound the wait to about 10 s in silence; after that
        // the short result is returned and the caller's comparison fails instead of the test
        // hanging. Since whole chunks are appended, the result can also be longer than `count`.
        for (int attempt = 0; attempt < 20 && bytes.size() < count; ++attempt) {
            SerialReadResult result = _port.read(500ms);
            // An EXPECT and not an ASSERT, because a fatal assertion needs a function that returns
            // void.
            EXPECT_NE(result.status, Status::closed) << result.error;
            if (result.status == Status::data) {
                EXPECT_FALSE(result.bytes.empty());
                bytes.insert(bytes.end(), result.bytes.begin(), result.bytes.end());
                if (reads != nullptr) {
                    ++*reads;
                }
            }
        }
        return bytes;
    }

    // Declared before `_port` on purpose: members are built in this order, so the slave name
    // exists when the port is constructed, and the port is destroyed before the terminal under it.
    testing::PtyPair _pty;
    PosixSerialPort _port;
};

TEST_F(PosixSerialPortOnPty, ConfiguresRaw115200EightNoParityOneStop) {
    // Line settings belong to the terminal and not to a descriptor, so a second descriptor on the
    // same slave sees what configure() set. O_NOCTTY keeps the terminal from becoming the test
    // process's controlling one.
    const int fd = ::open(_pty.slaveName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(cfgetispeed(&tio), B115200);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // PARENB clear means no parity, and CSTOPB clear means one stop bit.
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    // Raw: no echo, no line editing, no translation of carriage returns or newlines.
    EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (ICRNL | INLCR | IXON), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(PosixSerialPortOnPty, InvalidLineSettingsAreRefused) {
    struct Case {
        const char* what;
        KovuUsbCommSettingsModel settings;
    };
    // Each case starts from the default settings, which the fixture has already had accepted, and
    // spoils a single field, so a refusal can only be due to that field.
    std::vector<Case> cases(3);
    cases[0] = {"parity 5", {}};
    cases[0].settings.parity = 5;
    cases[1] = {"baud 12345", {}};
    cases[1].settings.baudRate = 12345;
    cases[2] = {"stop bits 3", {}};
    cases[2].settings.stopBits = 3;
    for (const Case& c : cases) {
        EXPECT_THROW(_port.configure(c.settings), SerialPortError) << c.what;
    }
}

TEST_F(PosixSerialPortOnPty, NothingYetIsATimeoutNotAnError) {
    const auto started = std::chrono::steady_clock::now();
    const SerialReadResult result = _port.read(100ms);
    EXPECT_EQ(result.status, Status::timeout);
    EXPECT_TRUE(result.bytes.empty());
    // The lower bound shows that read() really waited; 90 ms instead of 100 leaves room for timer
    // rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 90ms);
}

TEST_F(PosixSerialPortOnPty, ReadsEveryByteTheInstrumentSends) {
    std::vector<std::uint8_t> sent;
    for (int i = 0; i < 3000; ++i) {
        // 7 and 256 share no factor, so any 256 consecutive values of i give all 256 byte values:
        // i = 73 gives 511, which is stored as 0xFF. The 3000 bytes go through that cycle more
        // than eleven times.
        sent.push_back(static_cast<std::uint8_t>(i * 7));  // every byte value, 0x00 and 0xFF too
    }
    _pty.writeToProgram(sent);
    EXPECT_EQ(readBytes(sent.size()), sent);
}

TEST_F(PosixSerialPortOnPty, WritesReachTheInstrument) {
    // Includes bytes that a terminal not in raw mode could alter: with output processing on, 0x0A
    // could leave as 0x0D 0x0A and the packet would arrive one byte longer.
    const std::vector<std::uint8_t> packet = {0x5A, 0x03, 0x0D, 0x0A, 0x00, 0xFF, 0xA5};
    EXPECT_EQ(_port.write(packet), packet.size());
    EXPECT_EQ(_pty.readFromProgram(packet.size(), 2s), packet);
}

TEST_F(PosixSerialPortOnPty, HangUpOfTheOtherEndIsReportedOnceTheBytesBeforeItAreRead) {
    _pty.writeToProgram({1, 2, 3});
    // Drains the three bytes before the hang-up, so the read after it has nothing left to return
    // but the closed state.
    EXPECT_EQ(readBytes(3), (std::vector<std::uint8_t>{1, 2, 3}));
    _pty.closeMaster();
    const auto started = std::chrono::steady_clock::now();
    const SerialReadResult result = _port.read(500ms);
    EXPECT_EQ(result.status, Status::closed);
    EXPECT_FALSE(result.error.empty());
    // Reported at once, not after the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 400ms);
    // After the hang-up a write throws; it does not report zero bytes written.
    EXPECT_THROW(_port.write(std::vector<std::uint8_t>{1}), SerialPortError);
}

TEST(PosixSerialPort, OpenFailureCarriesTheSystemsText) {
    PosixSerialPort port("/dev/ttyZELMOR-none");
    try {
        port.open();
        FAIL() << "opened a port that does not exist";
    } catch (const SerialPortError& error) {
        EXPECT_STREQ(error.what(), std::strerror(ENOENT));
        EXPECT_EQ(error.systemError(), ENOENT);
        EXPECT_FALSE(error.accessDenied());
    }
    // After the failed open the object is still usable: read() answers closed, while write()
    // throws because it has no status to return.
    EXPECT_EQ(port.read(10ms).status, Status::closed);
    EXPECT_THROW(port.write(std::vector<std::uint8_t>{1}), SerialPortError);
}

}  // namespace
}  // namespace zelmor
