// The open box on real files: its file names, the exact bytes it appends, the repair of a damaged
// tail, compaction and the recovery of an interrupted one, the undo of a failed append, and the
// lock against a second running copy. Fixture files come from the builder, never from the store.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/storage/box.h"
#include "core/storage/box_file_dump.h"
#include "storage/storage_test_support.h"
#include "support/box_file_builder.h"

namespace zelmor {
namespace {

using namespace storage_test;
using B = BoxFileBuilder;
using Bytes = BoxFileBuilder::Bytes;

class BoxTest : public ::testing::Test {
protected:
    fs::path boxFile(const std::string& stem = "box") const { return _folder / (stem + ".box"); }
    Bytes fileBytes(const std::string& stem = "box") const { return B::readFile(boxFile(stem)); }
    std::unique_ptr<Box> open(const std::string& name = "box") {
        return Box::open(_folder.path(), name);
    }
    std::string text(const Box& box, const BoxKey& key) {
        const BoxValue* value = box.get(key);
        return value != nullptr ? value->as<std::string>() : "<missing>";
    }

    TempFolder _folder;
};

TEST_F(BoxTest, ANewBoxIsAnEmptyFileWithItsLockFile) {
    const auto box = open("db_app");
    EXPECT_EQ(box->size(), 0u);
    EXPECT_EQ(box->path(), _folder / "db_app.box");
    EXPECT_TRUE(fs::exists(_folder / "db_app.box"));
    EXPECT_EQ(fs::file_size(_folder / "db_app.box"), 0u);
    EXPECT_TRUE(fs::exists(_folder / "db_app.lock"));
    EXPECT_FALSE(fs::exists(_folder / "db_app.boxc"));
}

TEST_F(BoxTest, MakesItsFolderAndUsesTheNameInLowerCase) {
    const fs::path nested = _folder / "Zelmor" / "data";
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{"DB_App_Static_Storage", "db_app_static_storage.box"},
                 {"CONFIGURAÇÃO", "configuração.box"}};
    for (const auto& c : cases) {
        const auto box = Box::open(nested, c.name);
        EXPECT_EQ(box->path(), nested / c.file);
        EXPECT_TRUE(fs::exists(nested / c.file)) << c.file;
    }
}

TEST_F(BoxTest, RefusesNamesThatCannotNameItsFiles) {
    for (const std::string& name :
         {std::string(), std::string("."), std::string(".."), std::string("a/b"),
          std::string("a\0b", 3), std::string("caf\xE9"), std::string(251, 'n')}) {
        EXPECT_THROW(Box::open(_folder.path(), name), ArgumentError) << name;
    }
    EXPECT_NO_THROW(Box::open(_folder.path(), std::string(250, 'n')));  // 255 with ".boxc"
}

TEST_F(BoxTest, OneLetterTextUnderOneLetterKeyIsOneFrameOfSeventeenBytes) {
    const auto box = open();
    box->put(std::string("a"), "x");
    const Bytes expected{0x11, 0x00, 0x00, 0x00,              // frame length 17
                         0x01, 0x01, 0x61,                    // text key of 1 byte: "a"
                         0x04, 0x01, 0x00, 0x00, 0x00, 0x78,  // text value of 1 byte: "x"
                         0xF9, 0xF8, 0xDA, 0x68};             // CRC-32 of the 13 bytes before
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(box->fileLength(), 17u);
}

TEST_F(BoxTest, WritesAreReadBackAtOnceAndAfterReopening) {
    const BoxMap settings{{"language", "português"}, {"systemCountryCode", "BR"}};
    {
        const auto box = open();
        box->put(std::string("a"), "first");
        box->put(std::uint32_t{5}, BoxList{1, 2.5, true, BoxValue()});
        box->put(std::string("5"), "text key five");
        box->put(std::string("settings"), settings);
        box->put(std::string("gone"), "soon");
        box->put(std::string("a"), "second");
        box->remove(std::string("gone"));

        EXPECT_EQ(text(*box, std::string("a")), "second");
        EXPECT_FALSE(box->contains(std::string("gone")));
        EXPECT_EQ(box->obsoleteFrames(), 2u);
    }
    const auto box = open();
    EXPECT_EQ(box->keys(), (std::vector<BoxKey>{std::uint32_t{5}, std::string("5"),
                                                std::string("settings"), std::string("a")}));
    EXPECT_EQ(text(*box, std::string("a")), "second");
    EXPECT_EQ(text(*box, std::string("5")), "text key five");
    EXPECT_EQ(*box->get(std::uint32_t{5}), BoxValue(BoxList{1, 2.5, true, BoxValue()}));
    EXPECT_EQ(*box->get(std::string("settings")), BoxValue(settings));
    EXPECT_EQ(box->get(std::string("gone")), nullptr);
    EXPECT_EQ(box->obsoleteFrames(), 2u);
    // What the file holds, frame by frame, as the layout says.
    EXPECT_EQ(fileBytes(),
              B().put("a", "first")
                  .put(B::integerKey(5), B::listValue({B::integerValue(1), B::realValue(2.5),
                                                       B::boolValue(true), B::nullValue()}))
                  .put("5", "text key five")
                  .put(B::textKey("settings"),
                       B::mapValue({{B::textValue("language"), B::textValue("português")},
                                    {B::textValue("systemCountryCode"), B::textValue("BR")}}))
                  .put("gone", "soon")
                  .put("a", "second")
                  .remove("gone")
                  .bytes());
}

TEST_F(BoxTest, NonAsciiKeysAndValuesRoundTripThroughUtf8) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"systemLanguageCode", "português"},
        {"configuração", "Português (Brasil) — ñ, ü, ß"},
        {"日本語のキー", "値 \u202F kΩ"},
        {"🔌", "plug 🔌 e\u0301"},  // combining accent stays as written
    };
    {
        const auto box = open();
        for (const auto& [key, value] : pairs) {
            box->put(key, value);
        }
    }
    B expected;
    for (const auto& [key, value] : pairs) {
        expected.put(key, value);
    }
    EXPECT_EQ(fileBytes(), expected.bytes());
    const auto box = open();
    for (const auto& [key, value] : pairs) {
        EXPECT_EQ(text(*box, key), value);
    }
}

