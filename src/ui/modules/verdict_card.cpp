/*
 * Draws a judgement as a card that is built once, in the constructor: the overall badge, a block
 * for each check, the criteria and a button. Nothing here refreshes the widgets later, so a new
 * judgement or other criteria need a new card. Every badge comes from makeBadge, which takes its
 * colours from badgeLook and its words from the verdict. The button only emits criteriaRequested
 * and leaves the change to whoever is connected.
 */
#include "ui/modules/verdict_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/charts/custom_values_info_card.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_divider.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

// Text and background of each verdict: dark text on a light tint, readable in print and by
// people who do not tell red from green (the words carry the verdict anyway).
struct BadgeLook {
    QRgb text;
    QRgb fill;
};

BadgeLook badgeLook(VerdictEnum verdict) {
    switch (verdict) {
        case VerdictEnum::pass:
            return {0xFF1E6B34, 0xFFDDF1E2};
        case VerdictEnum::fail:
            return {AppColors::fieldError, 0xFFF7DEDC};
        case VerdictEnum::attention:
            return {0xFF7A4E00, 0xFFFCEBC7};
        case VerdictEnum::notApplicable:
            // Leads to the grey pair below, which also serves a value outside the enum. With no
            // default label, a compiler can warn when a verdict is added without a look.
            break;
    }
    return {0xFF5F5F5F, AppColors::sidebarGrey};
}

constexpr int kCriteriaButtonHeight = 36;

// Long texts such as a check's basis need the wrapping, since the card has a maximum width. The
// text can be selected with the mouse, for copying.
QLabel* wrapped(const QString& text, const TextStyle& style, QWidget* parent) {
    QLabel* label = styledLabel(text, style, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QLabel* VerdictCard::makeBadge(VerdictEnum verdict, QWidget* parent) {
    const BadgeLook look = badgeLook(verdict);
    auto* badge = new QLabel(fromStd(enumDisplay(verdict)), parent);
    badge->setObjectName(QStringLiteral("verdictBadge_%1").arg(fromStd(enumName(verdict))));
    badge->setFont(AppTextStyles::xs().bold().font());
    badge->setAlignment(Qt::AlignCenter);
    // QColor::name() writes the colour without its alpha, in the form style sheets read:
    // 0xFF1E6B34 becomes #1e6b34.
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                                        " padding: 2px 8px; }")
                             .arg(QColor(look.text).name(), QColor(look.fill).name()));
    // Keeps the badge at the size of its text and padding, so a layout cannot stretch the coloured
    // area.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return badge;
}

VerdictCard::VerdictCard(const TestJudgement& judgement, const JudgementCriteria& criteria,
                         DeviceTypeEnum kind, QWidget* parent)
    : QFrame(parent) {
    setObjectName("resultVerdict");
    // Shares the width limits of the information card, so both fit the same column.
    setMinimumWidth(CustomValuesInfoCard::kMinWidth);
    setMaximumWidth(CustomValuesInfoCard::kMaxWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppSpace::l, AppSpace::l, AppSpace::l, AppSpace::l);
    layout->setSpacing(AppSpace::main);

    auto* head = new QHBoxLayout;
    head->setSpacing(AppSpace::n);
    head->addWidget(styledLabel(QString::fromUtf8(kTitle), AppTextStyles::normal().bold(), this));
    head->addStretch(1);
    _verdict = makeBadge(judgement.verdict, this);
    // Replaces the name given by makeBadge, which a check's badge with the same verdict would also
    // have.
    _verdict->setObjectName("resultVerdictOverall");
    head->addWidget(_verdict);
    layout->addLayout(head);

    const QColor secondary(AppColors::secondaryText);
    for (const CheckResult& check : judgement.checks) {
        layout->addWidget(new CustomDivider(QColor(AppColors::lightGrey), 1, this));
        auto* block = new QVBoxLayout;
        block->setSpacing(AppSpace::s);
        auto* line = new QHBoxLayout;
        line->setSpacing(AppSpace::n);
        QLabel* title =
            wrapped(QString::fromStdString(check.title()), AppTextStyles::s().bold(), this);
        // The title takes the spare width and may wrap; the badge stays level with its first line.
        line->addWidget(title, 1);
        QLabel* badge = makeBadge(check.verdict, this);
        line->addWidget(badge, 0, Qt::AlignTop);
        _checkBadges.push_back(badge);
        block->addLayout(line);
        // A check without figures (calibration, continuity) says it all in its basis.
        if (check.value || check.limit) {
            // One figure is enough for this line, and the text of the other is then asked for as
            // well.
            block->addWidget(wrapped(QStringLiteral("Valor: %1   Limite: %2")
                                         .arg(QString::fromStdString(check.valueText()),
                                              QString::fromStdString(check.limitText())),
                                     AppTextStyles::s(), this));
        }
        block->addWidget(
            wrapped(QString::fromStdString(check.basis), AppTextStyles::xs(secondary), this));
        layout->addLayout(block);
    }

    // Stands outside the loop, so a judgement without checks still has a line between its head and
    // the criteria.
    layout->addWidget(new CustomDivider(QColor(AppColors::lightGrey), 1, this));
    auto* used = new QVBoxLayout;
    used->setSpacing(AppSpace::s);
    used->addWidget(
        styledLabel(QStringLiteral("Critérios usados"), AppTextStyles::s().bold(), this));
    for (const auto& [label, value] : Judgement::criteriaRows(criteria, kind)) {
        used->addWidget(wrapped(QStringLiteral("%1: %2").arg(QString::fromStdString(label),
                                                             QString::fromStdString(value)),
                                AppTextStyles::xs(secondary), this));
    }
    layout->addLayout(used);
    _criteriaButton = new CustomButton(QStringLiteral("Critérios"));
    _criteriaButton->setObjectName("resultVerdictCriteria");
    _criteriaButton->setFixedHeight(kCriteriaButtonHeight);
    _criteriaButton->setTextStyle(AppTextStyles::s(QColor(AppColors::white)).bold());
    connect(_criteriaButton, &QAbstractButton::clicked, this, &VerdictCard::criteriaRequested);
    // The button was made without a parent; adding it to the card's layout makes the card its
    // owner.
    layout->addWidget(_criteriaButton, 0, Qt::AlignLeft);
}

// Replaces QFrame's own painting. The whole card is drawn whatever part needs an update, and the
// child widgets then paint over it.
void VerdictCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppBox::paintCard(painter, rect());
}

}  // namespace zelmor
