// libKovuCommUsbLib.so loaded as the program loads it, scanning sysfs trees built in temporary
// folders.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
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

namespace zelmor::usb_monitor_test {
namespace {

using nlohmann::json;

// A MARLO1 as the kernel shows it: ids in lower case.
constexpr const char* kVid = "04d8";
// The hex letter is in lower case here and in upper case in the expected answers, so the
// comparisons also check the conversion.
constexpr const char* kPid = "830e";
constexpr const char* kSerial = "ML1-0042";
// The expected form is upper-case ids followed by the serial exactly as the device gives it.
constexpr const char* kHardwareId = "USB\\VID_04D8&PID_830E\\ML1-0042";

// Each case gets its own folder, tree and library object. The environment variables belong to the
// whole process, so SetUp sets them before the session starts and TearDown clears them for
// whatever test follows.
class KovuCommUsbLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ZELMOR_SYSFS_ROOT", sysfs.root().c_str(), 1);
        ::setenv("ZELMOR_MOUNTINFO", sysfs.mountInfo().c_str(), 1);
        ::unsetenv("ZELMOR_USB_MONITOR_LOG");
        // Every case starts a fresh session, as the program does once at start.
        lib.start();
    }
    void TearDown() override {
        ::unsetenv("ZELMOR_SYSFS_ROOT");
        ::unsetenv("ZELMOR_MOUNTINFO");
    }

    // A MARLO1 on port 1-1 as /dev/ttyACM0.
    fs::path plugMarlo(const std::string& busPath = "1-1", const std::string& tty = "ttyACM0") {
        // The serial is the same on every bus path, so a MARLO1 moved to another port keeps its
        // hardware id and differs only in its tty name.
        const fs::path device = sysfs.addUsbDevice(busPath, kVid, kPid, std::string(kSerial));
        sysfs.addAcmTty(device, tty);
        return device;
    }
    static json marlo(const std::string& status, const std::string& drive = "",
                      const char* statusKey = "status") {
        // List answers carry the state under "status" and event answers under "event"; the rest of
        // the object is the same, so one helper serves both.
        return endpointJson("/dev/ttyACM0", kHardwareId, "04D8", "830E", drive, status, statusKey);
    }

    // The order of these members matters: sysfs builds its tree inside temp's folder when it is
    // constructed, and the folder must outlive it.
    TempFolder temp;
    FakeSysfs sysfs{temp.path()};
    MonitorLibrary lib{ZELMOR_USB_MONITOR_LIB};
};

// Both libraries show the program exactly the eight names it binds, and nothing else.
TEST(MonitorLibraries, ExportExactlyTheEightNames) {
    for (const char* library : {ZELMOR_USB_MONITOR_LIB, ZELMOR_USB_MONITOR_SCRIPTED_LIB}) {
        SCOPED_TRACE(library);
        std::vector<std::string> names = exportedNames(library);
        // No names at all is taken to mean that the tool could not run, so the test is skipped
        // rather than failed. The skip leaves the whole test, including the second library.
        if (names.empty()) {
            GTEST_SKIP() << "nm is not available";
        }
        EXPECT_THAT(names, ::testing::UnorderedElementsAre(
                               "start_device_monitoring", "get_device_events", "get_device_list",
                               "free_string", "configure_logging", "list_all_com_ports",
                               "get_devices_by_vid_pid", "close_com_port"));
    }
}

TEST_F(KovuCommUsbLibTest, EmptyMachineAnswersEmptyArrays) {
    // The tree is not quite empty: the root hub has ids of its own, but no port, so it must not
    // show up.
    EXPECT_EQ(lib.eventsText(), "[]");
    EXPECT_EQ(lib.listText(), "[]");
    EXPECT_EQ(lib.take(lib.listAllComPorts()), "[]");
    EXPECT_EQ(lib.take(lib.getDevicesByVidPid("04D8", "830E")), "[]");
}

TEST_F(KovuCommUsbLibTest, AcmPortListedWithUpperCaseIdsAndDevicePath) {
    plugMarlo();
    EXPECT_EQ(lib.list(), json::array({marlo("discovered")}));
}

