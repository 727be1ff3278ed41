/*
 * Keeps a stack of notification cards in the lower right of a host widget, fed by the signals of
 * an AppWrapCubit. An alert in the cubit's state passes through _onState() and, one turn of the
 * event loop later, _insert(), which also starts its removal timer; a standing notice passes
 * through _showNotice() and gets no timer. Both kinds enter the stack by _place() and leave it by
 * _remove(), after which _relayout() resizes, shows or hides the modal. The shared record pointer
 * is the key: cards, timers and the notice list are matched by its identity, not by its text.
 */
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
#include "ui/kit/custom_button.h"
#include "ui/shell/shell_palette.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/icon_helper.h"

namespace zelmor {

namespace {
constexpr int kCardPadding = 12;
constexpr int kCardSpacing = 8;
constexpr int kIconSize = 32;
constexpr int kCloseSize = 24;

// A path has no spaces to wrap at, and file names of damaged copies run to fifty characters: a
// zero-width space after each separator of a word with a "/" in it lets a long path go on over the
// next lines instead of running out of the card. Only what is drawn changes; text() is the message.
QString breakablePaths(const QString& message) {
    // Empty parts are kept by split(), so runs of spaces come back unchanged from the join below.
    QStringList words = message.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.contains(QLatin1Char('/')))
            continue;
        // In "out/a_b.txt" a break becomes possible after "/", "_" and "."; a lone "a_b.txt" has
        // no slash and is left as it is.
        QString broken;
        for (const QChar c : word) {
            broken += c;
            if (c == QLatin1Char('/') || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                c == QLatin1Char('.'))
                broken += QChar(0x200B);
        }
        word = broken;
    }
    return words.join(QLatin1Char(' '));
}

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
        // Through QRectF the centre of the 24 px square is 12, where the integer QRect::center()
        // would give 11; the strokes then run evenly from 7 to 17.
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
    // A registered icon wins, tinted in the status colour; the shapes below are drawn when
    // IconHelper does not know the key.
    if (IconHelper::contains(key)) {
        painter.drawPixmap(0, 0, IconHelper::pixmap(key, size(), color));
        return;
    }
    // The round cap also turns the drawPoint() calls below into round dots.
    QPen pen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // The inset of 2 px leaves room for half the pen, 1.2 px, so the circle is not clipped at the
    // widget's edge. Its centre is (16, 16).
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.drawEllipse(circle);
    const QPointF c = circle.center();
    switch (_status) {
        case ResponseStatusEnum::success:
            // With the centre at 16 the tick runs from (10, 16) down to (14.5, 21) and up to (23,
            // 11).
            painter.drawPolyline(
                QPolygonF({QPointF(c.x() - 6, c.y()), QPointF(c.x() - 1.5, c.y() + 5),
                           QPointF(c.x() + 7, c.y() - 5)}));
            break;
        case ResponseStatusEnum::failed:
            // An exclamation mark, stroke from y 9 to 18 and dot at 23; the info case below is its
            // mirror image.
            painter.drawLine(QPointF(c.x(), c.y() - 7), QPointF(c.x(), c.y() + 2));
            painter.drawPoint(QPointF(c.x(), c.y() + 7));
            break;
        case ResponseStatusEnum::info:
            painter.drawPoint(QPointF(c.x(), c.y() - 7));
            painter.drawLine(QPointF(c.x(), c.y() - 2), QPointF(c.x(), c.y() + 7));
            break;
    }
}

