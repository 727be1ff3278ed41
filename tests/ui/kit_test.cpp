/*
 * Exercises the form helpers and widgets of the UI kit by sending them synthetic key, mouse and
 * focus events, then checking the signals, text, geometry and pixels that come back. Pure rules
 * such as page entries, date reading and masks run through tables of cases, with a trace naming
 * the failing row. Widget tests attach their signal spies before acting, show the widget, and wait
 * for the event loop where an effect arrives later. Tests with Portuguese messages or dates hold a
 * locale scope for their duration. Widgets need a running QApplication, which no test here
 * creates. The last test saves pictures for the eye and checks little beyond the saving.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "domain/format/formatting_locale.h"
#include "ui/kit/custom_app_modal.h"
#include "ui/kit/modal_backdrop.h"
#include "ui/kit/custom_app_scaffold.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_checkbox.h"
#include "ui/kit/custom_dashed_border_card.h"
#include "ui/kit/custom_divider.h"
#include "ui/kit/custom_full_screen_view.h"
#include "ui/kit/custom_gradient_loading.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_page_indicators_button.h"
#include "ui/kit/custom_page_title.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/kit/custom_simple_text_button.h"
#include "ui/kit/custom_tab_button.h"
#include "ui/kit/custom_text_form_field.h"
#include "ui/kit/form_control.h"
#include "ui/kit/validator_helper.h"
#include "ui/styles/app_assets.h"
#include "ui/styles/app_colors.h"
#include "support/qt_gtest.h"

namespace zelmor {
namespace {

// Upper limit for the polling waits. They return as soon as their condition holds, so a generous
// limit costs time in failing runs and not in passing ones.
constexpr int kWaitMs = 5000;

// Turns Qt text into UTF-8 that gtest prints readably when a comparison fails, accents included.
std::string str(const QString& text) {
    return text.toStdString();
}

// The page numbers and gaps as the indicator shows them, left to right.
std::vector<std::string> shownEntries(const CustomPageIndicatorsButton& indicator) {
    // Each text is kept with its x position because findChildren follows the object tree, which
    // need not match the order on screen.
    std::vector<std::pair<int, std::string>> placed;
    for (const QWidget* child : indicator.findChildren<QWidget*>()) {
        // Visibility is asked relative to the indicator, so hidden children are skipped even when
        // the indicator itself has not been shown.
        if (!child->isVisibleTo(&indicator))
            continue;
        // Numbers are push buttons and gaps are labels; a child of neither type is left out. mapTo
        // gives an x in the indicator's own coordinates, however deeply the child is nested, so
        // all positions can be compared.
        if (const auto* number = qobject_cast<const QPushButton*>(child))
            placed.emplace_back(number->mapTo(&indicator, QPoint()).x(), str(number->text()));
        else if (const auto* gap = qobject_cast<const QLabel*>(child))
            placed.emplace_back(gap->mapTo(&indicator, QPoint()).x(), str(gap->text()));
    }
    // Pairs sort by x first, which puts the texts in reading order.
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> texts;
    for (const auto& [x, text] : placed)
        texts.push_back(text);
    return texts;
}

// Compares the three colour channels one by one and ignores alpha. With the default tolerance a
// red of 143 matches 149 but not 150, which leaves room for rounding when colours are blended.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// ---------------------------------------------------------------------------------------------
// Page indicator

struct EntriesCase {
    // Pages count from 1.
    int current;
    // May be 0, which must give an empty list.
    int count;
    std::vector<int> expected;  // 0 is a gap
};

// The first and last pages stay in the list, with the current page and its neighbours between
// them. Pages 1 and 2 of 10 share one list. Page 3 of 10 gets a gap between 1 and 2 although no
// number is missing there, while page 3 of 5 lists all five pages without a gap.
TEST(PageIndicatorEntries, FollowTheCurrentPage) {
    const std::vector<EntriesCase> cases{
        {1, 10, {1, 2, 3, 0, 10}},
        {2, 10, {1, 2, 3, 0, 10}},
        {3, 10, {1, 0, 2, 3, 4, 0, 10}},
        {6, 10, {1, 0, 5, 6, 7, 0, 10}},
        {8, 10, {1, 0, 7, 8, 9, 0, 10}},  // count − 2 still has a neighbour on each side
        {9, 10, {1, 0, 8, 9, 10}},
        {10, 10, {1, 0, 8, 9, 10}},
        {1, 6, {1, 2, 3, 0, 6}},
        {6, 6, {1, 0, 4, 5, 6}},
        {3, 5, {1, 2, 3, 4, 5}},
        {1, 1, {1}},
        {1, 0, {}},
    };
    for (const EntriesCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.current) + " of " + std::to_string(c.count));
        EXPECT_EQ(pageIndicatorEntries(c.current, c.count), c.expected);
    }
}

// 101 items at 10 a page need 11 pages, while 100 need 10. A page size of 0 gives 0 pages instead
// of a division by zero, and the current page is still 1 when there are no pages at all.
TEST(PageIndicator, PageCountRoundsUpAndAnEmptyPageSizeGivesNoPages) {
    const std::vector<std::tuple<int, int, int>> cases{
        {95, 10, 10}, {100, 10, 10}, {101, 10, 11}, {1, 10, 1}, {0, 10, 0}, {95, 0, 0}};
    for (const auto& [total, perPage, pages] : cases) {
        SCOPED_TRACE(std::to_string(total) + " items at " + std::to_string(perPage));
        CustomPageIndicatorsButton indicator(total, perPage);
        EXPECT_EQ(indicator.pageCount(), pages);
        EXPECT_EQ(indicator.currentPage(), 1);
    }
}

TEST(PageIndicator, ShowsNumbersAndGapsAndMovesWithTheArrowsWithinRange) {
    CustomPageIndicatorsButton indicator(95, 10);
    // Attached before the first click, so that the count also proves the disabled arrow stayed
    // silent.
    QSignalSpy chosen(&indicator, &CustomPageIndicatorsButton::pageChosen);
    indicator.show();

    EXPECT_EQ(shownEntries(indicator), (std::vector<std::string>{"1", "2", "3", "...", "10"}));
    // On page 1 there is nothing before, so the back arrow is disabled and grey while the forward
    // arrow is live and red.
    EXPECT_FALSE(indicator.previousButton()->isEnabled());
    EXPECT_TRUE(indicator.nextButton()->isEnabled());
    EXPECT_EQ(indicator.previousButton()->iconColor(), QColor(143, 143, 143));
    EXPECT_EQ(indicator.nextButton()->iconColor(), QColor(AppColors::primaryRed));

    // A disabled arrow does nothing.
    QTest::mouseClick(indicator.previousButton(), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);

    QTest::mouseClick(indicator.nextButton(), Qt::LeftButton);
    // Stops the test here on a miss, since takeFirst on an empty list is not allowed.
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the new page number: one step from page 1 is 2.
    EXPECT_EQ(chosen.takeFirst().at(0).toInt(), 2);
    EXPECT_TRUE(indicator.previousButton()->isEnabled());

    indicator.choose(6);
    // Lets pending layout work finish, because shownEntries orders the entries by their laid-out
    // positions.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownEntries(indicator),
              (std::vector<std::string>{"1", "...", "5", "6", "7", "...", "10"}));

    // Page 10 can be clicked from page 6 because the last page is among the entries shown.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(indicator.pageButton(10)), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(indicator.currentPage(), 10);
    EXPECT_EQ(shownEntries(indicator), (std::vector<std::string>{"1", "...", "8", "9", "10"}));
    EXPECT_FALSE(indicator.nextButton()->isEnabled());
    // Drops whatever the moves to pages 6 and 10 reported, so the final count covers just the
    // refused moves below.
    chosen.clear();

    // With ten pages, 0 and 11 are the nearest numbers outside the range. They are ignored rather
    // than clamped: clamping 0 or -1 would have moved the indicator to page 1.
    for (int outside : {0, -1, 11}) {
        indicator.choose(outside);
        EXPECT_EQ(indicator.currentPage(), 10);
    }
    QTest::mouseClick(indicator.nextButton(), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
}

TEST(PageIndicator, TheCurrentPageIsRedWithWhiteTextTheOthersWhite) {
    // 30 items at 10 a page make three pages, so page 2 is current and page 1 serves as the plain
    // one.
    CustomPageIndicatorsButton indicator(30, 10);
    indicator.choose(2);
    indicator.show();
    QCoreApplication::processEvents();
    // Near a corner, clear of the number.
    const QColor current = indicator.pageButton(2)->grab().toImage().pixelColor(6, 6);
    const QColor other = indicator.pageButton(1)->grab().toImage().pixelColor(6, 6);
    EXPECT_TRUE(near(current, QColor(AppColors::primaryRed))) << str(current.name());
    EXPECT_TRUE(near(other, Qt::white)) << str(other.name());
    EXPECT_EQ(indicator.pageButton(2)->size(), QSize(48, 48));
}

// ---------------------------------------------------------------------------------------------
// Search field

TEST(SearchField, FiveQuickKeysRunOneSearchHalfASecondAfterTheLast) {
    CustomTextFormField field;
    QSignalSpy typed(&field, &CustomTextFormField::typed);
    field.show();

    // The keys follow each other without delay, so each one arrives before the pause after the
    // previous one has run out and starts the wait again.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("motor"));
    // Nothing is reported from inside the key handling; the text is merely marked as pending until
    // the pause ends.
    EXPECT_EQ(typed.count(), 0);
    EXPECT_TRUE(field.isTypingPending());

    QTRY_COMPARE_WITH_TIMEOUT(typed.count(), 1, kWaitMs);
    // The one report holds the whole text, not the last key.
    EXPECT_EQ(typed.at(0).at(0).toString(), QStringLiteral("motor"));
    // Nothing more follows.
    QTest::qWait(CustomTextFormField::kTypingPauseMs + 100);
    EXPECT_EQ(typed.count(), 1);
}

TEST(SearchField, LeavingTheScreenCancelsAPendingSearch) {
    CustomTextFormField field;
    QSignalSpy typed(&field, &CustomTextFormField::typed);
    field.show();
    QTest::keyClicks(field.lineEdit(), QStringLiteral("ab"));
    // Hiding the field drops the pending search. Waiting past the full pause afterwards shows that
    // the report was cancelled and not just delayed.
    field.hide();
    EXPECT_FALSE(field.isTypingPending());
    QTest::qWait(CustomTextFormField::kTypingPauseMs + 100);
    EXPECT_EQ(typed.count(), 0);
}

TEST(SearchField, TextSetByTheProgramRunsNoSearch) {
    CustomTextFormField field;
    QSignalSpy typed(&field, &CustomTextFormField::typed);
    field.setText(QStringLiteral("x"));
    // The pending flag tells at once that setText did not start the pause, so no waiting is
    // needed.
    EXPECT_FALSE(field.isTypingPending());
    EXPECT_EQ(field.text(), QStringLiteral("x"));
}

// ---------------------------------------------------------------------------------------------
// Validation

struct MessageCase {
    // Shown in the trace when the row fails.
    const char* name;
    // Several rows list these in the reverse of the order in which their messages win, to show
    // that position in the list does not decide.
    std::vector<Validator> validators;
    QString value;
    // Empty means that the value is valid.
    QString expected;
};

// When several rules fail, the kind of error decides which message is given, not the order of the
// validators. For "a@" with minLength(20) listed before email, both fail and the email message
// wins. The rows also fix required before email, minLength before maxLength, and date before
// custom.
TEST(ValidationMessages, FirstErrorInOrderGivesTheMessage) {
    const std::vector<MessageCase> cases{
        {"valid", {Validators::required(), Validators::email()}, "ana@zelmor.com.br", ""},
        {"required before email",
         {Validators::email(), Validators::required()},
         "",
         "Este campo é obrigatório"},
        {"email", {Validators::required(), Validators::email()}, "ana@", "Digite um e-mail válido"},
        {"email before minLength",
         {Validators::minLength(20), Validators::email()},
         "a@",
         "Digite um e-mail válido"},
        {"minLength", {Validators::minLength(5)}, "abc", "O campo deve ter no mínimo 5 caracteres"},
        {"minLength leaves empty to required", {Validators::minLength(5)}, "", ""},
        {"maxLength", {Validators::maxLength(3)}, "abcd", "O campo deve ter no máximo 3 caracteres"},
        {"minLength before maxLength",
         {Validators::maxLength(1), Validators::minLength(3)},
         "ab",
         "O campo deve ter no mínimo 3 caracteres"},
        {"custom",
         {Validators::custom([](const FormControl& c) {
             // A custom rule passes by returning an empty string; other text it returns becomes
             // the message.
             return c.value() == "x" ? QStringLiteral("Nome em uso") : QString();
         })},
         "x",
         "Nome em uso"},
        {"date before custom",
         {Validators::custom([](const FormControl&) { return QStringLiteral("outro"); }),
          TextFieldValidatorHelper::dateValidator()},
         "32/01/2024",
         "Data inválida"},
    };
    // Lives until the end of the test, because the expected texts are Portuguese and the date row
    // is read day first.
    FormattingLocale::Scope portuguese("pt_BR");
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        FormControl control(c.value, c.validators);
        EXPECT_EQ(str(ValidatorHelper::getErrorMessageFromControl(control)), str(c.expected));
        // Holds for the kinds of error in this table. An error of a kind without a message breaks
        // this link, as the next test shows.
        EXPECT_EQ(control.isValid(), c.expected.isEmpty());
    }
}

// A control can be invalid and still have nothing to display. Code that must know whether a value
// is acceptable has to ask isValid, not look for an empty message.
TEST(ValidationMessages, AnErrorOfAnotherKindGivesNoMessage) {
    FormControl control(QStringLiteral("x"), {[](const FormControl&) {
                            return std::optional<ValidationError>({"pattern", {}});
                        }});
    EXPECT_FALSE(control.isValid());
    EXPECT_EQ(ValidatorHelper::getErrorMessageFromControl(control), QString());
}

struct DateCase {
    const char* locale;
    QString text;
    // No value means that the text must be refused.
    std::optional<QDate> expected;
};

// Slash and dash both separate, and outer spaces are dropped, but dots and two-digit years are
// refused. "01/02/2024" in Spanish is 1 February, the row where both orders would give a real
// date. "12-31-2024" fails in Portuguese because there is no month 31, so the parser does not fall
// back to the other order. 29/02/2023 fails because 2023 is not a leap year.
TEST(DateParser, ReadsDayFirstExceptInEnglish) {
    const std::vector<DateCase> cases{
        {"pt_BR", "31-12-2024", QDate(2024, 12, 31)},
        {"pt_BR", "  31/12/2024 ", QDate(2024, 12, 31)},
        {"pt_BR", "12-31-2024", std::nullopt},
        {"es_ES", "01/02/2024", QDate(2024, 2, 1)},
        {"en_US", "12-31-2024", QDate(2024, 12, 31)},
        {"en_US", "31-12-2024", std::nullopt},
        {"pt_BR", "29/02/2023", std::nullopt},
        {"pt_BR", "31/12/24", std::nullopt},
        {"pt_BR", "31.12.2024", std::nullopt},
        {"pt_BR", "", std::nullopt},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + str(c.text) + "'");
        // A new scope for each row, ended before the next row sets its own locale.
        FormattingLocale::Scope locale(c.locale);
        // Two empty optionals compare equal, so refused rows need no separate check.
        EXPECT_EQ(ParseHelper::parseDateTimeFromString(c.text), c.expected);
    }
}

TEST(DateValidator, BlankPassesOtherwiseTheDateMustReadAndLieWithinTheBounds) {
    FormattingLocale::Scope portuguese("pt_BR");
    // Both bounds are inclusive: 1 January and 31 December 2024 pass, while the day before and the
    // day after each get their own message. Text that cannot be read as a date gets the general
    // message instead. Blank text passes, so a mandatory date also needs the required rule.
    const Validator rule =
        TextFieldValidatorHelper::dateValidator(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const std::vector<std::pair<QString, QString>> cases{
        {"", ""},
        {"   ", ""},
        {"01/01/2024", ""},
        {"31-12-2024", ""},
        {"12-31-2024", "Data inválida"},
        {"31/12/2023", "Data antes do mínimo permitido"},
        {"01/01/2025", "Data após o máximo permitido"},
    };
    for (const auto& [value, message] : cases) {
        SCOPED_TRACE(str(value));
        FormControl control(value, {rule});
        EXPECT_EQ(str(ValidatorHelper::getErrorMessageFromControl(control)), str(message));
    }
}

// A separator is written once a digit follows it: "31" stays "31", while "3112" becomes "31/12".
// Characters that are not digits are dropped, as are digits beyond the end of the mask, such as
// the final 9 of "311220249". Applying the mask to text that already has its separators leaves it
// unchanged, which matters because a field masks its text again after each key.
TEST(InputMasks, LayDigitsIntoTheMask) {
    const std::vector<std::tuple<const char*, QString, QString>> cases{
        {InputMasks::kDate, "31122024", "31/12/2024"},
        {InputMasks::kDate, "3112", "31/12"},
        {InputMasks::kDate, "31", "31"},
        {InputMasks::kDate, "31/1", "31/1"},
        {InputMasks::kDate, "311220249", "31/12/2024"},
        {InputMasks::kPostalCode, "01310100", "01310-100"},
        {InputMasks::kPostalCode, "01a31", "0131"},
        {InputMasks::kPostalCode, "", ""},
    };
    for (const auto& [mask, text, expected] : cases) {
        SCOPED_TRACE(std::string(mask) + " " + str(text));
        EXPECT_EQ(str(InputMasks::apply(QString::fromLatin1(mask), text)), str(expected));
    }
}

TEST(ReactiveField, TypingWritesTheMaskedValueRevalidatesAndShowsTheMessage) {
    FormattingLocale::Scope portuguese("pt_BR");
    // Declared before the field so that it outlives it; the field reads and writes this control.
    FormControl date(QString(), {Validators::required(), TextFieldValidatorHelper::dateValidator()});
    CustomReactiveTextFormField field(date, QStringLiteral("Data"));
    field.setMask(QString::fromLatin1(InputMasks::kDate));
    QSignalSpy changed(&field, &CustomReactiveTextFormField::changed);
    field.show();
    // The error shows before any typing because this field was not told to hold its errors back.
    EXPECT_EQ(field.errorText(), QStringLiteral("Este campo é obrigatório"));

    // Seven digits fill the mask up to "31/12/202". The control already holds the masked text, and
    // a three-digit year does not read as a date.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("3112202"));
    EXPECT_EQ(date.value(), QStringLiteral("31/12/202"));
    EXPECT_EQ(field.errorText(), QStringLiteral("Data inválida"));

    // The 4 completes the year and the x is dropped, both in the editor and in the control.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("4x"));
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("31/12/2024"));
    EXPECT_EQ(date.value(), QStringLiteral("31/12/2024"));
    EXPECT_TRUE(date.isValid());
    EXPECT_TRUE(field.errorText().isEmpty());
    // Eight digits were accepted, so at least eight reports are due. The lower bound leaves open
    // whether the refused x causes one too.
    ASSERT_GE(changed.count(), 8);
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("31/12/2024"));
}

// A field that holds its errors back shows them once typed in, once left, or when asked.
TEST(ReactiveField, HeldErrorsShowAfterATouch) {
    struct Case {
        const char* name;
        // Receives both the field and its editor, since some touches act on the one and some on
        // the other.
        std::function<void(CustomReactiveTextFormField&, QLineEdit&)> touch;
    };
    const Case cases[] = {
        {"typed in", [](auto&, QLineEdit& edit) { QTest::keyClicks(&edit, QStringLiteral("a")); }},
        {"left",
         [](auto&, QLineEdit& edit) {
             // Sent straight to the editor, so the case does not depend on the window system
             // moving the focus.
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(&edit, &out);
         }},
        {"asked", [](CustomReactiveTextFormField& field, auto&) { field.revealErrors(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rules are needed: after "a" is typed the required rule passes, and the minimum of 3
        // keeps the control invalid so that there is still an error to show.
        FormControl name(QString(), {Validators::required(), Validators::minLength(3)});
        QWidget window;
        auto* field = new CustomReactiveTextFormField(name, QStringLiteral("Nome"), &window);
        field->setErrorsAfterTouch(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The control is invalid from the start, yet the field keeps quiet about it.
        EXPECT_EQ(field->errorText(), QString());
        c.touch(*field, *field->lineEdit());
        EXPECT_FALSE(field->errorText().isEmpty());
    }
}

// The first field shown takes the focus with a suggested value selected: typing replaces the
// suggestion instead of writing after it. The second field leaves the focus where it is.
TEST(ReactiveField, TheFirstFieldTakesTheFocusWithItsSuggestionSelected) {
    // The controls are declared before the window, so they outlive the fields that the window
    // owns.
    FormControl name(QStringLiteral("Relatório 1"));
    FormControl other(QStringLiteral("Cliente"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new CustomReactiveTextFormField(name, QStringLiteral("Nome"), &window);
    layout->addWidget(first);
    layout->addWidget(new CustomReactiveTextFormField(other, QStringLiteral("Cliente"), &window));
    window.show();
    // A widget can hold the keyboard focus only in an active window, and activation may arrive
    // late, hence the polling for the focus below.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(first->lineEdit()->hasFocus());
    EXPECT_EQ(first->lineEdit()->selectedText(), QStringLiteral("Relatório 1"));
    // If the suggestion were not selected, the new text would be added to it and the control would
    // hold both.
    QTest::keyClicks(first->lineEdit(), QStringLiteral("Obra 9"));
    EXPECT_EQ(name.value(), QStringLiteral("Obra 9"));
    EXPECT_EQ(other.value(), QStringLiteral("Cliente"));
}

TEST(ReactiveField, DigitsOnlyAndValuesSetByTheProgram) {
    FormControl number(QStringLiteral("12"), {Validators::maxLength(4)});
    CustomReactiveTextFormField field(number);
    field.setAllowedCharacters(QString::fromLatin1(RegexConstants::kNumberOnly));
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    // Typed after the existing "12": the letter and the dash are refused, the 3 and 4 are kept,
    // and the result just fits the limit of four.
    QTest::keyClicks(field.lineEdit(), QStringLiteral("a3-4"));
    EXPECT_EQ(number.value(), QStringLiteral("1234"));
    // A value set on the control reaches the field as it is. The length rule does not cut it, it
    // merely reports that six characters exceed four.
    number.setValue(QStringLiteral("123456"));
    EXPECT_EQ(field.text(), QStringLiteral("123456"));
    EXPECT_EQ(field.errorText(), QStringLiteral("O campo deve ter no máximo 4 caracteres"));
}

TEST(ReactiveField, ManyLinesAndObscuredText) {
    FormControl comment;
    CustomReactiveTextFormField field(comment, QStringLiteral("Comentário"));
    // Asking for several lines replaces the one-line editor with a text area, after which
    // lineEdit() returns null. Callers have to use the accessor that fits the mode.
    field.setMaxLines(4);
    ASSERT_NE(field.textEdit(), nullptr);
    EXPECT_EQ(field.lineEdit(), nullptr);
    QTest::keyClicks(field.textEdit(), QStringLiteral("linha"));
    EXPECT_EQ(comment.value(), QStringLiteral("linha"));

    FormControl secret;
    CustomReactiveTextFormField password(secret);
    password.setObscured(true);
    EXPECT_EQ(password.lineEdit()->echoMode(), QLineEdit::Password);
}

// ---------------------------------------------------------------------------------------------
// Buttons and choices

TEST(Button, DisabledTakesNoClickAndDrawsAtHalfOpacity) {
    QWidget host;
    // The half-transparent button is blended with what lies beneath it, so the host needs a known,
    // solid white background.
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(Qt::white));
    auto* layout = new QHBoxLayout(&host);
    auto* enabled = new CustomButton(QStringLiteral("Baixar"));
    auto* disabled = new CustomButton(QStringLiteral("Baixar"));
    disabled->setEnabled(false);
    layout->addWidget(enabled);
    layout->addWidget(disabled);
    host.show();
    QSignalSpy enabledClicks(enabled, &QAbstractButton::clicked);
    QSignalSpy disabledClicks(disabled, &QAbstractButton::clicked);

    QTest::mouseClick(enabled, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(disabled, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(enabledClicks.count(), 1);
    EXPECT_EQ(disabledClicks.count(), 0);

    // A corner of the box away from the text: red, and red over white at half strength.
    const QImage picture = host.grab().toImage();
    const QPoint corner(12, 12);
    const QColor red(AppColors::primaryRed);
    // Half strength over white is the average of each channel with 255; a channel of 200 would
    // become 227. Integer division may lose half a step, well within the tolerance of near.
    const QColor faded((red.red() + 255) / 2, (red.green() + 255) / 2, (red.blue() + 255) / 2);
    // The host is grabbed instead of each button alone, so that the blending with the white
    // background is part of the picture.
    EXPECT_TRUE(near(picture.pixelColor(enabled->geometry().topLeft() + corner), red));
    EXPECT_TRUE(near(picture.pixelColor(disabled->geometry().topLeft() + corner), faded))
        << str(picture.pixelColor(disabled->geometry().topLeft() + corner).name());
}

TEST(Button, EnterClicksTheDefaultButtonFromATextFieldAndTheClickDropsTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* save = new CustomButton(QStringLiteral("Salvar"));
    // The window is a plain QWidget, not a QDialog, so Qt's own handling of a dialog's default
    // button does not apply and the kit's button has to react to the key itself.
    save->setDefault(true);
    layout->addWidget(field);
    layout->addWidget(save);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus set next takes effect only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QSignalSpy clicks(save, &QAbstractButton::clicked);

    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(clicks.count(), 1, kWaitMs);

    save->setEnabled(false);
    // The keypad key this time, with the default button disabled, which must suppress the click.
    QTest::keyClick(field, Qt::Key_Enter);
    // Something that should not happen cannot be polled for, so the test waits a fixed time before
    // counting.
    QTest::qWait(300);
    EXPECT_EQ(clicks.count(), 1);

    save->setEnabled(true);
    // Given the focus first, so that the check after the click proves the focus was dropped and
    // not merely never taken.
    save->setFocus();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(save->hasFocus());
}

TEST(Checkbox, FlipsOnTheBoxOnTheLabelAndOnSpaceAndReportsTheNewState) {
    CustomCheckbox box(false, QStringLiteral("Incluir gráfico"));
    // One box high, and wide enough to leave label area to the right of the box for the second
    // click.
    box.resize(300, CustomCheckbox::kBoxSize);
    QSignalSpy changed(&box, &CustomCheckbox::changed);
    box.show();

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(box.isChecked());
    // 40 pixels past the box, so this click lands on the label.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(CustomCheckbox::kBoxSize + 40, 12));
    EXPECT_FALSE(box.isChecked());
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_TRUE(box.isChecked());
    // Guards the indexed reads that follow: three flips by the user, three reports.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.at(2).at(0).toBool(), true);

    // A change made by the program updates the state without a report, so the count stays at
    // three.
    box.setChecked(false);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(changed.count(), 3);

    const QColor tickBox = box.grab().toImage().pixelColor(12, 12);
    EXPECT_TRUE(near(tickBox, Qt::white) || near(tickBox, QColor(AppColors::offWhite)));
    box.setChecked(true);
    // Sampled away from the centre of the box, where the fill shows rather than the tick.
    const QColor filled = box.grab().toImage().pixelColor(6, 6);
    EXPECT_TRUE(near(filled, QColor(AppColors::primaryRed))) << str(filled.name());
}

TEST(Checkbox, LongLabelStopsAtThreeLinesWithAnEllipsis) {
    CustomCheckbox box(false, QString(QStringLiteral("Tabela de resistência ")).repeated(12));
    // 264 characters at 260 pixels need far more than three lines. The height is the one the
    // widget asks for at that width, so the cut comes from its own line limit and not from a box
    // made too low.
    box.resize(260, box.heightForWidth(260));
    const QStringList lines = box.visibleLabelLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << str(lines.last());
    // Without a label the widget asks for no more than the box itself.
    CustomCheckbox bare(true);
    EXPECT_TRUE(bare.visibleLabelLines().isEmpty());
    EXPECT_EQ(bare.sizeHint(), QSize(24, 24));
}

TEST(TabButton, SelectedRedWithWhiteTextOtherwiseGreyAndNeverWiderThan230) {
    QWidget host;
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(Qt::white));
    auto* layout = new QHBoxLayout(&host);
    auto* tab = new CustomTabButton(QStringLiteral("Um título de aba muito longo para caber"), false);
    layout->addWidget(tab);
    // Wide enough that the layout could stretch the tab beyond its limit.
    host.resize(600, 80);
    host.show();
    EXPECT_LE(tab->width(), CustomTabButton::kMaxWidth);
    // Takes a new picture at each call, so a check after setSelected sees the repainted tab.
    const auto pixel = [&](QPoint at) {
        return host.grab().toImage().pixelColor(tab->geometry().topLeft() + at);
    };
    // Near the bottom left, clear of the title text.
    const QPoint lowLeft(6, tab->height() - 4);
    EXPECT_TRUE(near(pixel(lowLeft), QColor(AppColors::lightGrey)));
    tab->setSelected(true);
    EXPECT_TRUE(near(pixel(lowLeft), QColor(AppColors::primaryRed)));
    // Only the top corners are rounded.
    EXPECT_TRUE(near(pixel(QPoint(0, 0)), Qt::white));
    // The lowest left pixel is tab colour, while the topmost one shows the white host through the
    // rounded corner.
    EXPECT_TRUE(near(pixel(QPoint(0, tab->height() - 1)), QColor(AppColors::primaryRed)));
}

// ---------------------------------------------------------------------------------------------
// Dialogs and pages

TEST(AppModal, StaysWithinItsShareOfTheWindowAndEscClosesIt) {
    QWidget window;
    // The limits below are shares of this size: 420 is 60% of 700 and 360 is 80% of 450.
    window.resize(700, 450);
    window.show();

    CustomAppModal tall(QStringLiteral("Adicionar empresa"), &window);
    auto* content = new QWidget;
    // Far larger than the window, so the card must hold its limits against its content instead of
    // growing with it.
    content->setMinimumSize(2000, 2000);
    tall.addContent(content);
    tall.addAction(new CustomButton(QStringLiteral("Salvar")));
    tall.show();
    EXPECT_LE(tall.card()->width(), 420);
    EXPECT_LE(tall.card()->height(), 360);
    EXPECT_GE(tall.card()->height(), CustomAppModal::kMinHeight);

    CustomAppModal empty(QStringLiteral("Vazio"), &window);
    empty.show();
    // The minimum height applies to a card without content or actions too.
    EXPECT_GE(empty.card()->height(), CustomAppModal::kMinHeight);
    EXPECT_LE(empty.card()->width(), 420);

    QSignalSpy rejected(&tall, &QDialog::rejected);
    QTest::keyClick(&tall, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(tall.isVisible());

    // The close button ends the dialog through the same rejected signal as Esc, so one handler
    // covers both ways out.
    QSignalSpy closedByButton(&empty, &QDialog::rejected);
    QTest::mouseClick(empty.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closedByButton.count(), 1);
}

// The dimmed backdrop is drawn inside the window, once however many dialogs are open over it; the
// dialogs themselves are opaque, so no desktop without a compositor shows them a black frame.
TEST(AppModal, DimsTheWindowFromInsideWhileDialogsAreOpen) {
    QWidget window;
    window.resize(700, 450);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No backdrop exists until a dialog is first shown.
    EXPECT_EQ(ModalBackdrop::of(&window), nullptr);

    CustomAppModal outer(QStringLiteral("Gerenciar empresas"), &window);
    EXPECT_FALSE(outer.testAttribute(Qt::WA_TranslucentBackground));
    outer.show();
    ModalBackdrop* backdrop = ModalBackdrop::of(&window);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(backdrop->geometry(), window.rect());
    const QImage drawn = backdrop->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(5, 5).alpha(), 255);
    // Lightness runs from 0 to 255, so this asks for a clearly darkened picture.
    EXPECT_LT(drawn.pixelColor(5, 5).lightness(), 140);

    {
        // The parent here is the outer dialog, yet the inner one is counted on the backdrop of the
        // main window, and the outer dialog gets no backdrop of its own.
        CustomAppModal inner(QStringLiteral("Adicionar empresa"), &outer);
        inner.show();
        EXPECT_EQ(backdrop->openDialogs(), 2);
        EXPECT_EQ(ModalBackdrop::of(&outer), nullptr);
    }
    // A dialog deleted while shown closes its share.
    EXPECT_EQ(backdrop->openDialogs(), 1);
    // The backdrop follows the window while it is up, or a strip along the new edges would stay
    // undimmed.
    window.resize(800, 500);
    EXPECT_EQ(backdrop->geometry(), window.rect());
    // Closing the last dialog hides the backdrop but does not delete it, so the pointer can still
    // be used.
    outer.close();
    EXPECT_FALSE(backdrop->isVisible());
}

TEST(Scaffold, ShowsTheLoadingTextInsteadOfTheContentWhileLoading) {
    auto* content = new QLabel(QStringLiteral("Conteúdo"));
    CustomAppScaffold scaffold(content);
    scaffold.resize(600, 400);
    scaffold.show();
    EXPECT_TRUE(content->isVisible());
    EXPECT_FALSE(scaffold.loadingIndicator()->isVisible());

    // Loading hides the content and leaves it alive; the same widget comes back when the status
    // changes.
    scaffold.setStatus(CubitStateStatusEnum::loading);
    EXPECT_FALSE(content->isVisible());
    EXPECT_TRUE(scaffold.loadingIndicator()->isVisible());
    EXPECT_EQ(scaffold.loadingIndicator()->message(), QStringLiteral("Carregando..."));
    EXPECT_TRUE(scaffold.loadingIndicator()->ring()->isTurning());

    scaffold.setStatus(CubitStateStatusEnum::initial);
    EXPECT_TRUE(content->isVisible());
    // The ring stops together with the loading status, so it does not keep animating out of sight.
    EXPECT_FALSE(scaffold.loadingIndicator()->ring()->isTurning());
}

TEST(Scaffold, ClickOnTheBackgroundTakesTheFocusFromAField) {
    // The two modes can put different widgets under the clicked point, and each has to let go of
    // the focus.
    for (bool scrollable : {false, true}) {
        SCOPED_TRACE(scrollable ? "scrolled" : "plain");
        auto* content = new QWidget;
        auto* field = new QLineEdit(content);
        field->move(0, 0);
        content->setMinimumHeight(300);
        CustomAppScaffold scaffold(content);
        scaffold.setScrollable(scrollable);
        scaffold.setContentPadding(QMargins(24, 24, 24, 24));
        scaffold.resize(600, 400);
        scaffold.show();
        QApplication::setActiveWindow(&scaffold);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scaffold));
        field->setFocus();
        // Without this the last check would also pass if the field had never had the focus.
        ASSERT_TRUE(field->hasFocus());
        // The click goes to whatever lies under the point, as a real one would.
        const QPoint background(300, 380);
        QWidget* under = scaffold.childAt(background);
        // childAt returns null where no child lies, and the click then belongs to the scaffold
        // itself. The point is converted to the coordinates of whichever widget receives it.
        QWidget* target = under != nullptr ? under : &scaffold;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&scaffold, background));
        EXPECT_FALSE(field->hasFocus());
    }
}

TEST(FullScreenView, EscAndTheCloseButtonCloseItAndItKeepsTheFocus) {
    QWidget window;
    // A rival for the focus, used to try to draw it away from the open view.
    auto* outside = new QLineEdit(&window);
    window.resize(800, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto* view = new CustomFullScreenView(new QLabel(QStringLiteral("Foto")), &window);
    QSignalSpy closed(view, &CustomFullScreenView::closed);
    view->show();
    EXPECT_EQ(view->geometry(), window.rect());
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), kWaitMs);
    // The view takes the focus back when it goes elsewhere in the window. This may happen a moment
    // later, hence the polling.
    outside->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), kWaitMs);

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    // Closing hides the view and keeps the object, which is why it can be shown again below.
    EXPECT_FALSE(view->isVisible());

    view->show();
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 2);
    // Resized while the view is hidden; by the time it is shown again it must fit the new size and
    // not the old one.
    window.resize(900, 700);
    view->show();
    EXPECT_EQ(view->geometry(), window.rect());
}

TEST(GradientLoading, ArcStartsAtTheTopAndNeverVanishes) {
    // Angles are in radians. At phase 0 head and tail coincide, and the sweep is held at 0.001 so
    // that a sliver of arc remains.
    const RingArc first = gradientRingArcAt(0);
    EXPECT_DOUBLE_EQ(first.start, 0);
    EXPECT_DOUBLE_EQ(first.sweep, 0.001);
    // Halfway through one 1333 ms stretch the head has run its whole curve and the tail has not
    // started: three quarters of a turn.
    const double halfStretch = 0.5 / 2222;
    EXPECT_NEAR(gradientRingArcAt(halfStretch).sweep, 1.5 * 3.14159265358979, 1e-6);
    for (int step = 0; step < 2000; ++step) {
        // Walks three stretches in 2000 steps of 0.0015 stretch each, so the joins between
        // stretches are covered. The sweep must stay between the sliver and three quarters of a
        // turn, with a tiny allowance for rounding at the top.
        const RingArc arc = gradientRingArcAt(step / 2000.0 / 2222 * 3);
        EXPECT_GE(arc.sweep, 0.001);
        EXPECT_LE(arc.sweep, 1.5 * 3.14159265358979 + 1e-9);
    }
}

// ---------------------------------------------------------------------------------------------
// The kit on one sheet, to look at.

TEST(KitGallery, SavesASheetOfTheWidgets) {
    FormattingLocale::Scope portuguese("pt_BR");
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    sheet.setPalette(QPalette(QColor(AppColors::background)));
    auto* grid = new QGridLayout(&sheet);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);

    grid->addWidget(new CustomPageTitle(QStringLiteral("Dispositivos"),
                                        QStringLiteral("Instrumentos conectados e histórico")),
                    0, 0, 1, 3);
    grid->addWidget(new CustomDivider(QColor(AppColors::lightGrey)), 1, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new CustomButton(QStringLiteral("Baixar ensaios"), QStringLiteral("download")));
    auto* outlined = new CustomButton(QStringLiteral("Cancelar"));
    outlined->setFillColor(QColor(AppColors::white));
    outlined->setTextStyle(AppTextStyles::normal());
    outlined->setBorder(QColor(AppColors::lightGrey), 1);
    buttons->addWidget(outlined);
    auto* disabled = new CustomButton(QStringLiteral("Gerar relatório"));
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addWidget(new CustomSimpleTextButton(QStringLiteral("Ver mais")));
    auto* icon = new CustomHoverIconButton(QStringLiteral("settings"), 32);
    icon->setIconColor(QColor(AppColors::primaryRed));
    buttons->addWidget(icon);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, 3);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(4);
    tabs->addWidget(new CustomTabButton(QStringLiteral("Conectados"), true));
    tabs->addWidget(new CustomTabButton(QStringLiteral("Histórico"), false));
    tabs->addStretch(1);
    grid->addLayout(tabs, 3, 0, 1, 3);

    grid->addWidget(new CustomCheckbox(true, QStringLiteral("Incluir gráfico de resistência")), 4, 0);
    grid->addWidget(new CustomCheckbox(false, QStringLiteral("Incluir tabela de amostras")), 4, 1);

    auto* search = new CustomTextFormField;
    search->setHint(QStringLiteral("Pesquisar ensaio"));
    search->setPrefixIcon(QStringLiteral("search"));
    grid->addWidget(search, 5, 0);
    // Static because the field made from it belongs to the sheet. A plain local declared here
    // would be destroyed before the sheet, leaving the field with a control that no longer exists.
    static FormControl email(QStringLiteral("ana@"), {Validators::required(), Validators::email()});
    auto* emailField = new CustomReactiveTextFormField(email, QStringLiteral("E-mail"));
    grid->addWidget(emailField, 5, 1);
    static FormControl date(QStringLiteral("31/12/2024"), {TextFieldValidatorHelper::dateValidator()});
    auto* dateField = new CustomReactiveTextFormField(date, QStringLiteral("Data do relatório"));
    dateField->setMask(QString::fromLatin1(InputMasks::kDate));
    grid->addWidget(dateField, 5, 2);

    auto* indicator = new CustomPageIndicatorsButton(95, 10);
    // Page 6 of 10 puts a gap on both sides, so the picture shows the fullest form of the
    // indicator.
    indicator->choose(6);
    grid->addWidget(indicator, 6, 0, 1, 2);
    auto* loading = new CustomGradientLoading(QStringLiteral("Carregando..."));
    loading->ring()->setPhase(0.3 / 2222);
    grid->addWidget(loading, 6, 2, 2, 1);
    auto* dashedContent = new QLabel(QStringLiteral("Adicionar imagem"));
    dashedContent->setAlignment(Qt::AlignCenter);
    dashedContent->setMinimumSize(200, 100);
    grid->addWidget(new CustomDashedBorderCard(dashedContent), 7, 0);

    sheet.resize(1200, 700);
    sheet.show();
    // Lets layout and first painting happen before the picture is taken.
    QCoreApplication::processEvents();
    // Set again because the ring may have turned while events were handled; this keeps the arc the
    // same from run to run.
    loading->ring()->setPhase(0.3 / 2222);
    // mkpath also succeeds when the folder already exists. The macro has to be a string literal,
    // since the file names below are joined to it at compile time.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(ZELMOR_SCREENSHOT_DIR)));
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(ZELMOR_SCREENSHOT_DIR "/kit_gallery.png")));

    QWidget modalHost;
    // Roomy enough that the share of the window allowed to the dialog does not squeeze its form.
    modalHost.resize(1000, 700);
    modalHost.show();
    CustomAppModal modal(QStringLiteral("Adicionar cliente"), &modalHost);
    // Static for the same reason as the controls on the sheet: the dialog is declared earlier and
    // so outlives plain locals made here.
    static FormControl name(QString(), {Validators::required()});
    modal.addContent(new CustomReactiveTextFormField(name, QStringLiteral("Nome")));
    auto* cancel = new CustomButton(QStringLiteral("Cancelar"));
    cancel->setFillColor(QColor(AppColors::white));
    cancel->setTextStyle(AppTextStyles::normal());
    cancel->setBorder(QColor(AppColors::lightGrey), 1);
    modal.addAction(cancel);
    modal.addAction(new CustomButton(QStringLiteral("Salvar")));
    modal.show();
    QCoreApplication::processEvents();
    // Grabs the dialog alone, without the host window or its dimmed backdrop.
    EXPECT_TRUE(modal.grab().save(QStringLiteral(ZELMOR_SCREENSHOT_DIR "/kit_modal.png")));
}

}  // namespace
}  // namespace zelmor