// Damage after some good frames: the box opens with the frames before the damage, the file is cut
// where the damage starts, and the dump reader (which changes nothing) finds the same place.
TEST_F(BoxTest, ADamagedTailIsCutOffAtOpen) {
    B good;
    good.put("a", "1").put("b", "22").put("c", "333");
    const std::size_t end = good.size();
    const std::size_t lastFrame = good.frameOffsets()[2];
    const struct {
        const char* name;
        B file;
        std::size_t validBytes;
        std::vector<std::string> keys;
    } cases[] = {
        {"last frame one byte short", B(good).truncate(end - 1), lastFrame, {"a", "b"}},
        {"last frame only its length field",
         B(good).truncate(lastFrame + 4),
         lastFrame,
         {"a", "b"}},
        {"three bytes of a next frame", B(good).append({9, 0, 0}), end, {"a", "b", "c"}},
        {"zeros after the frames", B(good).append(Bytes(4096, 0)), end, {"a", "b", "c"}},
        {"length below 8", B(good).append(B::u32(7)).append(Bytes(20, 1)), end, {"a", "b", "c"}},
        {"length past the end",
         B(good).append(B::u32(1000)).append(Bytes(20, 1)),
         end,
         {"a", "b", "c"}},
        {"last checksum wrong", B(good).flip(end - 1, 0x01), lastFrame, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.file.writeTo(boxFile());

        const BoxFileDump dump = BoxFileDump::fromFile(boxFile());
        EXPECT_EQ(dump.validBytes, c.validBytes);
        EXPECT_EQ(dump.fileBytes, c.file.size());
        EXPECT_EQ(fileBytes(), c.file.bytes()) << "the dump changed the file";

        LogCapture log;
        const auto box = open();
        std::vector<std::string> keys;
        for (const auto& key : box->keys()) {
            keys.push_back(std::get<std::string>(key));
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(box->fileLength(), c.validBytes);
        EXPECT_EQ(fileBytes(), Bytes(c.file.bytes().begin(),
                                     c.file.bytes().begin() + static_cast<long>(c.validBytes)));
        EXPECT_TRUE(log.contains("zelmor.storage.box: cutting " + boxFile().string() + " at " +
                                 std::to_string(c.validBytes)))
            << (log.lines().empty() ? "no log line" : log.lines().front());

        // The next frame follows the last good one directly.
        box->put(std::string("d"), "4");
        EXPECT_EQ(box->fileLength(), c.validBytes + 17);
    }
}

TEST_F(BoxTest, AFlippedByteInAMiddleFrameKeepsOnlyTheFramesBeforeIt) {
    B good;
    good.put("first", "1").put("middle", "value").put("last", "3");
    const std::size_t start = good.frameOffsets()[1];
    const std::size_t end = good.frameOffsets()[2];
    for (std::size_t offset = start; offset < end; ++offset) {
        SCOPED_TRACE("byte " + std::to_string(offset));
        B(good).flip(offset).writeTo(boxFile());
        const auto box = open();
        EXPECT_EQ(box->keys(), std::vector<BoxKey>{std::string("first")});
        EXPECT_EQ(fs::file_size(boxFile()), start);
    }
}

// A frame with a correct checksum that holds something this store cannot decode (a type of
// another writer) is skipped: the box opens as if the frame were not there, so an undecodable
// frame that was the latest of its key leaves the frame before it in force. The file as it was
// is kept beside the box first; the box file is then compacted without the frame, so the next
// start neither skips nor copies again.
TEST_F(BoxTest, AnIntactFrameItCannotDecodeIsSkippedAndKeptInTheDamagedCopy) {
    const Bytes unknownKeyType = B::frame({7, 1, 2, 3, 4}, B::textValue("v"));
    const Bytes unknownValueOfB = B::frame(B::textKey("b"), B::typed(6, B::u32(1)));
    const struct {
        const char* name;
        B file;
        std::vector<std::pair<std::string, std::string>> entries;
        std::vector<std::string> reasons;  // of the skipped frames, in file order
        bool tailCut;
    } cases[] = {
        {"unknown key type",
         B().put("a", "1").append(unknownKeyType).put("b", "2"),
         {{"a", "1"}, {"b", "2"}},
         {"frame at offset 17: unsupported key type 7"},
         false},
        {"unknown value type in a superseded frame",
         B().put("a", "1").append(unknownValueOfB).put("b", "2"),
         {{"a", "1"}, {"b", "2"}},
         {"unsupported value type 6"},
         false},
        {"unknown value type in the live frame",
         B().put("a", "1").put("b", "old").append(unknownValueOfB),
         {{"a", "1"}, {"b", "old"}},
         {"unsupported value type 6"},
         false},
        {"unknown value type inside a list, the key's only frame",
         B().put("a", "1").append(B::frame(B::textKey("c"), B::listValue({B::typed(99)}))),
         {{"a", "1"}},
         {"unsupported value type 99"},
         false},
        {"two such frames and a damaged tail",
         B().append(unknownKeyType)
             .put("a", "1")
             .append(unknownValueOfB)
             .put("b", "2")
             .append({1, 2, 3}),
         {{"a", "1"}, {"b", "2"}},
         {"unsupported key type 7", "unsupported value type 6"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& old : fs::directory_iterator(_folder.path())) {
            fs::remove(old.path());
        }
        c.file.writeTo(boxFile());

        LogCapture log;
        std::unique_ptr<Box> box = open();
        std::vector<std::pair<std::string, std::string>> entries;
        for (const auto& key : box->keys()) {
            entries.emplace_back(std::get<std::string>(key), text(*box, key));
        }
        EXPECT_EQ(entries, c.entries);
        ASSERT_EQ(box->skippedFrames().size(), c.reasons.size());
        for (std::size_t at = 0; at < c.reasons.size(); ++at) {
            EXPECT_NE(box->skippedFrames()[at].reason.find(c.reasons[at]), std::string::npos)
                << box->skippedFrames()[at].reason;
        }
        EXPECT_EQ(box->tailCut(), c.tailCut);
        EXPECT_TRUE(log.contains("zelmor.storage.box: skipping a frame of " + boxFile().string()));
        ASSERT_FALSE(box->damagedCopy().empty());
        EXPECT_EQ(B::readFile(box->damagedCopy()), c.file.bytes());
        EXPECT_EQ(BoxFileDump::fromFile(box->damagedCopy()).skipped.size(), c.reasons.size());

        // Compacted at once: only the entries' frames are left, in a file that reads whole.
        const BoxFileDump dump = BoxFileDump::fromFile(boxFile());
        EXPECT_TRUE(dump.skipped.empty());
        EXPECT_EQ(dump.frames, c.entries.size());
        EXPECT_EQ(dump.validBytes, dump.fileBytes);
        box->put(std::string("d"), "4");
        box.reset();
        const auto again = open();
        EXPECT_TRUE(again->damagedCopy().empty());
        EXPECT_TRUE(again->skippedFrames().empty());
        EXPECT_EQ(again->size(), c.entries.size() + 1);
        std::size_t copies = 0;
        for (const auto& entry : fs::directory_iterator(_folder.path())) {
            copies += entry.path().filename().string().starts_with("box.box.damaged-") ? 1 : 0;
        }
        EXPECT_EQ(copies, 1u);
    }
}

TEST_F(BoxTest, SameKeyPutAHundredTimesAmongThreeCompactsToThreeFrames) {
    const auto box = open();
    B expected;
    for (const std::string key : {"a", "b", "c"}) {
        box->put(key, key + "0");
        expected.put(key, key + "0");
    }
    for (int i = 1; i <= 100; ++i) {
        const std::string value = "a" + std::to_string(i);
        box->put(std::string("a"), value);
        expected.put("a", value);
        if (i == 60) {
            // 60 superseded frames are not yet more than 60.
            EXPECT_EQ(fileBytes(), expected.bytes());
            EXPECT_EQ(box->obsoleteFrames(), 60u);
        }
        if (i == 61) {
            // The live frames, copied unchanged in the order of their offsets.
            expected = B().put("b", "b0").put("c", "c0").put("a", value);
            EXPECT_EQ(fileBytes(), expected.bytes());
            EXPECT_EQ(box->obsoleteFrames(), 0u);
            EXPECT_FALSE(fs::exists(_folder / "box.boxc"));
        }
    }
    EXPECT_EQ(fileBytes(), expected.bytes());  // 3 + 39 frames
    EXPECT_EQ(box->obsoleteFrames(), 39u);
    EXPECT_EQ(text(*box, std::string("a")), "a100");
}

// The rule: more than 60 superseded frames, and more of them than 15 % of the live keys. The
// superseded frames are counted when the file is read, and the rule is tested after a write.
TEST_F(BoxTest, CompactsWhenTheRuleHoldsAfterAWrite) {
    const struct {
        std::size_t live;
        std::size_t obsoleteAtOpen;
        bool compacts;  // after one more rewrite
    } cases[] = {
        {3, 59, false},    // 60 is not more than 60
        {3, 60, true},     // 61
        {400, 60, true},   // 61 / 400 = 0.1525
        {407, 60, false},  // 61 / 407 = 0.1499
        {407, 61, true},   // 62 / 407 = 0.1523
        {420, 62, false},  // 63 / 420 = 0.15 exactly, not more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.live) + " live, " + std::to_string(c.obsoleteAtOpen) +
                     " superseded");
        B file;
        for (std::size_t k = 0; k < c.live; ++k) {
            file.put("k" + std::to_string(k), "v");
        }
        for (std::size_t i = 0; i < c.obsoleteAtOpen; ++i) {
            file.put("k0", "v" + std::to_string(i));
        }
        file.writeTo(boxFile());
        {
            const auto box = open();
            EXPECT_EQ(box->size(), c.live);
            EXPECT_EQ(box->obsoleteFrames(), c.obsoleteAtOpen);
            EXPECT_EQ(fs::file_size(boxFile()), file.size()) << "compacted at open";
            box->put(std::string("k0"), "final");
        }
        B compacted;
        for (std::size_t k = 1; k < c.live; ++k) {
            compacted.put("k" + std::to_string(k), "v");
        }
        compacted.put("k0", "final");
        if (c.compacts) {
            EXPECT_EQ(fileBytes(), compacted.bytes());
        } else {
            EXPECT_EQ(fileBytes(), file.put("k0", "final").bytes());
        }
    }
}

TEST_F(BoxTest, DeletionsCountAsSupersededAndVanishInCompaction) {
    const auto box = open();
    box->remove(std::string("never there"));  // writes nothing
    EXPECT_EQ(box->fileLength(), 0u);

    B expected;
    for (int i = 1; i <= 61; ++i) {
        box->put(std::string("k"), "v");
        box->remove(std::string("k"));
        expected.put("k", "v").remove("k");
        if (i == 60) {
            EXPECT_EQ(fileBytes(), expected.bytes());
        }
    }
    // 61 removed entries and no live key: compacted to nothing.
    EXPECT_EQ(fs::file_size(boxFile()), 0u);
    EXPECT_EQ(box->size(), 0u);
    EXPECT_EQ(box->obsoleteFrames(), 0u);
}

TEST_F(BoxTest, RecoversFromAnInterruptedCompaction) {
    const Bytes before = B().put("a", "old").put("a", "older still").bytes();
    const Bytes compacted = B().put("a", "compacted").bytes();
    const struct {
        const char* name;
        bool withBox;
        bool withCompaction;
        Bytes boxAfter;
        const char* value;
        const char* note;
    } cases[] = {
        // Stopped before the rename: the box file is still whole, the copy is dropped.
        {"box and compaction file", true, true, before, "older still", "removing"},
        // A writer that removes the box file before renaming: the copy is the box.
        {"compaction file alone", false, true, compacted, "compacted", "renaming"},
        {"box file alone", true, false, before, "older still", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(boxFile());
        if (c.withBox) {
            B().append(before).writeTo(boxFile());
        }
        if (c.withCompaction) {
            B().append(compacted).writeTo(_folder / "box.boxc");
        }
        LogCapture log;
        const auto box = open();
        EXPECT_EQ(text(*box, std::string("a")), c.value);
        EXPECT_EQ(fileBytes(), c.boxAfter);
        EXPECT_FALSE(fs::exists(_folder / "box.boxc"));
        if (c.note != nullptr) {
            EXPECT_TRUE(log.contains(c.note)) << "no note";
        }
    }
}

TEST_F(BoxTest, CompactionOfAFileChangedUnderneathIsAbandoned) {
    B file;
    for (int i = 0; i <= 60; ++i) {
        file.put("a", "a" + std::to_string(i));
    }
    file.put("b", "b").put("c", "c");
    file.writeTo(boxFile());
    const auto box = open();
    ASSERT_EQ(box->obsoleteFrames(), 60u);

    // Something else damages the live frame of "b" on disk.
    const int fd = ::open(boxFile().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "X", 1, static_cast<off_t>(file.frameOffsets()[61] + 6)), 1);
    ::close(fd);
    Bytes expected = fileBytes();

    LogCapture log;
    box->put(std::string("c"), "c2");  // the 61st superseded frame
    const Bytes frame = B::frame(B::textKey("c"), B::textValue("c2"));
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_FALSE(fs::exists(_folder / "box.boxc"));
    EXPECT_TRUE(log.contains("abandoned, the box file is left as it was")) << log.lines().size();
    EXPECT_TRUE(log.contains("changed on disk"));
    EXPECT_EQ(box->obsoleteFrames(), 61u);
    EXPECT_EQ(text(*box, std::string("b")), "b");
}

// The file refuses the frame part of the way (a file size limit, as a full disk would): the
// partial frame is cut and the box is as before the write; the same write works later.
TEST_F(BoxTest, AFailedAppendIsUndone) {
    struct FileSizeLimit {
        explicit FileSizeLimit(rlim_t bytes) {
            previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            limit.rlim_cur = bytes;
            EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
        }
        rlimit saved{};
        void (*previousHandler)(int);
    };
    const struct {
        const char* name;
        std::size_t allowedBytes;  // of the new frame
        bool remove;
        std::string key;
    } cases[] = {
        {"new key, frame cut after 5 bytes", 5, false, "new"},
        {"new key, nothing written", 0, false, "new"},
        {"replacing a key", 9, false, "a"},
        {"removing a key", 3, true, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        B().put("a", "1").put("b", "2").put("a", "3").writeTo(boxFile());
        const Bytes before = fileBytes();
        auto box = open();
        const auto keysBefore = box->keys();

        {
            FileSizeLimit limit(before.size() + c.allowedBytes);
            try {
                if (c.remove) {
                    box->remove(c.key);
                } else {
                    box->put(c.key, "written");
                }
                ADD_FAILURE() << "written";
            } catch (const StorageError& error) {
                EXPECT_NE(std::string(error.what()).find("File too large"), std::string::npos)
                    << error.what();
            }
        }
        EXPECT_EQ(box->keys(), keysBefore);
        EXPECT_EQ(text(*box, std::string("a")), "3");
        EXPECT_EQ(text(*box, std::string("b")), "2");
        EXPECT_FALSE(box->contains(std::string("new")));
        EXPECT_EQ(box->obsoleteFrames(), 1u);
        EXPECT_EQ(box->fileLength(), before.size());
        EXPECT_EQ(fileBytes(), before);

        if (c.remove) {
            box->remove(c.key);
        } else {
            box->put(c.key, "written");
        }
        box.reset();
        const auto reopened = open();
        EXPECT_EQ(reopened->contains(c.key), !c.remove);
        EXPECT_EQ(reopened->obsoleteFrames(), c.key == "new" ? 1u : 2u);
    }
}

TEST_F(BoxTest, OneProcessOpensABoxOnce) {
    auto first = open();
    try {
        open("BOX");
        ADD_FAILURE() << "opened twice";
    } catch (const StateError& error) {
        EXPECT_NE(std::string(error.what()).find("already open in this program"),
                  std::string::npos);
    }
    first->put(std::string("k"), "v");
    first.reset();
    EXPECT_EQ(text(*open(), std::string("k")), "v");
}

TEST_F(BoxTest, ABoxOpenInAnotherProcessCannotBeOpened) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "holder killed" : "holder exits");
        BoxHolder holder(_folder.path(), "db_app");
        try {
            Box::open(_folder.path(), "db_app");
            ADD_FAILURE() << "opened while held";
        } catch (const BoxLockedError& error) {
            EXPECT_NE(
                std::string(error.what()).find("in use by another running copy of the program"),
                std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(fs::exists(_folder / "db_app.boxc"));
        if (killed) {
            holder.kill();
        } else {
            holder.release();
        }
        EXPECT_NO_THROW(Box::open(_folder.path(), "db_app"));
    }
}

// The copies of damaged versions of `file` beside it.
std::vector<fs::path> damagedCopiesOf(const fs::path& file) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + ".damaged-")) {
            copies.push_back(entry.path());
        }
    }
    return copies;
}

