// The report wizards in the real window: logs made by the log builder are read by the test file
// service, opened on their result screen, and "Gerar relatório" leads to the kind's wizard, which
// is then walked with clicks and keys on Qt's offscreen platform.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "core/extensions/report_content.h"
#include "core/services/folder_picker.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/state/navigation_controller.h"
#include "domain/format/formatting_locale.h"
#include "domain/models/report_ground_meter_model.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "kovu_comm_usb/device_cubit.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "report/pdf_service.h"
#include "report/url_launcher.h"
#include "support/alert_recorder.h"
#include "support/qt_gtest.h"
#include "support/temporary_services.h"
#include "support/test_log_builder.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/test_chart_inputs.h"
#include "ui/devices/device_module.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/modules/result_frame.h"
#include "ui/modules/result_screens.h"
#include "ui/report/company_fields_section.h"
#include "ui/report/custom_client_info_view.h"
#include "ui/report/custom_companies_modal.h"
#include "ui/report/custom_company_card.h"
#include "ui/report/custom_image_miniature_card.h"
#include "ui/report/custom_image_selection_card.h"
#include "ui/report/custom_image_update_modal.h"
#include "ui/report/custom_images_selection_card.h"
#include "ui/report/custom_report_info_view.h"
#include "ui/report/custom_report_options_view.h"
#include "ui/report/custom_report_other_view.h"
#include "ui/report/custom_report_summary_modal.h"
#include "ui/report/custom_vertical_step_card.h"
#include "ui/report/device_report_create_view.h"
#include "ui/report/report_defaults.h"
#include "ui/report/report_screens.h"
#include "ui/report_test_support.h"
#include "ui/shell/custom_notification_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_host.h"
#include "ui/shell/sidebar_cubit.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSerial = "ZL2024-0001";
constexpr int kLoadWaitMs = 10000;

TestLogBuilder megohmmeterRun(int index, int samples) {
    TestLogBuilder log = TestLogBuilder::megohmmeter();
    log.index(static_cast<std::uint32_t>(index)).name("ENSAIO " + std::to_string(index));
    for (int at = 0; at < samples; ++at)
        log.megohmmeterEntry(1'000'000.0f * float(index) + 1000.0f * float(at), 0.000002f, 5000.0f,
                             static_cast<std::uint16_t>(5 * at));
    return log;
}

TestLogBuilder microohmmeterRun(int index, int samples) {
    TestLogBuilder log = TestLogBuilder::microohmmeter();
    log.index(static_cast<std::uint32_t>(index)).name("ENSAIO " + std::to_string(index));
    for (int at = 0; at < samples; ++at)
        log.microohmmeterEntry(static_cast<std::uint32_t>(5 * at), 0.0012f + 0.0001f * float(at),
                               100.0f);
    return log;
}

std::vector<TestLogBuilder> logsOf(DeviceTypeEnum kind, int count) {
    std::vector<TestLogBuilder> logs;
    for (int at = 1; at <= count; ++at) {
        switch (kind) {
            case DeviceTypeEnum::megohmmeter:
                logs.push_back(megohmmeterRun(at, 6));
                break;
            case DeviceTypeEnum::microohmmeter:
                logs.push_back(microohmmeterRun(at, 6));
                break;
            case DeviceTypeEnum::milliohmmeter:
                logs.push_back(TestLogBuilder::milliohmmeter().index(std::uint32_t(at)));
                break;
            case DeviceTypeEnum::ttr:
                logs.push_back(TestLogBuilder::ttr().index(std::uint32_t(at)));
                break;
            case DeviceTypeEnum::groundMeter:
                logs.push_back(TestLogBuilder::groundMeter().index(std::uint32_t(at)));
                break;
        }
    }
    return logs;
}

