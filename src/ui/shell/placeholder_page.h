#pragma once

#include <QString>
#include <QWidget>

namespace zelmor {

// Stands in for a screen that this build does not carry yet: shows its route and screen name.
class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    PlaceholderPage(const QString& route, const QString& screenName, QWidget* parent = nullptr);

    const QString& route() const { return _route; }

private:
    QString _route;
};

}  // namespace zelmor