// One flipped byte in the first frame cuts the whole box, the intact frames after it included;
// the file as it was is kept beside the box first, once, and the log says where.
TEST_F(BoxTest, ADamagedFileIsKeptBesideTheBoxBeforeItIsCut) {
    {
        const auto box = open();
        for (const char* key : {"a", "b", "c", "d", "e"}) {
            box->put(std::string(key), "value");
        }
    }
    Bytes damaged = fileBytes();
    damaged[12] ^= 0xFF;
    B().append(damaged).writeTo(boxFile());

    LogCapture log;
    auto box = open();
    EXPECT_EQ(box->size(), 0u);
    EXPECT_EQ(fs::file_size(boxFile()), 0u);
    const std::vector<fs::path> copies = damagedCopiesOf(boxFile());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(box->damagedCopy(), copies.front());
    EXPECT_EQ(B::readFile(copies.front()), damaged);
    EXPECT_TRUE(log.contains("kept the damaged box file as " + copies.front().string()));
    EXPECT_EQ(BoxFileDump::fromFile(copies.front()).fileBytes, damaged.size());

    // The cut box is intact: opening it again keeps no further copy.
    box->put(std::string("f"), "new");
    const fs::path file = box->path();
    box.reset();
    const auto again = open();
    EXPECT_TRUE(again->damagedCopy().empty());
    EXPECT_EQ(damagedCopiesOf(file).size(), 1u);
    EXPECT_EQ(text(*again, std::string("f")), "new");
}

