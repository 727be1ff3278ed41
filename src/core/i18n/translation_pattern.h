#pragma once

#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zelmor {

// Whole numbers a parametrised text accepts as its value. bool and the character types are left
// out: std::to_string would turn true or 'A' into "1" or "65", never what the caller meant.
// (std::int8_t and std::uint8_t are numbers here and print as such.)
template <typename T>
concept TranslationNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                            !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                            !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// The value a parametrised text inserts, already as text. Callers pass what they have at hand
// (a length, a text) and the conversion happens here, once. Floating-point numbers are left out
// on purpose: a validator message is no place to guess how many decimals to show.
class TranslationArg {
public:
    TranslationArg() = default;
    TranslationArg(std::string text) : _text(std::move(text)) {}  // NOLINT: implicit on purpose
    TranslationArg(std::string_view text) : _text(text) {}        // NOLINT
    TranslationArg(const char* text) : _text(text) {}             // NOLINT
    template <TranslationNumber T>
    TranslationArg(T number) : _text(std::to_string(number)) {}  // NOLINT

    const std::string& text() const { return _text; }

private:
    std::string _text;
};

// A text of the translation set held as its literal parts; the value goes between each pair of
// consecutive parts, so a text that takes no value is a single part. The parts live in the
// generated constant table, so a pattern is a cheap view that can be copied freely.
class TranslationPattern {
public:
    constexpr TranslationPattern() = default;
    constexpr explicit TranslationPattern(std::span<const std::string_view> parts)
        : _parts(parts) {}

    constexpr bool takesValue() const { return _parts.size() > 1; }
    constexpr std::span<const std::string_view> parts() const { return _parts; }

    // The text with `value` inserted; a text that takes no value comes back unchanged.
    std::string operator()(const TranslationArg& value) const;

private:
    std::span<const std::string_view> _parts;
};

// One key of a set under its full path, such as "general.loading".
struct TranslationEntry {
    std::string_view path;
    TranslationPattern pattern;
};

}  // namespace zelmor
