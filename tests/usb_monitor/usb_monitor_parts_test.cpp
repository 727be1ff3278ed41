// The pieces inside the monitor libraries, tested directly: mount table decoding, id
// normalisation, port order and the events between two lists.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "usb_monitor/endpoint_tracker.h"
#include "usb_monitor/mount_info.h"
#include "usb_monitor/sysfs_usb_scanner.h"
#include "usb_monitor/usb_endpoint.h"

namespace zelmor::usb_monitor {
namespace {

TEST(MountInfoTest, DecodesTheKernelsOctalEscapes) {
    // Octal 040 is 32, the space.
    EXPECT_EQ(decodeMountInfoPath("/media/a\\040b"), "/media/a b");
    EXPECT_EQ(decodeMountInfoPath("/m\\011\\012\\134\\043"), "/m\t\n\\#");
    EXPECT_EQ(decodeMountInfoPath("/m\\377"), "/m\xff");
    // Not three octal digits of a byte: kept as written.
    EXPECT_EQ(decodeMountInfoPath("/m\\400\\08\\04\\"), "/m\\400\\08\\04\\");
}

TEST(MountInfoTest, ReadsTheFieldsItNeedsAndSkipsBrokenLines) {
    const std::string text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "bad line\n"
        "40 22 8:17 /sub /media/x\\040y rw - vfat /dev/sdb1 rw\n"
        "41 22 8:33 / /media/cut rw";
    const std::vector<MountEntry> all = parseMountInfo(text);
    // Only "bad line" is dropped. The last line has neither a "-" part nor a newline, yet it
    // counts while the text is taken as complete.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].majorMinor, "8:17");
    EXPECT_EQ(all[1].root, "/sub");
    EXPECT_EQ(all[1].mountPoint, "/media/x y");
    // A text cut at the read bound loses its unfinished last line.
    EXPECT_EQ(parseMountInfo(text, false).size(), 2u);
    EXPECT_EQ(mountPointOf(all, "8:17"), "/media/x y");
    EXPECT_EQ(mountPointOf(all, "8:2"), "");
}

TEST(MountInfoTest, MajorMinor) {
    EXPECT_TRUE(isMajorMinor("8:17"));
    EXPECT_TRUE(isMajorMinor("259:0"));
    // Both sides need digits and nothing else, and an eleven-digit number is refused.
    for (const char* bad : {"", ":", "8:", ":1", "8:1:2", "a:1", "8 :1", "12345678901:1"}) {
        EXPECT_FALSE(isMajorMinor(bad)) << bad;
    }
}

TEST(UsbIdTest, FourUpperCaseHexDigits) {
    EXPECT_EQ(normalizeUsbId("2e8a\n"), "2E8A");
    // Outer white space is trimmed and a short id is padded with zeros on the left.
    EXPECT_EQ(normalizeUsbId(" 483 "), "0483");
    EXPECT_EQ(normalizeUsbId("830E"), "830E");
    for (const char* bad : {"", "\n", "12345", "0x12", "zz", "1 2", "-1"}) {
        // An empty result marks an invalid id; the space inside "1 2" is not trimmed away.
        EXPECT_EQ(normalizeUsbId(bad), "") << bad;
    }
}

TEST(PortOrderTest, NumbersCountAsNumbers) {
    std::vector<std::string> ports = {"/dev/ttyUSB0",  "/dev/ttyACM10", "/dev/ttyACM2",
                                      "/dev/ttyACM02", "/dev/ttyACM",   "/dev/ttyACM1"};
    // A plain text sort would put ttyACM10 before ttyACM2. 2 and 02 are equal as numbers but still
    // need a fixed order, or the result would depend on the input.
    std::sort(ports.begin(), ports.end(), naturalLess);
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM", "/dev/ttyACM1", "/dev/ttyACM2",
                                               "/dev/ttyACM02", "/dev/ttyACM10", "/dev/ttyUSB0"}));
    // std::sort requires that nothing is less than itself.
    EXPECT_FALSE(naturalLess("a1", "a1"));
}

UsbEndpoint endpoint(const std::string& port, const std::string& status = "discovered") {
    return {port, "USB\\VID_04D8&PID_830E\\" + port, "04D8", "830E", "", status};
}

TEST(EndpointEventsTest, UnplugsFirstThenPlugsAndStatusChanges) {
    const std::vector<UsbEndpoint> before = {endpoint("a"), endpoint("b"),
                                             endpoint("c", "Disconnected")};
    const std::vector<UsbEndpoint> after = {endpoint("b", "CONNECTED"), endpoint("d")};
    // a is gone, so it is an unplug; b changed its status; d is new. c was already disconnected,
    // so its disappearance gives no event. Statuses come out in lower case.
    const std::vector<UsbEndpoint> events = endpointEvents(before, after);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], endpoint("a", "disconnected"));
    EXPECT_EQ(events[1], endpoint("b", "connected"));
    EXPECT_EQ(events[2], endpoint("d", "discovered"));
}

TEST(PresenceTrackerTest, RemembersAtMostItsLimitOfGoneEndpoints) {
    PresenceTracker tracker;
    std::vector<UsbEndpoint> many;
    // Ten more than the limit are present at first and then all vanish together, so p0 to p9 are
    // forgotten and the last one must remain.
    for (std::size_t i = 0; i < PresenceTracker::kMaxGone + 10; ++i) {
        many.push_back(endpoint("p" + std::to_string(i)));
    }
    tracker.update(many);
    // The returned list holds the gone endpoints too, marked "disconnected".
    const std::vector<UsbEndpoint> list = tracker.update({});
    ASSERT_EQ(list.size(), PresenceTracker::kMaxGone);
    // The oldest gone are forgotten first; these all went at once, in list order.
    EXPECT_EQ(list.back().comPort, many.back().comPort);
    EXPECT_EQ(list.back().status, "disconnected");
}

}  // namespace
}  // namespace zelmor::usb_monitor
