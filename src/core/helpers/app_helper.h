#pragma once

#include <string>
#include <string_view>

namespace zelmor {

enum class AppFlavorEnum { dev, production };

// Program-wide helpers: the flavour, the screen metrics and shorthand for notifications.
class AppHelper {
public:
    // Start-up step: screen metrics of the first display, then the flavour.
    static void init(double screenWidth, double screenHeight);

    // Stores the width, the height and width / 360, and logs them.
    static void processScreenSize(double width, double height);
    // Settles the flavour (detectFlavor), and shows "Versão de testes" when it is dev.
    static void handleFlavor();
    // The flavour of the program running: dev when it runs from the build tree, production
    // once installed (the package, `cmake --install`). The window's marks follow it, so the
    // window calls this before it is built.
    static void detectFlavor();
    // The flavour of programs in `folder`: dev when the build tree's marker lies there.
    static AppFlavorEnum flavorOfProgramFolder(const std::string& folder);
    // Written by the build beside the programs it makes, and never installed.
    static constexpr const char* kSourceBuildMarker = "zelmor-source-build";

    static bool isProduction() { return _flavor == AppFlavorEnum::production; }
    static AppFlavorEnum flavor() { return _flavor; }
    // "ZELMOR" or "ZELMOR Development".
    static std::string applicationTitle();
    // The mark behind the web-address label: "" or "(Versão Desenvolvimento)".
    static std::string versionMark();
    // The maker's web address of this installation: ZELMOR_MAKER_WEB_ADDRESS when set, else
    // kDefaultMakerWebAddress. The title bar and the reports' footer show it.
    static std::string makerWebAddress();
    static constexpr const char* kDefaultMakerWebAddress = "www.zelmor.com.br";

    // Whether a page of `route` may rebuild: only while its route is the one on top, so pages
    // hidden under another one do not redraw for nothing.
    static bool canRebuild(const std::string& route);

    static double screenWidth() { return _screenWidth; }
    static double screenHeight() { return _screenHeight; }
    static double scaleFactor() { return _scaleFactor; }

    // Notifications with status failed, info or success, the given text and code
    // exceptionDefault.
    static void displayAlertError(const std::string& message);
    static void displayAlertInfo(const std::string& message);
    static void displayAlertSuccess(const std::string& message);

    // Writes a long text to the diagnostic log in pieces of at most 800 characters.
    static void printWrapped(std::string_view text);

private:
    static inline AppFlavorEnum _flavor = AppFlavorEnum::dev;
    static inline double _screenWidth = 0;
    static inline double _screenHeight = 0;
    static inline double _scaleFactor = 0;
};

}  // namespace zelmor
