#pragma once

#include <cstdint>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/models/report_model.h"
#include "kovu_comm_usb/device_cubit.h"
#include "ui/modules/result_kinds.h"
#include "ui/report/custom_report_summary_modal.h"
#include "ui/shell/custom_notification_dialog.h"

class QHBoxLayout;
class QScrollArea;

namespace zelmor {

class CustomButton;
class CustomVerticalStepCard;
class UserLocalStorageService;

// The report wizard of one instrument kind: the steps on the left, the current step's form
// beside them, "Voltar" and "Avançar" (or "Gerar relatório" on the last step) below. It makes
// the report from the open tests when it opens and drops it when it goes. The chart pictures a
// report prints are drawn when it is generated.
class DeviceReportCreateView : public QWidget {
    Q_OBJECT

public:
    static constexpr char kPendingNotice[] = "Verifique as informações pendentes";

    DeviceReportCreateView(const ReportWizardKind& kind, DeviceCubit& cubit,
                           UserLocalStorageService& storage, QWidget* parent = nullptr);

    const ReportWizardKind& kind() const { return _kind; }
    const ReportPtr& report() const { return _report; }
    int currentPage() const { return _currentPage; }
    const std::vector<bool>& stepsStatus() const { return _stepsStatus; }

    // Moves to a step, as the step card, "Voltar" and "Avançar" do.
    void goToStep(int step);
    // The forward button: the next step, or on the last one the summary when nothing is pending.
    void forward();
    // "Exportar PDF": starts a generation unless one is under way.
    void generate();

    CustomButton* leaveButton() const { return _leave; }
    CustomButton* backButton() const { return _back; }
    CustomButton* forwardButton() const { return _forward; }
    // "Gerar relatório" beside "Avançar" on the steps before the last, shown once the report has
    // its name.
    CustomButton* generateNowButton() const { return _generateNow; }
    CustomVerticalStepCard* stepCard() const { return _stepCard; }
    // The current step's form.
    QWidget* stepPage() const { return _page; }
    CustomReportSummaryModal* summary() const { return _summary; }
    CustomNotificationDialog* leaveConfirmation() const { return _leaveConfirmation; }

private:
    void _recomputeStatus();
    // "Gerar relatório", from the last step or any other: the summary, unless something is
    // pending.
    void _finish();
    void _refreshGenerateNow();
    void _rebuild();
    QWidget* _buildPage();
    void _confirmLeave();
    void _openSummary();
    void _leaveToResult();

    const ReportWizardKind& _kind;
    UserLocalStorageService& _storage;
    ReportPtr _report;
    int _currentPage = 0;
    // Counts the rebuilds, so a queued one that another rebuild has overtaken is dropped.
    std::uint64_t _rebuilds = 0;
    // The step the page on screen shows; -1 before the first.
    int _shownPage = -1;
    std::vector<bool> _stepsStatus = std::vector<bool>(4, true);
    // The steps the user has left (or everything, once he asked for the report): their fields
    // show their errors from the start.
    std::vector<bool> _stepsLeft = std::vector<bool>(4, false);

    QHBoxLayout* _body = nullptr;
    QScrollArea* _pageScroll = nullptr;
    CustomVerticalStepCard* _stepCard = nullptr;
    QWidget* _page = nullptr;
    CustomButton* _leave = nullptr;
    CustomButton* _back = nullptr;
    CustomButton* _forward = nullptr;
    CustomButton* _generateNow = nullptr;
    QPointer<CustomReportSummaryModal> _summary;
    QPointer<CustomNotificationDialog> _leaveConfirmation;
};

}  // namespace zelmor