// Six damages in a row, and two more: five copies stay, the oldest (the only one that holds the
// first damaged tail) and the four newest.
TEST_F(BoxTest, RepeatedDamageKeepsTheOldestCopyAndTheFourNewest) {
    B good;
    good.put("a", "1").put("b", "2");
    const std::size_t rounds = Box::kMaxDamagedCopies + 3;
    for (std::size_t round = 0; round < rounds; ++round) {
        B(good).append({static_cast<std::uint8_t>(round), 0, 0}).writeTo(boxFile());
        EXPECT_FALSE(open()->damagedCopy().empty());
        if (round + 1 == Box::kMaxDamagedCopies + 1) {
            EXPECT_EQ(damagedCopiesOf(boxFile()).size(), Box::kMaxDamagedCopies) << "six damages";
        }
    }
    const std::vector<fs::path> copies = damagedCopiesOf(boxFile());
    ASSERT_EQ(copies.size(), Box::kMaxDamagedCopies);
    // Each copy's tail byte tells its round.
    std::vector<std::size_t> kept;
    for (const fs::path& copy : copies) {
        kept.push_back(B::readFile(copy)[good.size()]);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::size_t>{0, rounds - 4, rounds - 3, rounds - 2, rounds - 1}));

    // A box set aside whole counts among the same copies.
    const fs::path aside = Box::setAside(boxFile());
    EXPECT_TRUE(fs::exists(aside));
    kept.clear();
    for (const fs::path& copy : damagedCopiesOf(boxFile())) {
        kept.push_back(fs::file_size(copy) > good.size() ? B::readFile(copy)[good.size()] : 255);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::size_t>{0, rounds - 3, rounds - 2, rounds - 1, 255}));
}