// The program's services over a folder of their own, the device area with its result screens and
// report wizards, in a window of the smallest size the program allows (or the run's own).
class ReportWizard : public TemporaryServicesTest {
protected:
    void SetUp() override {
        FormattingLocale::setCurrent("pt_BR");
        startServices(usb);
        if (HasFatalFailure())
            return;
        users = std::make_unique<UserLocalStorageService>(*storage);
        users->init();
        module = std::make_unique<DeviceModule>([this]() -> DeviceService& { return *registry; },
                                                [this]() -> TestFileService& { return *tests; });
        RouteTable routes = RouteTable::standard();
        module->registerRoutes(routes, sidebar);
        registerResultScreens(routes, *module);
        registerReportScreens(routes, *module,
                              [this]() -> UserLocalStorageService& { return *users; });
        NavigationController::toDispose("/app/home");
        window = std::make_unique<MainWindow>(AppWrapCubit::instance(), std::move(routes));
        window->resize(testWindowSize());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Keys and focus go to the active window, as on the user's desktop.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        picturesRoot = root / "pictures";
        writePicture(picturesRoot / "logo.png", QColor(20, 120, 60));
    }

    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(widget) != nullptr && widget->isVisible())
                widget->close();
        NavigationController::toDispose("/app/home");
        window.reset();
        module.reset();
    }

    void generatesWithItsCharts(DeviceTypeEnum kind, int testCount);

    // Reads the logs, opens them on their result screen and presses "Gerar relatório" there.
    DeviceReportCreateView* openWizard(DeviceTypeEnum kind, int testCount) {
        const std::vector<TestLogBuilder> logs = logsOf(kind, testCount);
        const TestList opened = downloadLogs(kSerial, logs);
        DeviceCubit& cubit = module->deviceCubit();
        cubit.connect(instrument(kind, kSerial, opened));
        cubit.handleOpenTests(opened);

        TestResultFrame* result = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                result = screen<TestResultFrame>();
                return result != nullptr && !result->isLoading() && result->body() != nullptr;
            },
            kLoadWaitMs));
        if (result == nullptr)
            return nullptr;
        resultRoute = NavigationController::currentPath();
        click(result->reportButton());
        DeviceReportCreateView* wizard = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (wizard = screen<DeviceReportCreateView>()); }));
        EXPECT_EQ(NavigationController::currentPath(), ReportWizardKind::of(kind).route);
        // The page fades in; pictures are taken once it is fully drawn.
        QTest::qWait(PageHost::kFadeMs + 100);
        // A notice shown on the way may have taken the activation with it.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return wizard;
    }

    template <typename View>
    View* screen() const {
        QWidget* page = window->pageHost()->currentPage();
        return page != nullptr ? page->findChild<View*>() : nullptr;
    }

    static CustomReactiveTextFormField* field(DeviceReportCreateView* wizard, const char* name) {
        return wizard->stepPage()->findChild<CustomReactiveTextFormField*>(name);
    }

    // Types over what the field holds (the name comes filled in), as the user who selects it.
    static void type(CustomReactiveTextFormField* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->editor()->setFocus();
        QTest::keySequence(field->editor(), QKeySequence::SelectAll);
        QTest::keyClicks(field->editor(), text);
    }

    // A step chosen on the step card, as the user clicks it.
    static void clickStep(DeviceReportCreateView* wizard, int step) {
        click(wizard->stepCard()->stepRow(step));
        QTRY_COMPARE(wizard->currentPage(), step);
    }

    void screenshot(const QString& name) {
        QTest::qWait(50);
        saveScreenshot(*window, name);
    }

    KovuCommUsb usb;
    SidebarCubit sidebar;
    std::unique_ptr<UserLocalStorageService> users;
    std::unique_ptr<DeviceModule> module;
    std::unique_ptr<MainWindow> window;
    std::string resultRoute;
    fs::path picturesRoot;
};

struct KindCase {
    std::string name;
    DeviceTypeEnum kind;
    QStringList steps;
    std::vector<std::string> subjectFields;
    std::vector<std::string> absentFields;
};

class EveryKind : public ReportWizard, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, OpensFromTheResultScreenWithItsStepsAndSubjectFields) {
    const KindCase& param = GetParam();
    DeviceReportCreateView* wizard = openWizard(param.kind, 1);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->report()->kind(), param.kind);
    ASSERT_EQ(wizard->report()->tests.size(), 1u);
    EXPECT_EQ(wizard->stepCard()->stepCount(), param.steps.size());
    for (int step = 0; step < param.steps.size(); ++step)
        EXPECT_EQ(wizard->stepCard()->nameLabel(step)->text(), param.steps[step]);
    EXPECT_EQ(wizard->leaveButton()->text(), "Voltar para tela de resultado");
    EXPECT_FALSE(wizard->backButton()->isEnabled());
    EXPECT_EQ(wizard->forwardButton()->text(), "Avançar");
    for (const std::string& name : param.subjectFields)
        EXPECT_NE(field(wizard, name.c_str()), nullptr) << name;
    for (const std::string& name : param.absentFields)
        EXPECT_EQ(field(wizard, name.c_str()), nullptr) << name;

    // Every step, as the user walks them with "Avançar".
    for (int step = 0; step < param.steps.size(); ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(wizard->currentPage(), step);
        screenshot(QString("wizard_%1_step_%2").arg(QString::fromStdString(param.name)).arg(step));
        if (step + 1 < param.steps.size())
            click(wizard->forwardButton());
    }
    EXPECT_EQ(wizard->forwardButton()->text(), "Gerar relatório");
    EXPECT_TRUE(wizard->backButton()->isEnabled());
    click(wizard->backButton());
    EXPECT_EQ(wizard->currentPage(), param.steps.size() - 2);
}

const QStringList kFourSteps{"Configurações gerais", "Configurações do cliente",
                             "Gráficos e tabela", "Outros"};
