/*
 * Builds picture records, converts them to and from JSON without their bytes, and reads the
 * picture files they point to. Both loaders go through readImageFile, which returns checked bytes
 * or throws: loadFromFile passes the failure on, while hasImage turns a KovuError into "no
 * picture" by clearing the path. A record read from JSON has no bytes until one of the two has
 * succeeded.
 */
#include "domain/models/image_comment_model.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "domain/helpers/json_date_time.h"
#include "domain/helpers/json_reader.h"
#include "domain/helpers/random_helper.h"

namespace zelmor {

namespace {

Q_LOGGING_CATEGORY(lcImage, "zelmor.domain.image")

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

ImageCommentModel::ImageCommentModel() : ImageCommentModel(Fields{}) {}

ImageCommentModel::ImageCommentModel(Fields fields)
    : id(fields.id ? std::move(*fields.id) : RandomHelper::generateUuid()),
      path(fields.path.value_or(std::string())),
      comment(fields.comment.value_or(std::string())) {
    // One clock reading for both stamps, so a fresh record was created and updated at once.
    const QDateTime now =
        (fields.createdAt && fields.updatedAt) ? QDateTime() : QDateTime::currentDateTime();
    // With both dates given, now is an invalid QDateTime that neither value_or falls back to. With
    // one given, only the other becomes the current time.
    createdAt = fields.createdAt.value_or(now);
    updatedAt = fields.updatedAt.value_or(now);
}

ImageCommentModel ImageCommentModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "A picture");
    Fields fields;
    // The id stays unset when the key is not found, so that the constructor generates a UUID; a
    // default text here would prevent that.
    if (JsonReader::find(json, "id")) {
        fields.id = JsonReader::textOr(json, "id");
    }
    fields.path = JsonReader::textOr(json, "path");
    fields.comment = JsonReader::textOr(json, "comment");
    fields.createdAt = JsonDateTime::fromJsonKey(json, "createdAt");
    fields.updatedAt = JsonDateTime::fromJsonKey(json, "updatedAt");
    return ImageCommentModel(std::move(fields));
}

Json ImageCommentModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["path"] = path;
    json["comment"] = comment;
    json["createdAt"] = JsonDateTime::toJson(createdAt);
    json["updatedAt"] = JsonDateTime::toJson(updatedAt);
    return json;
}

bool ImageCommentModel::hasImage() {
    if (path.empty()) {
        return false;
    }
    // Loaded bytes count without asking the disk again, even if the file has since been deleted.
    if (!bytes.isEmpty()) {
        return true;
    }
    try {
        bytes = readImageFile(path);
        return true;
    } catch (const KovuError& error) {
        // The user sees the placeholder picture; why is only of interest to us.
        qCInfo(lcImage) << "Picture dropped:" << error.what();
        path.clear();
        return false;
    }
}

void ImageCommentModel::loadFromFile(const std::string& filePath) {
    // Read into a local first: if this throws, bytes and path both keep their old values.
    QByteArray data = readImageFile(filePath);
    bytes = std::move(data);
    path = filePath;
}

QByteArray ImageCommentModel::readImageFile(const std::string& filePath) {
    if (filePath.empty()) {
        throw ArgumentError("No picture file was given");
    }
    const QString name = QString::fromStdString(filePath);
    const QFileInfo info(name);
    if (!info.exists()) {
        throw StateError("The picture file " + quoted(filePath) + " does not exist");
    }
    // Directories, pipes and devices are refused before opening: opening a pipe would block
    // and a device such as /dev/zero never ends.
    if (!info.isFile()) {
        throw FormatError("The picture " + quoted(filePath) + " is not a regular file");
    }
    auto tooLarge = [&](std::int64_t size) {
        return FormatError("The picture file " + quoted(filePath) + " has " + std::to_string(size) +
                           " bytes, more than the " +
                           std::to_string(kMaxImageBytes / (1024 * 1024)) + " MiB allowed");
    };
    // A file of exactly 33,554,432 bytes passes; one byte more is refused before it is opened.
    if (info.size() > kMaxImageBytes) {
        throw tooLarge(info.size());
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError("The picture file " + quoted(filePath) +
                         " cannot be opened: " + file.errorString().toStdString());
    }
    // Read at most one byte past the limit: a file that grew since it was measured is caught
    // without reading all of it.
    QByteArray data = file.read(kMaxImageBytes + 1);
    // An empty result can mean a failed read as well as an empty file, so the error is checked
    // first; otherwise a read failure would be reported as an empty file.
    if (file.error() != QFileDevice::NoError) {
        throw StateError("The picture file " + quoted(filePath) +
                         " cannot be read: " + file.errorString().toStdString());
    }
    // For a file that grew, the size in the message is where reading stopped, 33,554,433 bytes,
    // not the file's full size.
    if (data.size() > kMaxImageBytes) {
        throw tooLarge(data.size());
    }
    if (data.isEmpty()) {
        throw FormatError("The picture file " + quoted(filePath) + " is empty");
    }
    if (!looksLikeImage(data)) {
        throw FormatError("The file " + quoted(filePath) + " is not a PNG or JPEG picture");
    }
    return data;
}

bool ImageCommentModel::looksLikeImage(const QByteArray& data) {
    // Data shorter than a signature does not match it, so a file holding only FF D8 is refused.
    static const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    return data.startsWith(png) || data.startsWith(jpeg);
}

}  // namespace zelmor
