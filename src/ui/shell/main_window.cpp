/*
 * Assembles the main window from a column with the page host, a title bar put in above it when
 * first needed, and two modals outside the layout. It also guards closing: closeEvent lets the
 * window go only when nothing is unsaved or the user has chosen to close anyway. Otherwise it
 * refuses and opens a question, whose answers call close() again and so pass through the same
 * check.
 */
#include "ui/shell/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "core/services/storage_notices.h"
#include "core/state/app_wrap_cubit.h"
#include "core/storage/local_storage_service.h"
#include "ui/shell/app_bar_cubit.h"
#include "ui/shell/custom_app_alert_modal.h"
#include "ui/shell/custom_app_bar.h"
#include "ui/shell/custom_app_loading_modal.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/shell/page_host.h"

namespace zelmor {

MainWindow::MainWindow(AppWrapCubit& wrapCubit, RouteTable routes, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("mainWindow");
    setWindowTitle(QString::fromLatin1(kTitle));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kMinimumWidth, kMinimumHeight);

    _appBarCubit = new AppBarCubit(this);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _pageHost = new PageHost(std::move(routes), this);
    _column->addWidget(_pageHost, 1);
    // Connected first and then checked once by hand below, since a cubit that is visible from the
    // start may send no change. Calling appBar() repeatedly is harmless: it builds the bar once
    // and returns the same one afterwards.
    connect(_appBarCubit, &CubitBase::changed, this, [this] {
        if (_appBarCubit->isVisible())
            appBar();
    });
    if (_appBarCubit->isVisible())
        appBar();

    // Not in the layout: they float over the title bar and the page.
    _loadingModal = new CustomAppLoadingModal(wrapCubit, this);
    _alertModal = new CustomAppAlertModal(wrapCubit, this);
}

CustomAppBar* MainWindow::appBar() {
    if (_appBar == nullptr) {
        _appBar = new CustomAppBar(*_appBarCubit, this);
        // Index 0 puts the bar above the page host, which is already in the column and takes the
        // remaining height.
        _column->insertWidget(0, _appBar);
        // Placed now, so that no frame shows the bar over the page before the layout's turn.
        _column->activate();
    }
    return _appBar;
}

void MainWindow::configureAndShow() {
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kMinimumWidth, kMinimumHeight);
    // Centres the size the window has when it isn't maximised. In a free area of 1920 × 1040 at
    // the origin, 1280 × 720 lands at 320, 160. Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    setWindowTitle(QString::fromLatin1(kTitle));
    showMaximized();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (_closeAnyway || !_storage || _storage->unsaved().empty()) {
        QWidget::closeEvent(event);
        return;
    }
    // The question doesn't block, so this closing is refused now and a later close() follows if
    // the answer allows it.
    event->ignore();
    _askBeforeClosing();
}

void MainWindow::_askBeforeClosing() {
    // Asking to close again while the question is up adds no second one. Visibility counts because
    // an accepted dialog is hidden but not yet deleted when a failed retry calls this from its
    // callback; going by the name alone, the new question would never appear.
    for (const auto* open : findChildren<CustomNotificationDialog*>(QStringLiteral("unsavedOnClose"))) {
        if (open->isVisible()) {
            return;
        }
    }
    CustomNotificationDialog::Content content{
        .title = QString::fromUtf8(StorageNotices::kUnsavedOnCloseTitle),
        .message = QString::fromStdString(
            StorageNotices::unsavedOnCloseMessage(_storage->unsaved())),
        .iconPath = {},
        .cancelText = QStringLiteral("Cancelar"),
        // Saving is the choice Enter takes; a retry that fails again asks anew, with the
        // reasons as they are now.
        .confirmText = QString::fromUtf8(StorageNotices::kRetryText),
        .onCancel = {},
        .onConfirm =
            [this](CustomNotificationDialog& dialog) {
                dialog.accept();
                // A successful retry still goes through closeEvent, which looks at the unsaved
                // list again before it lets the window go.
                if (_storage->retryUnsaved()) {
                    close();
                } else {
                    _askBeforeClosing();
                }
            },
        .alternativeText = QString::fromUtf8(StorageNotices::kCloseAnywayText),
        .onAlternative =
            [this](CustomNotificationDialog& dialog) {
                dialog.accept();
                // Must be set before close(), which reads it in closeEvent. It is not reset, so
                // later closings don't ask either.
                _closeAnyway = true;
                close();
            },
    };
    auto* dialog = new CustomNotificationDialog(std::move(content), this);
    // Replaces the name given by the dialog's constructor and must match the one searched for
    // above.
    dialog->setObjectName(QStringLiteral("unsavedOnClose"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->open();
}

}  // namespace zelmor