const QStringList kThreeSteps{"Configurações gerais", "Configurações do cliente", "Outros"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Values(KindCase{"megohmmeter",
                               DeviceTypeEnum::megohmmeter,
                               kFourSteps,
                               {"equipmentNameControl", "equipmentIdentifierControl"},
                               {"locationTestedControl"}},
                      KindCase{"microohmmeter",
                               DeviceTypeEnum::microohmmeter,
                               kFourSteps,
                               {"equipmentNameControl", "equipmentIdentifierControl"},
                               {"locationTestedControl"}},
                      KindCase{"milliohmmeter",
                               DeviceTypeEnum::milliohmmeter,
                               kThreeSteps,
                               {"equipmentNameControl"},
                               {"equipmentIdentifierControl", "locationTestedControl"}},
                      KindCase{"ttr",
                               DeviceTypeEnum::ttr,
                               kThreeSteps,
                               {"equipmentNameControl", "equipmentIdentifierControl"},
                               {"locationTestedControl"}},
                      KindCase{"ground_meter",
                               DeviceTypeEnum::groundMeter,
                               kThreeSteps,
                               {"locationTestedControl"},
                               {"equipmentNameControl", "equipmentIdentifierControl"}}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(ReportWizard, StepCardMarksThePendingNameAfterAJumpToTheLastStep) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, 1);
    ASSERT_NE(wizard, nullptr);
    CustomVerticalStepCard* card = wizard->stepCard();
    EXPECT_EQ(card->markOf(0), CustomVerticalStepCard::Mark::number);
    EXPECT_EQ(card->indicatorColor(0), QColor(166, 32, 23));
    EXPECT_EQ(card->indicatorColor(1), QColor(217, 217, 217));
    // The name comes made from the test; emptied, it is required, and says so at once.
    CustomReactiveTextFormField* name = field(wizard, "nameControl");
    EXPECT_EQ(name->errorText(), "");
    name->editor()->setFocus();
    QTest::keySequence(name->editor(), QKeySequence::SelectAll);
    QTest::keyClick(name->editor(), Qt::Key_Backspace);
    EXPECT_EQ(wizard->report()->name, "");
    EXPECT_EQ(name->errorText(), "Este campo é obrigatório");

    // Straight from the first step to the last by the card; no step blocks the way.
    clickStep(wizard, 3);
    card = wizard->stepCard();
    EXPECT_EQ(card->markOf(0), CustomVerticalStepCard::Mark::wrong);
    EXPECT_TRUE(card->showsPending(0));
    EXPECT_NE(card->stepRow(0)->findChild<QLabel*>("stepPending"), nullptr);
    EXPECT_EQ(card->markOf(1), CustomVerticalStepCard::Mark::done);
    EXPECT_EQ(card->markOf(3), CustomVerticalStepCard::Mark::number);
    for (int step = 0; step <= 3; ++step)
        EXPECT_EQ(card->indicatorColor(step), QColor(166, 32, 23));
    EXPECT_EQ(card->barColor(2), QColor(166, 32, 23));
    EXPECT_EQ(wizard->forwardButton()->text(), "Gerar relatório");

    AlertRecorder alerts;
    click(wizard->forwardButton());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts()[0], (AlertRecorder::Alert{ResponseStatusEnum::failed,
                                                        "Verifique as informações pendentes"}));
    EXPECT_EQ(wizard->summary(), nullptr);
    screenshot("wizard_pending_name");

    // A name of only spaces and dots names no file: the field says so and it stays pending.
    clickStep(wizard, 0);
    type(field(wizard, "nameControl"), " . . ");
    EXPECT_EQ(field(wizard, "nameControl")->errorText(), "Use letras ou números no nome");
    clickStep(wizard, 3);
    EXPECT_TRUE(wizard->stepCard()->showsPending(0));

    // A two-letter name is pending no more, though the field says it is short.
    clickStep(wizard, 0);
    QTest::keyClick(field(wizard, "nameControl")->editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field(wizard, "nameControl")->editor(), Qt::Key_Backspace);
    type(field(wizard, "nameControl"), "Ob");
    EXPECT_EQ(field(wizard, "nameControl")->errorText(), "O campo deve ter no mínimo 3 caracteres");
    EXPECT_EQ(wizard->report()->name, "Ob");
    clickStep(wizard, 3);
    EXPECT_EQ(wizard->stepCard()->markOf(0), CustomVerticalStepCard::Mark::done);
    EXPECT_FALSE(wizard->stepCard()->showsPending(0));
    click(wizard->forwardButton());
    QTRY_VERIFY(wizard->summary() != nullptr && wizard->summary()->isVisible());
}

class MegohmmeterTests : public ReportWizard, public ::testing::WithParamInterface<int> {};

TEST_P(MegohmmeterTests, SeveralTestCheckBoxesShowOnlyWithTwoTests) {
    const int count = GetParam();
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, count);
    ASSERT_NE(wizard, nullptr);
    clickStep(wizard, 2);
    auto* options = qobject_cast<CustomReportOptionsView*>(wizard->stepPage());
    ASSERT_NE(options, nullptr);
    QStringList labels;
    for (const CustomCheckbox* box : options->checkboxes()) {
        labels << box->label();
        EXPECT_TRUE(box->isChecked());
    }
    QStringList expected{"Gráficos de resistência", "Gráficos de tensão", "Gráficos de corrente",
                         "Tabela de resultados completa"};
    if (count == 2)
        expected << "Gráfico de resistência por testes"
                 << "Tabela de ensaios completa";
    EXPECT_EQ(labels, expected);
    screenshot(QString("wizard_megohmmeter_options_%1_tests").arg(count));

    // A click sets the switch; the step shows it again when it comes back.
    auto& report = dynamic_cast<ReportMegohmmeterModel&>(*wizard->report());
    click(options->checkbox("Gráficos de tensão"));
    EXPECT_FALSE(report.hasChartVoltage);
    clickStep(wizard, 3);
    clickStep(wizard, 2);
    options = qobject_cast<CustomReportOptionsView*>(wizard->stepPage());
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->checkbox("Gráficos de tensão")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(OneAndTwo, MegohmmeterTests, ::testing::Values(1, 2));

TEST_F(ReportWizard, MicroohmmeterOffersItsThreeSwitches) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::microohmmeter, 2);
    ASSERT_NE(wizard, nullptr);
    clickStep(wizard, 2);
    auto* options = qobject_cast<CustomReportOptionsView*>(wizard->stepPage());
    ASSERT_NE(options, nullptr);
    QStringList labels;
    for (const CustomCheckbox* box : options->checkboxes())
        labels << box->label();
    EXPECT_EQ(labels, (QStringList{"Gráficos de resistência", "Gráficos de corrente",
                                   "Tabela de resultados completa"}));
}

