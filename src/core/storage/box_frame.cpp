/*
 * Turns a key and an optional value into one frame, and reads frames back out of a file's bytes. A
 * frame is a length, a key, a value unless it is a deletion, and a checksum, with numbers stored
 * low byte first. Writing takes two passes over the value: encodedSize validates and measures,
 * then Writer fills a buffer of that size without checks of its own, so the two must agree byte
 * for byte. Reading tests length and checksum first, steps over the frame, and only then decodes
 * it. That separates a stop, where next() returns false and stays put, from a FormatError, after
 * which reading can go on.
 */
#include "core/storage/box_frame.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace zelmor {

namespace {

using F = BoxFormat;

// One more than the largest 64-bit signed integer. It is exact as a double, which that largest
// integer is not, so range tests compare against it with a strict "less than".
constexpr double kTwoPow63 = 9223372036854775808.0;

// Whether the double that stores `integer` gives the same integer back.
bool exactAsDouble(std::int64_t integer) {
    // A double has 53 significant bits, so larger integers may be rounded: 9007199254740993
    // becomes 9007199254740992 and fails the comparison below.
    const auto real = static_cast<double>(integer);
    // The bound comes first because the largest 64-bit integer rounds up to 2^63, and casting that
    // back would be undefined. The smallest one, -2^63, is exact and passes.
    return real < kTwoPow63 && static_cast<std::int64_t>(real) == integer;
}

// First pass of the writer: checks that the value can be written and returns its size.
std::size_t encodedSize(const BoxValue& value, std::size_t depth) {
    switch (value.kind()) {
        case BoxValue::kNull:
            return 1;
        case BoxValue::kInteger:
            if (!exactAsDouble(value.as<std::int64_t>())) {
                throw ArgumentError("the integer " + std::to_string(value.as<std::int64_t>()) +
                                    " cannot be stored exactly (stored integers are doubles)");
            }
            // One type byte and the eight bytes of a double.
            return 9;
        case BoxValue::kReal:
            return 9;
        case BoxValue::kBool:
            return 2;
        case BoxValue::kText: {
            const auto& text = value.as<std::string>();
            if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
                throw ArgumentError("a text of " + std::to_string(text.size()) +
                                    " bytes is too long to store");
            }
            if (!isValidUtf8(text)) {
                throw ArgumentError("a text value is not valid UTF-8");
            }
            return 5 + text.size();
        }
        case BoxValue::kList:
        case BoxValue::kMap:
            break;
    }
    // The depth counts the lists and maps around this value, starting at 0. Plain values have
    // returned above, so they may still sit inside the innermost container allowed. The decoder
    // applies the same limit, so what is written here can be read back.
    if (depth >= F::kMaxNesting) {
        throw ArgumentError("lists and maps are nested deeper than " +
                            std::to_string(F::kMaxNesting) + " levels");
    }
    // One type byte and a four-byte count, then the elements. A list holding null and true takes 5
    // + 1 + 2 = 8 bytes.
    std::size_t size = 5;
    std::size_t count;
    if (value.kind() == BoxValue::kList) {
        const auto& list = value.as<BoxList>();
        count = list.size();
        for (const auto& element : list) {
            size += encodedSize(element, depth + 1);
        }
    } else {
        const auto& map = value.as<BoxMap>();
        count = map.size();
        for (const auto& [key, element] : map) {
            size += encodedSize(key, depth + 1) + encodedSize(element, depth + 1);
        }
    }
    // Writer casts the count to 32 bits; a larger one would wrap there unnoticed.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
        throw ArgumentError("a list or map of " + std::to_string(count) +
                            " elements is too long to store");
    }
    return size;
}

// Second pass: writes into a buffer of exactly the size the first pass found.
class Writer {
public:
    // The buffer belongs to the caller and must outlive the writer. No method checks for its end.
    explicit Writer(std::uint8_t* out) : _out(out) {}

