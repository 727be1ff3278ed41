#pragma once

#include <QStringList>

namespace zelmor {

// The asset keys screens ask for. The extension is part of the key, not of the file behind it:
// every picture is one of our SVG drawings in the resources (see IconHelper::resourcePath).
// Icon keys ending in "_<size>" name the size a screen draws them at; any size resolves to the
// same drawing unless a drawing of its own exists for it (delete_128).
namespace AppAssets {

// Logos: white on the red title bar and loading screen, red on white in reports.
inline constexpr char logoSmall[] = "assets/images/logo_small.png";
inline constexpr char logoBig[] = "assets/images/logo_big.png";
inline constexpr char logoSmallRed[] = "assets/images/logo_small_red.png";

// Title-bar window buttons, drawn off-white for the red bar.
inline constexpr char windowMinimize[] = "assets/icons/windowMinimize.png";
inline constexpr char windowMaximize[] = "assets/icons/windowMaximize.png";
inline constexpr char windowRestore[] = "assets/icons/windowRestore.png";
inline constexpr char windowClose[] = "assets/icons/windowClose.png";

// Notifications, by status.
inline constexpr char successSnackbar[] = "assets/icons/successSnackbar.png";
inline constexpr char circleAlertSnackbar[] = "assets/icons/circleAlertSnackbar.png";
inline constexpr char infoSnackbar[] = "assets/icons/infoSnackbar.png";

inline constexpr char add[] = "assets/icons/add.png";
inline constexpr char roundAdd32[] = "assets/icons/roundAdd_32.png";
inline constexpr char arrowLeft[] = "assets/icons/arrowLeft.png";
inline constexpr char arrowRight[] = "assets/icons/arrowRight.png";
inline constexpr char arrowLeft32[] = "assets/icons/arrowLeft_32.png";
inline constexpr char arrowUp32[] = "assets/icons/arrowUp_32.png";
inline constexpr char arrowDown32[] = "assets/icons/arrowDown_32.png";
inline constexpr char close[] = "assets/icons/close.png";
inline constexpr char deleteIcon[] = "assets/icons/delete.png";
inline constexpr char delete32[] = "assets/icons/delete_32.png";
inline constexpr char delete128[] = "assets/icons/delete_128.png";
inline constexpr char done32[] = "assets/icons/done_32.png";
inline constexpr char wrong32[] = "assets/icons/wrong_32.png";
inline constexpr char download32[] = "assets/icons/download_32.png";
inline constexpr char edit32[] = "assets/icons/edit_32.png";
inline constexpr char edit128[] = "assets/icons/edit_128.png";
inline constexpr char goto32[] = "assets/icons/goto_32.png";
inline constexpr char imageMiniature120[] = "assets/icons/imageMiniature_120.png";
inline constexpr char search32[] = "assets/icons/search_32.png";
inline constexpr char searchRed32[] = "assets/icons/searchRed_32.png";
inline constexpr char settings32[] = "assets/icons/settings_32.png";
inline constexpr char testSheetBlack32[] = "assets/icons/testSheetBlack_32.png";

// Every picture key above, then the instrument pictures of the model table.
QStringList allKeys();

}  // namespace AppAssets

}  // namespace zelmor