TEST_F(KovuCommUsbLibTest, EndpointKeysComeInTheirOrder) {
    plugMarlo();
    // The ordered variant keeps the keys as they stand in the text. Plain json sorts them, so the
    // equality checks in the other cases cannot notice a changed order.
    const nlohmann::ordered_json list = nlohmann::ordered_json::parse(lib.listText());
    ASSERT_EQ(list.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& item : list[0].items()) {
        keys.push_back(item.key());
    }
    EXPECT_THAT(keys, ::testing::ElementsAre("comPort", "hardwareId", "vid", "pid", "driveLetter",
                                             "status"));
}

TEST_F(KovuCommUsbLibTest, ShortIdsArePaddedToFourDigits) {
    // The ids are written without leading zeros: 483 must come back as 0483, and a as 000A, padded
    // and in upper case.
    const fs::path device = sysfs.addUsbDevice("1-3", "483", "a", std::nullopt);
    sysfs.addAcmTty(device, "ttyACM0");
    const json list = lib.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["vid"], "0483");
    EXPECT_EQ(list[0]["pid"], "000A");
}

TEST_F(KovuCommUsbLibTest, HardwareIdFallsBackToTheBusPathWithoutSerial) {
    const fs::path device = sysfs.addUsbDevice("1-1.2", kVid, kPid, std::nullopt);
    sysfs.addAcmTty(device, "ttyACM0");
    const json list = lib.list();
    ASSERT_EQ(list.size(), 1u);
    // The last part is the device's folder name, 1-1.2, which stands in for the serial and depends
    // on the port used.
    EXPECT_EQ(list[0]["hardwareId"], "USB\\VID_04D8&PID_830E\\1-1.2");
}

TEST_F(KovuCommUsbLibTest, UsbSerialAdapterPortIsFound) {
    const fs::path device = sysfs.addUsbDevice("1-4", "0403", "6001", std::string("FT123"));
    // Here the ids lie one folder further up than for an ACM port, so a search that looked only at
    // the direct parent of the "device" target would miss them.
    sysfs.addUsbSerialTty(device, "ttyUSB0");
    EXPECT_EQ(lib.list(), json::array({endpointJson("/dev/ttyUSB0", "USB\\VID_0403&PID_6001\\FT123",
                                                    "0403", "6001", "", "discovered")}));
}

TEST_F(KovuCommUsbLibTest, TtysWithoutUsbDeviceAreIgnored) {
    // The two kinds fail at different steps: ttyS0 has a "device" link with no USB ids above it,
    // while tty0 and ptmx have no "device" link at all.
    sysfs.addPlatformTty("ttyS0");
    sysfs.addVirtualTty("tty0");
    sysfs.addVirtualTty("ptmx");
    EXPECT_EQ(lib.listText(), "[]");
    EXPECT_EQ(lib.eventsText(), "[]");
}

TEST_F(KovuCommUsbLibTest, PortsComeInNaturalOrder) {
    for (const char* tty : {"ttyACM10", "ttyACM2", "ttyACM0"}) {
        // Skipping the six letters of "ttyACM" leaves the number, so ttyACM10 goes on bus path
        // 1-10 and each port has its own device.
        const fs::path device =
            sysfs.addUsbDevice(std::string("1-") + (tty + 6), kVid, kPid, std::nullopt);
        sysfs.addAcmTty(device, tty);
    }
    // Numbers are compared as numbers: plain text order would put ttyACM10 before ttyACM2. The
    // ports are also added out of order, so creation order cannot pass by luck.
    EXPECT_EQ(lib.comPorts(), json::array({"/dev/ttyACM0", "/dev/ttyACM2", "/dev/ttyACM10"}));
}

TEST_F(KovuCommUsbLibTest, DriveIsTheMountPointOfTheDevicesPartition) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    // The first line mounts a foreign volume, 8:1, on the root folder; only 8:17 belongs to the
    // instrument's partition, so the match has to go by number.
    sysfs.writeMountInfo(FakeSysfs::mountLine(24, "8:1", "/") +
                         FakeSysfs::mountLine(210, "8:17", "/media/tech/MARLO1"));
    EXPECT_EQ(lib.list(), json::array({marlo("discovered", "/media/tech/MARLO1")}));
}

