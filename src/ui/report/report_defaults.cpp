/*
 * Works out a new report's starting values from its tests and from a JSON array of earlier
 * reports, whose newest entry is the last. entryOf makes one such entry; apply sets the name,
 * takes user company and operator from the last entry, then lets applyClientOfAsset search
 * backwards for the client. Remembered data of the wrong shape is passed over without an error.
 */
#include "ui/report/report_defaults.h"

#include <QDateTime>
#include <QStringList>

#include "domain/models/test_model.h"

namespace zelmor {

namespace ReportDefaults {

namespace {
// More names than this make the name too long to read in the file dialog.
constexpr int kNamedTests = 3;

std::string textAt(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A missing key, a value that is not an object and a company that fails to parse all give nullopt,
// so one bad entry cannot stop a new report from opening.
std::optional<CompanyModel> companyAt(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_object())
        return std::nullopt;
    try {
        return CompanyModel::fromJson(*found);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
}  // namespace

std::string nameFor(const TestList& tests, const QDate& today) {
    QStringList names;
    std::optional<QDateTime> newest;
    for (const TestPtr& test : tests) {
        if (!test)
            continue;
        if (!test->name.empty() && names.size() < kNamedTests)
            names << QString::fromStdString(test->name);
        if (test->createdAt && (!newest || *test->createdAt > *newest))
            newest = test->createdAt;
    }
    // Counts whatever is not named in the text, nameless tests included. Five tests called A, B,
    // C, D and E give "Relatório A, B, C e mais 2".
    const qsizetype unnamed = static_cast<qsizetype>(tests.size()) - names.size();
    QString name = QStringLiteral("Relatório");
    if (!names.isEmpty()) {
        name += QLatin1Char(' ') + names.join(QStringLiteral(", "));
        if (unnamed > 0)
            name += QStringLiteral(" e mais %1").arg(unnamed);
    }
    // The day is taken in local time: a test made at 01:30 UTC on the 16th is dated the 15th where
    // the clock is three hours behind.
    const QDate day = newest ? newest->toLocalTime().date() : today;
    name += QStringLiteral(" - ") + day.toString(QStringLiteral("dd/MM/yyyy"));
    return name.toStdString();
}

std::string assetOf(const ReportModel& report) {
    // As the judging criteria know it: by the test's name.
    return !report.tests.empty() && report.tests.front() ? report.tests.front()->name
                                                         : std::string();
}

// The keys must stay the same as those apply and applyClientOfAsset look up; a renamed one would
// read as missing, with no error.
Json entryOf(const ReportModel& report) {
    Json entry = Json::object();
    entry["asset"] = assetOf(report);
    entry["userCompany"] = report.userCompany.toJson();
    entry["operatorName"] = report.operator_.name;
    entry["operatorIdentifier"] = report.operator_.identifier;
    entry["clientCompany"] = report.clientCompany.toJson();
    return entry;
}

void apply(ReportModel& report, const Json& remembered, const QDate& today) {
    report.name = nameFor(report.tests, today);
    if (!remembered.is_array() || remembered.empty())
        return;
    const Json& last = remembered.back();
    if (!last.is_object())
        return;
    if (std::optional<CompanyModel> company = companyAt(last, "userCompany"))
        report.userCompany.updateFromClone(*company);
    // Unlike the company above, these are overwritten even when the entry lacks them, and then
    // become empty.
    report.operator_.name = textAt(last, "operatorName");
    report.operator_.identifier = textAt(last, "operatorIdentifier");
    applyClientOfAsset(report, remembered);
}

bool applyClientOfAsset(ReportModel& report, const Json& remembered) {
    const std::string asset = assetOf(report);
    // A client already filled in is left alone, so this may be called again after the tests
    // change.
    if (asset.empty() || !report.clientCompany.isEmpty() || !remembered.is_array())
        return false;
    for (auto entry = remembered.rbegin(); entry != remembered.rend(); ++entry) {
        if (!entry->is_object() || textAt(*entry, "asset") != asset)
            continue;
        std::optional<CompanyModel> client = companyAt(*entry, "clientCompany");
        // The asset's newest entry decides: if it holds no usable client the search ends, and an
        // older client is not brought back.
        if (!client || client->isEmpty())
            return false;
        report.clientCompany.updateFromClone(*client);
        return true;
    }
    return false;
}

}  // namespace ReportDefaults

}  // namespace zelmor
