// Reassembly of packets from the chunks a serial read happens to deliver.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "kovu_comm_usb/usb_frame_assembler.h"
#include "support/status_packet_builder.h"

namespace zelmor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Payloads = std::vector<Bytes>;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Feeds the chunks one after the other and collects every payload that comes out.
Payloads feed(UsbFrameAssembler& assembler, const std::vector<Bytes>& chunks) {
    Payloads all;
    for (const Bytes& chunk : chunks) {
        for (Bytes& payload : assembler.append(chunk)) {
            all.push_back(std::move(payload));
        }
    }
    return all;
}

const Bytes kStatusPayload = StatusPacketBuilder().payload();
const Bytes kStatus = StatusPacketBuilder().packet();
const Bytes kSmallPayload{0x04, 1, 2, 3};
const Bytes kSmall = StatusPacketBuilder::frame(kSmallPayload);

TEST(UsbFrameAssembler, APacketSplitAtAnyPositionComesOutOnceWhole) {
    for (std::size_t cut = 0; cut <= kStatus.size(); ++cut) {
        for (std::size_t second = cut; second <= kStatus.size(); second += 7) {
            UsbFrameAssembler assembler;
            const Payloads payloads =
                feed(assembler, {Bytes(kStatus.begin(), kStatus.begin() + cut),
                                 Bytes(kStatus.begin() + cut, kStatus.begin() + second),
                                 Bytes(kStatus.begin() + second, kStatus.end())});
            ASSERT_EQ(payloads, Payloads{kStatusPayload}) << "cuts at " << cut << ", " << second;
            EXPECT_EQ(assembler.bufferedBytes(), 0u);
        }
    }
}

TEST(UsbFrameAssembler, ByteByByteDelivery) {
    UsbFrameAssembler assembler;
    std::vector<Bytes> chunks;
    for (const std::uint8_t byte : concat({kStatus, kSmall})) {
        chunks.push_back({byte});
    }
    EXPECT_EQ(feed(assembler, chunks), (Payloads{kStatusPayload, kSmallPayload}));
}

TEST(UsbFrameAssembler, FramesAmongNoiseAndBadFrames) {
    Bytes badChecksum = kSmall;
    badChecksum[badChecksum.size() - 3] ^= 0x01;
    Bytes badEnd = kSmall;
    badEnd.back() = 0xA4;
    const Bytes empty = StatusPacketBuilder::frame({});

    const struct {
        const char* name;
        Bytes stream;
        Payloads payloads;
        std::uint64_t rejected;
    } cases[] = {
        {"two frames in one chunk", concat({kSmall, kStatus}), {kSmallPayload, kStatusPayload}, 0},
        {"noise before and between",
         concat({{0x00, 0xA5, 0x13}, kSmall, {0xFF, 0xA5}, kSmall}),
         {kSmallPayload, kSmallPayload},
         0},
        {"bad checksum dropped", concat({badChecksum, kSmall}), {kSmallPayload}, 1},
        {"bad end byte dropped", concat({badEnd, kStatus}), {kStatusPayload}, 1},
        // A stray start byte whose "length" swallows the real packet: once enough bytes are
        // there the false frame fails and the search resumes right after its start byte.
        {"stray start byte before a packet", concat({{0x5A, 0x03}, kSmall}), {kSmallPayload}, 1},
        {"empty payload", concat({empty, kSmall}), {{}, kSmallPayload}, 0},
        {"a packet inside a bad one is recovered",
         concat({{0x5A, static_cast<std::uint8_t>(kSmall.size())}, kSmall, {0x00, 0x00, 0xA5}}),
         {kSmallPayload},
         1},
    };
    for (const auto& c : cases) {
        UsbFrameAssembler assembler;
        EXPECT_EQ(feed(assembler, {c.stream}), c.payloads) << c.name;
        EXPECT_EQ(assembler.rejectedFrames(), c.rejected) << c.name;
    }
}

