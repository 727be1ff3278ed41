// Arbitrary bytes as a box file: read by the dump reader from memory, then opened as a box from a
// real file (tail repair included), written to and opened again. Undecodable intact frames are
// skipped by both; a sanitizer report, any exception, or the two readers disagreeing about the
// entries, the skipped frames or the valid length is a finding.
//
// Random changes to a frame nearly always break its checksum, which stops the readers before the
// key and value decoders. So every input is also tried once more with the checksum of each frame
// that its length fields mark out recomputed.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QLoggingCategory>

#include "core/storage/box.h"
#include "core/storage/box_file_dump.h"
#include "core/storage/box_frame.h"
#include "kovu_exception/kovu_errors.h"

namespace {

namespace fs = std::filesystem;
using namespace zelmor;

const fs::path& folder() {
    static const fs::path path = [] {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zelmor-fuzz-box-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return fs::path(pattern);
    }();
    return path;
}

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

// Equality that also holds between two NaNs with the same bits.
bool same(const BoxValue& a, const BoxValue& b) {
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
        case BoxValue::kReal:
            return std::bit_cast<std::uint64_t>(a.as<double>()) ==
                   std::bit_cast<std::uint64_t>(b.as<double>());
        case BoxValue::kList: {
            const auto& x = a.as<BoxList>();
            const auto& y = b.as<BoxList>();
            if (x.size() != y.size()) {
                return false;
            }
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!same(x[i], y[i])) {
                    return false;
                }
            }
            return true;
        }
        case BoxValue::kMap: {
            const auto& x = a.as<BoxMap>();
            const auto& y = b.as<BoxMap>();
            if (x.size() != y.size()) {
                return false;
            }
            for (std::size_t i = 0; i < x.size(); ++i) {
                if (!same(x[i].first, y[i].first) || !same(x[i].second, y[i].second)) {
                    return false;
                }
            }
            return true;
        }
        default:
            return a == b;
    }
}

void writeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "cannot write the box file");
    if (!bytes.empty()) {
        check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "short write");
    }
    std::fclose(file);
}

// The checksums of the frames that the length fields mark out, made to match.
std::vector<std::uint8_t> withMatchingChecksums(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> fixed(bytes.begin(), bytes.end());
    std::size_t position = 0;
    while (fixed.size() - position >= 4) {
        const std::uint32_t length = fixed[position] | fixed[position + 1] << 8 |
                                     fixed[position + 2] << 16 |
                                     static_cast<std::uint32_t>(fixed[position + 3]) << 24;
        if (length < 8 || length > fixed.size() - position) {
            break;
        }
        const std::uint32_t checksum = boxChecksum(std::span(fixed).subspan(position, length - 4));
        for (std::size_t i = 0; i < 4; ++i) {
            fixed[position + length - 4 + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
        }
        position += length;
    }
    return fixed;
}

void exercise(std::span<const std::uint8_t> bytes);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The notes about cut tails would be printed for nearly every input.
    QLoggingCategory::setFilterRules(QStringLiteral("zelmor.storage.*=false"));
    folder();  // made now, so that the removal below runs before the path is destroyed
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    exercise(bytes);
    const std::vector<std::uint8_t> fixed = withMatchingChecksums(bytes);
    if (!std::equal(fixed.begin(), fixed.end(), bytes.begin())) {
        exercise(fixed);
    }
    return 0;
}

namespace {

void exercise(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();

    std::optional<BoxFileDump> dump = BoxFileDump::fromBytes(bytes);
    {
        check(dump->validBytes <= size && dump->fileBytes == size, "lengths out of range");
        check(dump->stopReason.empty() == (dump->validBytes == size), "stop reason");
        // What the store can write back, it writes as a frame that reads back the same.
        for (const auto& [key, value] : dump->entries) {
            std::vector<std::uint8_t> frame;
            try {
                encodeBoxFrame(key, &value, frame);
            } catch (const ArgumentError&) {
                continue;  // e.g. a text that is not UTF-8, which the reader takes as it is
            }
            BoxFrameReader reader(frame);
            BoxFrame decoded;
            check(reader.next(decoded) && reader.complete(), "an encoded frame does not read back");
            check(decoded.key == key && decoded.value && same(*decoded.value, value),
                  "an encoded frame reads back differently");
        }
    }

    const fs::path file = folder() / "fuzz.box";
    writeFile(file, bytes);
    std::size_t entries = 0;
    bool hadKey = false;
    try {
        const auto box = Box::open(folder(), "fuzz");
        check(dump.has_value(), "the box opened a file the dump reader refused");
        check(box->skippedFrames().size() == dump->skipped.size(),
              "the box and the dump disagree on the frames skipped");
        if (dump->skipped.empty()) {
            check(box->fileLength() == dump->validBytes,
                  "the box and the dump disagree on the length");
            check(fs::file_size(file) == dump->validBytes, "the damaged tail was not cut");
        } else {
            // Compacted at open without the skipped frames.
            check(fs::file_size(file) == box->fileLength(), "the box file has another length");
        }
        const auto keys = box->keys();
        check(keys.size() == dump->entries.size(), "the box and the dump disagree on the keys");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            check(keys[i] == dump->entries[i].first, "the keys are in another order");
            check(same(*box->get(keys[i]), dump->entries[i].second), "a value differs");
        }
        hadKey = box->contains(std::string("fuzz"));
        box->put(std::string("fuzz"), "written");  // may compact
        entries = box->size();
    } catch (const FormatError&) {
        check(false, "the box refused a file instead of skipping what it cannot decode");
        return;
    }
    check(entries == dump->entries.size() + (hadKey ? 0 : 1), "the put lost or made keys");

    const auto reopened = Box::open(folder(), "fuzz");
    check(reopened->size() == entries, "a reopened box lost entries");
    check(*reopened->get(std::string("fuzz")) == BoxValue("written"), "the put was lost");
    check(!fs::exists(folder() / "fuzz.boxc"), "a compaction file was left behind");
}

}  // namespace
