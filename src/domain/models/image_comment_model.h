#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QByteArray>
#include <QDateTime>

#include "domain/enums/enum_table.h"

namespace zelmor {

// A picture with its caption: a photograph of a report or a company's logo. The record keeps
// the path of the file the user chose and, once loaded, the file's bytes; the bytes are never
// written to JSON, so a stored logo is only its path until it is first used.
class ImageCommentModel {
public:
    // Files above this size are refused. A camera JPEG or a screenshot PNG stays well below it,
    // while a report holds every picture in memory (and its worker a copy), so one stray
    // multi-gigabyte file must not be read whole.
    static constexpr std::int64_t kMaxImageBytes = 32 * 1024 * 1024;

    struct Fields {
        std::optional<std::string> id;
        std::optional<std::string> path;
        std::optional<std::string> comment;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
    };

    ImageCommentModel();
    explicit ImageCommentModel(Fields fields);

    std::string id;
    std::string path;
    std::string comment;
    QDateTime createdAt;
    QDateTime updatedAt;
    QByteArray bytes;  // empty until loaded

    // Lenient: missing texts are empty, a missing id is a fresh one, missing dates are now.
    // A value of the wrong JSON type is an ArgumentError, an unreadable date a FormatError.
    static ImageCommentModel fromJson(const Json& json);
    Json toJson() const;  // id, path, comment, createdAt, updatedAt
    void updateFromClone(const ImageCommentModel& clone) { *this = clone; }

    // Whether there is a picture to show or print. A record without a path has none. Otherwise
    // the bytes are loaded from the file on first use; a file that cannot be used (gone,
    // unreadable, too large, not a PNG or JPEG picture) clears the path, so the record counts as
    // "no picture" from then on and the disk is not asked again.
    bool hasImage();

    // Reads a picture file chosen by the user into `bytes` and `path`. Throws, leaving the
    // record unchanged, when the file cannot be used: StateError when it is missing or cannot be
    // read, FormatError when it is not a regular file, empty, above kMaxImageBytes or neither
    // PNG nor JPEG. The message names the file and the reason.
    void loadFromFile(const std::string& filePath);

    // The checked contents of a picture file, with the failures of loadFromFile.
    static QByteArray readImageFile(const std::string& filePath);

    // Whether the bytes start like a PNG or JPEG file, the two formats a report can embed. This
    // is a check of the signature only: a damaged file with a valid start still gets through,
    // and the code that decodes the picture must cope with that.
    static bool looksLikeImage(const QByteArray& data);
};

}  // namespace zelmor
