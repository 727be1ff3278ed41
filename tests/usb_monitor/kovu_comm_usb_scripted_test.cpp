// libKovuCommUsbScripted.so loaded as the program loads it, and the functions that write its
// endpoint file.

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "usb_monitor/fake_sysfs.h"
#include "usb_monitor/monitor_library.h"
#include "usb_monitor/scripted_monitor_file.h"

namespace zelmor::usb_monitor_test {
namespace {

using nlohmann::json;
using usb_monitor::ScriptedEndpoint;

// Calls differ only in port and status; the port is also worked into the hardware id and the drive
// letter, so "/dev/pts/3" gives the drive letter "/tmp/sim//dev/pts/3".
ScriptedEndpoint talon(const std::string& port, const std::string& status = "discovered") {
    return {port, "SIM\\TALON5\\" + port, "04D8", "8312", "/tmp/sim/" + port, status};
}

// The list names the last key "status" and the events name it "event", so the same endpoint can be
// expected in either form.
json asJson(const ScriptedEndpoint& e, const char* statusKey = "status") {
    return endpointJson(e.comPort, e.hardwareId, e.vid, e.pid, e.driveLetter, e.status, statusKey);
}

class KovuCommUsbScriptedTest : public ::testing::Test {
protected:
    // The library is already loaded here, but it is started only after the variable is set. The
    // file itself is not made, so a test begins with none.
    void SetUp() override {
        ::setenv("ZELMOR_USB_MONITOR_SCRIPT", script.c_str(), 1);
        ::unsetenv("ZELMOR_USB_MONITOR_LOG");
        lib.start();
    }
    void TearDown() override { ::unsetenv("ZELMOR_USB_MONITOR_SCRIPT"); }

