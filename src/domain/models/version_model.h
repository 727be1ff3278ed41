#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "domain/enums/enum_table.h"

namespace zelmor {

// A version number; immutable once made.
class VersionModel {
public:
    VersionModel() = default;
    VersionModel(std::int64_t major, std::int64_t minor, std::int64_t patch, std::int64_t build = 0,
                 std::int64_t buildAt = 0)
        : _major(major), _minor(minor), _patch(patch), _build(build), _buildAt(buildAt) {}

    // Three bytes as written by instruments: major, minor, patch.
    static VersionModel fromByteList(std::span<const std::uint8_t> bytes);
    static VersionModel fromJson(const Json& json);  // lenient
    Json toJson() const;

    std::int64_t major() const { return _major; }
    std::int64_t minor() const { return _minor; }
    std::int64_t patch() const { return _patch; }
    std::int64_t build() const { return _build; }
    std::int64_t buildAt() const { return _buildAt; }

    // "major.minor.patch"; build numbers are not shown.
    std::string getVersion() const;

    bool operator==(const VersionModel&) const = default;

private:
    std::int64_t _major = 1;
    std::int64_t _minor = 0;
    std::int64_t _patch = 0;
    std::int64_t _build = 0;
    std::int64_t _buildAt = 0;
};

}  // namespace zelmor
