/*
 * Builds a form of limits for one instrument kind and writes the entered values back into a
 * JudgementCriteria. The constructor picks drop-downs and number fields by kind, and save()
 * switches over the same kind to read them, so the two must change together. Numbers pass through
 * text both ways: numberText() fills a field, while readNumber() serves both the validator and
 * save(), so the value checked is the value stored. Number fields are registered as they are
 * created, and that order decides which refused one gets the focus. criteria() changes only once
 * the checks pass, just before the dialog is accepted.
 */
#include "ui/modules/judgement_criteria_dialog.h"

#include <cmath>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "domain/format/formatting_locale.h"
#include "ui/devices/custom_dropdown_card.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/form_control.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

constexpr int kButtonWidth = 160;
constexpr int kWidth = 520;

// The position in this list doubles as the enum value: the constructor preselects with enumIndex()
// and save() casts the chosen index back, so the rows must not be sorted or filtered here.
template <typename E>
QStringList displayTexts() {
    QStringList texts;
    for (const auto& row : enumRows<E>())
        texts.append(fromStd(row.display));
    return texts;
}

// Only the first preset is told apart, by exact comparison with the table's own value; any other
// gets the second note, so a further preset would need its own case.
QString presetText(double ohms) {
    QString text = JudgementCriteriaDialog::numberText(ohms) + QStringLiteral(" Ω");
    if (ohms == GroundCriteria::kPresetOhms.front()) {
        text += QStringLiteral(" (NEC 250.53, eletrodo único)");
    } else {
        text += QStringLiteral(" (subestações e instalações sensíveis)");
    }
    return text;
}

QLabel* makeNote(const QString& text) {
    auto* note = styledLabel(text, AppTextStyles::s(QColor(AppColors::secondaryText)));
    note->setWordWrap(true);
    return note;
}

}  // namespace