TEST_F(ReportWizard, PickedCompanyBringsItsRegistrationNumberAndLogo) {
    CompanyModel stored(CompanyModel::Fields{
        .document = "12.345.678/0001-90", .email = "contato@usina.com.br", .name = "Usina Norte"});
    stored.address.city = "Campinas";
    stored.address.postalCode = "13000-000";
    stored.logo.path = (picturesRoot / "logo.png").string();
    users->saveCompany(stored);
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, 1);
    ASSERT_NE(wizard, nullptr);
    auto* info = qobject_cast<CustomReportInfoView*>(wizard->stepPage());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->logoCard()->thumbnail(), nullptr);

    // The company section is below the fold at 1280 × 720: the user scrolls down to it.
    QScrollArea* scroll = nullptr;
    for (auto* area : wizard->findChildren<QScrollArea*>())
        if (area->widget() != nullptr && area->widget()->objectName() == "reportStepHolder")
            scroll = area;
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(info->companySection()->listButton());
    const int scrolled = scroll->verticalScrollBar()->value();
    click(info->companySection()->listButton());
    CompanyListModal* list = nullptr;
    QTRY_VERIFY((list = info->companySection()->listDialog()) != nullptr && list->isVisible());
    EXPECT_EQ(list->title(), "Gerenciar empresas");
    ASSERT_EQ(list->cards().size(), 1u);
    click(list->cards()[0]);
    QTRY_VERIFY(list->cards().size() == 1u && list->cards()[0]->isSelected());
    saveScreenshot(*list, "wizard_company_list");
    click(list->saveButton());

    // The step is drawn afresh from the report, the five fields and the logo, where the user
    // was on it.
    QTRY_VERIFY(qobject_cast<CustomReportInfoView*>(wizard->stepPage()) != info);
    info = qobject_cast<CustomReportInfoView*>(wizard->stepPage());
    ASSERT_NE(info, nullptr);
    if (testWindowSize().height() <= 720) {
        EXPECT_GT(scrolled, 0);
    }
    QTRY_COMPARE(scroll->verticalScrollBar()->value(), scrolled);
    const CompanyModel& company = wizard->report()->userCompany;
    EXPECT_EQ(company.id, stored.id);
    EXPECT_EQ(company.document, "12.345.678/0001-90");
    EXPECT_EQ(company.email, "contato@usina.com.br");
    EXPECT_EQ(company.logo.path, stored.logo.path);
    EXPECT_EQ(field(wizard, "companyNameControl")->text(), "Usina Norte");
    EXPECT_EQ(field(wizard, "companyCityControl")->text(), "Campinas");
    EXPECT_EQ(field(wizard, "companyPostalCodeControl")->text(), "13000-000");
    ASSERT_NE(info->logoCard()->thumbnail(), nullptr);
    EXPECT_TRUE(info->logoCard()->thumbnail()->showsPicture());
    screenshot("wizard_company_picked");

    // What is typed afterwards is the report's own: the stored entry stays as it was.
    type(field(wizard, "companyNameControl"), "Usina Norte Filial");
    EXPECT_EQ(wizard->report()->userCompany.name, "Usina Norte Filial");
    ASSERT_EQ(users->companies().size(), 1u);
    EXPECT_EQ(users->companies()[0].name, "Usina Norte");
    click(wizard->leaveButton());
    CustomNotificationDialog* leave = nullptr;
    QTRY_VERIFY((leave = wizard->leaveConfirmation()) != nullptr);
    click(leave->confirmButton());
    QTRY_COMPARE(NavigationController::currentPath(), resultRoute);
    EXPECT_EQ(users->companies()[0].name, "Usina Norte");
}

// A picked company redraws its step on the next turn of the event loop; if the user has moved
// to another step by then, that step and what was opened on it stay.
TEST_F(ReportWizard, AQueuedRedrawDoesNotReplaceAStepTheUserMovedTo) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, 1);
    ASSERT_NE(wizard, nullptr);
    clickStep(wizard, 1);
    auto* client = qobject_cast<CustomClientInfoView*>(wizard->stepPage());
    ASSERT_NE(client, nullptr);
    emit client->rebuildRequested();
    clickStep(wizard, 3);
    QPointer<QWidget> other = wizard->stepPage();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(wizard->stepPage(), other.data());
    EXPECT_FALSE(other.isNull());
}

TEST_F(ReportWizard, DateFieldReadsTypedDatesAndFallsBackWhenCleared) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::ttr, 1);
    ASSERT_NE(wizard, nullptr);
    CustomReactiveTextFormField* date = field(wizard, "dateControl");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->lineEdit()->placeholderText(), "dd/mm/aaaa");
    const ReportPtr report = wizard->report();
    EXPECT_FALSE(report->performedAt.has_value());

    type(date, "31a12-2024");
    EXPECT_EQ(date->text(), "31/12/2024");
    EXPECT_EQ(date->errorText(), "");
    ASSERT_TRUE(report->performedAt.has_value());
    EXPECT_EQ(report->performedAt->date(), QDate(2024, 12, 31));

    date->editor()->setFocus();
    QTest::keySequence(date->editor(), QKeySequence::SelectAll);
    QTest::keyClick(date->editor(), Qt::Key_Backspace);
    EXPECT_EQ(date->text(), "");
    EXPECT_FALSE(report->performedAt.has_value());
    EXPECT_EQ(report->getPerformedAt(), report->createdAt);

    type(date, "31022024");
    EXPECT_EQ(date->errorText(), "Data inválida");
    EXPECT_FALSE(report->performedAt.has_value());
    screenshot("wizard_date_invalid");
}

