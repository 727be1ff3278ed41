#include "domain/helpers/random_helper.h"

#include <QUuid>

namespace zelmor::RandomHelper {

std::string generateUuid() {
    // As bytes, not through QString: a record read from a log makes two of these.
    const QByteArray text = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

}  // namespace zelmor::RandomHelper
