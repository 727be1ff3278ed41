/*
 * Drives a result screen around a body that the kind supplies. A cubit state enters through
 * _onState(), which stores the open tests, shows the loading bar until they are complete and then,
 * once, runs prepare() and draws. Page choices and saved criteria join that path at
 * _drawWhenPrepared(), which holds back while background work is running; _placeBody() then swaps
 * the old body for the new. A kind has to call startFollowing() at the end of its construction to
 * set this going.
 */
#include "ui/modules/result_frame.h"

#include <algorithm>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QVBoxLayout>

#include "core/extensions/test_list_extension.h"
#include "core/helpers/app_helper.h"
#include "core/judgement/judgement_criteria_store.h"
#include "core/judgement/test_judgement.h"
#include "core/services/test_file_service.h"
#include "core/state/navigation_controller.h"
#include "kovu_exception/kovu_exception.h"
#include "ui/kit/custom_app_scaffold.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_page_indicators_button.h"
#include "ui/kit/custom_page_title.h"
#include "ui/modules/judgement_criteria_dialog.h"
#include "ui/modules/verdict_card.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"

namespace zelmor {

Q_LOGGING_CATEGORY(lcResultScreens, "zelmor.results")

namespace {
constexpr int kFooterButtonWidth = 220;
constexpr int kLoadingBarWidth = 360;
constexpr int kLoadingBarHeight = 6;
}  // namespace

ResultLoadingBar::ResultLoadingBar(QWidget* parent) : QWidget(parent) {
    setObjectName("resultLoadingBar");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(AppSpace::l);
    column->addStretch(1);
    auto* text = new QLabel(QString::fromUtf8(kText), this);
    text->setObjectName("resultLoadingText");
    text->setFont(AppTextStyles::l().font());
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* bar = new QProgressBar(this);
    // No range: the bar runs back and forth until the tests are read.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(kLoadingBarWidth, kLoadingBarHeight);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(QColor(AppColors::lightGrey).name(), QColor(AppColors::primaryRed).name()));
    column->addWidget(bar, 0, Qt::AlignHCenter);
    // With stretch 1 above and 2 below, a third of the spare height lies over the text and two
    // thirds under the bar.
    column->addStretch(2);
}

TestResultFrame::TestResultFrame(DeviceCubit& cubit, TestFileService& tests, Kind kind,
                                 QWidget* parent)
    : QWidget(parent), _cubit(cubit), _tests(tests), _kind(std::move(kind)) {
    auto* content = new QWidget;
    content->setObjectName("resultContent");
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::l);

    _back = new CustomButton(QStringLiteral("Voltar para tela de ensaios"), AppAssets::arrowLeft32);
    _back->setObjectName("resultBack");
    _back->setFillColor(QColor(Qt::transparent));
    _back->setTextStyle(AppTextStyles::normal());
    _back->setIconColor(QColor(AppColors::text));
    connect(_back, &QAbstractButton::clicked, this, [] { NavigationController::toDispose(kBackRoute); });
    column->addWidget(_back, 0, Qt::AlignLeft);
    column->addWidget(new CustomPageTitle(QStringLiteral("Resultados do ensaio")));

    // An empty layout that holds the place between title and footer, so bodies can be swapped
    // without touching the rest of the column.
    _bodySlot = new QVBoxLayout;
    _bodySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_bodySlot, 1);

    _footer = new QHBoxLayout;
    _footer->setSpacing(AppSpace::l);
    _footer->addStretch(1);
    _export = new CustomButton(QStringLiteral("Exportar XLS"));
    _export->setObjectName("resultExport");
    _export->setFixedWidth(kFooterButtonWidth);
    // Evaluated on the click: all open tests are exported, with the criteria of the test whose
    // page is showing at that moment.
    connect(_export, &QAbstractButton::clicked, this, [this] { _tests.exportTestsXls(_openTests, criteria()); });
    _footer->addWidget(_export);
    _report = new CustomButton(QStringLiteral("Gerar relatório"));
    _report->setObjectName("resultReport");
    _report->setFixedWidth(kFooterButtonWidth);
    connect(_report, &QAbstractButton::clicked, this,
            [this] { NavigationController::to(_kind.reportRoute); });
    _footer->addWidget(_report);
    column->addLayout(_footer);

    auto* scaffold = new CustomAppScaffold(content, this);
    scaffold->setContentPadding(QMargins(40, 16, 40, 24));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scaffold);
}

