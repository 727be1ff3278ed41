/*
 * Pins down what a report of each device kind must keep: its JSON keys and defaults, independent
 * clones, the date typed by the user and the PDF file name. Reports are built directly or through
 * the factory, mostly with two named tests of the matching kind, and are then read back through
 * their public fields, toJson and clone. The date tests cover both the pure text parser and the
 * setter and getter around it, with creation time as the fallback. Tests that depend on the locale
 * hold a scope object for as long as they read dates.
 */
#include "domain/models/report_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/format/formatting_locale.h"
#include "domain/models/report_ground_meter_model.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "domain/models/report_ttr_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "support/json_checks.h"

namespace zelmor {
namespace {

// Keys that reports of every kind write first. The order counts, because the lists are compared as
// vectors.
const std::vector<std::string> kReportKeys = {
    "id",          "name",        "comment",   "clientCompany",
    "userCompany", "tests",       "operator",  "equipmentUnderTest",
    "images",      "performedAt", "createdAt", "updatedAt"};

// Appends the kind's own keys after the shared ones, which is the order toJson has to follow.
std::vector<std::string> withBase(const std::vector<std::string>& own) {
    std::vector<std::string> keys = kReportKeys;
    keys.insert(keys.end(), own.begin(), own.end());
    return keys;
}

// Builds local time explicitly, since reports keep their dates in local time and the expected
// texts carry no zone offset.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Two tests of the report's own kind, with names so that they can be told apart.
TestList testsOf(DeviceTypeEnum kind) {
    TestList tests;
    for (const char* name : {"Ensaio 1", "Ensaio 2"}) {
        // The factory gives each test the concrete type of the kind, which the clone tests later
        // check with a cast.
        TestPtr test = makeTestForDeviceType(kind);
        test->name = name;
        tests.push_back(test);
    }
    return tests;
}

// A new device kind has to be added here by hand, or the clone test will not cover it.
const DeviceTypeEnum kKinds[] = {DeviceTypeEnum::milliohmmeter, DeviceTypeEnum::microohmmeter,
                                 DeviceTypeEnum::ttr, DeviceTypeEnum::megohmmeter,
                                 DeviceTypeEnum::groundMeter};

// ---- Kinds, defaults and JSON ----

TEST(ReportKinds, EachKindWritesTheBaseKeysThenItsOwnSwitchesWithTheirDefaults) {
    struct Case {
        DeviceTypeEnum kind;
        Json own;  // the kind's own keys with their defaults, in order
    };
    // Kinds without switches of their own use an empty object, so their report must write the base
    // keys and nothing else.
    const Case cases[] = {
        {DeviceTypeEnum::milliohmmeter, Json::object()},
        {DeviceTypeEnum::microohmmeter,
         Json::parse(R"({"hasChartResistance": true, "hasChartCurrent": true,
                         "hasTableResult": true})")},
        {DeviceTypeEnum::ttr, Json::object()},
        {DeviceTypeEnum::megohmmeter,
         Json::parse(R"({"hasChartResistance": true, "hasChartVoltage": true,
                         "hasChartCurrent": true, "hasTableResult": true, "hasTableTests": true,
                         "hasChartResistancePerTests": true})")},
        {DeviceTypeEnum::groundMeter, Json::parse(R"({"locationTested": ""})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.kind)));
        const ReportPtr report = makeReportForDeviceType(c.kind, testsOf(c.kind));
        EXPECT_EQ(report->kind(), c.kind);

        const Json json = report->toJson();
        // Comparing whole key lists catches a missing, extra or misplaced key; the loop below then
        // checks the default values.
        EXPECT_EQ(keysOf(json), withBase(keysOf(c.own)));
        for (const auto& item : c.own.items()) {
            EXPECT_EQ(json[item.key()], item.value()) << item.key();
        }
        // The output path and the merged chart image are working data of the report and must stay
        // out of the JSON.
        EXPECT_FALSE(json.contains("path"));
        EXPECT_FALSE(json.contains("chartMergedTestsData"));
    }
}

TEST(ReportDefaults, NewReportHasAFreshIdNowAndEmptyRecordsOfItsOwn) {
    // The two clock readings bracket the construction, so the creation time can be checked without
    // a fixed clock. The comparisons allow equality because all of it may happen within one
    // millisecond.
    const QDateTime before = QDateTime::currentDateTime();
    const ReportMegohmmeterModel first(testsOf(DeviceTypeEnum::megohmmeter));
    const ReportMegohmmeterModel second;
    const QDateTime after = QDateTime::currentDateTime();

    // 36 characters is the length of a UUID written with hyphens and without braces: 32 hex digits
    // and 4 hyphens.
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_NE(first.id, second.id);
    // Both stamps must come from a single clock reading; two separate readings could differ by a
    // millisecond.
    EXPECT_EQ(first.createdAt, first.updatedAt);
    EXPECT_LE(before, first.createdAt);
    EXPECT_LE(first.createdAt, after);
    EXPECT_FALSE(first.performedAt.has_value());
    EXPECT_EQ(first.path, "");
    EXPECT_TRUE(first.chartMergedTestsData.isEmpty());
    EXPECT_TRUE(first.images.empty());
    EXPECT_TRUE(first.clientCompany.isEmpty());
    EXPECT_TRUE(first.userCompany.isEmpty());
    EXPECT_TRUE(first.operator_.isEmpty());
    EXPECT_TRUE(first.equipmentUnderTest.isEmpty());
    // Every sub-record has an identity of its own.
    EXPECT_NE(first.clientCompany.id, first.userCompany.id);
    EXPECT_NE(first.clientCompany.id, second.clientCompany.id);
    EXPECT_NE(first.operator_.id, second.operator_.id);
    EXPECT_NE(first.equipmentUnderTest.id, second.equipmentUnderTest.id);
}

// Nested records are compared with their own toJson result, so this test needs no change when one
// of them gains a field. Plain values and dates are compared literally.
TEST(ReportJson, FieldsAreWrittenThroughTheirOwnJsonForms) {
    ReportMicroohmmeterModel report(testsOf(DeviceTypeEnum::microohmmeter));
    report.name = "Obra 7";
    report.comment = "Medição após manutenção";
    report.clientCompany.name = "Cliente A";
    report.userCompany.address.city = "Canoas";
    report.operator_.name = "Ana";
    report.equipmentUnderTest.identifier = "TAG-7";
    report.images.push_back(ImageCommentModel(ImageCommentModel::Fields{.path = "/a.jpg"}));
    report.images.push_back(ImageCommentModel(ImageCommentModel::Fields{.comment = "b"}));
    // Only a date is given, so the time is written as midnight, with milliseconds and no zone
    // suffix.
    report.performedAt = local(2024, 3, 1);
    report.createdAt = local(2024, 3, 5, 14, 7, 9);
    report.hasChartCurrent = false;

    const Json json = report.toJson();

    EXPECT_EQ(json["id"], report.id);
    EXPECT_EQ(json["name"], "Obra 7");
    EXPECT_EQ(json["comment"], "Medição após manutenção");
    EXPECT_EQ(json["clientCompany"], report.clientCompany.toJson());
    EXPECT_EQ(json["userCompany"], report.userCompany.toJson());
    // Stops here on a wrong size, because the lines below index both entries.
    ASSERT_EQ(json["tests"].size(), 2u);
    EXPECT_EQ(json["tests"][0], report.tests[0]->toJson());
    EXPECT_EQ(json["tests"][1]["name"], "Ensaio 2");
    EXPECT_EQ(json["operator"], report.operator_.toJson());
    EXPECT_EQ(json["equipmentUnderTest"], report.equipmentUnderTest.toJson());
    EXPECT_EQ(json["images"], Json::array({report.images[0].toJson(), report.images[1].toJson()}));
    EXPECT_EQ(json["performedAt"], "2024-03-01T00:00:00.000");
    EXPECT_EQ(json["createdAt"], "2024-03-05T14:07:09.000");
    EXPECT_EQ(json["hasChartCurrent"], false);
    // A date that was never set is written as null; the key itself stays.
    EXPECT_TRUE(ReportTtrModel().toJson()["performedAt"].is_null());
}

TEST(ReportJson, GroundMeterWritesTheLocationTested) {
    ReportGroundMeterModel report(testsOf(DeviceTypeEnum::groundMeter));
    report.locationTested = "Subestação Norte";
    EXPECT_EQ(report.toJson()["locationTested"], "Subestação Norte");
}

// ---- Clone ----

TEST(ReportClone, CopyOfEveryKindSharesNoTestRecordWithTheOriginal) {
    for (const DeviceTypeEnum kind : kKinds) {
        SCOPED_TRACE(std::string(enumName(kind)));
        const ReportPtr report = makeReportForDeviceType(kind, testsOf(kind));
        report->name = "Obra 7";
        report->images.push_back(ImageCommentModel(ImageCommentModel::Fields{.path = "/a.jpg"}));

        const ReportPtr copy = report->clone();

        EXPECT_EQ(copy->kind(), kind);
        EXPECT_EQ(copy->toJson(), report->toJson());
        ASSERT_EQ(copy->tests.size(), report->tests.size());
        for (std::size_t i = 0; i < copy->tests.size(); ++i) {
            // Compares the pointers, not the contents: equal JSON alone would also pass if both
            // reports shared the same test objects.
            EXPECT_NE(copy->tests[i], report->tests[i]);
        }
        // Writing through the copy proves the separation: the original must still read "Ensaio 1".
        copy->tests[0]->name = "changed in the worker";
        EXPECT_EQ(report->tests[0]->name, "Ensaio 1");
    }
}

// The path and the merged chart are absent from the JSON, so the JSON comparison in the previous
// test cannot notice their loss. They are checked here field by field.
TEST(ReportClone, KindFieldsTravelWithTheCopy) {
    ReportMegohmmeterModel report(testsOf(DeviceTypeEnum::megohmmeter));
    report.hasTableTests = false;
    // The explicit length covers 8 signature bytes and the 5 letters of "chart", 13 in all.
    report.chartMergedTestsData = QByteArray("\x89PNG\r\n\x1A\nchart", 13);
    report.path = "/tmp/out/Obra-050324140709.pdf";

    // clone returns a pointer to the base type; the cast succeeds only if the copy really is a
    // megohmmeter report.
    const auto copy = std::dynamic_pointer_cast<ReportMegohmmeterModel>(report.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->hasTableTests);
    EXPECT_EQ(copy->chartMergedTestsData, report.chartMergedTestsData);
    EXPECT_EQ(copy->path, report.path);
    EXPECT_NE(copy->tests[0].get(), report.tests[0].get());
    // The tests inside the copy must keep their concrete type too, or their megohmmeter data would
    // be cut off.
    EXPECT_NE(dynamic_cast<TestMegohmmeterModel*>(copy->tests[0].get()), nullptr);
}

// ---- Report date ----

TEST(ReportDate, PerformedAtFallsBackToCreatedAtWhileTheTypedDateDoesNotRead) {
    FormattingLocale::Scope locale("pt_BR");
    ReportTtrModel report(testsOf(DeviceTypeEnum::ttr));
    report.createdAt = local(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(report.getPerformedAt(), report.createdAt);

    // Stages of a date still being typed. Each one is handed to the setter and must leave the
    // report on its creation time, not on a half-read date.
    const char* const typing[] = {"0", "01/0", "01/02/202"};
    for (const char* text : typing) {
        report.setPerformedAtFromText(text);
        EXPECT_EQ(report.getPerformedAt(), report.createdAt) << text;
    }
    report.setPerformedAtFromText("01/02/2024");
    EXPECT_EQ(report.getPerformedAt(), local(2024, 2, 1));

    // A complete but impossible date clears the stored value. The valid 1 February set just before
    // must not survive, or the report would show a date that differs from the text in the field.
    report.setPerformedAtFromText("31/02/2024");
    EXPECT_FALSE(report.performedAt.has_value());
    EXPECT_EQ(report.getPerformedAt(), report.createdAt);
}

TEST(ReportDate, TheFieldReadsDayFirstInEveryLanguage) {
    // The field is masked "##/##/####" and shows dd/MM/yyyy everywhere: reading it month first
    // in English would turn the date the user sees into another one.
    for (const char* name : {"pt_BR", "es_ES", "en_US"}) {
        FormattingLocale::Scope locale(name);
        ReportMilliohmmeterModel report;
        report.setPerformedAtFromText("03/04/2024");
        // 03/04 is valid in both orders, so only the result tells them apart: 3 April, not 4
        // March. The 31/12 below would not read at all with the month first.
        EXPECT_EQ(report.performedAt, std::optional(local(2024, 4, 3))) << name;
        report.setPerformedAtFromText("31/12/2024");
        EXPECT_EQ(report.performedAt, std::optional(local(2024, 12, 31))) << name;
    }
}

// The order is passed as a flag, so no locale is set here. Slash and hyphen both separate and may
// be mixed, and blanks around the whole text are dropped. Day and month take one or two digits and
// the year exactly four, so 01/01/24 and 001/01/2024 are refused, as are dates missing from the
// calendar such as 29/02/2023.
TEST(ReportDate, TextReadingRule) {
    struct Case {
        const char* text;
        bool monthFirst;
        std::optional<QDate> expected;
    };
    const Case cases[] = {
        {"31/12/2024", false, QDate(2024, 12, 31)},
        {"31-12-2024", false, QDate(2024, 12, 31)},
        {"  31-12/2024\t", false, QDate(2024, 12, 31)},
        {"5/3/2024", false, QDate(2024, 3, 5)},
        {"12/31/2024", true, QDate(2024, 12, 31)},
        {"12-31-2024", true, QDate(2024, 12, 31)},
        {"29/02/2024", false, QDate(2024, 2, 29)},
        // In America/Sao_Paulo, where the tests run, daylight saving time began at midnight
        // on this day, so it has no 00:00.
        {"04/11/2018", false, QDate(2018, 11, 4)},
        {"12/31/2024", false, std::nullopt},
        {"31/12/2024", true, std::nullopt},
        {"29/02/2023", false, std::nullopt},
        {"00/01/2024", false, std::nullopt},
        {"01/13/2024", false, std::nullopt},
        {"01/01/24", false, std::nullopt},
        {"01/01/20245", false, std::nullopt},
        {"001/01/2024", false, std::nullopt},
        {"01/01/2024/", false, std::nullopt},
        {"01.01.2024", false, std::nullopt},
        {"1 /01/2024", false, std::nullopt},
        {"+1/01/2024", false, std::nullopt},
        {"aa/bb/cccc", false, std::nullopt},
        {"", false, std::nullopt},
        {"  ", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = ReportModel::parseReportDate(c.text, c.monthFirst);
        if (!c.expected) {
            // The message dereferences the result, which is fine because GoogleTest builds it only
            // when the check fails, that is, when a value is present.
            EXPECT_FALSE(parsed.has_value())
                << "\"" << c.text << "\" read as " << parsed->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(parsed.has_value()) << "\"" << c.text << "\"";
        EXPECT_TRUE(parsed->isValid()) << c.text;
        // startOfDay gives the first moment that exists on the day. On 04/11/2018 in São Paulo
        // that is 01:00, so a parser that insisted on 00:00 would fail this case.
        EXPECT_EQ(*parsed, c.expected->startOfDay()) << c.text;
        EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.text;
    }
}

// ---- File name ----

TEST(ReportFileName, NameThenTheTwelveDigitCreationTime) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // The stamp is day, month, two-digit year, hour, minute and second: 5 March 2024 at 14:07:09
    // gives 050324140709. A slash in the name becomes a hyphen, as it would otherwise split the
    // path, accents stay, and an empty name leaves the leading hyphen in place.
    const Case cases[] = {
        {"Obra 7", "Obra 7-050324140709.pdf"},
        {"Subestação", "Subestação-050324140709.pdf"},
        {"Obra 7/Bloco B", "Obra 7-Bloco B-050324140709.pdf"},
        {"", "-050324140709.pdf"},
    };
    for (const auto& c : cases) {
        ReportGroundMeterModel report;
        report.name = c.name;
        report.createdAt = local(2024, 3, 5, 14, 7, 9);
        EXPECT_EQ(report.getFileName(), c.expected);
    }
}

}  // namespace
}  // namespace zelmor