// The common report needs no typing: the name is made from the tests, the user company and
// operator come from the last report, the client from the last report of the same asset, and
// "Gerar relatório" is offered from the first step on.
TEST_F(ReportWizard, StartsFilledInAndGeneratesFromAnyStep) {
    // Two earlier reports: one of the same asset (the first test's name), then another.
    const auto earlierOf = [](const char* testName) {
        TestPtr test = makeTestForDeviceType(DeviceTypeEnum::megohmmeter);
        test->name = testName;
        return makeReportForDeviceType(DeviceTypeEnum::megohmmeter, TestList{test});
    };
    {
        ReportPtr earlier = earlierOf("ENSAIO 1");
        earlier->userCompany.name = "Zelmor Servicos";
        earlier->operator_.name = "Ana Lima";
        earlier->operator_.identifier = "CREA 123";
        earlier->clientCompany.name = "Usina Norte";
        users->rememberReportDefaults(ReportDefaults::entryOf(*earlier));
        ReportPtr latest = earlierOf("MOTOR 4");
        latest->userCompany.name = "Zelmor Servicos Ltda";
        latest->operator_.name = "Bruno Reis";
        latest->clientCompany.name = "Cliente Sul";
        users->rememberReportDefaults(ReportDefaults::entryOf(*latest));
    }
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, 2);
    ASSERT_NE(wizard, nullptr);
    const ReportPtr report = wizard->report();
    const QString day =
        report->tests.back()->createdAt->toLocalTime().date().toString("dd/MM/yyyy");
    EXPECT_EQ(field(wizard, "nameControl")->text(), "Relatório ENSAIO 1, ENSAIO 2 - " + day);
    EXPECT_EQ(field(wizard, "nameControl")->errorText(), "");
    // The suggested name has the focus, selected: typing replaces it.
    QTRY_VERIFY(field(wizard, "nameControl")->lineEdit()->hasFocus());
    EXPECT_EQ(field(wizard, "nameControl")->lineEdit()->selectedText(),
              field(wizard, "nameControl")->text());
    EXPECT_EQ(field(wizard, "companyNameControl")->text(), "Zelmor Servicos Ltda");
    EXPECT_EQ(field(wizard, "operatorNameControl")->text(), "Bruno Reis");
    EXPECT_EQ(report->operator_.identifier, "");
    EXPECT_EQ(report->clientCompany.name, "Usina Norte");
    ASSERT_TRUE(wizard->generateNowButton()->isVisible());
    EXPECT_EQ(wizard->generateNowButton()->text(), "Gerar relatório");
    screenshot("wizard_prefilled_first_step");

    click(wizard->forwardButton());
    EXPECT_EQ(field(wizard, "clientNameControl")->text(), "Usina Norte");

    // No name, no shortcut; a name again, and it leads to the summary at once.
    clickStep(wizard, 0);
    type(field(wizard, "nameControl"), "");
    QTest::keyClick(field(wizard, "nameControl")->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(wizard->generateNowButton()->isVisible());
    type(field(wizard, "nameControl"), "Obra 9");
    EXPECT_TRUE(wizard->generateNowButton()->isVisible());
    click(wizard->generateNowButton());
    QTRY_VERIFY(wizard->summary() != nullptr && wizard->summary()->isVisible());
    EXPECT_EQ(wizard->currentPage(), 0);
}

// A step that was left shows the errors of its fields when the user comes back to it.
TEST_F(ReportWizard, ALeftStepShowsItsErrorsOnReturn) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::ttr, 1);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(field(wizard, "dateControl")->errorText(), "");
    wizard->report()->name.clear();
    clickStep(wizard, 1);
    clickStep(wizard, 0);
    EXPECT_EQ(field(wizard, "nameControl")->errorText(), "Este campo é obrigatório");
}

// The field is masked "##/##/####": in every language it reads and shows day first, as its hint
// says, so an edit never turns the date into another one.
TEST_F(ReportWizard, DateFieldIsDayFirstInEveryLanguage) {
    for (const char* locale : {"en_US", "es_ES", "pt_BR"}) {
        FormattingLocale::setCurrent(locale);
        DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::ttr, 1);
        ASSERT_NE(wizard, nullptr) << locale;
        CustomReactiveTextFormField* date = field(wizard, "dateControl");
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->lineEdit()->placeholderText(), "dd/mm/aaaa") << locale;
        type(date, "03052024");
        EXPECT_EQ(date->errorText(), "") << locale;
        ASSERT_TRUE(wizard->report()->performedAt.has_value()) << locale;
        EXPECT_EQ(wizard->report()->performedAt->date(), QDate(2024, 5, 3)) << locale;
        type(date, "31122024");
        EXPECT_EQ(date->errorText(), "") << locale;
        // A step drawn afresh shows the date in the same pattern.
        clickStep(wizard, 1);
        clickStep(wizard, 0);
        EXPECT_EQ(field(wizard, "dateControl")->text(), "31/12/2024") << locale;
        NavigationController::toDispose("/app/home");
        QCoreApplication::processEvents();
    }
    FormattingLocale::setCurrent("pt_BR");
}

