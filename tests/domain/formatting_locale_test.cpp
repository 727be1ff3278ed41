/*
 * Checks how the current formatting locale is chosen: a process-wide value set by name, and scopes
 * that override it for the thread that opened them. The fixture saves the value before each test
 * and restores it afterwards, so a test may switch it freely. The tests go from accepted and
 * refused names, through nested scopes on one thread, to a second thread that formats while the
 * first holds a scope.
 */
#include "domain/format/formatting_locale.h"

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "domain/format/unit_format_helper.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

// Every test leaves the process-wide locale as it found it.
class FormattingLocaleTest : public ::testing::Test {
protected:
    void SetUp() override { _saved = FormattingLocale::current(); }
    void TearDown() override { FormattingLocale::setCurrent(_saved); }

private:
    std::string _saved;
};

TEST_F(FormattingLocaleTest, KnowsExactlyTheThreeLocales) {
    for (const char* name : {"pt_BR", "en_US", "es_ES"}) {
        EXPECT_TRUE(FormattingLocale::isSupported(name)) << name;
        FormattingLocale::setCurrent(name);
        EXPECT_EQ(FormattingLocale::current(), name);
    }
    // Names must match exactly: a hyphen, a lower-case region or a trailing blank is enough to be
    // refused, with no fallback to a similar locale.
    for (const char* name : {"", "pt", "pt-BR", "fr_FR", "en_us", "es_ES "}) {
        EXPECT_FALSE(FormattingLocale::isSupported(name)) << name;
        EXPECT_THROW(FormattingLocale::setCurrent(name), ArgumentError) << name;
        EXPECT_THROW(FormattingLocale::Scope{name}, ArgumentError) << name;
    }
}

TEST_F(FormattingLocaleTest, ScopesOverrideTheirThreadAndNest) {
    FormattingLocale::setCurrent("pt_BR");
    {
        FormattingLocale::Scope outer("en_US");
        EXPECT_EQ(FormattingLocale::current(), "en_US");
        {
            FormattingLocale::Scope inner("es_ES");
            EXPECT_EQ(FormattingLocale::current(), "es_ES");
            // A language switch meanwhile does not reach an overridden thread.
            FormattingLocale::setCurrent("en_US");
            EXPECT_EQ(FormattingLocale::current(), "es_ES");
        }
        EXPECT_EQ(FormattingLocale::current(), "en_US");
    }
    // With both scopes gone the process value shows: the en_US set inside them, not the initial
    // pt_BR.
    EXPECT_EQ(FormattingLocale::current(), "en_US");
    FormattingLocale::setCurrent("pt_BR");
    EXPECT_EQ(FormattingLocale::current(), "pt_BR");
}

TEST_F(FormattingLocaleTest, OtherThreadsFollowTheProcessLocaleNotOurScope) {
    FormattingLocale::setCurrent("pt_BR");
    FormattingLocale::Scope scope("en_US");
    std::string seen;
    std::string formatted;
    std::thread other([&] {
        seen = FormattingLocale::current();
        formatted = UnitFormatHelper::formatResistance(1234.5678);
    });
    // Joining first makes it sound to read the two strings, which the other thread writes without
    // a lock.
    other.join();
    EXPECT_EQ(seen, "pt_BR");
    EXPECT_EQ(formatted, "1.234,6\u202F\u03A9");
    EXPECT_EQ(UnitFormatHelper::formatResistance(1234.5678), "1,234.6\u202F\u03A9");
}

}  // namespace
}  // namespace zelmor