// A FIFO would block the reader for good, a file larger than any box would take the memory: both
// are refused before a byte is read. An oversized box can be set aside for a fresh start.
TEST_F(BoxTest, RefusesWhatIsNotABoxFileBeforeReadingIt) {
    ASSERT_EQ(::mkfifo(boxFile("fifo").c_str(), 0644), 0);
    try {
        open("fifo");
        ADD_FAILURE() << "opened a FIFO";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("not a regular file (a FIFO)"), std::string::npos)
            << error.what();
    }

    { std::ofstream create(boxFile("huge")); }
    fs::resize_file(boxFile("huge"), Box::kMaxFileBytes + 1);  // sparse: no disk space taken
    try {
        open("huge");
        ADD_FAILURE() << "opened an oversized box";
    } catch (const BoxUnreadableError& error) {
        EXPECT_EQ(error.file(), boxFile("huge"));
        EXPECT_NE(std::string(error.what()).find("more than a box may hold"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(fs::file_size(boxFile("huge")), Box::kMaxFileBytes + 1);

    const fs::path aside = Box::setAside(boxFile("huge"));
    EXPECT_EQ(aside.parent_path(), _folder.path());
    EXPECT_TRUE(aside.filename().string().starts_with("huge.box.damaged-")) << aside;
    EXPECT_EQ(fs::file_size(aside), Box::kMaxFileBytes + 1);
    EXPECT_EQ(open("huge")->size(), 0u);
}

// docs/s.box -> ../real/real.box: the box lives in the target; compaction replaces the target and
// leaves the link, so both names keep showing the same, current box.
TEST_F(BoxTest, ABoxBehindASymbolicLinkIsCompactedIntoItsTarget) {
    const fs::path docs = _folder / "docs";
    const fs::path real = _folder / "real";
    fs::create_directories(docs);
    fs::create_directories(real);
    B().put("kept", "1").writeTo(real / "real.box");
    fs::create_symlink("../real/real.box", docs / "s.box");

    {
        const auto box = Box::open(docs, "s");
        EXPECT_EQ(box->path(), fs::canonical(real / "real.box"));
        for (int i = 0; i < 100; ++i) {
            box->put(std::string("k"), std::to_string(i));
        }
        EXPECT_LT(box->obsoleteFrames(), 100u) << "no compaction happened";
    }
    EXPECT_TRUE(fs::is_symlink(docs / "s.box"));
    EXPECT_FALSE(fs::exists(docs / "s.boxc"));
    EXPECT_FALSE(fs::exists(real / "real.boxc"));
    const BoxFileDump dump = BoxFileDump::fromFile(real / "real.box");
    EXPECT_LT(dump.frames, 100u);
    const auto reopened = Box::open(docs, "s");
    EXPECT_EQ(text(*reopened, std::string("kept")), "1");
    EXPECT_EQ(text(*reopened, std::string("k")), "99");
}

TEST_F(BoxTest, ABoxLinkThatLeadsNowhereIsRefused) {
    fs::create_symlink(_folder / "missing" / "x.box", boxFile("dangling"));
    EXPECT_THROW(open("dangling"), StorageError);
    EXPECT_TRUE(fs::is_symlink(boxFile("dangling")));
    EXPECT_FALSE(fs::exists(_folder / "missing"));
}

}  // namespace
}  // namespace zelmor
