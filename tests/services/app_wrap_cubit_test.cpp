/*
 * Checks the state that carries alerts and the loading overlay, then the cubit that drives it and
 * the helper functions that raise alerts. The state is replaced by copies that always differ from
 * their source, so listeners can tell a new state from the last one. The alert test measures real
 * time on a running event loop, so its limits leave room for delays.
 */
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "core/helpers/app_helper.h"
#include "core/state/app_wrap_cubit.h"
#include "support/alert_recorder.h"

namespace zelmor {
namespace {

TEST(AppWrapStateTest, CopyWithClearsTheAlertUnlessGivenAndKeepsTheRest) {
    const auto alert = std::make_shared<const ResponseStatusModel>();
    const AppWrapState initial;
    EXPECT_EQ(initial.duration, 1);
    EXPECT_FALSE(initial.isLoading);

    // Only the named fields change, with one exception checked below: an alert that is not given
    // again is dropped, while `duration` stays at 8.
    const AppWrapState alerted = initial.copyWith({.alertResponse = alert, .duration = 8});
    EXPECT_EQ(alerted.alertResponse, alert);
    EXPECT_NE(alerted, initial);  // the revision flag differs

    const AppWrapState loading = alerted.copyWith({.isLoading = true, .loadingMessage = "Aguarde"});
    EXPECT_EQ(loading.alertResponse, nullptr);
    EXPECT_EQ(loading.duration, 8);
    EXPECT_TRUE(loading.isLoading);
    EXPECT_EQ(loading.loadingMessage, "Aguarde");

    // Two copies without changes are still two different states.
    EXPECT_NE(loading.copyWith({}), loading);
    // The revision is a flag that flips with each copy, not a counter. One copy differs from its
    // source, but after two the flag is back where it was and the states are equal.
    EXPECT_EQ(loading.copyWith({}).copyWith({}), loading);
}

// When each alert entered the state and left it again, in ms after its call.
struct AlertTimes {
    // Serves only as an identity to compare; it does not keep the record alive, so it must not be
    // dereferenced later.
    const ResponseStatusModel* record = nullptr;
    qint64 shownAt = -1;
    // Stays at -1 until a state without an alert arrives, which marks the entry as still open.
    qint64 clearedAt = -1;
};

TEST(AppWrapCubitTest, AlertsReachTheStateAfter100MsAndLeaveIt300To799MsAfterTheCall) {
    AppWrapCubit cubit;
    QElapsedTimer clock;
    std::vector<AlertTimes> times;
    QObject::connect(&cubit, &CubitBase::changed, [&] {
        const auto& alert = cubit.state().alertResponse;
        if (alert) {
            EXPECT_EQ(cubit.state().duration, 8);
            times.push_back({alert.get(), clock.elapsed(), -1});
        } else {
            // One state without an alert closes all the entries still open, so two alerts shown
            // close together may get the same clearing time. Entries already closed keep their
            // first time.
            for (AlertTimes& t : times) {
                if (t.clearedAt < 0) t.clearedAt = clock.elapsed();
            }
        }
    });
    // One clock serves both alerts, since the two calls follow at once.
    clock.start();
    cubit.alert({ResponseStatusEnum::failed, "primeiro", KovuExceptionCodesEnum::exceptionDefault});
    cubit.alert({ResponseStatusEnum::info, "segundo", KovuExceptionCodesEnum::exceptionDefault});
    // Alerts move on timers, so the event loop must run. 900 ms lies past the latest clearing time
    // accepted below, and 2000 ms only bounds the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() > 900; }, 2000));

    // Both records of two calls within 100 ms reach the state, each as its own object.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NE(times[0].record, times[1].record);
    for (const AlertTimes& t : times) {
        EXPECT_GE(t.shownAt, 100);
        EXPECT_GE(t.clearedAt, 300);
        EXPECT_LT(t.clearedAt, 850);  // 799 ms plus the event loop's slack
    }
}

TEST(AppWrapCubitTest, LoadingOverlay) {
    AppWrapCubit cubit;
    cubit.initLoading("Exportando dados");
    EXPECT_TRUE(cubit.state().isLoading);
    EXPECT_EQ(cubit.state().loadingMessage, "Exportando dados");
    // Static, so it answers without a cubit at hand and must be switched off again by
    // finishLoading().
    EXPECT_TRUE(AppWrapCubit::isLoadingActive());
    cubit.finishLoading();
    EXPECT_FALSE(cubit.state().isLoading);
    EXPECT_FALSE(AppWrapCubit::isLoadingActive());
}

TEST(AppHelperTest, AlertShorthandsAndFlavour) {
    AlertRecorder alerts;
    AppHelper::displayAlertError("Caminho inválido");
    AppHelper::displayAlertInfo("Aviso");
    // The text "Success" reaches the user translated, as "Sucesso"; the other texts pass
    // unchanged.
    AppHelper::displayAlertSuccess("Success");
    // Outside production init() raises an alert of its own, which is the fourth one waited for.
    AppHelper::init(1920, 1080);
    ASSERT_TRUE(alerts.waitFor(4));
    EXPECT_EQ(alerts.alerts(), (std::vector<AlertRecorder::Alert>{
                                   {ResponseStatusEnum::failed, "Caminho inválido"},
                                   {ResponseStatusEnum::info, "Aviso"},
                                   {ResponseStatusEnum::success, "Sucesso"},
                                   {ResponseStatusEnum::info, "Versão de testes"},
                               }));
    EXPECT_FALSE(AppHelper::isProduction());
    EXPECT_EQ(AppHelper::applicationTitle(), "ZELMOR Development");
    EXPECT_EQ(AppHelper::versionMark(), "(Versão Desenvolvimento)");
    // The scale is the width over a base of 360: 1920 / 360 is about 5.33.
    EXPECT_DOUBLE_EQ(AppHelper::scaleFactor(), 1920.0 / 360.0);
    EXPECT_DOUBLE_EQ(AppHelper::screenHeight(), 1080.0);
}

}  // namespace
}  // namespace zelmor
