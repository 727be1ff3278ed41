#include "ui/report/device_report_create_view.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/judgement/judgement_criteria_store.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "report/pdf_service.h"
#include "ui/kit/custom_app_scaffold.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_page_title.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/report/custom_client_info_view.h"
#include "ui/report/custom_report_info_view.h"
#include "ui/report/custom_report_options_view.h"
#include "ui/report/custom_report_other_view.h"
#include "ui/report/custom_report_summary_modal.h"
#include "ui/report/custom_vertical_step_card.h"
#include "ui/report/report_defaults.h"
#include "ui/report/report_form_parts.h"
#include "ui/report/report_generation.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

namespace {
constexpr int kFooterButtonWidth = 220;

}  // namespace

DeviceReportCreateView::DeviceReportCreateView(const ReportWizardKind& kind, DeviceCubit& cubit,
                                               UserLocalStorageService& storage, QWidget* parent)
    : QWidget(parent), _kind(kind), _storage(storage) {
    setObjectName("deviceReportCreateView");
    _report = makeReportForDeviceType(kind.type, cubit.state().openTests.value_or(TestList{}));
    ReportDefaults::apply(*_report, _storage.reportDefaults(), QDate::currentDate());
    // The report judges by the criteria the result screen showed for the same asset.
    if (!_report->tests.empty() && _report->tests.front()) {
        _report->verdictCriteria =
            JudgementCriteriaStore::app().criteriaFor(_report->tests.front()->name).toJson();
    }

    auto* content = new QWidget;
    content->setObjectName("reportWizardContent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);

    _leave =
        new CustomButton(QStringLiteral("Voltar para tela de resultado"), AppAssets::arrowLeft32);
    _leave->setObjectName("reportLeave");
    _leave->setFillColor(QColor(Qt::transparent));
    _leave->setTextStyle(AppTextStyles::normal());
    _leave->setIconColor(QColor(AppColors::text));
    connect(_leave, &QAbstractButton::clicked, this, &DeviceReportCreateView::_confirmLeave);
    column->addWidget(_leave, 0, Qt::AlignLeft);
    column->addWidget(new CustomPageTitle(QStringLiteral("Gerar relatório")));

    _body = new QHBoxLayout;
    _body->setSpacing(AppSpace::xl);
    _pageScroll = new QScrollArea;
    _pageScroll->setObjectName("reportStepScroll");
    _pageScroll->setFrameShape(QFrame::NoFrame);
    _pageScroll->setWidgetResizable(true);
    _pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _body->addWidget(_pageScroll, 1);
    column->addLayout(_body, 1);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(AppSpace::l);
    footer->addStretch(1);
    // Once nothing required is missing, the report can be made from any step.
    _generateNow = reportSecondaryButton(QStringLiteral("Gerar relatório"));
    _generateNow->setObjectName("reportGenerateNow");
    _generateNow->setFixedWidth(kFooterButtonWidth);
    connect(_generateNow, &QAbstractButton::clicked, this, &DeviceReportCreateView::_finish);
    footer->addWidget(_generateNow);
    _back = reportSecondaryButton(QStringLiteral("Voltar"));
    _back->setObjectName("reportBack");
    _back->setFixedWidth(kFooterButtonWidth);
    connect(_back, &QAbstractButton::clicked, this, [this] {
        if (_currentPage > 0)
            goToStep(_currentPage - 1);
    });
    footer->addWidget(_back);
    _forward = reportPrimaryButton(QStringLiteral("Avançar"));
    _forward->setObjectName("reportForward");
    _forward->setFixedWidth(kFooterButtonWidth);
    connect(_forward, &QAbstractButton::clicked, this, &DeviceReportCreateView::forward);
    footer->addWidget(_forward);
    column->addLayout(footer);

    auto* scaffold = new CustomAppScaffold(content, this);
    scaffold->setContentPadding(QMargins(40, 16, 40, 24));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scaffold);
    _rebuild();
}

void DeviceReportCreateView::_recomputeStatus() {
    _stepsStatus[0] = PdfService::makesFileName(_report->name);
}

void DeviceReportCreateView::goToStep(int step) {
    if (step < 0 || step >= _kind.stepCount())
        return;
    _stepsLeft[static_cast<std::size_t>(_currentPage)] = true;
    _currentPage = step;
    _recomputeStatus();
    _rebuild();
}

void DeviceReportCreateView::forward() {
    const int last = _kind.stepCount() - 1;
    if (_currentPage < last) {
        goToStep(_currentPage + 1);
        return;
    }
    _finish();
}

void DeviceReportCreateView::_finish() {
    // Whatever was left unseen counts as seen now: its errors show.
    std::fill(_stepsLeft.begin(), _stepsLeft.end(), true);
    _recomputeStatus();
    _rebuild();
    for (int step = 0; step < _kind.stepCount(); ++step) {
        if (!_stepsStatus[static_cast<std::size_t>(step)]) {
            notifyReportError(kPendingNotice);
            return;
        }
    }
    _openSummary();
}