    void u8(std::uint8_t value) { *_out++ = value; }
    void u32(std::uint32_t value) {
        // Low byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) {
            *_out++ = static_cast<std::uint8_t>(value >> shift);
        }
    }
    void f64(double value) {
        // The bit pattern is copied, not the number converted, so negative zero and NaN payloads
        // are kept.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int shift = 0; shift < 64; shift += 8) {
            *_out++ = static_cast<std::uint8_t>(bits >> shift);
        }
    }
    void bytes(std::string_view text) {
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!text.empty()) {
            std::memcpy(_out, text.data(), text.size());
        }
        _out += text.size();
    }

    // Recurses without a depth test, relying on encodedSize having walked the same value and
    // refused one nested too deep.
    void value(const BoxValue& value) {
        switch (value.kind()) {
            case BoxValue::kNull:
                u8(F::kNullType);
                break;
            case BoxValue::kInteger:
                u8(F::kIntegerType);
                // Loses nothing, since encodedSize rejected integers that a double cannot hold
                // exactly.
                f64(static_cast<double>(value.as<std::int64_t>()));
                break;
            case BoxValue::kReal:
                u8(F::kRealType);
                f64(value.as<double>());
                break;
            case BoxValue::kBool:
                u8(F::kBoolType);
                u8(value.as<bool>() ? 1 : 0);
                break;
            case BoxValue::kText: {
                const auto& text = value.as<std::string>();
                u8(F::kTextType);
                u32(static_cast<std::uint32_t>(text.size()));
                bytes(text);
                break;
            }
            case BoxValue::kList: {
                const auto& list = value.as<BoxList>();
                u8(F::kListType);
                u32(static_cast<std::uint32_t>(list.size()));
                for (const auto& element : list) {
                    // The parameter hides the method of the same name, hence the explicit this.
                    this->value(element);
                }
                break;
            }
            case BoxValue::kMap: {
                const auto& map = value.as<BoxMap>();
                u8(F::kMapType);
                u32(static_cast<std::uint32_t>(map.size()));
                for (const auto& [key, element] : map) {
                    // Key before element: the decoder tells them apart by position alone.
                    this->value(key);
                    this->value(element);
                }
                break;
            }
        }
    }

private:
    std::uint8_t* _out;
};

// The caller must make sure that four bytes are there. Each byte is widened before its shift, as
// it would otherwise be promoted to a signed int, which a top byte of 0x80 or more would overflow.
std::uint32_t readU32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Reads the key and value of one frame that passed its checksum. Every read is checked against
// the end of the frame's body (the checksum is not part of it).
class FrameDecoder {
public:
    // The body starts at the key: the length field is already stripped. The bytes are borrowed,
    // and the offset serves only for error messages.
    FrameDecoder(std::span<const std::uint8_t> body, std::uint64_t frameOffset)
        : _body(body), _frameOffset(frameOffset) {}

    BoxKey key() {
        const std::uint8_t type = u8("the key type");
        if (type == F::kIntegerKey) {
            return u32("the integer key");
        }
        if (type == F::kTextKey) {
            const std::uint8_t length = u8("the text key's length");
            return text(length, "the text key");
        }
        fail("unsupported key type " + std::to_string(type));
    }

    // Asked twice per frame: right after the key it means a deletion, and after the value it
    // confirms that no bytes are left over.
    bool atEnd() const { return _position == _body.size(); }

