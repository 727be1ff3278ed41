// Writes the seed corpus of fuzz_status_decoder into the folder given: status packets of every
// shape the decoder knows, whole and cut into chunks, with noise and bad frames around them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/status_packet_builder.h"
#include "seed_folder.h"

using zelmor::StatusPacketBuilder;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The fuzz input: the chunk sizes, then the stream.
Bytes input(const Bytes& chunkSizes, const std::vector<Bytes>& parts) {
    // The first byte says how many chunk sizes follow, so {7, 30} becomes 2, 7, 30 and then the
    // stream, while an empty list becomes a single 0. That count is one byte, so a list must stay
    // at 255 sizes or fewer.
    Bytes bytes{static_cast<std::uint8_t>(chunkSizes.size())};
    bytes.insert(bytes.end(), chunkSizes.begin(), chunkSizes.end());
    for (const Bytes& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = zelmor::fuzz::seedFolder(argc, argv);

    const Bytes status = StatusPacketBuilder().packet();
    const Bytes withoutUnit = StatusPacketBuilder().temperatureUnit({}).packet();
    const Bytes millis =
        StatusPacketBuilder().calibrationTimestamp(1'731'536'000'000).language(7).packet();
    const Bytes badUnit = StatusPacketBuilder().temperatureUnit(1).packet();
    const Bytes shortStatus = StatusPacketBuilder().truncate(20).packet();
    const Bytes clock = StatusPacketBuilder::frame({0x04, 0xCB, 0x8C, 0x4D, 0xDC, 0x93, 1, 0, 0});
    Bytes badChecksum = status;
    // Flipping all eight bits makes the byte differ from what the builder wrote, whatever its
    // value, and leaves the packet's length unchanged.
    badChecksum[badChecksum.size() - 3] ^= 0xFF;

    // In the last seed three altered packets come before an unaltered one, so the stream still
    // ends in a whole status after the bad ones.
    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"status_whole", input({}, {status})},
        {"status_without_unit", input({}, {withoutUnit})},
        {"status_split", input({7, 30}, {status})},
        {"status_bytewise", input({1}, {status})},
        {"two_frames", input({}, {clock, millis})},
        {"noise_around", input({5}, {{0x00, 0x5A, 0x13}, status, {0xA5, 0xFF}, withoutUnit})},
        {"bad_frames", input({}, {badChecksum, badUnit, shortStatus, status})},
    };
    for (const auto& [name, bytes] : seeds) {
        // The view is given its length because these inputs hold zero bytes, such as the leading 0
        // of an empty chunk list, which would end a C string.
        zelmor::fuzz::writeSeed(
            folder / (name + ".bin"),
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}