TEST(UsbFrameAssembler, UnfinishedFrameWaitsAndNoiseIsNotKept) {
    UsbFrameAssembler assembler;
    EXPECT_TRUE(assembler.append(Bytes(kStatus.begin(), kStatus.begin() + 10)).empty());
    EXPECT_EQ(assembler.bufferedBytes(), 10u);
    assembler.clear();
    EXPECT_EQ(feed(assembler, {kSmall}), Payloads{kSmallPayload});

    EXPECT_TRUE(assembler.append(Bytes(1000, 0x00)).empty());
    EXPECT_EQ(assembler.bufferedBytes(), 0u);
    EXPECT_EQ(assembler.discardedBytes(), 1000u);
}

TEST(UsbFrameAssembler, EndlessNoiseStaysBounded) {
    // Noise full of start bytes is the worst case: each one might begin a frame.
    UsbFrameAssembler assembler;
    Bytes noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = i % 3 == 0 ? 0x5A : static_cast<std::uint8_t>(i * 37);
    }
    for (int round = 0; round < 500; ++round) {
        assembler.append(noise);
        ASSERT_LT(assembler.bufferedBytes(), UsbFrameAssembler::kMaxFrameSize);
    }
    // A real packet still gets through once the noise ends.
    const Payloads payloads = feed(assembler, {Bytes(UsbFrameAssembler::kMaxFrameSize, 0), kSmall});
    ASSERT_FALSE(payloads.empty());
    EXPECT_EQ(payloads.back(), kSmallPayload);
}

// A port opened in the middle of a packet: a stray start byte announces a frame longer than
// anything the instrument sends next. The instrument's later packets must not wait behind it.
TEST(UsbFrameAssembler, APartialFrameGivesWayToALaterWholeFrameOrToSilence) {
    using namespace std::chrono_literals;
    const UsbFrameAssembler::Clock::time_point t0{};
    const Bytes stray{0x5A, 0xFF, 0x01, 0x02};
    const struct {
        const char* name;
        std::vector<std::pair<Bytes, std::chrono::milliseconds>> chunks;  // bytes, arrival
        Payloads payloads;
        std::size_t buffered;
    } cases[] = {
        {"a whole packet behind the stray bytes, same chunk",
         {{concat({stray, kStatus}), 0ms}},
         {kStatusPayload},
         0},
        {"a whole packet behind the stray bytes, next chunk",
         {{stray, 0ms}, {kSmall, 10ms}},
         {kSmallPayload},
         0},
        {"a packet split behind the stray bytes",
         {{stray, 0ms},
          {Bytes(kStatus.begin(), kStatus.begin() + 20), 10ms},
          {Bytes(kStatus.begin() + 20, kStatus.end()), 20ms}},
         {kStatusPayload},
         0},
        // Only the start of the next packet has come: after a pause the stale bytes are gone
        // and nothing but that start is kept.
        {"silence drops the partial frame",
         {{stray, 0ms}, {Bytes(kSmall.begin(), kSmall.begin() + 3), 400ms}},
         {},
         3},
        {"a short gap keeps it",
         {{stray, 0ms}, {Bytes(kSmall.begin(), kSmall.begin() + 3), 100ms}},
         {},
         7},
        // A real packet that comes in two pieces close together is not cut by the rule.
        {"a slow but steady packet",
         {{Bytes(kStatus.begin(), kStatus.begin() + 30), 0ms},
          {Bytes(kStatus.begin() + 30, kStatus.end()), 250ms}},
         {kStatusPayload},
         0},
    };
    for (const auto& c : cases) {
        UsbFrameAssembler assembler;
        Payloads payloads;
        for (const auto& [bytes, at] : c.chunks) {
            for (Bytes& payload : assembler.append(bytes, t0 + at))
                payloads.push_back(payload);
        }
        EXPECT_EQ(payloads, c.payloads) << c.name;
        EXPECT_EQ(assembler.bufferedBytes(), c.buffered) << c.name;
    }
}

}  // namespace
}  // namespace zelmor