    // Goes past the writer functions so that any bytes can be put in the file. Truncating leaves
    // nothing of an earlier text, and the stream closes on return, before the library reads.
    void writeRaw(const std::string& text) const {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The order of these members matters: script is built from temp's path, and lib is closed
    // before temp is destroyed.
    TempFolder temp;
    fs::path script = temp.path() / "endpoints.json";
    MonitorLibrary lib{ZELMOR_USB_MONITOR_SCRIPTED_LIB};
};

TEST_F(KovuCommUsbScriptedTest, NoFileNoEndpoints) {
    EXPECT_EQ(lib.listText(), "[]");
    EXPECT_EQ(lib.eventsText(), "[]");
    ::unsetenv("ZELMOR_USB_MONITOR_SCRIPT");
    // With the variable gone the library must still return an empty array; a NULL would make
    // take() throw.
    EXPECT_EQ(lib.listText(), "[]");
    EXPECT_EQ(lib.take(lib.listAllComPorts()), "[]");
}

TEST_F(KovuCommUsbScriptedTest, WrittenEndpointIsListed) {
    usb_monitor::upsertScriptedEndpoint(script, talon("/dev/pts/3"));
    EXPECT_EQ(lib.list(), json::array({asJson(talon("/dev/pts/3"))}));
    // The file is what the list says, key order included.
    std::ifstream in(script);
    // ordered_json keeps the keys as they stand in the text, where plain json would sort them and
    // hide a difference in order.
    const nlohmann::ordered_json file = nlohmann::ordered_json::parse(in);
    EXPECT_EQ(file.dump(), nlohmann::ordered_json::parse(lib.listText()).dump());
}

TEST_F(KovuCommUsbScriptedTest, StatusIsListedAsWrittenAndMissingKeysTakeDefaults) {
    writeRaw(R"([{"comPort": "/dev/pts/4", "status": "Connected", "extra": [1, 2]},
                 {"comPort": "/dev/pts/5", "vid": null}])");
    // An unknown key such as "extra" is ignored, and a null counts as missing: texts become empty
    // and the status becomes "discovered". The list keeps the capital in "Connected".
    EXPECT_EQ(lib.list(), json::array({endpointJson("/dev/pts/4", "", "", "", "", "Connected"),
                                       endpointJson("/dev/pts/5", "", "", "", "", "discovered")}));
    // Events are in lower case.
    EXPECT_EQ(lib.events(),
              json::array({endpointJson("/dev/pts/4", "", "", "", "", "connected", "event"),
                           endpointJson("/dev/pts/5", "", "", "", "", "discovered", "event")}));
}

TEST_F(KovuCommUsbScriptedTest, ChangesOfTheFileAreEvents) {
    usb_monitor::upsertScriptedEndpoint(script, talon("/dev/pts/3"));
    EXPECT_EQ(lib.events(), json::array({asJson(talon("/dev/pts/3"), "event")}));
    // Reading the events uses them up: a change is reported once, and the next read is empty until
    // the file changes again.
    EXPECT_EQ(lib.eventsText(), "[]");

    ASSERT_TRUE(usb_monitor::setScriptedEndpointStatus(script, "/dev/pts/3", "disconnected"));
    EXPECT_EQ(lib.events(), json::array({asJson(talon("/dev/pts/3", "disconnected"), "event")}));
    EXPECT_EQ(lib.list(), json::array({asJson(talon("/dev/pts/3", "disconnected"))}));
    EXPECT_EQ(lib.eventsText(), "[]");

    // Back, and a second instrument beside it.
    ASSERT_TRUE(usb_monitor::setScriptedEndpointStatus(script, "/dev/pts/3", "discovered"));
    usb_monitor::upsertScriptedEndpoint(script, talon("/dev/pts/7"));
    // Both changes fell between two reads, so they arrive together, in the order of the file.
    EXPECT_EQ(lib.events(), json::array({asJson(talon("/dev/pts/3"), "event"),
                                         asJson(talon("/dev/pts/7"), "event")}));

    // Removed from the file while plugged: an unplug.
    ASSERT_TRUE(usb_monitor::removeScriptedEndpoint(script, "/dev/pts/7"));
    // The file no longer holds this endpoint, so its port, ids and drive letter must come from
    // what the library kept from an earlier read.
    EXPECT_EQ(lib.events(), json::array({asJson(talon("/dev/pts/7", "disconnected"), "event")}));
    // A removed endpoint leaves the list, unlike one that stays in the file with the status
    // "disconnected", which is still listed.
    EXPECT_EQ(lib.list(), json::array({asJson(talon("/dev/pts/3"))}));

    // The same letters in another case are no change.
    ASSERT_TRUE(usb_monitor::setScriptedEndpointStatus(script, "/dev/pts/3", "DISCOVERED"));
    EXPECT_EQ(lib.eventsText(), "[]");

    // A port that is not in the file is no error for the writers: they return false.
    EXPECT_FALSE(usb_monitor::setScriptedEndpointStatus(script, "/dev/pts/9", "discovered"));
    EXPECT_FALSE(usb_monitor::removeScriptedEndpoint(script, "/dev/pts/9"));
}

TEST_F(KovuCommUsbScriptedTest, UpsertReplacesTheEndpointOnTheSamePortInPlace) {
    usb_monitor::upsertScriptedEndpoint(script, talon("/dev/pts/3"));
    usb_monitor::upsertScriptedEndpoint(script, talon("/dev/pts/4"));
    ScriptedEndpoint changed = talon("/dev/pts/3", "connected");
    changed.pid = "8313";
    usb_monitor::upsertScriptedEndpoint(script, changed);
    // The changed endpoint keeps its first place ahead of /dev/pts/4; an upsert that removed and
    // appended would swap the two.
    EXPECT_EQ(lib.list(), json::array({asJson(changed), asJson(talon("/dev/pts/4"))}));
    usb_monitor::writeScriptedEndpoints(script, {});
    EXPECT_EQ(lib.listText(), "[]");
}

TEST_F(KovuCommUsbScriptedTest, MalformedFilesListNothing) {
    // One fault spoils the whole text, so the good object before "trailing" is not listed either.
    // The \xff is not valid UTF-8, the nested brackets test depth, and the last text is proper
    // JSON whose string alone fills the size limit, so the whole exceeds it.
    const std::vector<std::string> malformed = {
        "",
        "[",
        "{}",
        "\"text\"",
        "[1]",
        "[{\"comPort\": 5}]",
        "[{\"status\": true}]",
        "[[]]",
        "[{\"comPort\": \"/dev/pts/3\"}] trailing",
        "[{\"comPort\": \"\xff\"}]",
        "]]][[[",
        std::string(100000, '[') + std::string(100000, ']'),
        "[{\"comPort\": \"" + std::string(usb_monitor::kMaxScriptedFileBytes, 'x') + "\"}]",
    };
    for (const std::string& text : malformed) {
        writeRaw(text);
        EXPECT_EQ(lib.listText(), "[]") << text.substr(0, 60);
        EXPECT_EQ(lib.eventsText(), "[]") << text.substr(0, 60);
        // The parser gives no value for these, which keeps a malformed text apart from a valid
        // empty list; the library shows "[]" for both.
        EXPECT_FALSE(usb_monitor::parseScriptedEndpoints(text).has_value()) << text.substr(0, 60);
    }
    // A folder where the file should be.
    fs::remove(script);
    // The file has to be removed first, since create_directory does not replace one.
    fs::create_directory(script);
    EXPECT_EQ(lib.listText(), "[]");
}

TEST_F(KovuCommUsbScriptedTest, WritersReplaceAMalformedFile) {
    writeRaw("not json");
    // The upsert treats the unreadable text as holding no endpoints and does not throw, so only
    // the new one remains.
    usb_monitor::upsertScriptedEndpoint(script, talon("/dev/pts/3"));
    EXPECT_EQ(lib.list(), json::array({asJson(talon("/dev/pts/3"))}));
}

TEST_F(KovuCommUsbScriptedTest, PortsAndFilterLeaveOutDisconnected) {
    usb_monitor::writeScriptedEndpoints(
        script, {talon("/dev/pts/3"),
                 talon("/dev/pts/4", "Disconnected"),
                 {"/dev/pts/5", "SIM\\QUILL\\1", "04D8", "8315", "", "connected"}});
    // "Disconnected" with a capital is left out too, so the status is compared without regard to
    // case.
    EXPECT_EQ(lib.comPorts(), json::array({"/dev/pts/3", "/dev/pts/5"}));
    // The lower-case "04d8" finds the stored "04D8".
    EXPECT_EQ(lib.byVidPid("04d8", "8312"), json::array({asJson(talon("/dev/pts/3"))}));
    // An empty vid matches any vendor, which leaves the pid to pick the third endpoint alone.
    EXPECT_EQ(lib.byVidPid("", "8315").size(), 1u);
    EXPECT_EQ(lib.closeComPort(3), 0);
    lib.freeString(nullptr);
}

TEST_F(KovuCommUsbScriptedTest, ConcurrentUpsertsFromThreadsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kEach = 15;
    std::atomic<bool> done{false};
    std::atomic<int> shrank{0};
    // A reader polling meanwhile never sees a half-written file (it would list nothing).
    std::thread reader([&] {
        std::size_t seen = 0;
        while (!done) {
            // The writers only add ports, so the size may grow or stay between two reads; a
            // smaller one means that a read missed endpoints already written.
            const std::size_t now = lib.list().size();
            if (now < seen) {
                ++shrank;
            }
            seen = now;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread 2 writes ports 200 to 214, and no two threads share a port, so every
                // upsert adds one endpoint and the total must be 4 * 15 = 60.
                usb_monitor::upsertScriptedEndpoint(
                    script, talon("/dev/pts/" + std::to_string(t * 100 + i)));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Set only after the writers are joined, so the reader polls through all of the writing.
    done = true;
    reader.join();
    EXPECT_EQ(shrank.load(), 0);
    EXPECT_EQ(lib.list().size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(KovuCommUsbScriptedTest, ConcurrentUpsertsFromProcessesLoseNothing) {
    constexpr int kProcesses = 2;
    constexpr int kEach = 15;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must never leave this block: it would go on running the test as a second copy.
        // Exceptions are therefore turned into an exit status, and _exit skips the destructors and
        // exit handlers inherited from the parent.
        if (child == 0) {
            int status = 0;
            try {
                for (int i = 0; i < kEach; ++i) {
                    // Two writes for each port let a lost update show in two ways: as a missing
                    // endpoint, or as one whose status is still "discovered".
                    usb_monitor::upsertScriptedEndpoint(
                        script, talon("/dev/pts/" + std::to_string(p * 100 + i)));
                    usb_monitor::setScriptedEndpointStatus(
                        script, "/dev/pts/" + std::to_string(p * 100 + i), "connected");
                }
            } catch (...) {
                status = 1;
            }
            ::_exit(status);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal fails here as well as one that caught an exception.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::optional<std::vector<ScriptedEndpoint>> endpoints =
        usb_monitor::readScriptedEndpoints(script);
    ASSERT_TRUE(endpoints.has_value());
    EXPECT_EQ(endpoints->size(), static_cast<std::size_t>(kProcesses * kEach));
    for (const ScriptedEndpoint& endpoint : *endpoints) {
        EXPECT_EQ(endpoint.status, "connected") << endpoint.comPort;
    }
}

TEST_F(KovuCommUsbScriptedTest, WriterReportsAFolderThatCannotTakeTheFile) {
    // The writer does not create the missing parent folder; it throws.
    EXPECT_THROW(usb_monitor::upsertScriptedEndpoint(temp.path() / "missing" / "endpoints.json",
                                                     talon("/dev/pts/3")),
                 std::system_error);
}

}  // namespace
}  // namespace zelmor::usb_monitor_test