TEST_F(ReportWizard, TabWalksTheFieldsAndEnterOnTheLastOneMovesOn) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, 1);
    ASSERT_NE(wizard, nullptr);
    auto* info = qobject_cast<CustomReportInfoView*>(wizard->stepPage());
    ASSERT_NE(info, nullptr);
    // The first field takes the focus when the step shows.
    QTRY_VERIFY(info->fields()[0]->editor()->hasFocus());
    QStringList walked;
    for (std::size_t at = 0; at < info->fields().size(); ++at) {
        QWidget* focused = QApplication::focusWidget();
        for (CustomReactiveTextFormField* candidate : info->fields())
            if (candidate->editor() == focused)
                walked << candidate->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(walked, (QStringList{"nameControl", "dateControl", "equipmentNameControl",
                                   "equipmentIdentifierControl", "companyNameControl",
                                   "companyPostalCodeControl", "companyAddressControl",
                                   "companyCityControl", "companyStateControl",
                                   "operatorNameControl", "operatorDocumentControl"}));

    // Enter moves to the next field, and from the last field to the next step.
    type(info->fields()[0], "Subestacao 3");
    QTest::keyClick(info->fields()[0]->editor(), Qt::Key_Return);
    EXPECT_TRUE(info->fields()[1]->editor()->hasFocus());
    QTest::keyClick(info->fields().back()->editor(), Qt::Key_Return);
    QTRY_COMPARE(wizard->currentPage(), 1);
    auto* client = qobject_cast<CustomClientInfoView*>(wizard->stepPage());
    ASSERT_NE(client, nullptr);
    QTest::keyClick(client->clientSection()->fields().back()->editor(), Qt::Key_Return);
    QTRY_COMPARE(wizard->currentPage(), 2);
}

TEST_F(ReportWizard, SummaryListsWhatWasTypedAndAsksBeforeLeaving) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::groundMeter, 2);
    ASSERT_NE(wizard, nullptr);
    type(field(wizard, "nameControl"), "Obra 7");
    type(field(wizard, "dateControl"), "05032024");
    type(field(wizard, "locationTestedControl"), "Terreno B");
    type(field(wizard, "companyNameControl"), "Zelmor Servicos");
    type(field(wizard, "companyCityControl"), "Recife");
    type(field(wizard, "operatorNameControl"), "Ana Lima");
    EXPECT_EQ(dynamic_cast<ReportGroundMeterModel&>(*wizard->report()).locationTested, "Terreno B");
    click(wizard->forwardButton());
    type(field(wizard, "clientNameControl"), "Cliente Sul");
    type(field(wizard, "clientPostalCodeControl"), "01310100");
    type(field(wizard, "clientAddressControl"), "Av. Paulista");
    click(wizard->forwardButton());
    type(field(wizard, "commentControl"), "Solo umido.");
    click(wizard->forwardButton());
    CustomReportSummaryModal* summary = nullptr;
    QTRY_VERIFY((summary = wizard->summary()) != nullptr && summary->isVisible());
    EXPECT_EQ(summary->title(), "Resumo");

    using Rows = std::vector<std::pair<QString, QString>>;
    std::vector<std::pair<QString, Rows>> shown;
    for (const auto& section : summary->sections())
        shown.emplace_back(section.title, section.rows);
    const std::vector<std::pair<QString, Rows>> expected = {
        {"Informações gerais",
         {{"Nome do relatório", "Obra 7"}, {"Data do relatório", "05/03/2024"}}},
        {"Informações da empresa", {{"Nome da empresa", "Zelmor Servicos"}, {"Cidade", "Recife"}}},
        {"Informações da empresa/cliente",
         {{"Nome da empresa/cliente", "Cliente Sul"},
          {"CEP", "01310-100"},
          {"Endereço", "Av. Paulista"}}},
        {"Informações do operador", {{"Nome do operador", "Ana Lima"}}},
        {"Comentário", {{"", "Solo umido."}}},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(summary->exportButton()->text(), "Exportar PDF");
    EXPECT_EQ(summary->leaveButton()->text(), "Voltar tela principal");
    QTest::qWait(100);
    saveScreenshot(*summary, "wizard_summary");

    // "Cancelar" closes the question and the summary: back in the wizard.
    click(summary->leaveButton());
    CustomNotificationDialog* question = nullptr;
    QTRY_VERIFY((question = summary->leaveConfirmation()) != nullptr && question->isVisible());
    EXPECT_EQ(question->content().title, "Deseja sair?");
    EXPECT_EQ(question->content().message,
              "Ao sair para tela inicial, as informações preenchidas serão perdidas");
    saveScreenshot(*question, "wizard_summary_leave");
    click(question->cancelButton());
    QTRY_VERIFY(wizard->summary() == nullptr);
    EXPECT_EQ(NavigationController::currentPath(),
              ReportWizardKind::of(DeviceTypeEnum::groundMeter).route);

    // "Sair" leaves for the result screen, replacing the pages.
    click(wizard->forwardButton());
    QTRY_VERIFY((summary = wizard->summary()) != nullptr && summary->isVisible());
    click(summary->leaveButton());
    QTRY_VERIFY((question = summary->leaveConfirmation()) != nullptr && question->isVisible());
    click(question->confirmButton());
    QTRY_COMPARE(NavigationController::currentPath(), resultRoute);
    EXPECT_EQ(NavigationController::instance().stack(), std::vector<std::string>{resultRoute});
}