// "1.500,5" loses its point, then its comma becomes one: "1500.5". Without a comma the point is
// taken as decimal, so "1.500" reads as 1.5. "1,2,3" turns into "1.2.3" and is refused.
std::optional<double> JudgementCriteriaDialog::readNumber(const QString& text) {
    QString plain = text.trimmed();
    // U+202F is the narrow no-break space; it and the plain space are dropped so that "1 500"
    // reads as 1500.
    plain.remove(QChar(0x202F));
    plain.remove(QLatin1Char(' '));
    // "1.500,5" as Brazilians write it, "1500.5" as the keyboard's point gives it.
    if (plain.contains(QLatin1Char(','))) {
        plain.remove(QLatin1Char('.'));
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString JudgementCriteriaDialog::numberText(double value) {
    // Twelve significant digits hide binary rounding: a ratio of 0.55 times 100 gives
    // 55.00000000000001, shown as "55".
    QString text = QString::number(value, 'g', 12);
    if (FormattingLocale::currentId() != FormattingLocaleId::enUS) {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return text;
}

// Hands the new control back through the reference, which callers bind to the member that save()
// reads later. A missing value starts as an empty text, which only the optional rules let through.
CustomReactiveTextFormField* JudgementCriteriaDialog::numberField(const QString& label,
                                                                  std::optional<double> value,
                                                                  Rule rule,
                                                                  FormControl*& control) {
    const bool optional = rule == Rule::optionalNonNegative || rule == Rule::optionalPositive;
    const bool positive = rule == Rule::positive || rule == Rule::optionalPositive;
    control = new FormControl(value ? numberText(*value) : QString(), {}, this);
    // An empty result means accepted. The blank check comes before the reading because
    // readNumber() also yields nothing for a blank text, which an optional field must allow. The
    // flags are captured by value since the validator outlives this call.
    control->addValidator(Validators::custom([optional, positive](const FormControl& c) {
        if (c.value().trimmed().isEmpty()) {
            return optional ? QString() : QStringLiteral("Informe um valor");
        }
        const std::optional<double> number = readNumber(c.value());
        if (!number)
            return QStringLiteral("Informe um número, por exemplo 2,5");
        // Tested ahead of the zero check so that -1 is named as negative under every rule. Zero
        // itself passes for the non-negative rules and is refused for the positive ones.
        if (*number < 0.0)
            return QStringLiteral("O limite não pode ser negativo");
        if (positive && *number == 0.0)
            return QStringLiteral("Informe um valor maior que zero");
        return QString();
    }));
    // Labelled and as wide as the drop-downs beside it, so the form reads as one.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::n);
    column->addWidget(styledLabel(label, AppTextStyles::normal().bold(), holder));
    auto* field = new CustomReactiveTextFormField(*control, QString(), holder);
    field->setMaximumWidth(CustomDropdownCard::kDropdownWidth);
    if (optional)
        field->setHint(QStringLiteral("Não informado"));
    column->addWidget(field);
    addContent(holder);
    // save() validates what is listed here; a number field left out would be read there without
    // having been checked.
    _fields.push_back({control, holder, field});
    return field;
}

// Whatever the kind, its one alert field lands in _trend and _trendControl. A new kind needs a
// case here, because _trend is used right after the switch and save() dereferences the number read
// from _trendControl.
void JudgementCriteriaDialog::addTrendField(const TrendCriteria& trend) {
    auto* heading = styledLabel(QStringLiteral("Alerta do histórico do ativo"),
                                AppTextStyles::normal().bold());
    addContent(heading);
    switch (_kind) {
        case DeviceTypeEnum::megohmmeter:
            // Written as the share of the previous test the resistance may fall to: 50 % is the
            // "fell to less than half" maintenance engineers go by.
            _trend = numberField(QStringLiteral("IR1min a 40\u202F°C abaixo de (% do ensaio anterior)"),
                                 trend.insulationDropRatio * 100.0, Rule::nonNegative,
                                 _trendControl);
            addContent(makeNote(QStringLiteral("O IP também gera alerta quando cai abaixo do "
                                               "mínimo da classe de isolamento.")));
            break;
        case DeviceTypeEnum::ttr:
            _trend = numberField(QStringLiteral("Variação do desvio acima de (p.p.)"),
                                 trend.deviationShiftPoints, Rule::nonNegative, _trendControl);
            break;
        case DeviceTypeEnum::microohmmeter:
        case DeviceTypeEnum::milliohmmeter:
        case DeviceTypeEnum::groundMeter:
            _trend = numberField(QStringLiteral("Aumento da resistência acima de (%)"),
                                 trend.resistanceRisePercent, Rule::nonNegative, _trendControl);
            break;
    }
    _trend->setObjectName("criteriaTrendField");
}

// The entries must be in place before the index is set, as an empty box has nothing to select. A
// current of -1 leaves the box without a selection.
CustomDropdownCard* JudgementCriteriaDialog::dropdown(const QString& label,
                                                      const QStringList& entries, int current) {
    auto* card = new CustomDropdownCard(label);
    card->dropdown()->addItems(entries);
    card->dropdown()->setCurrentIndex(current);
    addContent(card);
    return card;
}

JudgementCriteriaDialog::JudgementCriteriaDialog(const JudgementCriteria& criteria,
                                                 DeviceTypeEnum kind, QWidget* parent)
    : CustomAppModal(QString::fromUtf8(kTitle), parent), _criteria(criteria), _kind(kind) {
    setObjectName("judgementCriteriaDialog");
    addContent(makeNote(QStringLiteral("Os limites valem para este ativo (o nome do ensaio) "
                                       "e passam a ser o padrão dos próximos.")));

    // Only the fields of the given kind are created; the members of the others stay null, so their
    // getters return null too.
    switch (kind) {
        case DeviceTypeEnum::megohmmeter: {
            const InsulationCriteria& insulation = criteria.insulation;
            _standard = dropdown(QStringLiteral("Norma"), displayTexts<InsulationStandardEnum>(),
                                 enumIndex(insulation.standard));
            _class = dropdown(QStringLiteral("Classe de isolamento"),
                              displayTexts<InsulationClassEnum>(),
                              enumIndex(insulation.insulationClass));
            _winding = dropdown(QStringLiteral("Enrolamento (IEEE 43)"),
                                displayTexts<WindingTypeEnum>(), enumIndex(insulation.winding));
            _ratedVoltage =
                numberField(QStringLiteral("Tensão nominal (kV)"), insulation.ratedVoltageKv,
                            Rule::optionalPositive, _ratedVoltageControl);
            break;
        }
        case DeviceTypeEnum::ttr:
            _tolerance = numberField(QStringLiteral("Tolerância da relação (%)"),
                                     criteria.turnsRatio.tolerancePercent, Rule::positive,
                                     _toleranceControl);
            break;
        case DeviceTypeEnum::microohmmeter:
        case DeviceTypeEnum::milliohmmeter:
            _maxOhms = numberField(QStringLiteral("Resistência máxima do fabricante (Ω)"),
                                   criteria.lowResistance.maxOhms, Rule::optionalNonNegative,
                                   _maxOhmsControl);
            // For a milliohmmeter _poleImbalanceControl stays null, and save() uses that to leave
            // the stored percentage as it was.
            if (kind == DeviceTypeEnum::microohmmeter) {
                _poleImbalance = numberField(QStringLiteral("Desequilíbrio entre polos (%)"),
                                             criteria.lowResistance.poleImbalancePercent,
                                             Rule::nonNegative, _poleImbalanceControl);
            }
            break;
        case DeviceTypeEnum::groundMeter: {
            QStringList presets;
            // Stays -1 when the stored limit is none of the presets, so the box shows no choice
            // while the number field below still shows the limit.
            int current = -1;
            for (std::size_t i = 0; i < GroundCriteria::kPresetOhms.size(); ++i) {
                presets.append(presetText(GroundCriteria::kPresetOhms[i]));
                if (GroundCriteria::kPresetOhms[i] == criteria.ground.maxOhms) {
                    current = static_cast<int>(i);
                }
            }
            _groundPreset = dropdown(QStringLiteral("Limites usuais"), presets, current);
            _maxOhms = numberField(QStringLiteral("Resistência máxima (Ω)"),
                                   criteria.ground.maxOhms, Rule::nonNegative, _maxOhmsControl);
            // activated is emitted for a choice by the user, not for an index set by the code. The
            // preset only fills in the number field; save() reads that field and never the
            // drop-down, so a typed limit outside the presets is kept as it is.
            connect(_groundPreset->dropdown(), &QComboBox::activated, this, [this](int index) {
                if (index >= 0 && index < int(GroundCriteria::kPresetOhms.size())) {
                    _maxOhmsControl->setValue(
                        numberText(GroundCriteria::kPresetOhms[std::size_t(index)]));
                }
            });
            break;
        }
    }
    // Added after the kind's own fields, so it is also last in _fields and gets the focus only
    // when the others have passed.
    addTrendField(criteria.trend);

    auto* cancel = new CustomButton(QStringLiteral("Cancelar"));
    cancel->setObjectName("criteriaCancel");
    cancel->setFillColor(QColor(AppColors::white));
    cancel->setTextStyle(AppTextStyles::normal());
    cancel->setBorder(QColor(AppColors::lightGrey), 1);
    cancel->setMinimumWidth(kButtonWidth);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    addAction(cancel);
    _save = new CustomButton(QStringLiteral("Salvar"));
    _save->setObjectName("criteriaSave");
    _save->setMinimumWidth(kButtonWidth);
    connect(_save, &QAbstractButton::clicked, this, &JudgementCriteriaDialog::save);
    addAction(_save);
    // The megohmmeter form is taller: it has three drop-downs, the rated voltage and an extra note
    // under its alert field.
    setPreferredSize(QSize(kWidth, kind == DeviceTypeEnum::megohmmeter ? 700 : 500));
}

void JudgementCriteriaDialog::save() {
    // Every field already shows its own message as it is typed. The first refused one is
    // brought into view and given the keyboard: on a low screen it may sit below the fold,
    // where a click on "Salvar" would otherwise seem to do nothing.
    const NumberField* firstRefused = nullptr;
    for (const NumberField& number : _fields) {
        // validate() stands first in the condition so that it runs for each field, even after one
        // was refused; with the operands swapped, the later fields would be skipped.
        if (!number.control->validate() && firstRefused == nullptr)
            firstRefused = &number;
    }
    if (firstRefused != nullptr) {
        // The holder is scrolled to, not just the input, so that the label above it comes into
        // view as well.
        contentScroll()->ensureWidgetVisible(firstRefused->holder, 0, kContentPadding);
        firstRefused->field->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Past the validation, nothing is returned only for an optional field left blank. That is why
    // required fields are dereferenced below, while optional ones are assigned as they are and a
    // blank clears the limit.
    const auto number = [](FormControl* control) { return readNumber(control->value()); };
    // Work goes on in a copy: the limits of the other kinds carry over, and _criteria stays
    // untouched if the function returns early.
    JudgementCriteria criteria = _criteria;
    switch (_kind) {
        case DeviceTypeEnum::megohmmeter:
            criteria.insulation.standard =
                InsulationStandardEnum(_standard->dropdown()->currentIndex());
            criteria.insulation.insulationClass =
                InsulationClassEnum(_class->dropdown()->currentIndex());
            criteria.insulation.winding = WindingTypeEnum(_winding->dropdown()->currentIndex());
            criteria.insulation.ratedVoltageKv = number(_ratedVoltageControl);
            break;
        case DeviceTypeEnum::ttr:
            criteria.turnsRatio.tolerancePercent = *number(_toleranceControl);
            break;
        case DeviceTypeEnum::microohmmeter:
        case DeviceTypeEnum::milliohmmeter:
            criteria.lowResistance.maxOhms = number(_maxOhmsControl);
            if (_poleImbalanceControl != nullptr) {
                criteria.lowResistance.poleImbalancePercent = *number(_poleImbalanceControl);
            }
            break;
        case DeviceTypeEnum::groundMeter:
            criteria.ground.maxOhms = *number(_maxOhmsControl);
            break;
    }
    // Each kind's alert field is required and non-negative, so a number is there to dereference.
    const double trend = *number(_trendControl);
    switch (_kind) {
        case DeviceTypeEnum::megohmmeter:
            // Undoes the percentage made in addTrendField(): 60 in the field is stored as 0.6.
            criteria.trend.insulationDropRatio = trend / 100.0;
            break;
        case DeviceTypeEnum::ttr:
            criteria.trend.deviationShiftPoints = trend;
            break;
        case DeviceTypeEnum::microohmmeter:
        case DeviceTypeEnum::milliohmmeter:
        case DeviceTypeEnum::groundMeter:
            criteria.trend.resistanceRisePercent = trend;
            break;
    }
    // The fields' own checks are the criteria's; this only guards against a field left out.
    if (!criteria.problems().empty())
        return;
    // Stored before accept(), so that code reacting to the dialog's acceptance already finds the
    // new values in criteria().
    _criteria = criteria;
    accept();
}

}  // namespace zelmor