TestPtr TestResultFrame::currentTest() const {
    if (_openTests.empty()) return nullptr;
    const std::size_t at = static_cast<std::size_t>(_currentPage - 1);
    // Page 1 is index 0. With two open tests, page 3 gives index 2, which is out of range, so the
    // first test is returned.
    return at < _openTests.size() ? _openTests[at] : _openTests.front();
}

JudgementCriteria TestResultFrame::criteria() const {
    const TestPtr test = currentTest();
    return JudgementCriteriaStore::app().criteriaFor(test ? test->name : std::string());
}

VerdictCard* TestResultFrame::verdictCard() {
    const TestPtr test = currentTest();
    if (!test) return nullptr;
    const JudgementCriteria used = criteria();
    // The tests are judged as a group, and the result is read at the current test's position, so
    // judgements must stay in the order of _openTests. Judging the test alone is the fallback if
    // it is not in the list.
    const auto judgements = Judgement::judgeTests(_openTests, used);
    const auto at = std::find(_openTests.begin(), _openTests.end(), test);
    const TestJudgement judgement = at != _openTests.end()
                                        ? judgements[std::size_t(at - _openTests.begin())]
                                        : Judgement::judgeTest(*test, used);
    auto* card = new VerdictCard(judgement, used, test->kind());
    connect(card, &VerdictCard::criteriaRequested, this, &TestResultFrame::editCriteria);
    return card;
}

void TestResultFrame::editCriteria() {
    const TestPtr test = currentTest();
    if (!test) return;
    auto* dialog = new JudgementCriteriaDialog(criteria(), test->kind(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The name is copied now because open() returns at once, and a new state or page may change
    // the current test before the dialog is accepted.
    const std::string asset = test->name;
    QPointer<TestResultFrame> self(this);
    connect(dialog, &QDialog::accepted, this, [self, dialog, asset] {
        // Stored before the redraw, so that a verdict card built by the new body reads the saved
        // criteria.
        JudgementCriteriaStore::app().remember(asset, dialog->criteria());
        if (self) self->_drawWhenPrepared();
    });
    dialog->open();
}

int TestResultFrame::pageCount() const { return static_cast<int>(_openTests.size()); }

void TestResultFrame::startFollowing() {
    // The current state is taken by hand, since the signal reports later changes only. This can
    // reach the kind's prepare() and buildBody(), so the call belongs in the kind's own
    // constructor, not in this class's.
    _onState();
    connect(&_cubit, &CubitBase::changed, this, &TestResultFrame::_onState);
}

void TestResultFrame::_onState() {
    // A state without open tests (one emitted while tests are being opened) keeps the list.
    if (const auto& open = _cubit.state().openTests; open && !open->empty()) _openTests = *open;
    // The list above is updated even when this returns, so currentTest() and the export follow new
    // states although the body is not redrawn.
    if (!_canRebuild || !AppHelper::canRebuild(_kind.route)) return;
    if (!TestListExtension::hasLoadAllComplete(_openTests)) {
        _showLoading();
        return;
    }
    // From here on the tests are complete; later states change nothing on this screen.
    _canRebuild = false;
    // prepare() may start background work, which sets _preparing; the next call then shows the
    // loading bar instead of building a body from data that is not there yet.
    prepare();
    _drawWhenPrepared();
}

void TestResultFrame::_drawWhenPrepared() {
    if (_preparing) {
        _showLoading();
        return;
    }
    // The new body is built while the old one still exists, so pointers the kind keeps to its
    // cards are already replaced when the old cards are deleted.
    _placeBody(buildBody());
}

void TestResultFrame::_prepare(std::function<void()> work,
                               std::function<void(TestResultFrame&)> keep) {
    // The ticket tells requests apart. If request 2 starts while 1 is running, _preparations is 2
    // when 1 comes back, so 1 is dropped and _preparing stays true until 2 arrives.
    const int ticket = ++_preparations;
    _preparing = true;
    // The screen can be destroyed while the work runs. The pool thread just carries this pointer
    // along; it is tested on the user-interface thread, and the call back goes through the
    // application object because that does not depend on the screen.
    QPointer<TestResultFrame> self(this);
    QThreadPool::globalInstance()->start([self, ticket, work = std::move(work),
                                          keep = std::move(keep)] {
        // Nothing may escape a pool thread: it would end the program.
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Back on the user-interface thread, where the screen may have been disposed of.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ticket, keep, failure] {
                // A screen the user has left (or a request overtaken by a newer one) keeps
                // nothing and shows nothing; its failure goes to the developer log only.
                if (self.isNull() || ticket != self->_preparations) {
                    if (failure) {
                        qCWarning(lcResultScreens).noquote()
                            << "Result screen work failed after the screen was left:"
                            << QString::fromStdString(KovuException::describe(failure));
                    }
                    return;
                }
                // Cleared before the outcome is handled, so the screen counts as ready on success
                // and on failure alike.
                self->_preparing = false;
                if (failure) {
                    KovuException::handle(failure);
                    // Replaces the loading bar, so the screen stops looking busy. The return below
                    // also matters: after a failure prepareInBackground() has no result, and keep
                    // would read an empty optional.
                    self->_placeBody(new QWidget);
                    return;
                }
                // Must precede buildBody(), which reads what keep stores in the screen.
                keep(*self);
                self->_placeBody(self->buildBody());
            },
            Qt::QueuedConnection);
    });
}