TEST_F(ReportWizard, HeaderBackAsksBeforeLeaving) {
    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::milliohmmeter, 1);
    ASSERT_NE(wizard, nullptr);
    const std::weak_ptr<ReportModel> report = wizard->report();
    click(wizard->leaveButton());
    CustomNotificationDialog* question = nullptr;
    QTRY_VERIFY((question = wizard->leaveConfirmation()) != nullptr && question->isVisible());
    EXPECT_EQ(question->content().message,
              "Ao sair sem gerar o relatório, as informações preenchidas serão perdidas");
    // Esc answers as "Cancelar".
    QTest::keyClick(question, Qt::Key_Escape);
    QTRY_VERIFY(wizard->leaveConfirmation() == nullptr);
    EXPECT_EQ(NavigationController::currentPath(),
              ReportWizardKind::of(DeviceTypeEnum::milliohmmeter).route);

    click(wizard->leaveButton());
    QTRY_VERIFY((question = wizard->leaveConfirmation()) != nullptr && question->isVisible());
    click(question->confirmButton());
    QTRY_COMPARE(NavigationController::currentPath(), resultRoute);
    EXPECT_EQ(NavigationController::instance().stack(), std::vector<std::string>{resultRoute});
    // The report goes with the wizard.
    QTRY_VERIFY(report.expired());
}

// "Exportar PDF" pressed at once: the chart pictures its switches ask for are drawn then, by the
// function zelmor-cli report uses, in the report's Portuguese whatever the screens' language,
// and the PDF waits for them. A switched-off chart is neither drawn nor printed.
void ReportWizard::generatesWithItsCharts(DeviceTypeEnum kind, int testCount) {
    const fs::path out = root / "relatorios";
    fs::create_directories(out);
    auto viewer = std::make_shared<RecordingViewer>();
    PdfService& pdf = PdfService::instance();
    pdf.setUrlLauncher(viewer);
    pdf.setFolderPicker(std::make_shared<FunctionFolderPicker>(
        [&](const std::string&) { return std::optional<std::string>(out.string()); }));
    pdf.init();

    DeviceReportCreateView* wizard = openWizard(kind, testCount);
    ASSERT_NE(wizard, nullptr);
    FormattingLocale::setCurrent("en_US");
    const ReportPtr report = wizard->report();
    report->name = "Graficos";
    const ReportKindContent& content = reportKindContent(kind);
    // The first chart of each test is switched off.
    *content.testCharts.front().wanted->flag(*report) = false;
    wizard->generate();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->opened.size() == 1, 30000);
    EXPECT_EQ(FormattingLocale::current(), "en_US");

    const FormattingLocale::Scope portuguese("pt_BR");
    const std::string text = pdfText(viewer->opened.front());
    for (const ReportTestChart& chart : content.testCharts) {
        SCOPED_TRACE(chart.title);
        const bool wanted = chart.wanted->isOn(*report);
        for (const TestPtr& test : report->tests) {
            const QByteArray& drawn = chart.pictureOf(*test);
            if (wanted) {
                EXPECT_TRUE(drawn == renderChartPng(*lineChartInputFor(*test, chart.series)));
            } else {
                EXPECT_TRUE(drawn.isEmpty());
            }
        }
        std::size_t printed = 0;
        for (std::size_t at = text.find(chart.title); at != std::string::npos;
             at = text.find(chart.title, at + 1))
            ++printed;
        EXPECT_EQ(printed, wanted ? report->tests.size() : 0u);
    }
    if (content.mergedPicture != nullptr) {
        EXPECT_TRUE(content.mergedPictureOf(*report) ==
                    renderChartPng(mergedResistanceChartInput(report->tests)));
        EXPECT_NE(text.find(content.mergedChartTitle), std::string::npos);
    }
    FormattingLocale::setCurrent("pt_BR");
    pdf.setUrlLauncher(std::make_shared<DesktopUrlLauncher>());
}

TEST_F(ReportWizard, MegohmmeterGenerationDrawsItsChartsInTheReportsLanguage) {
    generatesWithItsCharts(DeviceTypeEnum::megohmmeter, 2);
}

TEST_F(ReportWizard, MicroohmmeterGenerationDrawsItsChartsInTheReportsLanguage) {
    generatesWithItsCharts(DeviceTypeEnum::microohmmeter, 1);
}

