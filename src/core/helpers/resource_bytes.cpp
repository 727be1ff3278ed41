#include "core/helpers/resource_bytes.h"

#include <QResource>

namespace zelmor {

std::optional<QByteArray> resourceBytes(const QString& path) {
    const QResource resource(path);
    // A folder of resources is valid too, with no data.
    if (!resource.isValid() || resource.data() == nullptr)
        return std::nullopt;
    if (resource.compressionAlgorithm() == QResource::NoCompression) {
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       static_cast<qsizetype>(resource.size()));
    }
    return resource.uncompressedData();
}

}  // namespace zelmor
