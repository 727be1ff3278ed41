/*
 * Puts a check box on a card for each switch that the report's kind offers, and writes every tick
 * straight into the report. The switches are chosen once, in the constructor, from the report as
 * it is then, so a later change that affects the choice needs a new view. The boxes write through
 * pointers into the report, which must outlive the view.
 */
#include "ui/report/custom_report_options_view.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/extensions/report_content.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
// The white card the check boxes sit on.
class OptionsCard : public QWidget {
public:
    explicit OptionsCard(QWidget* parent) : QWidget(parent) { setObjectName("reportOptionsCard"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        AppBox::paintCard(painter, rect());
    }
};
}  // namespace

CustomReportOptionsView::CustomReportOptionsView(ReportModel& report, QWidget* parent)
    : QWidget(parent) {
    setObjectName("customReportOptionsView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);
    auto* card = new OptionsCard(this);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(AppSpace::xl, AppSpace::xl, AppSpace::xl, AppSpace::xl);
    inside->setSpacing(AppSpace::l);
    inside->addWidget(reportHeading(QStringLiteral("Configurações de gráficos e tabelas"), card));
    inside->addWidget(
        styledLabel(QStringLiteral("Selecione as informações que devem conter no relatório"),
                    AppTextStyles::normal(QColor(AppColors::secondaryText)), card));
    for (const ReportSwitch* entry : reportKindContent(report.kind()).switchesFor(report)) {
        // Points at the switch's own bool in the report: it gives the box its first state and
        // receives later changes. The handler below captures the pointer by value, because this
        // variable ends with the loop pass.
        bool* value = entry->flag(report);
        auto* box = new CustomCheckbox(*value, QString::fromUtf8(entry->label), card);
        connect(box, &CustomCheckbox::changed, this, [value](bool checked) { *value = checked; });
        inside->addWidget(box);
        _boxes.push_back(box);
    }
    column->addWidget(card);
    column->addStretch(1);
}

// The label must match in full, as built from the switch's UTF-8 text. If two boxes shared a
// label, the first would be returned.
CustomCheckbox* CustomReportOptionsView::checkbox(const QString& label) const {
    for (CustomCheckbox* box : _boxes)
        if (box->label() == label)
            return box;
    return nullptr;
}

}  // namespace zelmor
