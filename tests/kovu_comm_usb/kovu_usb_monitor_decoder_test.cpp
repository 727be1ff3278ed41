// The monitor library's two JSON texts as the USB link reads them.

#include <gtest/gtest.h>

#include "kovu_comm_usb/kovu_usb_monitor_decoder.h"

namespace zelmor {
namespace {

using Status = KovuUsbConnectionStatusEnum;

// Pins how JSON arrays become device and event values, and which texts are refused. Device lists
// are always parsed, while event texts must first pass a length check, visible through hasEvents.
// The lenient cases fix what may be absent or unknown, and the malformed ones require an exception
// for the whole text instead of a partial result.
TEST(MonitorDeviceList, ReadsEndpointsLeniently) {
    const auto devices = KovuUsbMonitorDecoder::decodeDeviceList(
        R"([{"comPort":"/dev/ttyACM0","hardwareId":"usb-1","vid":"0483","pid":"8312",)"
        R"("driveLetter":"/media/t/TALON5","status":"CONNECTED","extra":[1,2]},)"
        R"({"comPort":"/dev/ttyACM1","status":"Disconnected"},)"
        R"({"comPort":"/dev/ttyACM2","status":null},{}])");
    ASSERT_EQ(devices.size(), 4u);
    // Comparing through toJson covers the whole entry at once: the unknown "extra" is dropped and
    // "CONNECTED" comes back in lower case.
    EXPECT_EQ(devices[0].toJson(),
              Json::parse(R"({"comPort":"/dev/ttyACM0","hardwareId":"usb-1","vid":"0483",)"
                          R"("pid":"8312","driveLetter":"/media/t/TALON5","status":"connected"})"));
    EXPECT_EQ(devices[1].status, Status::disconnected);
    EXPECT_EQ(devices[1].vid, "");
    // A null status is accepted and reads as discovered, whereas an unknown word such as "gone"
    // throws.
    EXPECT_EQ(devices[2].status, Status::discovered);
    EXPECT_EQ(devices[3].uniqueKey(), "--");
    EXPECT_TRUE(KovuUsbMonitorDecoder::decodeDeviceList("[]").empty());
    EXPECT_TRUE(KovuUsbMonitorDecoder::decodeDeviceList(" [ ] ").empty());
}

TEST(MonitorDeviceList, MalformedTextsFailWhole) {
    // One bad entry spoils the good ones before it, as in the object followed by 5. "Discovered "
    // fails on its trailing space, so case is forgiven but padding is not.
    for (const char* text :
         {"", "[", "[]]", "{}", "null", "\"[]\"", "[1]", "[[]]", "[null]", R"([{"comPort":"a"},5])",
          R"([{"status":"gone"}])", R"([{"status":"Discovered "}])", R"([{"comPort":1}])",
          R"([{"vid":["0483"]}])", "[\"\xFF\"]"}) {
        EXPECT_ANY_THROW(KovuUsbMonitorDecoder::decodeDeviceList(text)) << text;
    }
}

TEST(MonitorDeviceEvents, ShortTextsMeanNoEvents) {
    // Not even looked at: none of these is an event array.
    for (const char* text : {"", "[]", "{}", "x", "\xC3\xA9\xC3\xA9", "\xE2\x82\xAC!"}) {
        EXPECT_FALSE(KovuUsbMonitorDecoder::hasEvents(text)) << text;
        EXPECT_TRUE(KovuUsbMonitorDecoder::decodeDeviceEvents(text).empty()) << text;
    }
    // Length counts UTF-16 units, not bytes, and two or fewer mean no events: the euro sign with
    // "!" is four bytes but two units. "[ ]" has three, so it is parsed and gives an empty list.
    EXPECT_TRUE(KovuUsbMonitorDecoder::hasEvents("[ ]"));
    EXPECT_TRUE(KovuUsbMonitorDecoder::decodeDeviceEvents("[ ]").empty());
    // A character outside the basic plane counts twice, as it always has.
    EXPECT_TRUE(KovuUsbMonitorDecoder::hasEvents("\xF0\x9F\x94\x8C!"));
}

TEST(MonitorDeviceEvents, ReadsEventsWithTheKindInAnyCase) {
    struct Case {
        const char* event;
        Status expected;
    };
    const Case cases[] = {{"discovered", Status::discovered},
                          {"DISCOVERED", Status::discovered},
                          {"Connected", Status::connected},
                          {"disConnected", Status::disconnected}};
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"([{"comPort":"COM5","hardwareId":"h","vid":"0483",)") +
            R"("pid":"8312","event":")" + c.event + R"("}])";
        const auto events = KovuUsbMonitorDecoder::decodeDeviceEvents(text);
        ASSERT_EQ(events.size(), 1u) << c.event;
        EXPECT_EQ(events[0].event, c.expected) << c.event;
        EXPECT_EQ(events[0].comPort, "COM5");
        // The text has no driveLetter, so an event may omit it and reads it as empty.
        EXPECT_EQ(events[0].driveLetter, "");
    }
}

TEST(MonitorDeviceEvents, MalformedEventsFailWhole) {
    // Lacks only the event kind, so closing the object right after it must throw. Every text below
    // is longer than two units and so gets past the length check.
    const std::string full = R"("comPort":"c","hardwareId":"h","vid":"v","pid":"p")";
    for (const std::string& text : std::vector<std::string>{
             "nope", "{\"a\":1}", "[1]", "[null]", "[{" + full + "}]",
             "[{" + full + R"(,"event":"plugged"})" + "]", "[{" + full + R"(,"event":1})" + "]",
             "[{" + full + R"(,"event":null})" + "]",
             R"([{"hardwareId":"h","vid":"v","pid":"p","event":"connected"}])",
             "[{" + full + R"(,"event":"connected","driveLetter":7})" + "]"}) {
        EXPECT_ANY_THROW(KovuUsbMonitorDecoder::decodeDeviceEvents(text)) << text;
    }
}

}  // namespace
}  // namespace zelmor
