/*
 * Lays out a page heading on a two-column grid: the title label and a painted bar in the first
 * row, the subtitle label across the second. The labels hold the texts themselves, so the getters
 * read them back and no second copy can drift. The constructor builds both labels first and then
 * fills them through the setters, which keeps the rule for hiding an empty subtitle in one place.
 */
#include "ui/kit/custom_page_title.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {

// The red bar with rounded ends that fills the line after the title.
class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget* parent) : QWidget(parent) {
        setObjectName("pageTitleBar");
        setFixedHeight(CustomPageTitle::kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // At its narrowest the bar is 6 by 6 with a radius of 3, so it ends as a dot instead of
        // vanishing.
        setMinimumWidth(CustomPageTitle::kBarHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(AppColors::primaryRed));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

}  // namespace

CustomPageTitle::CustomPageTitle(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName("customPageTitle");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(AppSpace::l);
    grid->setVerticalSpacing(AppSpace::s);

    _title = new QLabel(this);
    _title->setObjectName("pageTitle");
    _title->setTextFormat(Qt::PlainText);
    _title->setStyleSheet(AppTextStyles::pageTitle().styleSheet());
    grid->addWidget(_title, 0, 0);
    grid->addWidget(new TitleBar(this), 0, 1, Qt::AlignVCenter);
    // Only the bar's column stretches: spare width goes to the bar, not to the title.
    grid->setColumnStretch(1, 1);

    _subtitle = new QLabel(this);
    _subtitle->setObjectName("pageSubtitle");
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    _subtitle->setStyleSheet(
        AppTextStyles::subTitle(QColor(AppColors::secondaryText)).styleSheet());
    grid->addWidget(_subtitle, 1, 0, 1, 2);

    setTitle(title);
    setSubtitle(subtitle);
}

QString CustomPageTitle::title() const {
    return _title->text();
}

QString CustomPageTitle::subtitle() const {
    return _subtitle->text();
}

void CustomPageTitle::setTitle(const QString& title) {
    _title->setText(title);
}

void CustomPageTitle::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    // A hidden label takes no height, so the heading shrinks to the title row.
    _subtitle->setVisible(!subtitle.isEmpty());
}

}  // namespace zelmor