TEST_F(KovuCommUsbLibTest, DriveWithEscapedSpaceTabAndBackslashIsDecoded) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    // In the table this reads MARLO\0401\011x\134y. An escape is exactly three octal digits, so
    // \0401 is a space followed by the digit 1; \011 is a tab and \134 a backslash.
    sysfs.writeMountInfo(FakeSysfs::mountLine(210, "8:17", "/media/tech/MARLO\\0401\\011x\\134y"));
    EXPECT_EQ(lib.list(), json::array({marlo("discovered", "/media/tech/MARLO 1\tx\\y")}));
}

TEST_F(KovuCommUsbLibTest, WholeDiskVolumeWithoutPartitionTable) {
    const fs::path device = plugMarlo();
    // No partition is given, so the mounted number 8:32 is that of the disk itself, and the disk's
    // own "dev" has to be considered too.
    sysfs.addBlockDevice(device, "sdc", "8:32");
    sysfs.writeMountInfo(FakeSysfs::mountLine(211, "8:32", "/media/tech/LOGS"));
    EXPECT_EQ(lib.list()[0]["driveLetter"], "/media/tech/LOGS");
}

TEST_F(KovuCommUsbLibTest, BindMountOfAFolderLosesToTheVolumeItself) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    // Both lines carry 8:17 and the bind mount comes first, so taking the first match would give
    // /srv/logs. The root field decides: /LOGS is a folder of the volume, / is the whole of it.
    sysfs.writeMountInfo(FakeSysfs::mountLine(300, "8:17", "/srv/logs", "/LOGS") +
                         FakeSysfs::mountLine(301, "8:17", "/media/tech/MARLO1"));
    EXPECT_EQ(lib.list()[0]["driveLetter"], "/media/tech/MARLO1");
}

TEST_F(KovuCommUsbLibTest, UnmountedVolumeAndOtherDevicesVolumesGiveNoDrive) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    // A memory stick on another port is mounted; the instrument's own volume is not.
    const fs::path stick = sysfs.addUsbDevice("1-2", "0781", "5567", std::string("STICK"));
    sysfs.addBlockDevice(stick, "sdc", "8:32", "sdc1", "8:33");
    // The only mounted volume, 8:33, belongs to device 1-2, so a drive found without checking
    // whose it is would wrongly go to the instrument on 1-1.
    sysfs.writeMountInfo(FakeSysfs::mountLine(40, "8:33", "/media/tech/STICK"));
    EXPECT_EQ(lib.list(), json::array({marlo("discovered")}));
}

TEST_F(KovuCommUsbLibTest, MountTableIsReadAgainAtEveryCall) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    EXPECT_EQ(lib.list()[0]["driveLetter"], "");
    sysfs.writeMountInfo(FakeSysfs::mountLine(210, "8:17", "/media/tech/MARLO1"));
    EXPECT_EQ(lib.list()[0]["driveLetter"], "/media/tech/MARLO1");
    // A mount point is not a plug: no event for it.
    lib.eventsText();
    sysfs.writeMountInfo("");
    // The earlier events call took the pending plug event, so an empty answer here shows that the
    // vanished mount alone raises nothing.
    EXPECT_EQ(lib.eventsText(), "[]");
}

TEST_F(KovuCommUsbLibTest, PlugUnplugAndReturn) {
    EXPECT_EQ(lib.eventsText(), "[]");
    EXPECT_EQ(lib.listText(), "[]");

    const fs::path device = plugMarlo();
    EXPECT_EQ(lib.events(), json::array({marlo("discovered", "", "event")}));
    EXPECT_EQ(lib.list(), json::array({marlo("discovered")}));

    // Nothing changed: no event, the same list.
    EXPECT_EQ(lib.eventsText(), "[]");
    EXPECT_EQ(lib.list(), json::array({marlo("discovered")}));

    sysfs.unplug(device);
    EXPECT_EQ(lib.events(), json::array({marlo("disconnected", "", "event")}));
    EXPECT_EQ(lib.list(), json::array({marlo("disconnected")}));

    // Still gone: the list keeps telling so, the events have nothing new.
    EXPECT_EQ(lib.eventsText(), "[]");
    EXPECT_EQ(lib.list(), json::array({marlo("disconnected")}));

    // The instrument returns with the same port, ids and serial, so its old entry must turn back
    // to "discovered" instead of standing beside a second one.
    plugMarlo();
    EXPECT_EQ(lib.events(), json::array({marlo("discovered", "", "event")}));
    EXPECT_EQ(lib.list(), json::array({marlo("discovered")}));
}

