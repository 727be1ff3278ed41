#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/enums/enum_table.h"

// Field readers shared by the records' fromJson. Lenient readers treat a missing key and a null
// value alike and fall back to the field's default; a value of the wrong JSON type is always an
// ArgumentError that names the key, because silently defaulting it would hide a damaged file.
namespace zelmor::JsonReader {

// The value under `key`, or nullptr when the key is missing or holds null.
const Json* find(const Json& object, std::string_view key);

// Fails with an ArgumentError unless `json` is an object; `what` names the record for the
// message.
void requireObject(const Json& json, std::string_view what);

// Numbers may have been written as integers or reals (older files, hand edits): integers are
// taken as they are, reals are truncated toward zero and clamped to the 64-bit range.
std::int64_t toInt(const Json& value, std::string_view key);
double toReal(const Json& value, std::string_view key);

std::int64_t intOr(const Json& object, std::string_view key, std::int64_t fallback);
double realOr(const Json& object, std::string_view key, double fallback);
bool boolOr(const Json& object, std::string_view key, bool fallback);
std::string textOr(const Json& object, std::string_view key, std::string fallback = {});

// A text that must be present and not null.
std::string requiredText(const Json& object, std::string_view key);

}  // namespace zelmor::JsonReader
