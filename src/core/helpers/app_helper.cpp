/*
 * Keeps the program-wide flavour and screen metrics in static members, and wraps notifications,
 * the maker's address and long log output in short calls. init() stores the metrics first, then
 * settles the flavour from a marker file beside the program and shows a notice when it is dev. The
 * title and version mark read the stored flavour, so they give the dev texts until detectFlavor()
 * has run.
 */
#include "core/helpers/app_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>

#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcApp, "zelmor.app")

void AppHelper::init(double screenWidth, double screenHeight) {
    processScreenSize(screenWidth, screenHeight);
    handleFlavor();
}

bool AppHelper::canRebuild(const std::string& route) {
    return NavigationController::currentPath() == route;
}

void AppHelper::processScreenSize(double width, double height) {
    _screenWidth = width;
    _screenHeight = height;
    // A width of 360 gives a factor of 1, so 1440 gives 4.0; the height plays no part.
    _scaleFactor = width / 360.0;
    qCDebug(lcApp).noquote() << "Screen Width " << _screenWidth;
    qCDebug(lcApp).noquote() << "Screen Height " << _screenHeight;
    qCDebug(lcApp).noquote() << "Screen Scale Factor " << _scaleFactor;
}

void AppHelper::handleFlavor() {
    // Must come before the test: _flavor starts as dev, so an installed program would otherwise
    // show the notice.
    detectFlavor();
    if (_flavor == AppFlavorEnum::dev)
        displayAlertInfo("Versão de testes");
}

void AppHelper::detectFlavor() {
    // Without the application object the program's folder is unknown: a program of the build
    // tree, a test, is the only one that runs so.
    _flavor = QCoreApplication::instance() != nullptr
                  ? flavorOfProgramFolder(QCoreApplication::applicationDirPath().toStdString())
                  : AppFlavorEnum::dev;
}

AppFlavorEnum AppHelper::flavorOfProgramFolder(const std::string& folder) {
    const QString marker =
        QDir(QString::fromStdString(folder)).filePath(QString::fromLatin1(kSourceBuildMarker));
    // Only the marker's presence counts; its contents are not read.
    return QFileInfo::exists(marker) ? AppFlavorEnum::dev : AppFlavorEnum::production;
}

std::string AppHelper::applicationTitle() {
    return isProduction() ? "ZELMOR" : "ZELMOR Development";
}

std::string AppHelper::versionMark() {
    return isProduction() ? "" : "(Versão Desenvolvimento)";
}

namespace {
void alertWith(ResponseStatusEnum status, const std::string& message) {
    NotificationController::alert(
        ResponseStatusModel{status, message, KovuExceptionCodesEnum::exceptionDefault});
}
}  // namespace

void AppHelper::displayAlertError(const std::string& message) {
    alertWith(ResponseStatusEnum::failed, message);
}

void AppHelper::displayAlertInfo(const std::string& message) {
    alertWith(ResponseStatusEnum::info, message);
}

void AppHelper::displayAlertSuccess(const std::string& message) {
    alertWith(ResponseStatusEnum::success, message);
}

std::string AppHelper::makerWebAddress() {
    // Trimming makes a variable holding only blanks count as unset, so the default address is
    // used.
    const QString configured = qEnvironmentVariable("ZELMOR_MAKER_WEB_ADDRESS").trimmed();
    return configured.isEmpty() ? std::string(kDefaultMakerWebAddress) : configured.toStdString();
}

void AppHelper::printWrapped(std::string_view text) {
    // Pieces are cut by characters, never inside a UTF-8 sequence.
    constexpr qsizetype kPiece = 800;
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // 1700 characters give pieces starting at 0, 800 and 1600, the last one 100 long. An empty
    // text logs nothing.
    for (qsizetype at = 0; at < all.size(); at += kPiece) {
        qCDebug(lcApp).noquote() << all.mid(at, kPiece);
    }
}

}  // namespace zelmor