TEST_F(KovuCommUsbLibTest, DisconnectedEndpointKeepsItsDriveAsLastSeen) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    sysfs.writeMountInfo(FakeSysfs::mountLine(210, "8:17", "/media/tech/MARLO1"));
    // Both calls are needed before the unplug, because events and list each remember the drive
    // from their own last look. With the mount table emptied too, the path can only come from
    // those memories.
    lib.events();
    lib.list();
    sysfs.unplug(device);
    sysfs.writeMountInfo("");
    EXPECT_EQ(lib.events(), json::array({marlo("disconnected", "/media/tech/MARLO1", "event")}));
    EXPECT_EQ(lib.list(), json::array({marlo("disconnected", "/media/tech/MARLO1")}));
}

TEST_F(KovuCommUsbLibTest, ListAndEventsKeepMemoriesOfTheirOwn) {
    const fs::path device = plugMarlo();
    // The list polled several times does not use up the plug event...
    lib.list();
    lib.list();
    EXPECT_EQ(lib.events(), json::array({marlo("discovered", "", "event")}));
    // ...and the events polled alone do not hide the unplug from the list.
    lib.list();
    sysfs.unplug(device);
    EXPECT_EQ(lib.events(), json::array({marlo("disconnected", "", "event")}));
    EXPECT_EQ(lib.eventsText(), "[]");
    EXPECT_EQ(lib.list(), json::array({marlo("disconnected")}));
}

TEST_F(KovuCommUsbLibTest, EndpointSeenOnlyByEventsIsNotListedAsGone) {
    const fs::path device = plugMarlo();
    lib.events();
    sysfs.unplug(device);
    // The list never saw it plugged, so it has nothing to report as gone.
    EXPECT_EQ(lib.listText(), "[]");
}

TEST_F(KovuCommUsbLibTest, AnotherInstrumentOnTheSamePortIsAnUnplugAndAPlug) {
    const fs::path device = plugMarlo();
    lib.events();
    lib.list();
    sysfs.unplug(device);
    // The bus path and tty name are reused, and no poll happens in between, so only the product id
    // and serial reveal that the device was swapped.
    const fs::path other = sysfs.addUsbDevice("1-1", kVid, "8312", std::string("T5-0007"));
    sysfs.addAcmTty(other, "ttyACM0");
    const json talon = endpointJson("/dev/ttyACM0", "USB\\VID_04D8&PID_8312\\T5-0007", "04D8",
                                    "8312", "", "discovered");
    // An event object is the list object with "status" replaced by "event", so it is derived from
    // the same expected endpoint.
    json talonEvent = talon;
    talonEvent.erase("status");
    talonEvent["event"] = "discovered";
    // The order is part of the check: the old device is reported gone before the new one is
    // reported found on the same tty.
    EXPECT_EQ(lib.events(), json::array({marlo("disconnected", "", "event"), talonEvent}));
    // The program tells them apart by vid, pid and port: both are listed.
    EXPECT_EQ(lib.list(), json::array({talon, marlo("disconnected")}));
}

