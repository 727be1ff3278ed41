#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDateTime>

#include "domain/enums/device_type_enum.h"
#include "domain/models/company_model.h"
#include "domain/models/equipment_model.h"
#include "domain/models/image_comment_model.h"
#include "domain/models/operator_model.h"
#include "domain/models/report_asset_history_model.h"
#include "domain/models/test_model.h"

namespace zelmor {

// What the user adds to one or more tests of one instrument kind before a PDF is composed. A
// report lives only while the report wizard is open; it is written to JSON for the log and for
// the PDF worker's diagnostics but never read back.
class ReportModel {
public:
    virtual ~ReportModel() = default;

    std::string id;
    std::string name;     // typed by the user; also the start of the file name
    std::string comment;  // free remarks printed with the results
    CompanyModel clientCompany;
    CompanyModel userCompany;  // its logo heads every page
    // The records are the ones the result screen shows: the report never changes the list, and
    // the only change to a record is the chart pictures rendered for the PDF.
    TestList tests;
    OperatorModel operator_;
    EquipmentModel equipmentUnderTest;
    std::vector<ImageCommentModel> images;  // in the order added
    std::optional<QDateTime> performedAt;   // the date the user typed, when it reads as one
    QDateTime createdAt;
    QDateTime updatedAt;
    std::string path;  // the PDF file, set just before generation; not in JSON
    // "Incluir parecer": each test's verdict after its results, and the criteria once. The
    // criteria travel in their JSON form (null: the defaults), so that the record stays a plain
    // value for the PDF worker. Neither is in the report's JSON.
    bool hasVerdict = true;
    Json verdictCriteria;
    // "Incluir histórico do ativo": after the results, each asset of the report with its history
    // table and trend charts, from the tests kept locally for it. The histories are filled just
    // before composing, on the screen side (the logs are read and the charts drawn there). Not
    // in the report's JSON.
    bool hasAssetHistory = false;
    std::vector<ReportAssetHistoryModel> assetHistories;

    // The instrument kind whose sections the report draws.
    virtual DeviceTypeEnum kind() const = 0;
    // An independent copy for the PDF worker: the tests are cloned too, so the worker shares
    // nothing with the screens.
    virtual std::shared_ptr<ReportModel> clone() const = 0;
    // id, name, comment, clientCompany, userCompany, tests, operator, equipmentUnderTest, images,
    // performedAt, createdAt, updatedAt, then the kind's own switches.
    virtual Json toJson() const;

    // The date the report shows: the typed date, or the creation date while none is typed.
    QDateTime getPerformedAt() const;

    // Sets performedAt from the text of the report date field, read day first in every language
    // (the field shows dd/MM/yyyy whatever the locale). Text that does not read as a date clears
    // it, so the report falls back to the creation date.
    void setPerformedAtFromText(std::string_view text);

    // The date field's reading rule: "-" counts as "/", blanks around the text are ignored,
    // then day/month/year (month/day/year when `monthFirst`) with one- or two-digit day and
    // month and a four-digit year, naming a real calendar day. The start of that day, local time.
    static std::optional<QDateTime> parseReportDate(std::string_view text, bool monthFirst);

    // name "-" ddMMyyHHmmss of createdAt ".pdf". A "/" in the name would make the file land in
    // another folder, so it becomes "-".
    std::string getFileName() const;

protected:
    explicit ReportModel(TestList reportTests);
    ReportModel(const ReportModel&) = default;
    ReportModel& operator=(const ReportModel&) = default;

    Json baseJson() const;
    // After a member-wise copy: gives the copy its own test records.
    void detachTests();
};

using ReportPtr = std::shared_ptr<ReportModel>;

// A new report of the kind that records tests of the instrument type, over those tests.
ReportPtr makeReportForDeviceType(DeviceTypeEnum type, TestList tests);

}  // namespace zelmor
