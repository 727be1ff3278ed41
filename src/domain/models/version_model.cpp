/*
 * Builds version numbers from instrument bytes or JSON and writes them back as JSON or display
 * text.
 */
#include "domain/models/version_model.h"

#include "domain/helpers/json_reader.h"

namespace zelmor {

// Bytes after the third are ignored and the build fields stay 0: 2, 5, 1 gives "2.5.1".
VersionModel VersionModel::fromByteList(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3) {
        throw ArgumentError("A version needs three bytes (major, minor, patch), got " +
                            std::to_string(bytes.size()));
    }
    return VersionModel(bytes[0], bytes[1], bytes[2]);
}

VersionModel VersionModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "A version");
    // Supplies the fallbacks: major 1, the rest 0.
    const VersionModel defaults;
    return VersionModel(JsonReader::intOr(json, "major", defaults._major),
                        JsonReader::intOr(json, "minor", defaults._minor),
                        JsonReader::intOr(json, "patch", defaults._patch),
                        JsonReader::intOr(json, "build", defaults._build),
                        JsonReader::intOr(json, "buildAt", defaults._buildAt));
}

Json VersionModel::toJson() const {
    return Json{{"major", _major},
                {"minor", _minor},
                {"patch", _patch},
                {"build", _build},
                {"buildAt", _buildAt}};
}

// For display, not ordering: as text "10.0.0" sorts before "9.0.0". Versions that differ only in
// build share this text yet compare unequal.
std::string VersionModel::getVersion() const {
    return std::to_string(_major) + "." + std::to_string(_minor) + "." + std::to_string(_patch);
}

}  // namespace zelmor