void TestResultFrame::_showLoading() {
    // States can arrive often during reading; the bar already in place is left running.
    if (_loading != nullptr) return;
    _placeBody(nullptr);
    _loading = new ResultLoadingBar;
    _bodySlot->addWidget(_loading, 1);
    // Widgets added to a page that is already up stay hidden until told otherwise.
    _loading->show();
    // _placeBody() skips the indicator when it gets no body, so it is placed here to have pages
    // ready during loading.
    _placePageIndicator();
}

void TestResultFrame::choosePage(int page) {
    // The indicator checks the range, redraws itself and reports the page back.
    if (_pages != nullptr) _pages->choose(page);
}

void TestResultFrame::_placeBody(QWidget* body) {
    // At most one of the two is set: showing the bar clears the body, and placing a body clears
    // the bar.
    for (QWidget* old : {_body, _loading}) {
        if (old == nullptr) continue;
        old->hide();
        // The old body may be inside one of its own signals (a tab or a chart).
        old->deleteLater();
    }
    _loading = nullptr;
    _body = body;
    if (_body != nullptr) {
        _bodySlot->addWidget(_body, 1);
        _body->show();
        _placePageIndicator();
    }
}

void TestResultFrame::_placePageIndicator() {
    const int count = pageCount();
    const int shown = count > 1 ? count : 0;
    // With an unchanged count the indicator and the current page survive a redraw: on page 2 of 3
    // the user stays there. If the count goes from 3 to 4, the indicator is rebuilt and the page
    // returns to 1.
    if (_pages != nullptr && _pages->pageCount() == shown) return;
    if (_pages != nullptr) {
        _pages->hide();
        _pages->deleteLater();
        _pages = nullptr;
    }
    _currentPage = 1;
    if (shown == 0) return;
    _pages = new CustomPageIndicatorsButton(shown, 1);
    _pages->setObjectName("resultPages");
    // Index 0 puts it before the footer's stretch, at the left edge, away from the buttons.
    _footer->insertWidget(0, _pages);
    _pages->show();
    connect(_pages, &CustomPageIndicatorsButton::pageChosen, this, [this](int page) {
        // The page is set before pageChanged(), and the redraw comes last because the kind may
        // start background work in that call.
        _currentPage = page;
        pageChanged();
        _drawWhenPrepared();
    });
}

}  // namespace zelmor