void DeviceReportCreateView::_rebuild() {
    ++_rebuilds;
    const QStringList names = _kind.stepNames();
    auto* card = new CustomVerticalStepCard(
        _currentPage, names,
        std::vector<bool>(_stepsStatus.begin(), _stepsStatus.begin() + names.size()),
        // The wizard's rebuild replaces the card (later: it is still in its own click).
        [this](int step) { goToStep(step); });
    card->setObjectName("reportStepCard");
    if (_stepCard != nullptr) {
        _body->replaceWidget(_stepCard, card);
        _stepCard->hide();
        _stepCard->deleteLater();
    } else {
        _body->insertWidget(0, card, 0, Qt::AlignTop);
    }
    _stepCard = card;

    // The same step drawn afresh (a stored company picked) keeps the user where he was on it.
    const bool sameStep = _shownPage == _currentPage;
    const int keptScroll = sameStep ? _pageScroll->verticalScrollBar()->value() : 0;
    _shownPage = _currentPage;
    QWidget* page = _buildPage();
    if (QWidget* old = _pageScroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    auto* holder = new QWidget;
    holder->setObjectName("reportStepHolder");
    auto* holderLayout = new QVBoxLayout(holder);
    // Room on the right for the scroll bar, so it never sits on a field's border.
    holderLayout->setContentsMargins(0, 0, AppSpace::l, 0);
    holderLayout->addWidget(page);
    _pageScroll->setWidget(holder);
    _page = page;
    // A step opened for the first time does not greet the user with errors of fields he has not
    // reached yet; they show once he touches a field or leaves the step.
    const bool held = !_stepsLeft[static_cast<std::size_t>(_currentPage)];
    for (CustomReactiveTextFormField* field : page->findChildren<CustomReactiveTextFormField*>())
        field->setErrorsAfterTouch(held);
    if (!sameStep) {
        // A new step starts with its first field, so the user can type at once: over a
        // suggested value, in its place.
        if (auto* first = page->findChild<CustomReactiveTextFormField*>())
            QTimer::singleShot(0, first, [first] { first->takeFocus(); });
    }
    if (keptScroll > 0) {
        // Once the new page is laid out and the scroll range covers it again.
        QTimer::singleShot(0, _pageScroll, [scroll = _pageScroll, keptScroll] {
            scroll->verticalScrollBar()->setValue(keptScroll);
        });
    }

    const bool last = _currentPage == _kind.stepCount() - 1;
    _forward->setText(last ? QStringLiteral("Gerar relatório") : QStringLiteral("Avançar"));
    _back->setEnabled(_currentPage > 0);
    _refreshGenerateNow();
}

void DeviceReportCreateView::_refreshGenerateNow() {
    // The forward button itself reads "Gerar relatório" on the last step.
    const bool last = _currentPage == _kind.stepCount() - 1;
    _generateNow->setVisible(!last && !_report->name.empty());
}

QWidget* DeviceReportCreateView::_buildPage() {
    const QStringList names = _kind.stepNames();
    const QString name = names.value(_currentPage);
    ReportModel& report = *_report;
    // A rebuild of the same step after a stored company is picked: queued, because the request
    // comes from inside the page that the rebuild replaces. If the user has moved on by the time
    // it runs, the page it meant is gone already and rebuilding again would replace the new one
    // under whatever the user opened on it.
    auto rebuildLater = [this] {
        const std::uint64_t requestedAt = _rebuilds;
        QMetaObject::invokeMethod(
            this,
            [this, requestedAt] {
                if (_rebuilds == requestedAt)
                    _rebuild();
            },
            Qt::QueuedConnection);
    };
    if (_currentPage == 0) {
        auto* page = new CustomReportInfoView(report, _kind, _storage);
        connect(page, &CustomReportInfoView::rebuildRequested, this, rebuildLater);
        connect(page, &CustomReportInfoView::forwardRequested, this,
                &DeviceReportCreateView::forward);
        if (CustomReactiveTextFormField* nameField = page->field("nameControl"))
            connect(nameField, &CustomReactiveTextFormField::changed, this,
                    &DeviceReportCreateView::_refreshGenerateNow);
        return page;
    }
    if (_currentPage == 1) {
        auto* page = new CustomClientInfoView(report, _storage);
        connect(page, &CustomClientInfoView::rebuildRequested, this, rebuildLater);
        connect(page, &CustomClientInfoView::forwardRequested, this,
                &DeviceReportCreateView::forward);
        return page;
    }
    if (_kind.hasChartOptions && _currentPage == 2)
        return new CustomReportOptionsView(report);
    return new CustomReportOtherView(report);
}

void DeviceReportCreateView::_openSummary() {
    if (_summary)
        return;
    _summary = new CustomReportSummaryModal(
        *_report, [this] { generate(); }, [this] { _leaveToResult(); }, this);
    _summary->setAttribute(Qt::WA_DeleteOnClose);
    _summary->open();
}

void DeviceReportCreateView::generate() {
    // The overlay stands while a report is being made; a second press behind it must not start
    // a second generation of the same file.
    if (AppWrapCubit::isLoadingActive() || PdfService::instance().pendingRequests() > 0)
        return;
    _storage.rememberReportDefaults(ReportDefaults::entryOf(*_report));
    generateReportPdf(_report);
}

void DeviceReportCreateView::_confirmLeave() {
    if (_leaveConfirmation)
        return;
    _leaveConfirmation = new CustomNotificationDialog(
        {
            .title = QStringLiteral("Deseja sair?"),
            .message = QStringLiteral(
                "Ao sair sem gerar o relatório, as informações preenchidas serão perdidas"),
            .iconPath = {},
            .cancelText = QStringLiteral("Cancelar"),
            .confirmText = QStringLiteral("Sair"),
            .onCancel = {},
            .onConfirm =
                [this](CustomNotificationDialog& confirmation) {
                    confirmation.accept();
                    _leaveToResult();
                },
        },
        this);
    _leaveConfirmation->setAttribute(Qt::WA_DeleteOnClose);
    _leaveConfirmation->open();
}

void DeviceReportCreateView::_leaveToResult() {
    NavigationController::toDispose(_kind.resultRoute);
}

}  // namespace zelmor
