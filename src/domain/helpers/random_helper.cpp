#include "domain/helpers/random_helper.h"

#include <QUuid>

namespace zelmor::RandomHelper {

std::string generateUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

}  // namespace zelmor::RandomHelper
