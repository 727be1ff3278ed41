#pragma once

#include <functional>
#include <vector>

#include "core/judgement/asset_history.h"
#include "domain/models/report_model.h"

class QObject;

namespace zelmor {

// The asset histories a report prints when it asks for them: for each asset of its tests (in the
// order of the asset's first test), every local log of that asset from the scan the program
// keeps, read whole, together with the report's own tests (one still only on the instrument
// counts too), judged by the report's criteria.
namespace ReportAssetHistories {

// The histories, one per asset. Reads the logs: any thread.
std::vector<AssetHistory> load(const ReportModel& report, const TestList& scanned);

// What the report prints of one history, in the report's language: the summary, the table the
// history screen shows, its note and one trend chart picture per figure the tests have. GUI
// thread only (the charts are drawn as widgets).
ReportAssetHistoryModel printed(const AssetHistory& history);

// Fills the report's histories, or empties them when the report leaves them out. GUI thread.
void fill(ReportModel& report, const TestList& scanned);

// The same with the logs read on the thread pool and the pictures drawn back on the GUI thread;
// then `done` runs. Nothing more happens, and `done` never runs, once `context` is gone.
void fillThen(const ReportPtr& report, const TestList& scanned, QObject* context,
              std::function<void()> done);

}  // namespace ReportAssetHistories

}  // namespace zelmor
