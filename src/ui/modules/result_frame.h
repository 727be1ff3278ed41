#pragma once

#include "domain/constants/app_routes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QVBoxLayout>
#include <QWidget>

#include "core/judgement/judgement_criteria.h"
#include "domain/models/test_model.h"
#include "kovu_comm_usb/device_cubit.h"

class QHBoxLayout;

namespace zelmor {

class CustomButton;
class CustomPageIndicatorsButton;
class VerdictCard;
class TestFileService;

// The frame every result screen shares: the back button and the title on top, the kind's body in
// the middle, the page indicator and the export and report buttons at the bottom. It follows
// DeviceCubit for the open tests; while they are still being read, the body is a loading bar.
// A kind says what its body shows for the current page; the frame owns pages, loading and the
// buttons.
class TestResultFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kBackRoute = AppRoutes::testsSaved.data();

    struct Kind {
        // The screen's own route: it redraws for new states only while this is on top.
        std::string route;
        // The report wizard the "Gerar relatório" button opens.
        std::string reportRoute;
    };

    TestResultFrame(DeviceCubit& cubit, TestFileService& tests, Kind kind,
                    QWidget* parent = nullptr);

    const TestList& openTests() const { return _openTests; }
    // 1-based.
    int currentPage() const { return _currentPage; }
    // The open test of the current page; the first one where the page is not a test's.
    TestPtr currentTest() const;
    // Still waiting for the first state in which every open test is fully read.
    bool canRebuild() const { return _canRebuild; }
    bool isLoading() const { return _loading != nullptr; }

    CustomButton* backButton() const { return _back; }
    CustomButton* exportButton() const { return _export; }
    CustomButton* reportButton() const { return _report; }
    // Null while one test is open (and on kinds without pages).
    CustomPageIndicatorsButton* pageIndicator() const { return _pages; }
    QWidget* body() const { return _body; }
    QWidget* loadingBar() const { return _loading; }

    // Chooses a page as the indicator does.
    void choosePage(int page);

    // The criteria the current test is judged by: those kept for its asset (its name), else the
    // last used.
    JudgementCriteria criteria() const;
    // Opens "Critérios"; saved criteria are kept for the current test's asset and the body is
    // drawn again with them.
    void editCriteria();

protected:
    // Takes the state now and follows the next ones; the kind calls it once it is ready.
    void startFollowing();
    // Pages of the indicator; 0 shows none.
    virtual int pageCount() const;
    // Work on the tests that the body reads: once on creation and again when the state first
    // shows every test read.
    virtual void prepare() {}
    // The current page changed (currentPage() and currentTest() are the new ones).
    virtual void pageChanged() {}
    // A fresh body for the current page; the frame disposes of the old one.
    virtual QWidget* buildBody() = 0;
    // "Parecer" of the current test, judged together with every open test; null without one.
    VerdictCard* verdictCard();
    // For work that takes long on a big run (the texts of every sample, chart series): `work`
    // runs on the thread pool and must read only what it was given (copies of the tests); then,
    // on the user-interface thread and only while this screen still exists, `keep` takes its
    // result into the screen and the body is drawn. The loading bar stands in meanwhile. A newer
    // request makes an older one's result count for nothing. A failure of `work` is published
    // as the screen's failure notice and leaves an empty body.
    template <typename Result>
    void prepareInBackground(std::function<Result()> work,
                             std::function<void(TestResultFrame&, Result&)> keep) {
        auto result = std::make_shared<std::optional<Result>>();
        _prepare([work = std::move(work), result] { result->emplace(work()); },
                 [keep = std::move(keep), result](TestResultFrame& frame) {
                     keep(frame, **result);
                 });
    }

    DeviceCubit& _cubit;

private:
    void _prepare(std::function<void()> work, std::function<void(TestResultFrame&)> keep);
    void _onState();
    void _drawWhenPrepared();
    void _showLoading();
    void _placeBody(QWidget* body);
    void _placePageIndicator();

    TestFileService& _tests;
    Kind _kind;
    TestList _openTests;
    int _currentPage = 1;
    bool _canRebuild = true;
    // Background preparations started, and whether the last one is still running.
    int _preparations = 0;
    bool _preparing = false;

    QVBoxLayout* _bodySlot = nullptr;
    QHBoxLayout* _footer = nullptr;
    QWidget* _body = nullptr;
    QWidget* _loading = nullptr;
    CustomButton* _back = nullptr;
    CustomButton* _export = nullptr;
    CustomButton* _report = nullptr;
    CustomPageIndicatorsButton* _pages = nullptr;
};

// The loading bar that stands for a result screen's body while its tests are being read.
class ResultLoadingBar : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kText = "Carregando";
    explicit ResultLoadingBar(QWidget* parent = nullptr);
};

}  // namespace zelmor
