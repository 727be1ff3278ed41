#pragma once

#include <vector>

#include <QFrame>

#include "core/judgement/test_judgement.h"

class QLabel;

namespace zelmor {

class CustomButton;

// "Parecer": a test's overall verdict, each check with its value, limit, verdict and the rule it
// comes from, and the criteria it was judged by, with the "Critérios" button that changes them.
// Every verdict is written out beside its colour, so it reads without the colour too.
class VerdictCard : public QFrame {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Parecer";

    VerdictCard(const TestJudgement& judgement, const JudgementCriteria& criteria,
                DeviceTypeEnum kind, QWidget* parent = nullptr);

    // The overall verdict's badge, and one badge per check in the judgement's order.
    QLabel* verdictBadge() const { return _verdict; }
    const std::vector<QLabel*>& checkBadges() const { return _checkBadges; }
    CustomButton* criteriaButton() const { return _criteriaButton; }

    // The badge of a verdict: its text on its colour.
    static QLabel* makeBadge(VerdictEnum verdict, QWidget* parent = nullptr);

signals:
    // The user asked to change the criteria.
    void criteriaRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* _verdict = nullptr;
    std::vector<QLabel*> _checkBadges;
    CustomButton* _criteriaButton = nullptr;
};

}  // namespace zelmor
