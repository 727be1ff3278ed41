#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/storage/box_value.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

// A box file that is there but cannot be used: a frame that passed its checksum does not decode,
// or the file is larger than any box the program writes. The file is left as it is; Box::setAside
// moves it out of the way so that a fresh box can start.
class BoxUnreadableError : public FormatError {
public:
    BoxUnreadableError(const std::string& message, std::filesystem::path file)
        : FormatError(message), _file(std::move(file)) {}
    const std::filesystem::path& file() const { return _file; }

private:
    std::filesystem::path _file;
};

// A frame could not be appended to a box file. The system's error number tells why (a full disk,
// a read-only one, an input/output error), for words the user understands.
class BoxWriteError : public StorageError {
public:
    BoxWriteError(const std::string& message, int systemError)
        : StorageError(message), _systemError(systemError) {}
    int systemError() const { return _systemError; }

private:
    int _systemError;
};

// An intact frame (its checksum matches) whose key or value this store cannot decode, such as a
// value type it does not know. The box opens without it; the file as it was is kept in the
// damaged copy.
struct BoxSkippedFrame {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::string reason;
};

// One open box: a key-value table held in memory and kept on disk as an append-only log of frames
// (box_frame.h) in "<name>.box" of the store's folder.
//
// Opening reads the whole file; every later read is served from memory. Every put or remove is
// applied to the table and appended to the file as one frame before it returns, on the caller's
// thread, so writes reach the file in the order they were made. A Box is used from one thread.
//
// Flushing: each frame is handed to the kernel with its own write() and not fsync'ed. Once put()
// returns, the frame survives a crash or kill of the program; a power cut can lose the last
// frames, and the partial frame it may leave is cut off at the next open. Compaction, which
// replaces the whole file, does flush the new file to disk before it takes the old one's place.
//
// While a box is open, "<name>.lock" carries an exclusive lock, so a second running copy of the
// program cannot open it.
class Box {
public:
    static constexpr std::string_view kFileExtension = ".box";
    static constexpr std::string_view kCompactionExtension = ".boxc";
    static constexpr std::string_view kLockExtension = ".lock";
    // A box is compacted after a write once more than this many frames are superseded...
    static constexpr std::size_t kCompactionMinObsolete = 60;
    // ...and they are more than 3/20 (15 %) of the live keys.
    static constexpr std::size_t kCompactionRatioNumerator = 3;
    static constexpr std::size_t kCompactionRatioDenominator = 20;
    static constexpr std::size_t kCompactionWriteSize = 64000;
    // The largest box file we read. Our boxes hold settings, the device history and the
    // companies with their logos: a few megabytes at most. A file above this is not one of ours.
    static constexpr std::uint64_t kMaxFileBytes = 128ULL * 1024 * 1024;
    // Copies of damaged box files kept beside a box ("<name>.box.damaged-<time>"): the oldest
    // and the newest four (DamagedCopies).
    static constexpr std::size_t kMaxDamagedCopies = 5;

    // Opens the box `name` (used in lower case) in `directory`, making the folder and an empty box
    // file when they do not exist. Recovers from an interrupted compaction, cuts off a damaged or
    // incomplete tail and reads all frames. An intact frame whose key or value cannot be decoded
    // (an unknown key or value type, say) is skipped: the box opens as if it were not there, and
    // the compaction that follows at once drops it from the file. Before a damaged tail is cut or
    // a frame is skipped, the whole file is copied beside the box (damagedCopy() names the copy,
    // skippedFrames() lists what was skipped, and the developer log says so): bytes the store
    // cannot read are never thrown away. A box file that is a symbolic link is used, and
    // compacted, where the link points; the link stays.
    //   ArgumentError      the name cannot name a file;
    //   StateError         this process has the box open already;
    //   BoxLockedError     another process has it open;
    //   BoxUnreadableError the file is larger than kMaxFileBytes (it is left as it is);
    //   StorageError       the folder or a file cannot be made, read or written, the box file is
    //                      not a regular file, or the damaged file cannot be copied.
    static std::unique_ptr<Box> open(const std::filesystem::path& directory, std::string_view name);

    // The lower-cased name, which is also the stem of the box's files.
    static std::string fileStem(std::string_view name);

    // Moves a box file that cannot be opened (see BoxUnreadableError) out of the way, to
    // "<file>.damaged-<time>" beside it, so that the next open starts an empty box. Returns the
    // new name; a StorageError when the file cannot be moved.
    static std::filesystem::path setAside(const std::filesystem::path& boxFile);

    ~Box();
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    const std::string& name() const { return _name; }
    // The box file; for a box file that is a symbolic link, the file it points to.
    const std::filesystem::path& path() const { return _path; }
    // The copy of the damaged file made when this box was opened, or empty.
    const std::filesystem::path& damagedCopy() const { return _damagedCopy; }
    // The intact frames that opening skipped because they could not be decoded, in file order.
    const std::vector<BoxSkippedFrame>& skippedFrames() const { return _skipped; }
    // Whether opening cut a damaged tail off the file.
    bool tailCut() const { return _tailCut; }

    std::size_t size() const { return _entries.size(); }
    bool contains(const BoxKey& key) const { return _entries.contains(key); }
    // The value under `key`, or null when the box does not hold the key. The pointer is valid
    // until the next write.
    const BoxValue* get(const BoxKey& key) const;
    // All keys, in the order of their latest frames in the file.
    std::vector<BoxKey> keys() const;

    // Sets `key` to `value`. An ArgumentError (a key or value that cannot be stored, see
    // encodeBoxFrame) changes nothing. A BoxWriteError means the frame could not be appended: the
    // box and its file are then as they were before the call.
    void put(BoxKey key, BoxValue value);
    // Removes `key` with a deletion frame; a key the box does not hold writes nothing.
    void remove(const BoxKey& key);

    // Frames in the file that a later frame replaced or deleted since the last compaction.
    std::size_t obsoleteFrames() const { return _obsolete; }
    // Where the next frame goes: the length of the file's valid frames.
    std::uint64_t fileLength() const { return _writePosition; }

private:
    struct Entry {
        // A constructor, not an aggregate: try_emplace builds entries with parentheses, which
        // clang 14 (the fuzz build) does not accept for aggregates.
        Entry(BoxValue value_, std::uint64_t offset_, std::uint32_t length_)
            : value(std::move(value_)), offset(offset_), length(length_) {}

        BoxValue value;
        std::uint64_t offset;
        std::uint32_t length;
    };

    Box(std::filesystem::path directory, std::string name);

    void followLink();
    void claimInProcess();
    void takeLock();
    void recoverCompaction();
    void openFile();
    void load();
    void keepDamagedCopy(std::span<const std::uint8_t> bytes);
    void append(std::span<const std::uint8_t> frame);
    void compactIfDue();
    void compact();

    std::filesystem::path _directory;
    std::string _name;
    std::filesystem::path _path;
    std::filesystem::path _compactionPath;
    std::filesystem::path _lockPath;
    std::filesystem::path _damagedCopy;
    std::vector<BoxSkippedFrame> _skipped;
    bool _tailCut = false;
    // Skipped frames still in the file: the next compaction drops them.
    bool _skippedInFile = false;
    bool _claimed = false;
    int _lockFd = -1;
    int _fd = -1;
    std::uint64_t _writePosition = 0;
    std::size_t _obsolete = 0;
    std::unordered_map<BoxKey, Entry, BoxKeyHash> _entries;
    std::vector<std::uint8_t> _frame;  // reused for every write
};

}  // namespace zelmor
