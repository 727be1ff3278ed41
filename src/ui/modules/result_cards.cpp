/*
 * Builds the cards and layouts that result screens put together into a body. Label and value rows
 * arrive as standard strings, are converted to Qt strings and go into a card; cardColumn() stacks
 * such cards and row() sets the columns side by side. Everything returned is a new widget without
 * a parent, so the caller has to place it in a layout or give it an owner.
 */
#include "ui/modules/result_cards.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/charts/custom_values_info_card.h"
#include "ui/styles/app_space.h"

namespace zelmor::ResultCards {

namespace {

// Plain cards list many rows; a compact row keeps a whole run's figures in view.
constexpr int kPlainRowHeight = 26;
constexpr int kStripedRowHeight = 40;

std::vector<std::pair<QString, QString>> toQtPairs(const LabelValues& rows) {
    std::vector<std::pair<QString, QString>> pairs;
    pairs.reserve(rows.size());
    for (const auto& [label, value] : rows)
        pairs.emplace_back(QString::fromStdString(label), QString::fromStdString(value));
    return pairs;
}

// Shared by information() and finalResults(), so a change of row height or proportions here alters
// both cards.
CustomValuesInfoCard* plainCard(const QString& title, const LabelValues& rows) {
    return new CustomValuesInfoCard(title, toQtPairs(rows), false, kPlainRowHeight, Qt::AlignLeft,
                                    {3, 2});
}

}  // namespace

CustomValuesInfoCard* information(const LabelValues& rows) {
    auto* card = plainCard(QStringLiteral("Informações"), rows);
    card->setObjectName("resultInformation");
    return card;
}

CustomValuesInfoCard* finalResults(const LabelValues& rows) {
    auto* card = plainCard(QStringLiteral("Resultados finais"), rows);
    card->setObjectName("resultFinalResults");
    return card;
}

CustomValuesInfoCard* resultsTable(const LabelValues& rows) {
    auto* card = new CustomValuesInfoCard(QStringLiteral("Tabela de resultados"), toQtPairs(rows),
                                          true, kStripedRowHeight, Qt::AlignLeft, {2, 4});
    card->setObjectName("resultResultsTable");
    return card;
}

// The order of the texts is kept, and an empty list gives an empty list.
QStringList toQt(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) list.append(QString::fromStdString(text));
    return list;
}

std::vector<QStringList> toQt(const std::vector<std::vector<std::string>>& rows) {
    std::vector<QStringList> list;
    list.reserve(rows.size());
    for (const auto& texts : rows) list.push_back(toQt(texts));
    return list;
}

QWidget* cardColumn(const std::vector<QWidget*>& cards) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, AppSpace::s, 0);
    column->setSpacing(AppSpace::l);
    for (QWidget* card : cards) {
        // Lets a caller pass a card it has not built, without testing for it first.
        if (card != nullptr) column->addWidget(card);
    }
    // The stretch takes the height the cards leave over, so they stay at the top at their own
    // height.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("resultCardColumn");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);
    scroll->setWidget(holder);
    // Horizontal scrolling is off, so the fixed width has to hold the widest card, the right
    // margin set above and a further AppSpace::main.
    scroll->setFixedWidth(CustomValuesInfoCard::kMaxWidth + AppSpace::s + AppSpace::main);
    return scroll;
}

QWidget* row(const std::vector<std::pair<QWidget*, int>>& parts) {
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(AppSpace::xl);
    // A part with stretch 0 keeps to its own width while others stretch: with 0, 0 and 1 the third
    // part takes all the spare width.
    for (const auto& [part, stretch] : parts) line->addWidget(part, stretch);
    return holder;
}

}  // namespace zelmor::ResultCards
