// zelmor-cli packet frame and packet decode, run as a separate process.

#include <QProcess>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "domain/enums/enum_table.h"
#include "support/status_packet_builder.h"

namespace zelmor {
namespace {

using S = StatusPacketBuilder;

// Passes hexadecimal text to the packet command and checks the frames, decoded records, exit
// statuses and messages that come back. Status packets are made by StatusPacketBuilder and turned
// into an argument by hex(), which writes two lower-case digits per byte with spaces between them;
// frame prints upper case, so the tests cover both forms. A payload or packet that is refused
// exits with 1, a malformed command line with 2.
QString hex(const std::vector<std::uint8_t>& bytes) {
    QString text;
    for (const std::uint8_t byte : bytes) {
        text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text.trimmed();
}

TEST(CliPacket, FramePrintsThePacketInUpperCaseHex) {
    // A frame is 5A, the payload length, the payload, a 16-bit checksum with its low byte first,
    // and A5. The checksum is the negated sum of the payload: 02 + 05 = 7 gives FFF9, printed F9
    // FF. Digits are joined across arguments before they are paired, so "00000" and "0" together
    // make three bytes.
    const struct {
        QStringList args;
        std::string out;
    } cases[] = {
        {{""}, "5A 00 00 00 A5\n"},
        {{"01"}, "5A 01 01 FF FF A5\n"},
        {{"02 05 00 00 00"}, "5A 05 02 05 00 00 00 F9 FF A5\n"},
        {{"02", "05", "00000", "0"}, "5A 05 02 05 00 00 00 F9 FF A5\n"},
        {{"0101 0a02 00000000000000000000000000"},
         "5A 11 01 01 0A 02 00 00 00 00 00 00 00 00 00 00 00 00 00 F2 FF A5\n"},
    };
    for (const auto& c : cases) {
        QStringList args{"packet", "frame"};
        args += c.args;
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
    }
}

TEST(CliPacket, FrameOfTooLongAPayloadFails) {
    const CliRun full = runCli({"packet", "frame", QString("AB").repeated(255)});
    EXPECT_EQ(full.exitCode, 0);
    // 255 payload bytes and 5 of framing make 260, each printed as two digits followed by a space
    // or the final newline.
    EXPECT_EQ(full.out.size(), 260u * 3);

    const CliRun run = runCli({"packet", "frame", QString("AB").repeated(256)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "Payload cant have more than 255 bytes\n");
    EXPECT_TRUE(run.out.empty());
}

TEST(CliPacket, DecodePrintsTheRecordOfTheKind) {
    const S status = S().serialNumber("ZL-7").language(1).testsNumber(42);
    for (const char* kind : {"megohmmeter", "ttr"}) {
        const CliRun run = runCli({"packet", "decode", "--type", kind, hex(status.packet())});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const Json json = Json::parse(run.out);
        EXPECT_EQ(json["type"], kind);
        EXPECT_EQ(json["serialNumber"], "ZL-7");
        EXPECT_EQ(json["version"]["firmware"]["minor"], 4);
        EXPECT_EQ(json["system"]["language"], "english");
        // Both kinds decode the same bytes, yet the unit differs: the kind given by --type decides
        // how the packet is read.
        EXPECT_EQ(json["system"]["temperatureUnit"],
                  std::string(kind) == "ttr" ? "celsius" : "fahrenheit");
        EXPECT_EQ(json["calibration"]["certificateId"], "CAL-2023-88");
        EXPECT_EQ(json["testsNumber"], 42);
        EXPECT_EQ(json["hasLoadUsbData"], true);
    }
}

TEST(CliPacket, DecodeOfSomethingElseExitsOneWithOneLine) {
    std::vector<std::uint8_t> badChecksum = S().packet();
    // The byte before the end byte belongs to the checksum. Flipping one bit there leaves the
    // length and the end byte right, so the checksum is the sole reason to refuse the packet.
    badChecksum[badChecksum.size() - 2] ^= 0x10;
    std::vector<std::uint8_t> badEnd = S().packet();
    badEnd.back() = 0xA4;
    const struct {
        const char* kind;
        QString packet;
        const char* reason;
    } cases[] = {
        {"megohmmeter", hex(S::frame({0x04, 1, 2})), "command 0x04"},
        {"megohmmeter", hex(badChecksum), "checksum"},
        {"groundMeter", hex(badEnd), "end byte is 0xA4"},
        {"microohmmeter", hex(S().temperatureUnit({}).packet()), "too short"},
        {"megohmmeter", hex(S().temperatureUnit(1).packet()), "temperature unit byte 1"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli({"packet", "decode", "--type", c.kind, c.packet});
        EXPECT_EQ(run.exitCode, 1) << c.reason;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
    }
}

TEST(CliPacket, BadUsageExitsTwo) {
    // A frame with no payload argument is a usage error, while an empty argument is a valid
    // payload of zero bytes. "123" has an odd number of digits and so does not make whole bytes.
    const QStringList cases[] = {
        {"packet"},
        {"packet", "frame"},
        {"packet", "frame", "0G"},
        {"packet", "frame", "123"},
        {"packet", "decode", "5A00000A5"},
        {"packet", "decode", "--type", "voltmeter", "5A 00 00 00 A5"},
        {"packet", "decode", "--type", "ttr"},
        {"packet", "send", "00"},
    };
    for (const auto& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.errors.find("usage:"), std::string::npos);
    }
}

}  // namespace
}  // namespace zelmor
