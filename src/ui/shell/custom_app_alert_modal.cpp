#include "ui/shell/custom_app_alert_modal.h"

#include <algorithm>

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "kovu_exception/kovu_exception.h"
#include "ui/shell/shell_palette.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr int kCardPadding = 12;
constexpr int kCardSpacing = 8;
constexpr int kIconSize = 32;
constexpr int kCloseSize = 24;

QColor statusColor(ResponseStatusEnum status) {
    return shell::colorFromArgb(responseStatusColor(status));
}

// A close glyph in dark grey; the title bar's buttons are white on red.
class CardCloseButton : public QAbstractButton {
public:
    explicit CardCloseButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(kCloseSize, kCloseSize);
        setCursor(Qt::PointingHandCursor);
        setToolTip("Fechar");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(shell::kDarkText, 1.6));
        const QPointF c = QRectF(rect()).center();
        constexpr double h = 5;
        painter.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
        painter.drawLine(QPointF(c.x() + h, c.y() - h), QPointF(c.x() - h, c.y() + h));
    }
};
}  // namespace

AlertStatusIcon::AlertStatusIcon(ResponseStatusEnum status, QWidget* parent)
    : QWidget(parent), _status(status) {
    setFixedSize(kIconSize, kIconSize);
}

void AlertStatusIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = statusColor(_status);
    const QString key =
        QString::fromStdString(KovuExceptionHelper::getAlertIconNameFromStatus(_status));
    if (IconHelper::contains(key)) {
        painter.drawPixmap(0, 0, IconHelper::pixmap(key, size(), color));
        return;
    }
    QPen pen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.drawEllipse(circle);
    const QPointF c = circle.center();
    switch (_status) {
        case ResponseStatusEnum::success:
            painter.drawPolyline(
                QPolygonF({QPointF(c.x() - 6, c.y()), QPointF(c.x() - 1.5, c.y() + 5),
                           QPointF(c.x() + 7, c.y() - 5)}));
            break;
        case ResponseStatusEnum::failed:
            painter.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 2));
            painter.drawPoint(QPointF(c.x(), c.y() + 7));
            break;
        case ResponseStatusEnum::info:
            painter.drawPoint(QPointF(c.x(), c.y() - 7));
            painter.drawLine(QPointF(c.x(), c.y() - 2), QPointF(c.x(), c.y() + 7));
            break;
    }
}

CustomAlertCard::CustomAlertCard(AppWrapState::Alert record, QWidget* parent)
    : QFrame(parent), _record(std::move(record)) {
    setObjectName("alertCard");
    setFixedWidth(kWidth);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding / 2, kCardPadding);
    row->setSpacing(kCardPadding);
    row->addWidget(new AlertStatusIcon(_record->status, this), 0, Qt::AlignVCenter);

    _text = new QLabel(QString::fromStdString(KovuExceptionHelper::getMessage(*_record)), this);
    _text->setObjectName("alertText");
    _text->setWordWrap(true);
    _text->setTextFormat(Qt::PlainText);  // messages may carry outside text (file names)
    _text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette textPalette = _text->palette();
    textPalette.setColor(QPalette::WindowText, shell::kDarkText);
    _text->setPalette(textPalette);
    row->addWidget(_text, 1);

    auto* close = new CardCloseButton(this);
    close->setObjectName("alertCloseButton");
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QAbstractButton::clicked, this, &CustomAlertCard::closeRequested);

    // The card's height follows its text, up to four lines; longer texts are cut there.
    const int textWidth = kWidth - 2 * kCardPadding - kIconSize - kCloseSize - kCardPadding;
    const QFontMetrics metrics(_text->font());
    const int fullHeight =
        metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, _text->text())
            .height();
    const int textHeight = std::min(fullHeight, kMaxLines * metrics.lineSpacing());
    _text->setFixedHeight(textHeight);
    if (fullHeight > textHeight) {
        // The last line fades out, so a cut text reads as cut rather than as ending there.
        auto* fade = new QGraphicsOpacityEffect(_text);
        QLinearGradient mask(0, 0, 0, textHeight);
        mask.setColorAt(0.0, Qt::black);
        mask.setColorAt(1.0 - 1.0 / kMaxLines, Qt::black);
        mask.setColorAt(1.0, Qt::transparent);
        fade->setOpacityMask(mask);
        _text->setGraphicsEffect(fade);
    }
    setFixedHeight(std::clamp(textHeight + 2 * kCardPadding, kMinHeight, kMaxHeight));
}