TEST_F(ReportWizard, ExportsAPdfWithWhatWasTypedOnceForTwoPresses) {
    const fs::path out = root / "relatorios";
    fs::create_directories(out);
    int folderAsks = 0;
    auto viewer = std::make_shared<RecordingViewer>();
    PdfService& pdf = PdfService::instance();
    pdf.setUrlLauncher(viewer);
    pdf.setFolderPicker(std::make_shared<FunctionFolderPicker>([&](const std::string&) {
        ++folderAsks;
        return std::optional<std::string>(out.string());
    }));
    pdf.init();
    writePicture(picturesRoot / "painel.png", QColor(200, 60, 40));
    writePicture(picturesRoot / "cabos.jpg", QColor(60, 60, 200));
    users->saveClient(CompanyModel(CompanyModel::Fields{.name = "Cliente Estrela"}));
    ScriptedImagePicker picker;

    DeviceReportCreateView* wizard = openWizard(DeviceTypeEnum::megohmmeter, 2);
    ASSERT_NE(wizard, nullptr);
    type(field(wizard, "nameControl"), "Obra 7");
    type(field(wizard, "equipmentNameControl"), "Transformador T1");
    type(field(wizard, "operatorNameControl"), "Ana Lima");
    click(wizard->forwardButton());
    auto* client = qobject_cast<CustomClientInfoView*>(wizard->stepPage());
    ASSERT_NE(client, nullptr);
    click(client->clientSection()->listButton());
    CompanyListModal* list = nullptr;
    QTRY_VERIFY((list = client->clientSection()->listDialog()) != nullptr && list->isVisible());
    ASSERT_EQ(list->cards().size(), 1u);
    click(list->cards()[0]);
    QTRY_VERIFY(list->cards().size() == 1u && list->cards()[0]->isSelected());
    click(list->saveButton());
    QTRY_COMPARE(wizard->report()->clientCompany.name, std::string("Cliente Estrela"));
    clickStep(wizard, 3);
    auto* other = qobject_cast<CustomReportOtherView*>(wizard->stepPage());
    ASSERT_NE(other, nullptr);
    type(other->commentField(), "Isolamento dentro do esperado.");
    for (const auto& [file, caption] :
         {std::pair<const char*, const char*>{"painel.png", "Painel frontal"},
          {"cabos.jpg", "Cabos de saida"}}) {
        click(other->imagesCard()->addButton());
        CustomImageUpdateModal* dialog = nullptr;
        QTRY_VERIFY((dialog = other->imagesCard()->dialog()) != nullptr && dialog->isVisible());
        picker.next = (picturesRoot / file).string();
        click(dialog->pickArea());
        type(dialog->commentField(), caption);
        click(dialog->saveButton());
        QTRY_VERIFY(other->imagesCard()->dialog() == nullptr);
    }
    ASSERT_EQ(wizard->report()->images.size(), 2u);
    // "Incluir parecer" is on unless the user turns it off.
    auto* verdictSwitch = other->findChild<CustomCheckbox*>("reportVerdictSwitch");
    ASSERT_NE(verdictSwitch, nullptr);
    EXPECT_EQ(verdictSwitch->label(), "Incluir parecer");
    EXPECT_TRUE(verdictSwitch->isChecked());
    click(verdictSwitch);
    EXPECT_FALSE(wizard->report()->hasVerdict);
    click(verdictSwitch);
    EXPECT_TRUE(wizard->report()->hasVerdict);
    for (QWidget* up = verdictSwitch->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(verdictSwitch);
            break;
        }
    }
    QTest::qWait(50);
    screenshot("wizard_megohmmeter_verdict_switch");
    // "Incluir histórico do ativo" is off until the user asks for the history.
    auto* historySwitch = other->findChild<CustomCheckbox*>("reportAssetHistorySwitch");
    ASSERT_NE(historySwitch, nullptr);
    EXPECT_EQ(historySwitch->label(), "Incluir histórico do ativo");
    EXPECT_FALSE(historySwitch->isChecked());
    EXPECT_FALSE(wizard->report()->hasAssetHistory);
    click(historySwitch);
    EXPECT_TRUE(wizard->report()->hasAssetHistory);
    EXPECT_TRUE(historySwitch->isChecked());
    for (QWidget* up = historySwitch->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(historySwitch);
            break;
        }
    }
    QTest::qWait(50);
    screenshot("wizard_megohmmeter_history_switch");
    click(historySwitch);
    EXPECT_FALSE(wizard->report()->hasAssetHistory);
    screenshot("wizard_megohmmeter_other_filled");
    click(wizard->forwardButton());
    CustomReportSummaryModal* summary = nullptr;
    QTRY_VERIFY((summary = wizard->summary()) != nullptr && summary->isVisible());
    AlertRecorder alerts;
    click(summary->exportButton());
    click(summary->exportButton());
    QTRY_VERIFY_WITH_TIMEOUT(viewer->opened.size() == 1, 30000);
    QTest::qWait(300);
    EXPECT_EQ(folderAsks, 1);
    EXPECT_EQ(viewer->opened.size(), 1u);
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(out))
        pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(pdfs[0].filename().string().rfind("Obra 7-", 0), 0u);
    // The summary stays for another export or for leaving.
    EXPECT_TRUE(summary->isVisible());

    const std::string text = pdfText(pdfs[0]);
    for (const char* expected : {"Obra 7", "Transformador T1", "Ana Lima", "Cliente Estrela",
                                 "Isolamento dentro do esperado.", "Painel frontal",
                                 "Cabos de saida", "ENSAIO 1", "ENSAIO 2", "Parecer técnico",
                                 "Critérios do parecer"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    QProcess render;
    render.start("pdftoppm",
                 {"-png", "-r", "60", "-f", "1", "-l", "1",
                  QString::fromStdString(pdfs[0].string()), screenshotPath("wizard_pdf_page")});
    EXPECT_TRUE(render.waitForFinished(20000));

    // Nothing of the report reached the stored lists.
    ASSERT_EQ(users->clients().size(), 1u);
    EXPECT_EQ(users->clients()[0].name, "Cliente Estrela");
    EXPECT_TRUE(users->companies().empty());
    pdf.setUrlLauncher(std::make_shared<DesktopUrlLauncher>());
}

}  // namespace
}  // namespace zelmor
