/*
 * Builds a frameless modal dialog from three stacked parts: a header over the painted band, a
 * scroll area for content and a row of buttons that stays hidden until it has one. Callers fill it
 * through addContent and addAction. Its size is settled when it is shown: showEvent works out the
 * limits from the program's window, resizes and centres the dialog, and the resize in turn renews
 * the mask that rounds its corners.
 */
#include "ui/kit/custom_app_modal.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/modal_backdrop.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {

// No room around the card: a dialog is a window of its own, and the corners outside its rounded
// card are cut away by a mask, not left transparent (without a compositor they would show black).
constexpr int kShadowMargin = 0;

// The off-white card with the red header band painted across its top.
class ModalCard : public QWidget {
public:
    explicit ModalCard(QWidget* parent) : QWidget(parent) { setObjectName("modalCard"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF whole(rect());
        painter.fillPath(AppBox::roundedPath(whole, AppBox::radiusMedium),
                         QColor(AppColors::offWhite));
        const QRectF header(whole.left(), whole.top(), whole.width(),
                            CustomAppModal::kHeaderHeight);
        painter.fillPath(AppBox::roundedPath(header, AppBox::radiusMedium, AppBox::Side::top),
                         QColor(AppColors::primaryRed));
    }
};

}  // namespace

CustomAppModal::CustomAppModal(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("customAppModal");
    setModal(true);
    ModalBackdrop::attach(*this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    _card = new ModalCard(this);
    outer->addWidget(_card);

    auto* column = new QVBoxLayout(_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(_card);
    header->setObjectName("modalHeader");
    // The same height as the painted band, so the title and close button lie exactly on it.
    header->setFixedHeight(kHeaderHeight);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kContentPadding, 0, AppSpace::main, 0);
    _title = new QLabel(title, header);
    _title->setObjectName("modalTitle");
    _title->setTextFormat(Qt::PlainText);
    _title->setStyleSheet(AppTextStyles::l(QColor(AppColors::white)).styleSheet());
    headerRow->addWidget(_title, 1);
    _closeButton = new CustomHoverIconButton(AppAssets::close, 24, header);
    _closeButton->setObjectName("modalClose");
    _closeButton->setIconColor(QColor(AppColors::offWhite));
    _closeButton->setTooltipText(QStringLiteral("Fechar"));
    connect(_closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(_closeButton);
    column->addWidget(header);

    _scrollArea = new QScrollArea(_card);
    _scrollArea->setObjectName("modalScroll");
    _scrollArea->setFrameShape(QFrame::NoFrame);
    _scrollArea->setWidgetResizable(true);
    _scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scrollArea->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setObjectName("modalBody");
    _contentLayout = new QVBoxLayout(body);
    _contentLayout->setContentsMargins(kContentPadding, kContentPadding, kContentPadding,
                                       kContentPadding);
    _contentLayout->setSpacing(AppSpace::l);
    // This stretch must remain the last item: addContent inserts just before it.
    _contentLayout->addStretch(1);
    // The scroll area takes ownership of the body; Qt wants the body's layout in place before this
    // call.
    _scrollArea->setWidget(body);
    column->addWidget(_scrollArea, 1);

    _actionRow = new QWidget(_card);
    _actionRow->setObjectName("modalActions");
    _actionLayout = new QHBoxLayout(_actionRow);
    _actionLayout->setContentsMargins(kContentPadding, 0, kContentPadding, kContentPadding);
    _actionLayout->setSpacing(AppSpace::main);
    // A stretch ahead of the buttons pushes them to the right, in the order they are added.
    _actionLayout->addStretch(1);
    _actionRow->hide();
    column->addWidget(_actionRow);
}

QString CustomAppModal::title() const {
    return _title->text();
}

void CustomAppModal::setTitle(const QString& title) {
    _title->setText(title);
}

void CustomAppModal::addContent(QWidget* content) {
    // Before the closing stretch, so short content sits at the top.
    _contentLayout->insertWidget(_contentLayout->count() - 1, content);
}

// Takes a button, not a QAction; declaring it hides QWidget::addAction for callers of this class.
void CustomAppModal::addAction(QAbstractButton* button) {
    _actionLayout->addWidget(button);
    _actionRow->show();
}

void CustomAppModal::setPreferredSize(QSize size) {
    // Before the dialog is shown the size is only stored, and showEvent applies it.
    _preferred = size;
    if (isVisible())
        _applySizeLimits();
}

void CustomAppModal::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    setMask(QRegion(
        AppBox::roundedPath(QRectF(rect()), AppBox::radiusMedium).toFillPolygon().toPolygon()));
}

void CustomAppModal::showEvent(QShowEvent* event) {
    // Runs before the base handler, which places a dialog that has not been moved yet; the move
    // made here keeps it where it was centred.
    _applySizeLimits();
    QDialog::showEvent(event);
}

// The card's limits follow the window the dialog opens over; the dialog adds the shadow's
// margin around them.
void CustomAppModal::_applySizeLimits() {
    // The program's window, also for a dialog opened from another dialog: the limits are
    // shares of the window the user sees, not of the dialog underneath.
    const QWidget* host = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    // From dialog B on dialog A on the main window, the climb goes from A to the main window,
    // which has no parent.
    while (host != nullptr && host->parentWidget() != nullptr)
        host = host->parentWidget()->window();
    const int margins = 2 * kShadowMargin;
    if (host == nullptr) {
        setMinimumHeight(kMinHeight + margins);
        return;
    }
    const int maxWidth = static_cast<int>(host->width() * kMaxWidthShare);
    // A host 600 high allows 480; one 200 high would allow only 160, so 200 is used and the
    // maximum cannot fall below the minimum.
    const int maxHeight = qMax(kMinHeight, static_cast<int>(host->height() * kMaxHeightShare));
    setMaximumSize(maxWidth + margins, maxHeight + margins);
    setMinimumHeight(kMinHeight + margins);
    // An unset _preferred is QSize(-1, -1), which is not valid, so the layout's hint decides.
    const QSize asked = _preferred.isValid() ? _preferred + QSize(margins, margins) : sizeHint();
    // Capped first, then raised: with a host 600 high, a request 700 high becomes 480 and one 150
    // high becomes 200.
    const QSize wanted = asked.boundedTo(maximumSize()).expandedTo(minimumSize());
    resize(wanted);
    // Needs the new size, so it follows the resize; subtracting half the dialog turns the window's
    // centre into the dialog's top left corner.
    move(host->geometry().center() - rect().center());
}

}  // namespace zelmor
