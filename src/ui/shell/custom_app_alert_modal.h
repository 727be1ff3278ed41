#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QFrame>
#include <QWidget>

#include "core/state/app_wrap_cubit.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zelmor {

// The status picture of a notification, drawn in the status colour.
class AlertStatusIcon : public QWidget {
    Q_OBJECT

public:
    AlertStatusIcon(ResponseStatusEnum status, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ResponseStatusEnum _status;
};

// One notification: status frame and icon, the text to show (at most four lines) and a close
// button. A standing notice may have more lines and an action button under its text.
class CustomAlertCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 400;
    static constexpr int kMinHeight = 50;
    static constexpr int kMaxHeight = 200;
    static constexpr int kMaxLines = 4;
    // Standing notices name files and folders, whose paths take lines of their own.
    static constexpr int kMaxStandingLines = 6;
    static constexpr int kActionHeight = 30;

    CustomAlertCard(AppWrapState::Alert record, QWidget* parent = nullptr,
                    const QString& actionText = {}, int maxLines = kMaxLines);

    const AppWrapState::Alert& record() const { return _record; }
    QString text() const;

signals:
    void closeRequested();
    void actionRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppWrapState::Alert _record;
    QString _message;
    QLabel* _text = nullptr;
};

// The stack of notification cards over every screen, anchored near the bottom right corner of
// its parent, newest on top. Each record handed over by the AppWrapCubit gets one card that
// leaves after the state's duration or by its close button; a standing notice gets one that stays
// until it is withdrawn or closed, and is replaced in place when shown again.
class CustomAppAlertModal : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 450;
    static constexpr int kBottomGap = 10;

    CustomAppAlertModal(AppWrapCubit& cubit, QWidget* parent);

    // How long one second of a card's duration lasts. Only tests shorten it, so that a card's
    // departure can be watched without waiting the full eight seconds.
    void setSecondLength(std::chrono::milliseconds length) { _secondLength = length; }

    // The cards on screen, top (newest) first.
    std::vector<CustomAlertCard*> cards() const;
    // The card of the standing notice `id`, or null.
    CustomAlertCard* noticeCard(const std::string& id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _onState();
    void _insert(const AppWrapState::Alert& record, int durationSeconds);
    void _showNotice(const std::shared_ptr<const StandingNotice>& notice);
    void _withdrawNotice(const std::string& id);
    void _place(CustomAlertCard* card);
    void _remove(const AppWrapState::Alert& record);
    void _relayout();

    AppWrapCubit& _cubit;
    AppWrapState::Alert _lastSeen;
    std::chrono::milliseconds _secondLength{1000};
    QScrollArea* _scroll = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _columnLayout = nullptr;
    std::vector<CustomAlertCard*> _cards;                               // newest first
    std::vector<std::pair<std::string, AppWrapState::Alert>> _notices;  // standing, by id
};

}  // namespace zelmor
