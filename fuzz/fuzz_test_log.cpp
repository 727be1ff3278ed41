// Arbitrary bytes as a test log: the head reader (from memory and from a file), the whole-file
// loader and the reload into an existing record. Only our own KovuError may come out; anything
// else escaping, a sanitizer report or a broken all-or-nothing load is a finding.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "core/adapters/test_file_adapter.h"
#include "kovu_exception/kovu_errors.h"

namespace {

using zelmor::KovuError;
using zelmor::TestFileAdapter;
using zelmor::TestPtr;

// One in-memory file, rewritten for every input, so the file reader sees the same bytes.
const std::string& memoryFilePath() {
    static const std::string path = [] {
        const int fd = memfd_create("fuzz_test_log", 0);
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void writeMemoryFile(std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(memoryFilePath().c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::abort();
    }
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    TestPtr head;
    try {
        head = TestFileAdapter::readHeadFromBytes(bytes);
    } catch (const KovuError&) {
    }

    writeMemoryFile(bytes);
    try {
        const TestPtr fromFile = TestFileAdapter::readHeadFromFile(memoryFilePath());
        if (!head || fromFile->kind() != head->kind() || fromFile->type != head->type ||
            fromFile->getIdTestHardware() != head->getIdTestHardware()) {
            std::abort();  // the file and memory readers disagree
        }
    } catch (const KovuError&) {
        if (head) {
            std::abort();
        }
    }

    try {
        TestFileAdapter::loadFromBytes(bytes);
    } catch (const KovuError&) {
    }

    if (head) {
        const TestPtr before = head->clone();
        try {
            TestFileAdapter::processTestData(bytes, *head);
        } catch (const KovuError&) {
            // A failed load must leave the record as it was.
            if (head->hasLoadComplete || head->toJson() != before->toJson()) {
                std::abort();
            }
        }
    }
    return 0;
}