TEST_F(KovuCommUsbLibTest, StartingAgainForgetsEarlierPolls) {
    const fs::path device = plugMarlo();
    lib.events();
    lib.list();
    sysfs.unplug(device);
    // Polling after the unplug leaves a "disconnected" entry in the list's memory; if the restart
    // did not drop it, ttyACM0 would still be listed at the end.
    lib.events();
    lib.list();
    plugMarlo("1-2", "ttyACM1");
    // The texts may be NULL too; they are not kept.
    lib.startDeviceMonitoring(nullptr, nullptr);
    // The empty status is only a placeholder: the event version erases the key and the list
    // version overwrites it.
    const json expected = endpointJson("/dev/ttyACM1", kHardwareId, "04D8", "830E", "", "");
    json event = expected;
    event.erase("status");
    event["event"] = "discovered";
    EXPECT_EQ(lib.events(), json::array({event}));
    json listed = expected;
    listed["status"] = "discovered";
    EXPECT_EQ(lib.list(), json::array({listed}));
}

TEST_F(KovuCommUsbLibTest, ComPortsFilterAndClose) {
    plugMarlo();
    const fs::path adapter = sysfs.addUsbDevice("1-4", "0403", "6001", std::string("FT123"));
    sysfs.addUsbSerialTty(adapter, "ttyUSB0");

    EXPECT_EQ(lib.comPorts(), json::array({"/dev/ttyACM0", "/dev/ttyUSB0"}));
    // Ids match whatever their case, and a null id matches everything: with one MARLO1 and one
    // adapter, two nulls return both, and 0403 with a null product id returns the adapter alone.
    EXPECT_EQ(lib.byVidPid("04d8", "830E"), json::array({marlo("discovered")}));
    EXPECT_EQ(lib.byVidPid("04D8", "830e"), json::array({marlo("discovered")}));
    EXPECT_EQ(lib.byVidPid("0403", nullptr).size(), 1u);
    EXPECT_EQ(lib.byVidPid(nullptr, nullptr).size(), 2u);
    EXPECT_EQ(lib.byVidPid("FFFF", "830E"), json::array());
    // Closing answers 0 for these handles, zero and negative, though no port was opened.
    EXPECT_EQ(lib.closeComPort(0), 0);
    EXPECT_EQ(lib.closeComPort(-7), 0);
    lib.freeString(nullptr);
}

TEST_F(KovuCommUsbLibTest, MissingRootAndMountTableGiveEmptyAnswers) {
    plugMarlo();
    ::setenv("ZELMOR_MOUNTINFO", (temp.path() / "nowhere").c_str(), 1);
    // Both variables change after the session has started and must still take effect at the next
    // call. A missing mount table costs only the drive; the instrument stays listed.
    EXPECT_EQ(lib.list()[0]["driveLetter"], "");
    ::setenv("ZELMOR_SYSFS_ROOT", (temp.path() / "nowhere").c_str(), 1);
    EXPECT_EQ(lib.take(lib.listAllComPorts()), "[]");
}

