#pragma once

#include <QWidget>

#include "ui/shell/route_table.h"

class QVBoxLayout;

namespace zelmor {

class AppBarCubit;
class LocalStorageService;
class AppWrapCubit;
class CustomAppAlertModal;
class CustomAppBar;
class CustomAppLoadingModal;
class PageHost;

// The program's one window, without the system's frame: our own title bar on top, the page of
// the current route under it, and over both the notification stack and the loading overlay.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 1280;
    static constexpr int kMinimumHeight = 720;
    static constexpr const char* kTitle = "ZELMOR";

    explicit MainWindow(AppWrapCubit& wrapCubit, RouteTable routes = RouteTable::standard(),
                        QWidget* parent = nullptr);

    // Minimum size and size 1280 × 720, centred on the screen, the title, then maximised and
    // shown.
    void configureAndShow();

    // Closing the window while saves are still unwritten in `storage` asks first: retry them,
    // close without them, or stay. None (the default) closes at once.
    void setStorage(LocalStorageService* storage) { _storage = storage; }

    AppBarCubit& appBarCubit() const { return *_appBarCubit; }
    // Built the first time it is wanted (shown, or asked for here): it is hidden while the
    // loading screen is up, and building it then would only delay the window's first frame.
    CustomAppBar* appBar();
    PageHost* pageHost() const { return _pageHost; }
    CustomAppAlertModal* alertModal() const { return _alertModal; }
    CustomAppLoadingModal* loadingModal() const { return _loadingModal; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _askBeforeClosing();

    LocalStorageService* _storage = nullptr;
    bool _closeAnyway = false;
    AppBarCubit* _appBarCubit = nullptr;
    CustomAppBar* _appBar = nullptr;
    QVBoxLayout* _column = nullptr;
    PageHost* _pageHost = nullptr;
    CustomAppAlertModal* _alertModal = nullptr;
    CustomAppLoadingModal* _loadingModal = nullptr;
};

}  // namespace zelmor
