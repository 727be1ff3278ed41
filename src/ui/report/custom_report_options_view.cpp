#include "ui/report/custom_report_options_view.h"

#include <QPainter>
#include <QVBoxLayout>

#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/report/report_form_parts.h"
#include "ui/styles/app_box.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {
// One switch: its label and where it lives in each kind's report (null where the kind has none).
struct ReportSwitch {
    const char* label;
    bool ReportMegohmmeterModel::*megohmmeter;
    bool ReportMicroohmmeterModel::*microohmmeter;
    bool onlyWithSeveralTests;
};

const ReportSwitch kSwitches[] = {
    {"Gráficos de resistência", &ReportMegohmmeterModel::hasChartResistance,
     &ReportMicroohmmeterModel::hasChartResistance, false},
    {"Gráficos de tensão", &ReportMegohmmeterModel::hasChartVoltage, nullptr, false},
    {"Gráficos de corrente", &ReportMegohmmeterModel::hasChartCurrent,
     &ReportMicroohmmeterModel::hasChartCurrent, false},
    {"Tabela de resultados completa", &ReportMegohmmeterModel::hasTableResult,
     &ReportMicroohmmeterModel::hasTableResult, false},
    {"Gráfico de resistência por testes", &ReportMegohmmeterModel::hasChartResistancePerTests,
     nullptr, true},
    {"Tabela de ensaios completa", &ReportMegohmmeterModel::hasTableTests, nullptr, true},
};

bool* switchIn(ReportModel& report, const ReportSwitch& entry) {
    if (auto* megohmmeter = dynamic_cast<ReportMegohmmeterModel*>(&report))
        return entry.megohmmeter != nullptr ? &(megohmmeter->*entry.megohmmeter) : nullptr;
    if (auto* microohmmeter = dynamic_cast<ReportMicroohmmeterModel*>(&report))
        return entry.microohmmeter != nullptr ? &(microohmmeter->*entry.microohmmeter) : nullptr;
    return nullptr;
}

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
    const bool severalTests = report.tests.size() >= 2;
    for (const ReportSwitch& entry : kSwitches) {
        bool* value = switchIn(report, entry);
        if (value == nullptr || (entry.onlyWithSeveralTests && !severalTests))
            continue;
        auto* box = new CustomCheckbox(*value, QString::fromUtf8(entry.label), card);
        connect(box, &CustomCheckbox::changed, this, [value](bool checked) { *value = checked; });
        inside->addWidget(box);
        _boxes.push_back(box);
    }
    column->addWidget(card);
    column->addStretch(1);
}

CustomCheckbox* CustomReportOptionsView::checkbox(const QString& label) const {
    for (CustomCheckbox* box : _boxes)
        if (box->label() == label)
            return box;
    return nullptr;
}

}  // namespace zelmor