// Everything is built and measured here, and the size is fixed for the card's life, so a changed
// message needs a new card. The record must not be null, as it is dereferenced for the status and
// the message. Once moved into _record the parameter is empty, hence the member is used from here
// on.
CustomAlertCard::CustomAlertCard(AppWrapState::Alert record, QWidget* parent,
                                 const QString& actionText, int maxLines)
    : QFrame(parent), _record(std::move(record)) {
    setObjectName("alertCard");
    setFixedWidth(kWidth);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding / 2, kCardPadding);
    row->setSpacing(kCardPadding);
    row->addWidget(new AlertStatusIcon(_record->status, this), 0, Qt::AlignVCenter);

    _message = QString::fromStdString(KovuExceptionHelper::getMessage(*_record));
    _text = new QLabel(breakablePaths(_message), this);
    _text->setObjectName("alertText");
    _text->setWordWrap(true);
    _text->setTextFormat(Qt::PlainText);  // messages may carry outside text (file names)
    _text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette textPalette = _text->palette();
    textPalette.setColor(QPalette::WindowText, shell::kDarkText);
    _text->setPalette(textPalette);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCardSpacing);
    column->addWidget(_text);
    int actionHeight = 0;
    // Without an action text there is no button, so actionRequested() is never emitted and the
    // button adds nothing to the card's height.
    if (!actionText.isEmpty()) {
        auto* action = new CustomButton(actionText, {}, this);
        action->setObjectName("alertActionButton");
        action->setFixedHeight(kActionHeight);
        action->setCornerRadius(6);
        QFont textFont = _text->font();
        TextStyle style = AppTextStyles::normal(Qt::white).bold();
        // pixelSize() is -1 for a font set in points; the style then keeps its own size.
        if (textFont.pixelSize() > 0) {
            style = style.withSize(textFont.pixelSize());
        }
        action->setTextStyle(style);
        column->addWidget(action, 0, Qt::AlignLeft);
        connect(action, &QAbstractButton::clicked, this, &CustomAlertCard::actionRequested);
        // Must match what the column really takes for the button, one gap and its fixed height (8
        // + 30), since the card's height is computed by hand below.
        actionHeight = kCardSpacing + kActionHeight;
    }
    row->addLayout(column, 1);

    auto* close = new CardCloseButton(this);
    close->setObjectName("alertCloseButton");
    row->addWidget(close, 0, Qt::AlignTop);
    connect(close, &QAbstractButton::clicked, this, &CustomAlertCard::closeRequested);

    // The card's height follows its text, up to its lines; longer texts are cut there.
    // The label's width in the row: the card less its margins, the icon, the close button and
    // the two gaps between the three.
    const int textWidth =
        kWidth - kCardPadding - kCardPadding / 2 - kIconSize - kCloseSize - 2 * kCardPadding;
    const QFontMetrics metrics(_text->font());
    // Measures the label's text with its zero-width spaces, so that long paths wrap here as they
    // do on screen. The 100000 is just ample height; only the width of 302 px limits the text.
    const int fullHeight =
        metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, _text->text())
            .height();
    // With 16 px lines and maxLines 4, a text 112 px high is cut to 64, while one of 32 px keeps
    // its height.
    const int textHeight = std::min(fullHeight, maxLines * metrics.lineSpacing());
    _text->setFixedHeight(textHeight);
    if (fullHeight > textHeight) {
        // The last line fades out, so a cut text reads as cut rather than as ending there.
        auto* fade = new QGraphicsOpacityEffect(_text);
        QLinearGradient mask(0, 0, 0, textHeight);
        mask.setColorAt(0.0, Qt::black);
        // For 4 lines the stop lies at 0.75, so the mask falls to transparent over the last
        // quarter, one line high. maxLines must not be 0 here.
        mask.setColorAt(1.0 - 1.0 / maxLines, Qt::black);
        mask.setColorAt(1.0, Qt::transparent);
        fade->setOpacityMask(mask);
        _text->setGraphicsEffect(fade);
    }
    // A 16 px line needs 16 + 24 = 40 px and is lifted to the minimum of 50; six such lines with a
    // button need 96 + 38 + 24 = 158.
    setFixedHeight(
        std::clamp(textHeight + actionHeight + 2 * kCardPadding, kMinHeight, kMaxHeight));
}

QString CustomAlertCard::text() const {
    return _message;
}

void CustomAlertCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(statusColor(_record->status), 2));
    painter.setBrush(Qt::white);
    // The 2 px pen straddles the outline, so an inset of 1 px keeps the whole frame inside the
    // card.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

// The parent must not be null: it is watched for resizes and later measured for the position.
CustomAppAlertModal::CustomAppAlertModal(AppWrapCubit& cubit, QWidget* parent)
    : QWidget(parent), _cubit(cubit) {
    setObjectName("customAppAlertModal");
    setAttribute(Qt::WA_TranslucentBackground);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _column = new QWidget;
    _columnLayout = new QVBoxLayout(_column);
    _columnLayout->setContentsMargins(0, 0, 0, 0);
    _columnLayout->setSpacing(kCardSpacing);
    _scroll->setWidget(_column);
    // The cards float over the page: neither the scroll area nor the column paints a
    // background. Said without a style sheet, as this modal is built before the window's first
    // frame (see CustomAppBar).
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this on for the widget it takes, so it has to be switched
    // off after that call.
    _column->setAutoFillBackground(false);

    parent->installEventFilter(this);
    connect(&_cubit, &CubitBase::changed, this, &CustomAppAlertModal::_onState);
    connect(&_cubit, &AppWrapCubit::noticeShown, this, &CustomAppAlertModal::_showNotice);
    connect(&_cubit, &AppWrapCubit::noticeWithdrawn, this, &CustomAppAlertModal::_withdrawNotice);
    // Hidden explicitly, so showing the parent does not bring up an empty modal; _relayout() shows
    // it with the first card.
    hide();
}

// Returns a copy of the list, which stays valid while cards come and go; the card pointers in it
// do not outlive their cards.
std::vector<CustomAlertCard*> CustomAppAlertModal::cards() const {
    return _cards;
}

// Goes from id to record in _notices, then from record to card in _cards, as a card does not know
// its notice's id.
CustomAlertCard* CustomAppAlertModal::noticeCard(const std::string& id) const {
    for (const auto& [noticeId, record] : _notices) {
        if (noticeId != id) {
            continue;
        }
        for (CustomAlertCard* card : _cards) {
            if (card->record() == record) {
                return card;
            }
        }
    }
    return nullptr;
}

