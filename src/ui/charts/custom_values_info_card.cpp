/*
 * Builds a card with a title above "label:" and value rows, all made once in the constructor from
 * the given pairs. The striped flag decides the row colours and the spacing, and _rows keeps the
 * widgets of each row for callers.
 */
#include "ui/charts/custom_values_info_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/charts/striped_rows_model.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

}  // namespace

CustomValuesInfoCard::CustomValuesInfoCard(QString title,
                                           std::vector<std::pair<QString, QString>> rows,
                                           bool striped, int minRowHeight,
                                           Qt::Alignment titleAlignment,
                                           std::pair<int, int> weights, QWidget* parent)
    : QFrame(parent), _striped(striped) {
    setMinimumWidth(kMinWidth);
    setMaximumWidth(kMaxWidth);

    _titleLabel = styledLabel(title, AppTextStyles::normal().bold(), this);
    // setAlignment replaces both directions, so the vertical centring is added to the horizontal
    // choice of the caller.
    _titleLabel->setAlignment(titleAlignment | Qt::AlignVCenter);
    // Plain cards get the gap under the title from the layout's spacing; striped ones have no
    // spacing, so the label carries the gap itself.
    _titleLabel->setContentsMargins(AppSpace::l, AppSpace::l, AppSpace::l,
                                    striped ? AppSpace::main : 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, int(AppBox::radiusMedium));
    // Plain rows stand apart, and apart from the title; striped ones touch.
    layout->setSpacing(striped ? 0 : AppSpace::main);
    layout->addWidget(_titleLabel);

    for (std::size_t at = 0; at < rows.size(); ++at) {
        auto* line = new QWidget(this);
        // Only a minimum: a row grows when its wrapped texts need more lines.
        line->setMinimumHeight(minRowHeight);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        // Uses the same colours as the table cards, starting with white at row 0.
        palette.setColor(QPalette::Window,
                         striped ? StripedRowsModel::stripeColor(int(at)) : QColor(AppColors::white));
        line->setPalette(palette);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(AppSpace::l, AppSpace::s, AppSpace::l, AppSpace::s);
        lineLayout->setSpacing(AppSpace::n);
        QLabel* name =
            styledLabel(rows[at].first + QStringLiteral(":"), AppTextStyles::s().bold(), line);
        QLabel* value =
            styledLabel(rows[at].second, AppTextStyles::s(QColor(AppColors::secondaryText)), line);
        // Ignored widths: the two share the line by their weights alone, whatever their texts.
        for (QLabel* part : {name, value}) {
            part->setWordWrap(true);
            part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A weight below 1 counts as 1, so neither part loses its share: {0, 3} divides the line
        // as {1, 3}, a quarter for the name.
        lineLayout->addWidget(name, std::max(weights.first, 1));
        lineLayout->addWidget(value, std::max(weights.second, 1));
        layout->addWidget(line);
        // These pointers are borrowed: the widgets belong to the card through their Qt parents.
        _rows.push_back({line, name, value});
    }
    // Spare height goes below the last row instead of spreading the rows apart.
    layout->addStretch(1);
}

void CustomValuesInfoCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    AppBox::paintCard(painter, rect());
}

}  // namespace zelmor