// Odd things a tree may hold; each case must leave the good MARLO1 listed and nothing else.
TEST_F(KovuCommUsbLibTest, OddSysfsContentIsSkipped) {
    // The MARLO1 and its volume are the good part of the tree; every oddity below is added around
    // them and must neither hide them nor add an entry.
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");

    // Ids that are not hex, too long, empty, huge, a folder, a fifo.
    const auto withVendor = [&](const std::string& bus, const std::string& tty) {
        // Each device starts with well-formed ids and a proper port, so it would be listed if the
        // caller did not then spoil one id. The path comes back relative to the root, as writeFile
        // needs it.
        const fs::path d = sysfs.addUsbDevice(bus, "0000", "0000", std::nullopt);
        sysfs.addAcmTty(d, tty);
        return fs::relative(d, sysfs.root());
    };
    sysfs.writeFile(withVendor("2-1", "ttyACM20") / "idVendor", "zz12\n");
    // Five digits are one more than an id can have, so the value must be refused, not cut down to
    // 1234.
    sysfs.writeFile(withVendor("2-2", "ttyACM21") / "idVendor", "12345\n");
    sysfs.writeFile(withVendor("2-3", "ttyACM22") / "idProduct", "");
    // About a million valid hex digits, so the length alone has to rule the id out.
    sysfs.writeFile(withVendor("2-4", "ttyACM23") / "idProduct", std::string(1 << 20, 'a'));
    const fs::path folderId = sysfs.root() / withVendor("2-5", "ttyACM24") / "idVendor";
    // The id file has to go first, because neither a folder nor a fifo can be created over an
    // existing file.
    fs::remove(folderId);
    fs::create_directory(folderId);
    const fs::path fifoId = sysfs.root() / withVendor("2-6", "ttyACM25") / "idProduct";
    fs::remove(fifoId);
    // Opening a fifo for reading normally blocks until a writer appears, so a reader that did not
    // check the file type would hang here.
    ASSERT_EQ(::mkfifo(fifoId.c_str(), 0644), 0);

    // Links: a loop, a dangling one, one leaving the root, a tty entry that is a plain file.
    sysfs.link("class/tty/ttyACM30", "ttyACM31");
    sysfs.link("class/tty/ttyACM31", "ttyACM30");
    // The path is read from inside class/tty/ttyACM32, so three steps up reach the root and then
    // devices/loop, which goes round with loop2.
    sysfs.link("class/tty/ttyACM32/device", "../../../devices/loop");
    sysfs.link("devices/loop", "loop2");
    sysfs.link("devices/loop2", "loop");
    sysfs.link("class/tty/ttyACM33", "../../devices/nowhere");
    sysfs.link("class/tty/ttyACM34/device", "/dev");
    sysfs.writeFile("class/tty/ttyACM35", "not a folder");
    // From class/tty/ttyACM36 three steps up is the root of the tree itself, where there are no
    // ids to find.
    sysfs.link("class/tty/ttyACM36/device", "../../..");

    // Block devices with a broken "dev", a looping link.
    sysfs.writeFile(fs::relative(device, sysfs.root()) /
                        "1-1:1.1/host6/target6:0:0/6:0:0:0/"
                        "block/sdb/dev",
                    "eight:sixteen\n");
    // This link points at itself. The disk sdb above has an unreadable number, but its partition
    // sdb1 keeps 8:17, so the drive must still be found.
    sysfs.link("class/block/sdz", "sdz");

    // A mount table with garbage around the one good line, and no newline at its end.
    std::string table = "\n \n garbage\n1 2 3 4 5\n1 2 8:17\n1 2 8:17 / relative rw\n";
    // These three numbers are nearly right: one has a trailing letter, one lacks the major part
    // and one the minor. A lenient parser could accept the first and report /wrong.
    table += "1 2 8:17x / /wrong rw\n1 2 :17 / /wrong rw\n1 2 8: / /wrong rw\n";
    // The length 23 is given because the literal holds a zero byte, at which the string would
    // otherwise end after "/bin". The long line after it tests lines of great length.
    table += std::string("1 2 8:99 / /bin\0ary rw\n", 23) + std::string(100000, 'x') + "\n";
    // 9 is not an octal digit, so \999 is no escape and must stay as written in the expected
    // drive.
    table += "\xff\xfe\x01\n1 2 8:17 / /media/tech/MARLO\\9991 rw";
    sysfs.writeMountInfo(table);

    const json list = lib.list();
    EXPECT_EQ(list, json::array({marlo("discovered", "/media/tech/MARLO\\9991")}));
    EXPECT_EQ(lib.events(), json::array({marlo("discovered", "/media/tech/MARLO\\9991", "event")}));
}

TEST_F(KovuCommUsbLibTest, QuotesBackslashesControlAndBrokenUtf8AreEscaped) {
    // After the quote, backslash and control characters come a byte that is never valid UTF-8, a
    // lead byte followed by "(" instead of its second byte, and last a proper two-byte character.
    const std::string oddSerial = std::string("a\"b\\c\x01\x1f\td\xff\xc3(") + "\xc3\xa9";
    const fs::path device = sysfs.addUsbDevice("1-7", kVid, kPid, oddSerial);
    // Linux forbids only the slash and the zero byte in a file name, so a quote, a backslash and
    // even a newline can stand in a tty name.
    const std::string oddTty = "ttyACM\"\\\x02\n";
    sysfs.addAcmTty(device, oddTty);
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    sysfs.writeMountInfo(FakeSysfs::mountLine(1, "8:17", "/media/\"q\"\\012\\001"));

    const std::string text = lib.listText();
    const json list = json::parse(text);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["comPort"], "/dev/" + oddTty);
    // Each of the two broken bytes becomes one replacement character, EF BF BD, while the "("
    // after the second and the valid C3 A9 are kept.
    EXPECT_EQ(list[0]["hardwareId"],
              "USB\\VID_04D8&PID_830E\\a\"b\\c\x01\x1f\td\xef\xbf\xbd\xef\xbf\xbd(\xc3\xa9");
    EXPECT_EQ(list[0]["driveLetter"], "/media/\"q\"\n\x01");
    // No raw control character reaches the text.
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of the UTF-8 characters would be
        // negative and fail the comparison.
        EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
    }
    EXPECT_NO_THROW(json::parse(lib.eventsText()));
}

