#include "ui/kit/custom_dashed_border_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/styles/app_colors.h"

namespace zelmor {

CustomDashedBorderCard::CustomDashedBorderCard(QWidget* content, QWidget* parent)
    : QWidget(parent), _content(content) {
    setObjectName("customDashedBorderCard");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    if (content != nullptr)
        layout->addWidget(content);
}

void CustomDashedBorderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-unit pen counts its dash pattern in units, and the pattern runs on along the closed
    // outline, so the last dash ends wherever the outline does.
    QPen pen(QColor(AppColors::text), 1, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({kDash, kGap});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

}  // namespace zelmor
