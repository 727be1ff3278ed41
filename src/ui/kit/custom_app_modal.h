#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zelmor {

class CustomHoverIconButton;

// The program's dialog: a red header with rounded top corners holding the title and a close
// button, the content scrolled and padded by 20, the action buttons at the bottom right, all on
// an off-white card with a shadow. The card is at most 60 % of the window wide and between 200
// and 80 % of the window high. Esc and the close button reject it.
class CustomAppModal : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMinHeight = 200;
    static constexpr int kContentPadding = 20;
    static constexpr int kHeaderHeight = 56;
    static constexpr double kMaxWidthShare = 0.6;
    static constexpr double kMaxHeightShare = 0.8;

    explicit CustomAppModal(const QString& title, QWidget* parent = nullptr);

    void addContent(QWidget* content);
    void addAction(QAbstractButton* button);
    // The card's size when it fits the limits; by default the content decides.
    void setPreferredSize(QSize size);

    QString title() const;
    void setTitle(const QString& title);
    CustomHoverIconButton* closeButton() const { return _closeButton; }
    // The card without the margin its shadow takes.
    QWidget* card() const { return _card; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The scrolled area that holds the content.
    QScrollArea* contentScroll() const { return _scrollArea; }

private:
    void _applySizeLimits();

    QWidget* _card = nullptr;
    QLabel* _title = nullptr;
    CustomHoverIconButton* _closeButton = nullptr;
    QScrollArea* _scrollArea = nullptr;
    QVBoxLayout* _contentLayout = nullptr;
    QHBoxLayout* _actionLayout = nullptr;
    QWidget* _actionRow = nullptr;
    QSize _preferred;
};

}  // namespace zelmor
