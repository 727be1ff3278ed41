// The frame codec against frames the builder writes from the layout: the store's encoder must
// produce the builder's bytes, its reader must take the builder's frames back, and it must refuse
// to write what a reader could not take back.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/storage/box_frame.h"
#include "support/box_file_builder.h"

namespace zelmor {
namespace {

using B = BoxFileBuilder;
using Bytes = BoxFileBuilder::Bytes;

// Views the characters as unsigned bytes without copying them, so the text must outlive the span.
// The string literals passed in here do.
std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Joins encoded pieces in the given order, for contents the builder's own helpers would not
// produce, such as a map header that claims 2 entries followed by only two null values.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Wraps a text in the given number of one-element lists: 0 gives "bottom", 2 gives [["bottom"]].
// The text adds no level of its own, so kMaxNesting lists are still accepted and one more is
// refused.
BoxValue nested(std::size_t depth) {
    BoxValue value = "bottom";
    for (std::size_t i = 0; i < depth; ++i) {
        value = BoxList{std::move(value)};
    }
    return value;
}

// The bytes of nested(depth), made by the builder alone. It has to wrap exactly as often as
// nested(), or the deepest-nesting case would compare two different values.
Bytes nestedBytes(std::size_t depth) {
    Bytes value = B::textValue("bottom");
    for (std::size_t i = 0; i < depth; ++i) {
        value = B::listValue({value});
    }
    return value;
}

// Decodes the one frame in `bytes`; the reader must take all of it.
BoxFrame readOne(const Bytes& bytes) {
    BoxFrameReader reader(bytes);
    BoxFrame frame;
    // For damaged bytes next() returns false instead of throwing, so the reason it stopped is
    // printed with the failure.
    EXPECT_TRUE(reader.next(frame)) << reader.stopReason();
    EXPECT_TRUE(reader.complete());
    return frame;
}

TEST(BoxChecksum, IsTheIeeeCrc32) {
    // The check value of CRC-32/ISO-HDLC, as the builder computes it too.
    EXPECT_EQ(boxChecksum(asBytes("123456789")), 0xCBF43926u);
    // Both implementations are tied to the published value. Comparing them only with each other
    // would miss a mistake that they share.
    EXPECT_EQ(B::crc32(asBytes("123456789")), 0xCBF43926u);
    // Without input the initial and the final inversion cancel out, which leaves 0.
    EXPECT_EQ(boxChecksum({}), 0u);
}

// One frame described twice: as key and value for the store's codec, and as bytes put together by
// the builder. For a deletion valueBytes is empty, since such a frame ends after its key.
struct FrameCase {
    const char* name;
    BoxKey key;
    std::optional<BoxValue> value;  // none: a deletion
    Bytes keyBytes;
    Bytes valueBytes;
};

std::vector<FrameCase> frameCases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // A text key holds its length in one byte, so 255 is the longest that fits. The test of
    // refused input takes the next length, 256.
    const std::string longKey(255, 'k');
    // Integers are stored as doubles, so the cases sit where that is still exact: 2^53, and beyond
    // it powers of two such as 2^62 and -2^63. Negative zero and NaN are here because an ordinary
    // comparison would not notice a lost sign and could not match a NaN.
    return {
        {"null", "n", BoxValue(), B::textKey("n"), B::nullValue()},
        {"zero", "i", BoxValue(0), B::textKey("i"), B::integerValue(0)},
        {"negative integer", "i", BoxValue(-42), B::textKey("i"), B::integerValue(-42)},
        {"largest exact integer", "i", BoxValue(std::int64_t{1} << 53), B::textKey("i"),
         B::integerValue(std::int64_t{1} << 53)},
        {"large power of two", "i", BoxValue(std::int64_t{1} << 62), B::textKey("i"),
         B::integerValue(std::int64_t{1} << 62)},
        {"smallest integer", "i", BoxValue(std::numeric_limits<std::int64_t>::min()),
         B::textKey("i"), B::integerValue(std::numeric_limits<std::int64_t>::min())},
        {"real", "r", BoxValue(3.25), B::textKey("r"), B::realValue(3.25)},
        {"negative zero", "r", BoxValue(-0.0), B::textKey("r"), B::realValue(-0.0)},
        {"not a number", "r", BoxValue(nan), B::textKey("r"), B::realValue(nan)},
        {"infinity", "r", BoxValue(-infinity), B::textKey("r"), B::realValue(-infinity)},
        {"true", "b", BoxValue(true), B::textKey("b"), B::boolValue(true)},
        {"false", "b", BoxValue(false), B::textKey("b"), B::boolValue(false)},
        {"empty text", "t", BoxValue(""), B::textKey("t"), B::textValue("")},
        {"non-ASCII text", "t", BoxValue("Configuração — 日本 🔌"), B::textKey("t"),
         B::textValue("Configuração — 日本 🔌")},
        {"empty list", "l", BoxValue(BoxList{}), B::textKey("l"), B::listValue({})},
        {"mixed list", "l", BoxValue(BoxList{1, "two", BoxValue(), 4.5, false}), B::textKey("l"),
         B::listValue({B::integerValue(1), B::textValue("two"), B::nullValue(), B::realValue(4.5),
                       B::boolValue(false)})},
        {"map of texts", "db_app_settings",
         BoxValue(BoxMap{{"language", "portuguese"}, {"systemLanguageCode", "pt"}}),
         B::textKey("db_app_settings"),
         B::mapValue({{B::textValue("language"), B::textValue("portuguese")},
                      {B::textValue("systemLanguageCode"), B::textValue("pt")}})},
        {"map with other keys", "m",
         BoxValue(BoxMap{{7, BoxList{"x"}}, {BoxValue(), BoxMap{{true, 0.5}}}}), B::textKey("m"),
         B::mapValue({{B::integerValue(7), B::listValue({B::textValue("x")})},
                      {B::nullValue(), B::mapValue({{B::boolValue(true), B::realValue(0.5)}})}})},
        {"deepest nesting", "d", nested(BoxFormat::kMaxNesting), B::textKey("d"),
         nestedBytes(BoxFormat::kMaxNesting)},
        {"integer key 0", std::uint32_t{0}, BoxValue("v"), B::integerKey(0), B::textValue("v")},
        {"largest integer key", std::uint32_t{0xFFFFFFFF}, BoxValue("v"), B::integerKey(0xFFFFFFFF),
         B::textValue("v")},
        {"empty text key", "", BoxValue("v"), B::textKey(""), B::textValue("v")},
        {"255-byte text key", longKey, BoxValue("v"), B::textKey(longKey), B::textValue("v")},
        {"non-ASCII text key", "chave ção ✓", BoxValue(1), B::textKey("chave ção ✓"),
         B::integerValue(1)},
        {"deletion of a text key", "gone", std::nullopt, B::textKey("gone"), {}},
        {"deletion of an integer key", std::uint32_t{9}, std::nullopt, B::integerKey(9), {}},
    };
}

TEST(BoxFrameCodec, WritesAndReadsTheLayoutOfEveryKeyAndValueKind) {
    for (const auto& c : frameCases()) {
        SCOPED_TRACE(c.name);
        const Bytes expected = B::frame(c.keyBytes, c.valueBytes);
        // A null pointer asks the encoder for a deletion. That is different from a BoxValue
        // holding null, which is a stored value with a byte of its own.
        const BoxValue* value = c.value ? &*c.value : nullptr;
        EXPECT_EQ(encodeBoxFrame(c.key, value), expected);

        const BoxFrame frame = readOne(expected);
        EXPECT_EQ(frame.key, c.key);
        // The reported length covers the whole frame, the length field and the checksum included,
        // not just the key and the value.
        EXPECT_EQ(frame.length, expected.size());
        // Checked in both directions, so that a deletion read as a null value, or a null value
        // read as a deletion, fails here.
        ASSERT_EQ(frame.value.has_value(), c.value.has_value());
        if (frame.value) {
            // NaN equals nothing, so the value is compared through its bytes.
            EXPECT_EQ(encodeBoxFrame(frame.key, &*frame.value), expected);
        }
    }
}

TEST(BoxFrameCodec, RefusesToWriteWhatAReaderCouldNotTakeBack) {
    // The byte E9 announces a three-byte UTF-8 sequence, but the text ends right after it.
    const std::string notUtf8 = "caf\xE9";
    // Each case lies just past a limit or breaks the encoding. As a double, 2^53 + 1 would become
    // 2^53, and the largest 64-bit integer, 2^63 - 1, would become 2^63, so neither would read
    // back as written. Texts are checked at any depth, map keys included.
    const struct {
        const char* name;
        BoxKey key;
        BoxValue value;
        const char* message;
    } cases[] = {
        {"256-byte text key", std::string(256, 'k'), "v", "at most 255 UTF-8 bytes"},
        {"key not UTF-8", notUtf8, "v", "key is not valid UTF-8"},
        {"text not UTF-8", "k", notUtf8, "text value is not valid UTF-8"},
        {"text not UTF-8 inside a map", "k", BoxMap{{"ok", BoxList{notUtf8}}},
         "text value is not valid UTF-8"},
        {"map key not UTF-8", "k", BoxMap{{notUtf8, "v"}}, "text value is not valid UTF-8"},
        {"integer beyond a double's precision", "k", (std::int64_t{1} << 53) + 1,
         "cannot be stored exactly"},
        {"largest 64-bit integer", "k", std::numeric_limits<std::int64_t>::max(),
         "cannot be stored exactly"},
        {"nesting one level too deep", "k", nested(BoxFormat::kMaxNesting + 1),
         "nested deeper than 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out{1, 2, 3};
        try {
            encodeBoxFrame(c.key, &c.value, out);
            // Reached only when the encoder did not throw. An exception of another type leaves the
            // test body and fails the test as well.
            ADD_FAILURE() << "written";
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(BoxFrameReader, ReadsFramesInFileOrderWithTheirOffsets) {
    BoxFileBuilder file;
    // The frames take 17, 11 and 15 bytes, so they start at 0, 17 and 28 and the file ends at 43.
    // The deletion is the shortest because it has no value.
    file.put("a", "1").remove("a").put(B::integerKey(3), B::boolValue(true));
    BoxFrameReader reader(file.bytes());
    BoxFrame frame;
    std::vector<std::uint64_t> offsets;
    while (reader.next(frame)) {
        offsets.push_back(frame.offset);
    }
    // next() returns false both at the end of the file and at damage. complete(), the position and
    // the empty reason together show that this was the end.
    EXPECT_TRUE(reader.complete());
    EXPECT_EQ(reader.position(), file.size());
    EXPECT_EQ(reader.stopReason(), "");
    // The builder noted the offsets while it was writing, so they do not depend on the reader's
    // own counting.
    EXPECT_EQ(offsets,
              (std::vector<std::uint64_t>(file.frameOffsets().begin(), file.frameOffsets().end())));
}

TEST(BoxFrameReader, ExplainsWhereAndWhyItStops) {
    // 4 bytes of length, 3 of key (type, length, "a"), 6 of value (type, four-byte length, "x")
    // and 4 of checksum.
    const Bytes good = B::frame(B::textKey("a"), B::textValue("x"));  // 17 bytes
    // The tails fail in the order in which a frame is examined: too few bytes for a length field,
    // a length below 8, which could not even hold the length and the checksum, and then a length
    // larger than what remains. The last tail claims 17 bytes and has 16.
    const struct {
        const char* name;
        Bytes tail;
        const char* reason;
    } cases[] = {
        {"three stray bytes", {1, 2, 3}, "frame at offset 17: only 3 bytes remain"},
        {"length below 8", B::u32(7), "frame at offset 17: its length 7 is below the minimum"},
        {"length past the end", B::u32(100), "its length 100 runs past the end of the file (4 "},
        {"last frame a byte short", Bytes(good.begin(), good.end() - 1),
         "its length 17 runs past the end of the file (16 bytes remain)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxFileBuilder file;
        file.append(good).append(c.tail);
        BoxFrameReader reader(file.bytes());
        BoxFrame frame;
        EXPECT_TRUE(reader.next(frame));
        EXPECT_FALSE(reader.next(frame));
        EXPECT_FALSE(reader.complete());
        // The position stays at the end of the last good frame, where the damaged part begins, and
        // does not move into the tail.
        EXPECT_EQ(reader.position(), 17u);
        EXPECT_NE(reader.stopReason().find(c.reason), std::string::npos) << reader.stopReason();
    }
    BoxFileBuilder flipped;
    // Byte 12 of the second frame is the "x" of its value: 4 bytes of length, 3 of key and 5 of
    // value header come before it. The length field stays intact, so only the checksum can reveal
    // the change.
    flipped.append(good).append(good).flip(17 + 12);
    BoxFrameReader reader(flipped.bytes());
    BoxFrame frame;
    EXPECT_TRUE(reader.next(frame));
    EXPECT_FALSE(reader.next(frame));
    EXPECT_EQ(reader.stopReason(), "frame at offset 17: its checksum does not match its bytes");
}

// Frames with a correct checksum whose content is not a valid key or value: written on purpose by
// some writer, so they are errors that name the problem, never damage to cut. Their length is
// vouched for by the checksum: reading goes on with the frame after.
TEST(BoxFrameReader, RefusesIntactFramesItCannotDecodeAndReadsOnAfterThem) {
    // The builder adds a correct length and checksum to each of these contents, so the reader gets
    // as far as decoding them. A count is weighed against the bytes left before the elements are
    // read: two map entries need at least four bytes, a key and a value each, and only two remain.
    // The integer 2^63 is a whole number, but one too large for 64 signed bits.
    const struct {
        const char* name;
        Bytes frame;
        const char* message;
    } cases[] = {
        {"key type 2", B::frame({2, 0, 0, 0, 0}, B::textValue("v")), "unsupported key type 2"},
        {"key type 255", B::frame({255}, {}), "unsupported key type 255"},
        {"byte list", B::frame(B::textKey("k"), B::typed(5, B::u32(0))),
         "unsupported value type 5"},
        {"integer list", B::frame(B::textKey("k"), B::typed(6, B::u32(0))),
         "unsupported value type 6"},
        {"real list", B::frame(B::textKey("k"), B::typed(7)), "unsupported value type 7"},
        {"bool list", B::frame(B::textKey("k"), B::typed(8)), "unsupported value type 8"},
        {"text list", B::frame(B::textKey("k"), B::typed(9)), "unsupported value type 9"},
        {"references", B::frame(B::textKey("k"), B::typed(12)), "unsupported value type 12"},
        {"record adapter", B::frame(B::textKey("k"), B::typed(32)), "unsupported value type 32"},
        {"unknown type inside a map",
         B::frame(B::textKey("k"), B::mapValue({{B::textValue("a"), B::typed(200)}})),
         "unsupported value type 200"},
        {"no room for the key", B::frame({}, {}), "the key type needs 1 bytes but only 0 remain"},
        {"integer key cut short", B::frame({0, 1, 2}, {}), "the integer key needs 4 bytes"},
        {"text key longer than the frame", B::frame({1, 9, 'a', 'b'}, {}),
         "the text key needs 9 bytes but only 2 remain"},
        {"text longer than the frame", B::frame(B::textKey("k"), B::typed(4, B::u32(50))),
         "the text value needs 50 bytes"},
        {"list count beyond the frame", B::frame(B::textKey("k"), B::typed(10, B::u32(1000000))),
         "claims 1000000 elements but only 0 bytes remain"},
        {"map count beyond the frame",
         B::frame(B::textKey("k"), cat({B::typed(11, B::u32(2)), B::nullValue(), B::nullValue()})),
         "claims 2 elements but only 2 bytes remain"},
        {"real cut short", B::frame(B::textKey("k"), B::typed(2, {0, 0, 0})),
         "the real value needs 8 bytes"},
        {"bool byte 2", B::frame(B::textKey("k"), B::typed(3, {2})),
         "the bool byte 2 is neither 0 nor 1"},
        {"fractional integer", B::frame(B::textKey("k"), B::typed(1, B::f64(1.5))),
         "the integer value 1.5 is not a whole 64-bit number"},
        {"integer 2^63", B::frame(B::textKey("k"), B::typed(1, B::f64(9223372036854775808.0))),
         "is not a whole 64-bit number"},
        {"integer NaN",
         B::frame(B::textKey("k"), B::typed(1, B::f64(std::numeric_limits<double>::quiet_NaN()))),
         "is not a whole 64-bit number"},
        {"bytes after the value", B::frame(B::textKey("k"), cat({B::nullValue(), B::nullValue()})),
         "bytes follow the value inside the frame"},
        {"nesting one level too deep",
         B::frame(B::textKey("k"), nestedBytes(BoxFormat::kMaxNesting + 1)),
         "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxFileBuilder file;
        // The first frame takes 22 bytes: 4 of length, 7 of key, 7 of value and 4 of checksum.
        // That is the offset which every message below must name. The frame behind the bad one
        // shows where reading goes on.
        file.put("first", "ok").append(c.frame).put("after", "never read");
        BoxFrameReader reader(file.bytes());
        BoxFrame first;
        ASSERT_TRUE(reader.next(first));
        try {
            BoxFrame second;
            // Must throw. Returning false would present an intact frame as damage, and returning
            // true would accept its content.
            reader.next(second);
            ADD_FAILURE() << "decoded";
        } catch (const FormatError& error) {
            const std::string message = error.what();
            // rfind with position 0 matches only at the start, so the message has to open with the
            // offset.
            EXPECT_EQ(message.rfind("frame at offset 22: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        BoxFrame after;
        // The same reader is used again after the exception. This works only if it had moved past
        // the bad frame before it threw; otherwise it would meet that frame once more.
        ASSERT_TRUE(reader.next(after));
        EXPECT_EQ(after.key, BoxKey(std::string("after")));
        // The bad frame is skipped by its full length. The one without key and value has 8 bytes,
        // so there the next frame starts at 30.
        EXPECT_EQ(after.offset, 22 + c.frame.size());
        EXPECT_TRUE(reader.complete());
    }
}

}  // namespace
}  // namespace zelmor
