#pragma once

#include <functional>

#include <QWidget>

#include "domain/models/test_model.h"

class QHBoxLayout;
class QLabel;

namespace zelmor {

class CustomCheckbox;
class CustomHoverIconButton;
class CustomNotificationDialog;

// The columns of the test table. The panel's header and its rows place their cells through
// addTestTableCell, so both line up whatever the texts are.
enum class TestTableColumn { selection, name, type, dateTime, actions };

// A row of the table: padded like every other row, cells side by side.
QHBoxLayout* makeTestTableRowLayout(QWidget* row);
// Puts `cell` in `column`'s place: a fixed width or its share of the rest.
void addTestTableCell(QHBoxLayout* row, TestTableColumn column, QWidget* cell);

// One test in the panel's table: check box, name, kind, date and time, and the buttons to
// download, view and delete it. Deleting asks first.
class CustomTestTableCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 56;

    // The words of the delete confirmation.
    struct DeleteQuestion {
        QString title;
        QString message;
        // Also offers "Baixar e excluir" (onDownloadAndDeleteTest) as the confirmation, with
        // "Excluir mesmo assim" (onDeleteTest) beside it.
        bool offerDownloadFirst = false;
    };

    struct Actions {
        // Empty functions hide the view and download buttons.
        std::function<void(const TestPtr&)> onViewTest;
        std::function<void(const TestPtr&)> onDeleteTest;
        std::function<void(const TestPtr&)> onDownloadTest;
        std::function<void(const TestPtr&, bool selected)> onSelectedChanged;
        // Words the confirmation for the test; none asks whether to delete the computer's copy.
        std::function<DeleteQuestion(const TestModel&)> deleteQuestion;
        std::function<void(const TestPtr&)> onDownloadAndDeleteTest;
    };

    CustomTestTableCard(TestPtr test, bool selected, Actions actions, QWidget* parent = nullptr);

    const TestPtr& test() const { return _test; }
    bool isSelected() const { return _selected; }

    CustomCheckbox* checkbox() const { return _checkbox; }
    QLabel* nameLabel() const { return _name; }
    QLabel* typeLabel() const { return _type; }
    QLabel* dateLabel() const { return _date; }
    // "Calibração vencida" under the date of a test recorded after its instrument's
    // certificate ran out; null for the others.
    QLabel* calibrationLabel() const { return _calibration; }
    // Null when the row has no such button.
    CustomHoverIconButton* downloadButton() const { return _download; }
    CustomHoverIconButton* viewButton() const { return _view; }
    CustomHoverIconButton* deleteButton() const { return _delete; }
    // The delete confirmation while it is open; null otherwise.
    CustomNotificationDialog* deleteConfirmation() const;

    // A test can be downloaded while it is on the instrument and not yet on the computer.
    static bool canDownload(const TestModel& test);
    // Shows or drops the download button as the test is now (its copy written, or gone).
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _setSelected(bool selected);
    void _confirmDelete();
    void _syncDownloadButton();

    TestPtr _test;
    bool _selected;
    Actions _actions;
    CustomCheckbox* _checkbox = nullptr;
    QLabel* _name = nullptr;
    QLabel* _type = nullptr;
    QLabel* _date = nullptr;
    QLabel* _calibration = nullptr;
    CustomHoverIconButton* _download = nullptr;
    CustomHoverIconButton* _view = nullptr;
    CustomHoverIconButton* _delete = nullptr;
    QHBoxLayout* _buttonRow = nullptr;
};

}  // namespace zelmor
