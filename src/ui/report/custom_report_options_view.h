#pragma once

#include <vector>

#include <QWidget>

#include "domain/models/report_model.h"

namespace zelmor {

class CustomCheckbox;

// Step "Gráficos e tabela" of the megohmmeter and microohmmeter reports: one check box per
// switch of the kind's report. The two that compare tests show only with two or more tests.
class CustomReportOptionsView : public QWidget {
    Q_OBJECT

public:
    explicit CustomReportOptionsView(ReportModel& report, QWidget* parent = nullptr);

    const std::vector<CustomCheckbox*>& checkboxes() const { return _boxes; }
    // The check box labelled `label`; null when this report has none.
    CustomCheckbox* checkbox(const QString& label) const;

private:
    std::vector<CustomCheckbox*> _boxes;
};

}  // namespace zelmor