    BoxValue value(std::size_t depth) {
        const std::uint8_t type = u8("the value type");
        switch (type) {
            case F::kNullType:
                return {};
            case F::kIntegerType: {
                const double real = f64("the integer value");
                // Casting a double outside the 64-bit range is undefined, so the range is tested
                // before the cast: -2^63 is accepted and 2^63 is not. A fraction such as 3.5 fails
                // the trunc comparison, and NaN and infinities fail the first test.
                if (!std::isfinite(real) || std::trunc(real) != real || real < -kTwoPow63 ||
                    real >= kTwoPow63) {
                    std::ostringstream message;
                    message << "the integer value " << real << " is not a whole 64-bit number";
                    fail(message.str());
                }
                return static_cast<std::int64_t>(real);
            }
            case F::kRealType:
                return f64("the real value");
            case F::kBoolType: {
                const std::uint8_t flag = u8("the bool value");
                if (flag > 1) {
                    fail("the bool byte " + std::to_string(flag) + " is neither 0 nor 1");
                }
                return flag == 1;
            }
            case F::kTextType: {
                const std::uint32_t length = u32("the text value's length");
                return text(length, "the text value");
            }
            case F::kListType:
            case F::kMapType:
                break;
            default:
                fail("unsupported value type " + std::to_string(type));
        }
        // Bounds the recursion by a fixed limit instead of by what the frame's bytes ask for.
        if (depth >= F::kMaxNesting) {
            fail("lists and maps are nested deeper than " + std::to_string(F::kMaxNesting) +
                 " levels");
        }
        const std::uint32_t count = u32("the element count");
        // Every element takes at least its type byte: a count beyond the bytes left is damage
        // that a reservation must not trust.
        const std::size_t atLeast = type == F::kListType ? 1 : 2;
        // With 10 bytes left, a list may claim up to 10 elements and a map up to 5 pairs. Dividing
        // the bytes rather than multiplying the count leaves nothing to overflow.
        if (count > (_body.size() - _position) / atLeast) {
            fail("the " + std::string(type == F::kListType ? "list" : "map") + " claims " +
                 std::to_string(count) + " elements but only " +
                 std::to_string(_body.size() - _position) + " bytes remain in the frame");
        }
        if (type == F::kListType) {
            BoxList list;
            list.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                list.push_back(value(depth + 1));
            }
            return list;
        }
        BoxMap map;
        map.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Decoded in a statement of its own, because the order in which call arguments are
            // evaluated is unspecified; with both calls in one argument list, the element could be
            // read before its key.
            BoxValue key = value(depth + 1);
            map.emplace_back(std::move(key), value(depth + 1));
        }
        return map;
    }

    // Names the start of the frame, not the byte at fault. Being noreturn, it lets key() and
    // value() end in a call to it without returning anything.
    [[noreturn]] void fail(const std::string& what) const {
        throw FormatError("frame at offset " + std::to_string(_frameOffset) + ": " + what);
    }

private:
    const std::uint8_t* take(std::size_t width, const char* what) {
        // Compares with the bytes left instead of adding the width to the position, a sum that
        // could wrap. The position never passes the end of the body, so the subtraction cannot go
        // below zero.
        if (width > _body.size() - _position) {
            fail(std::string(what) + " needs " + std::to_string(width) + " bytes but only " +
                 std::to_string(_body.size() - _position) + " remain in the frame");
        }
        const std::uint8_t* at = _body.data() + _position;
        _position += width;
        return at;
    }
    std::uint8_t u8(const char* what) { return *take(1, what); }
    std::uint32_t u32(const char* what) { return readU32(take(4, what)); }
    double f64(const char* what) {
        const std::uint8_t* at = take(8, what);
        std::uint64_t bits = 0;
        // Starts at the highest byte, which is stored last, so that each shift makes room for the
        // next lower one; this reverses Writer::f64.
        for (int i = 7; i >= 0; --i) {
            bits = bits << 8 | at[i];
        }
        return std::bit_cast<double>(bits);
    }
    // Texts are taken as they were written; a reader never refuses a box for its text content.
    std::string text(std::size_t length, const char* what) {
        // The length is checked before the string is built, so a false length causes an error and
        // not a huge allocation.
        const std::uint8_t* at = take(length, what);
        return std::string(reinterpret_cast<const char*>(at), length);
    }

    std::span<const std::uint8_t> _body;
    std::size_t _position = 0;
    std::uint64_t _frameOffset;
};

}  // namespace

// crc32_z takes its length as a size_t, where zlib's crc32 takes an unsigned int.
std::uint32_t boxChecksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

