/*
 * Holds what the report kinds have in common: a fresh id and timestamps, the shared JSON fields,
 * the reading of the date field and the PDF's file name, plus the factory that picks the concrete
 * class. A derived kind builds its toJson on baseJson and its clone on detachTests. Typed text
 * goes through parseReportDate into performedAt, and getPerformedAt falls back to createdAt while
 * that is empty.
 */
#include "domain/models/report_model.h"

#include <QDate>
#include <QString>

#include "domain/format/date_time_extension.h"
#include "domain/format/formatting_locale.h"
#include "domain/helpers/json_date_time.h"
#include "domain/helpers/random_helper.h"
#include "domain/models/report_ground_meter_model.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "domain/models/report_ttr_model.h"

namespace zelmor {

namespace {

// One- or two-digit number of a date part; -1 when the text is anything else.
int smallNumber(const QString& text, qsizetype maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits) {
        return -1;
    }
    // Checked by hand because toInt also takes a sign, so "+5" would pass as 5. The length limit
    // above keeps the result far from overflowing.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return -1;
        }
    }
    return text.toInt();
}

}  // namespace

ReportModel::ReportModel(TestList reportTests)
    : id(RandomHelper::generateUuid()), tests(std::move(reportTests)) {
    // One reading of the clock, so a new report starts with createdAt equal to updatedAt.
    const QDateTime now = QDateTime::currentDateTime();
    createdAt = now;
    updatedAt = now;
}

Json ReportModel::toJson() const {
    return baseJson();
}

Json ReportModel::baseJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["comment"] = comment;
    json["clientCompany"] = clientCompany.toJson();
    json["userCompany"] = userCompany.toJson();
    Json testsJson = Json::array();
    for (const auto& test : tests) {
        // An empty entry is written as null, so the JSON array keeps the length and order of the
        // list.
        testsJson.push_back(test ? test->toJson() : Json(nullptr));
    }
    json["tests"] = std::move(testsJson);
    json["operator"] = operator_.toJson();
    json["equipmentUnderTest"] = equipmentUnderTest.toJson();
    Json imagesJson = Json::array();
    for (const auto& image : images) {
        imagesJson.push_back(image.toJson());
    }
    json["images"] = std::move(imagesJson);
    json["performedAt"] = JsonDateTime::toJson(performedAt);
    json["createdAt"] = JsonDateTime::toJson(createdAt);
    json["updatedAt"] = JsonDateTime::toJson(updatedAt);
    return json;
}

void ReportModel::detachTests() {
    // By reference, since each pointer in this report's list is replaced by one to a clone; empty
    // entries stay empty.
    for (auto& test : tests) {
        if (test) {
            test = test->clone();
        }
    }
}

QDateTime ReportModel::getPerformedAt() const {
    return performedAt ? *performedAt : createdAt;
}

void ReportModel::setPerformedAtFromText(std::string_view text) {
    // The wizard's field is day first in every language.
    performedAt = parseReportDate(text, /*monthFirst=*/false);
}

std::optional<QDateTime> ReportModel::parseReportDate(std::string_view text, bool monthFirst) {
    // The size is passed along because a string_view need not end in a zero byte. Only the ends
    // are trimmed: "05 / 03 / 2024" is still refused, as smallNumber accepts no blanks.
    QString normalized = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                             .replace(u'-', u'/')
                             .trimmed();
    // Empty parts are kept, so "05//2024" gives three parts and fails on the middle one.
    const QStringList parts = normalized.split(u'/');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const int first = smallNumber(parts[0], 2);
    const int second = smallNumber(parts[1], 2);
    // Four digits exactly: while the user is still typing "05/03/202" the field must not read
    // as the year 202.
    const int year = parts[2].size() == 4 ? smallNumber(parts[2], 4) : -1;
    if (first < 0 || second < 0 || year < 0) {
        return std::nullopt;
    }
    // "05-03-2024" becomes 5 March day first, and 3 May month first.
    const int day = monthFirst ? second : first;
    const int month = monthFirst ? first : second;
    const QDate date(year, month, day);
    // Catches what the digit checks let through, such as 31/02/2024 or month 13.
    if (!date.isValid()) {
        return std::nullopt;
    }
    // The first moment of the day rather than 00:00, which does not exist on days when
    // daylight saving time starts at midnight (as it did in Brazil).
    return date.startOfDay();
}

std::string ReportModel::getFileName() const {
    std::string base = name;
    for (char& c : base) {
        if (c == '/') {
            c = '-';
        }
    }
    // The stamp comes from createdAt, so typing another report date does not change the file name.
    return base + "-" + DateTimeExtension::getDateIdentifier(createdAt) + ".pdf";
}

ReportPtr makeReportForDeviceType(DeviceTypeEnum type, TestList tests) {
    switch (type) {
        case DeviceTypeEnum::milliohmmeter:
            return std::make_shared<ReportMilliohmmeterModel>(std::move(tests));
        case DeviceTypeEnum::microohmmeter:
            return std::make_shared<ReportMicroohmmeterModel>(std::move(tests));
        case DeviceTypeEnum::ttr:
            return std::make_shared<ReportTtrModel>(std::move(tests));
        case DeviceTypeEnum::megohmmeter:
            return std::make_shared<ReportMegohmmeterModel>(std::move(tests));
        case DeviceTypeEnum::groundMeter:
            return std::make_shared<ReportGroundMeterModel>(std::move(tests));
    }
    // Reached only when the value matches none of the cases above, for example a number cast to
    // the enum.
    throw ArgumentError("Unknown instrument kind");
}

}  // namespace zelmor
