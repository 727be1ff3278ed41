#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "domain/models/company_model.h"
#include "ui/shell/custom_notification_dialog.h"

class QLabel;

namespace zelmor {

class CustomHoverIconButton;

// One stored company or client in a list: its name in capitals, framed red when it is the chosen
// one, with delete and edit icons at the right. A click on the row selects it; the delete icon
// asks first.
class CustomCompanyCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;

    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onDelete;
        std::function<void()> onEdit;
    };

    CustomCompanyCard(const CompanyModel& company, bool selected, Actions actions,
                      QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    QString nameText() const;
    CustomHoverIconButton* deleteButton() const { return _delete; }
    CustomHoverIconButton* editButton() const { return _edit; }
    CustomNotificationDialog* deleteConfirmation() const { return _confirmation; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _confirmDelete();

    bool _selected;
    Actions _actions;
    QLabel* _name = nullptr;
    CustomHoverIconButton* _delete = nullptr;
    CustomHoverIconButton* _edit = nullptr;
    QPointer<CustomNotificationDialog> _confirmation;
};

}  // namespace zelmor
