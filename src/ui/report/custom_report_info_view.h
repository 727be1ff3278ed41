#pragma once

#include <vector>

#include <QWidget>

#include "domain/models/report_model.h"
#include "ui/modules/result_kinds.h"

namespace zelmor {

class CompanyFieldsSection;
class CustomImageSelectionCard;
class CustomReactiveTextFormField;
class UserLocalStorageService;

// Step "Configurações gerais": the provider's logo, the report's name and date, what was tested,
// the user's company and the operator. Every change goes into the report at once.
class CustomReportInfoView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDateFieldWidth = 300;
    // The date field's pattern in every language, and the hint that says so.
    static constexpr char kDatePattern[] = "dd/MM/yyyy";
    static constexpr char kDateHint[] = "dd/mm/aaaa";

    CustomReportInfoView(ReportModel& report, const ReportWizardKind& kind,
                         UserLocalStorageService& storage, QWidget* parent = nullptr);

    // The fields in Tab order.
    const std::vector<CustomReactiveTextFormField*>& fields() const { return _fields; }
    CustomReactiveTextFormField* field(const char* controlName) const;
    CustomImageSelectionCard* logoCard() const { return _logo; }
    CompanyFieldsSection* companySection() const { return _company; }

signals:
    // A stored company was picked: the step must show it afresh (logo included).
    void rebuildRequested();
    // Enter in the last field.
    void forwardRequested();

private:
    std::vector<CustomReactiveTextFormField*> _fields;
    CustomImageSelectionCard* _logo = nullptr;
    CompanyFieldsSection* _company = nullptr;
};

}  // namespace zelmor