TEST_F(KovuCommUsbLibTest, LogsToStandardErrorOnlyWhenAsked) {
    plugMarlo();
    const auto captured = [&](const char* logSetting) {
        if (logSetting != nullptr) {
            ::setenv("ZELMOR_USB_MONITOR_LOG", logSetting, 1);
        } else {
            ::unsetenv("ZELMOR_USB_MONITOR_LOG");
        }
        const fs::path file = temp.path() / "stderr.txt";
        // Text still buffered from earlier is flushed before the switch, so it does not end up in
        // the captured file.
        std::fflush(stderr);
        // The redirection is done on descriptor 2 and not on a C++ stream, so it catches what the
        // library writes by whatever route. The copy is what standard error is restored from.
        const int saved = ::dup(2);
        FILE* sink = std::fopen(file.c_str(), "w");
        ::dup2(::fileno(sink), 2);
        lib.configureLogging();
        // Starting again makes the plugged MARLO1 count as new, so each capture has a discovery
        // that could be logged; otherwise only the first events call would find one.
        lib.startDeviceMonitoring("", "");
        lib.eventsText();
        // Flushing must come before descriptor 2 is restored, or buffered lines would miss the
        // file.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::fclose(sink);
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(captured(nullptr), "");
    EXPECT_EQ(captured("0"), "");
    const std::string lines = captured("1");
    EXPECT_THAT(lines, ::testing::HasSubstr("KovuCommUsbLib: monitoring started\n"));
    EXPECT_THAT(lines,
                ::testing::HasSubstr(std::string("KovuCommUsbLib: discovered /dev/ttyACM0 ") +
                                     kHardwareId + "\n"));
    ::unsetenv("ZELMOR_USB_MONITOR_LOG");
    // The call with the variable cleared makes the library take up the quiet setting again before
    // the next test.
    lib.configureLogging();
}

TEST_F(KovuCommUsbLibTest, CallsFromSeveralThreadsAtOnce) {
    const fs::path device = plugMarlo();
    sysfs.addBlockDevice(device, "sdb", "8:16", "sdb1", "8:17");
    sysfs.writeMountInfo(FakeSysfs::mountLine(210, "8:17", "/media/tech/MARLO1"));
    // The threads only count failures, and the check follows once they have all been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                char* text = nullptr;
                // In every round the four threads take four different functions: at i = 1, thread
                // 0 asks for the list and thread 3 for the events. Over 25 rounds each function is
                // called 25 times.
                switch ((t + i) % 4) {
                    case 0:
                        text = lib.getDeviceEvents();
                        break;
                    case 1:
                        text = lib.getDeviceList();
                        break;
                    case 2:
                        text = lib.listAllComPorts();
                        break;
                    default:
                        text = lib.getDevicesByVidPid("04D8", "830E");
                        break;
                }
                // With exceptions turned off, broken text parses to a discarded value that is not
                // an array. An exception leaving a thread would end the whole program instead of
                // counting as a failure.
                if (text == nullptr || !json::parse(text, nullptr, false).is_array()) {
                    ++wrong;
                }
                lib.freeString(text);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // One of the threads took the plug event; nothing is left.
    EXPECT_EQ(lib.eventsText(), "[]");
}

}  // namespace
}  // namespace zelmor::usb_monitor_test
