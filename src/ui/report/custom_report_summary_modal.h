#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QPointer>

#include "domain/models/report_model.h"
#include "ui/kit/custom_app_modal.h"
#include "ui/shell/custom_notification_dialog.h"

namespace zelmor {

class CustomButton;

// "Resumo": what the report will say, section by section, leaving out every empty row and
// every empty section. "Exportar PDF" runs the generate action and stays open, so the user may
// export again or leave; "Voltar tela principal" asks before leaving the wizard.
class CustomReportSummaryModal : public CustomAppModal {
    Q_OBJECT

public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 620;

    struct Section {
        QString title;
        // Label and value; a section made only of a text has one row with an empty label.
        std::vector<std::pair<QString, QString>> rows;
    };

    CustomReportSummaryModal(ReportModel& report, std::function<void()> onGenerate,
                             std::function<void()> onLeave, QWidget* parent = nullptr);

    // The sections as shown.
    static std::vector<Section> sectionsOf(const ReportModel& report);
    const std::vector<Section>& sections() const { return _sections; }

    CustomButton* exportButton() const { return _export; }
    CustomButton* leaveButton() const { return _leave; }
    CustomNotificationDialog* leaveConfirmation() const { return _confirmation; }

private:
    void _confirmLeave();

    std::vector<Section> _sections;
    std::function<void()> _onGenerate;
    std::function<void()> _onLeave;
    CustomButton* _export = nullptr;
    CustomButton* _leave = nullptr;
    QPointer<CustomNotificationDialog> _confirmation;
};

}  // namespace zelmor