void CustomAppAlertModal::_onState() {
    const AppWrapState& state = _cubit.state();
    // Only a new record object counts; other emits (loading, the clearing of the alert) pass.
    if (state.alertResponse == _lastSeen)
        return;
    // Stored even when null: after the alert was cleared, the same record object counts as new
    // again, and _insert() drops it if its card is still up.
    _lastSeen = state.alertResponse;
    if (!_lastSeen)
        return;
    // Both values are copied now, because the cubit's state may have moved on by the time the
    // deferred call runs.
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
    // The lambda holds the record rather than the card. If the button and the timer both fire, the
    // second _remove() finds no match and does nothing.
    connect(card, &CustomAlertCard::closeRequested, this, [this, record] { _remove(record); });
    // Bound to the card: a card closed early takes its timer with it.
    QTimer::singleShot(_secondLength * durationSeconds, card, [this, record] { _remove(record); });
    _place(card);
}

void CustomAppAlertModal::_showNotice(const std::shared_ptr<const StandingNotice>& notice) {
    // Shown again, a notice says something new: it takes the top instead of its old place.
    _withdrawNotice(notice->id);
    // A fresh copy for each showing gives the card an identity of its own, which _notices shares
    // so that the id leads to this card.
    auto record = std::make_shared<const ResponseStatusModel>(notice->record);
    auto* card = new CustomAlertCard(record, _column, QString::fromStdString(notice->actionText),
                                     CustomAlertCard::kMaxStandingLines);
    _notices.emplace_back(notice->id, record);
    connect(card, &CustomAlertCard::closeRequested, this,
            [this, id = notice->id] { _withdrawNotice(id); });
    if (notice->action) {
        // Holding the shared pointer keeps the notice and its action alive as long as the card's
        // connection. The click itself leaves the card standing.
        connect(card, &CustomAlertCard::actionRequested, this, [notice] { notice->action(); });
    }
    _place(card);
}

void CustomAppAlertModal::_withdrawNotice(const std::string& id) {
    const auto found = std::find_if(_notices.begin(), _notices.end(),
                                    [&](const auto& notice) { return notice.first == id; });
    // An unknown id is normal: _showNotice() withdraws before every showing, the first included.
    if (found == _notices.end()) {
        return;
    }
    // Copied out first, since erase() invalidates the iterator and _remove() still needs the
    // record.
    const AppWrapState::Alert record = found->second;
    _notices.erase(found);
    _remove(record);
}

void CustomAppAlertModal::_place(CustomAlertCard* card) {
    // The list and the layout both take the card at index 0, which keeps them in the same order.
    _cards.insert(_cards.begin(), card);
    _columnLayout->insertWidget(0, card);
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
    // Deletion waits for the event loop, so the card is hidden at once. It cannot be deleted
    // directly: the call may come from the card's own closeRequested(), with its click still being
    // handled.
    card->hide();
    card->deleteLater();
    _relayout();
}

void CustomAppAlertModal::_relayout() {
    // The early return also keeps size() - 1 below from wrapping around on an empty list.
    if (_cards.empty()) {
        hide();
        return;
    }
    // Each card fixed its height in its constructor, so the sum is right before the layout has
    // run. Three cards of 100 px give 300 + 2 * 8 = 316; six give 640, which is capped at 450 and
    // scrolls.
    int contentHeight = 0;
    for (CustomAlertCard* card : _cards)
        contentHeight += card->height();
    contentHeight += kCardSpacing * static_cast<int>(_cards.size() - 1);
    const int modalHeight = std::min(contentHeight, kMaxHeight);
    const bool scrolls = contentHeight > kMaxHeight;
    // Widened by the scroll bar when there is one, so the cards keep their full 400 px beside it.
    const int modalWidth =
        CustomAlertCard::kWidth + (scrolls ? _scroll->verticalScrollBar()->sizeHint().width() : 0);
    const QWidget* host = parentWidget();
    // Horizontally at 95 % of the free space (a little in from the right edge), 10 px above
    // the bottom.
    const int x = static_cast<int>((host->width() - modalWidth) * 0.975);
    const int y = host->height() - modalHeight - kBottomGap;
    // In a host smaller than the modal the position stops at 0, so the top left stays visible and
    // the rest runs over the far edges.
    setGeometry(std::max(0, x), std::max(0, y), modalWidth, modalHeight);
    _scroll->setGeometry(rect());
    show();
    // Repeated on every layout, as a sibling added or raised since would otherwise cover the
    // cards.
    raise();
}

// The parent already has its new size when the Resize event gets here, so _relayout() can measure
// it. The event is passed on, not consumed.
bool CustomAppAlertModal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !_cards.empty()) {
        _relayout();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelmor
