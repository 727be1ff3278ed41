#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace zelmor {

// A page's heading: the title in the page-title face, a red bar with rounded ends filling the
// rest of the line, and under it the subtitle in grey (hidden when empty).
class CustomPageTitle : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 6;

    explicit CustomPageTitle(const QString& title, const QString& subtitle = {},
                             QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);

private:
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
};

}  // namespace zelmor
