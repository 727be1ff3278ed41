/*
 * Lists the picture keys in one place: the named constants by hand, then one image per row of the
 * device model table.
 */
#include "ui/styles/app_assets.h"

#include "domain/enums/device_model_version_enum.h"

namespace zelmor::AppAssets {

QStringList allKeys() {
    // Nothing collects the header's constants by itself, so a new one has to be added here too.
    QStringList keys{
        logoSmall,
        logoBig,
        logoSmallRed,
        windowMinimize,
        windowMaximize,
        windowRestore,
        windowClose,
        successSnackbar,
        circleAlertSnackbar,
        infoSnackbar,
        add,
        roundAdd32,
        arrowLeft,
        arrowRight,
        arrowLeft32,
        arrowUp32,
        arrowDown32,
        close,
        deleteIcon,
        delete32,
        delete128,
        done32,
        wrong32,
        download32,
        edit32,
        edit128,
        goto32,
        imageMiniature120,
        search32,
        searchRed32,
        settings32,
        testSheetBlack32,
    };
    // Rows are appended as they come, so two models sharing one image put its key in twice.
    for (const auto& row : EnumTable<DeviceModelVersionEnum>::rows) {
        keys.append(QString::fromLatin1(row.image.data(), qsizetype(row.image.size())));
    }
    return keys;
}

}  // namespace zelmor::AppAssets