// A null value pointer makes a deletion frame, which is not the same as storing a null value.
// Every ArgumentError is thrown before the buffer is touched, so a refused key or value leaves its
// contents alone; otherwise they are replaced and the buffer's capacity is reused.
void encodeBoxFrame(const BoxKey& key, const BoxValue* value, std::vector<std::uint8_t>& out) {
    std::size_t keySize;
    const std::string* textKey = std::get_if<std::string>(&key);
    if (textKey != nullptr) {
        // The key's length is stored in a single byte.
        if (textKey->size() > F::kMaxTextKeyBytes) {
            throw ArgumentError("a text key may have at most 255 UTF-8 bytes, " +
                                describeBoxKey(key).substr(0, 40) + "... has " +
                                std::to_string(textKey->size()));
        }
        if (!isValidUtf8(*textKey)) {
            throw ArgumentError("a text key is not valid UTF-8");
        }
        keySize = 2 + textKey->size();
    } else {
        keySize = 5;
    }
    const std::size_t valueSize = value != nullptr ? encodedSize(*value, 0) : 0;
    // Storing true under an integer key takes 4 + 5 + 2 + 4 = 15 bytes, and deleting that key
    // takes 13.
    const std::size_t length = F::kLengthSize + keySize + valueSize + F::kChecksumSize;
    if (length > F::kMaxFrameLength) {
        throw ArgumentError("a frame of " + std::to_string(length) +
                            " bytes is larger than a box file allows");
    }

    // Must be exactly the measured length: the writer does not check bounds, and the checksum has
    // to end up in the last four bytes.
    out.resize(length);
    Writer writer(out.data());
    writer.u32(static_cast<std::uint32_t>(length));
    if (textKey != nullptr) {
        writer.u8(F::kTextKey);
        writer.u8(static_cast<std::uint8_t>(textKey->size()));
        writer.bytes(*textKey);
    } else {
        writer.u8(F::kIntegerKey);
        writer.u32(std::get<std::uint32_t>(key));
    }
    if (value != nullptr) {
        writer.value(*value);
    }
    // Covers everything before it, the length field included, so a damaged length is noticed too.
    writer.u32(boxChecksum(std::span(out).first(length - F::kChecksumSize)));
}

std::vector<std::uint8_t> encodeBoxFrame(const BoxKey& key, const BoxValue* value) {
    std::vector<std::uint8_t> out;
    encodeBoxFrame(key, value, out);
    return out;
}

// Returning false leaves both the position and the frame as they were, so stopReason() can examine
// the same spot. When a FormatError is thrown, the position is already past the frame, but the
// caller's frame may be half filled and must not be used.
bool BoxFrameReader::next(BoxFrame& frame) {
    const std::size_t remaining = _file.size() - _position;
    if (remaining < F::kLengthSize) {
        return false;
    }
    const std::uint8_t* start = _file.data() + _position;
    const std::uint32_t length = readU32(start);
    // The lower bound keeps the subtraction of the checksum size from wrapping and makes each
    // accepted frame move the reader forward. A tail of zero bytes reads as length 0 and stops
    // here.
    if (length < F::kMinFrameLength || length > remaining) {
        return false;
    }
    const std::span<const std::uint8_t> body(start, length - F::kChecksumSize);
    if (boxChecksum(body) != readU32(start + length - F::kChecksumSize)) {
        return false;
    }
    // The checksum vouches for the length too: whatever the key and value decoding finds, the
    // next frame starts right after this one, so the reader moves on before decoding.
    const std::size_t offset = _position;
    _position += length;
    FrameDecoder decoder(body.subspan(F::kLengthSize), offset);
    // A frame of the minimum length has nothing between length and checksum, so this throws on the
    // missing key type.
    frame.key = decoder.key();
    // A stored null still has its type byte, so only a deletion ends right after the key. The
    // reset matters because the caller may reuse a frame that still holds an earlier value.
    if (decoder.atEnd()) {
        frame.value.reset();
    } else {
        frame.value = decoder.value(0);
        // The value must fill the frame exactly; leftover bytes make the whole frame undecodable.
        if (!decoder.atEnd()) {
            decoder.fail("bytes follow the value inside the frame");
        }
    }
    frame.offset = offset;
    frame.length = length;
    return true;
}

// Repeats the tests of next() in the same order from the unmoved position, so a change to one must
// be made in the other. It is meant to be asked after next() has returned false.
std::string BoxFrameReader::stopReason() const {
    const std::size_t remaining = _file.size() - _position;
    const std::string at = "frame at offset " + std::to_string(_position) + ": ";
    if (remaining == 0) {
        return {};
    }
    if (remaining < F::kLengthSize) {
        return at + "only " + std::to_string(remaining) + " bytes remain, too few for a frame";
    }
    const std::uint8_t* start = _file.data() + _position;
    const std::uint32_t length = readU32(start);
    if (length < F::kMinFrameLength) {
        return at + "its length " + std::to_string(length) + " is below the minimum of 8";
    }
    if (length > remaining) {
        return at + "its length " + std::to_string(length) + " runs past the end of the file (" +
               std::to_string(remaining) + " bytes remain)";
    }
    // Reached by elimination, without computing the checksum again: it is the one test of next()
    // left over.
    return at + "its checksum does not match its bytes";
}

}  // namespace zelmor