QString CustomAlertCard::text() const {
    return _text->text();
}

void CustomAlertCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(statusColor(_record->status), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

CustomAppAlertModal::CustomAppAlertModal(AppWrapCubit& cubit, QWidget* parent)
    : QWidget(parent), _cubit(cubit) {
    setObjectName("customAppAlertModal");
    setAttribute(Qt::WA_TranslucentBackground);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->setStyleSheet(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    _column = new QWidget;
    _columnLayout = new QVBoxLayout(_column);
    _columnLayout->setContentsMargins(0, 0, 0, 0);
    _columnLayout->setSpacing(kCardSpacing);
    _scroll->setWidget(_column);

    parent->installEventFilter(this);
    connect(&_cubit, &CubitBase::changed, this, &CustomAppAlertModal::_onState);
    hide();
}

std::vector<CustomAlertCard*> CustomAppAlertModal::cards() const {
    return _cards;
}

void CustomAppAlertModal::_onState() {
    const AppWrapState& state = _cubit.state();
    // Only a new record object counts; other emits (loading, the clearing of the alert) pass.
    if (state.alertResponse == _lastSeen)
        return;
    _lastSeen = state.alertResponse;
    if (!_lastSeen)
        return;
    const AppWrapState::Alert record = _lastSeen;
    const int duration = state.duration;
    QTimer::singleShot(0, this, [this, record, duration] { _insert(record, duration); });
}

void CustomAppAlertModal::_insert(const AppWrapState::Alert& record, int durationSeconds) {
    const bool listed = std::any_of(_cards.begin(), _cards.end(), [&](CustomAlertCard* card) {
        return card->record() == record;
    });
    if (listed)
        return;
    auto* card = new CustomAlertCard(record, _column);
    _cards.insert(_cards.begin(), card);
    _columnLayout->insertWidget(0, card);
    connect(card, &CustomAlertCard::closeRequested, this, [this, record] { _remove(record); });
    // Bound to the card: a card closed early takes its timer with it.
    QTimer::singleShot(_secondLength * durationSeconds, card, [this, record] { _remove(record); });
    _relayout();
}

void CustomAppAlertModal::_remove(const AppWrapState::Alert& record) {
    const auto found = std::find_if(_cards.begin(), _cards.end(), [&](CustomAlertCard* card) {
        return card->record() == record;
    });
    if (found == _cards.end())
        return;
    CustomAlertCard* card = *found;
    _cards.erase(found);
    _columnLayout->removeWidget(card);
    card->hide();
    card->deleteLater();
    _relayout();
}

void CustomAppAlertModal::_relayout() {
    if (_cards.empty()) {
        hide();
        return;
    }
    int contentHeight = 0;
    for (CustomAlertCard* card : _cards)
        contentHeight += card->height();
    contentHeight += kCardSpacing * static_cast<int>(_cards.size() - 1);
    const int modalHeight = std::min(contentHeight, kMaxHeight);
    const bool scrolls = contentHeight > kMaxHeight;
    const int modalWidth =
        CustomAlertCard::kWidth + (scrolls ? _scroll->verticalScrollBar()->sizeHint().width() : 0);
    const QWidget* host = parentWidget();
    // Horizontally at 95 % of the free space (a little in from the right edge), 10 px above
    // the bottom.
    const int x = static_cast<int>((host->width() - modalWidth) * 0.975);
    const int y = host->height() - modalHeight - kBottomGap;
    setGeometry(std::max(0, x), std::max(0, y), modalWidth, modalHeight);
    _scroll->setGeometry(rect());
    show();
    raise();
}

bool CustomAppAlertModal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !_cards.empty()) {
        _relayout();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelmor
