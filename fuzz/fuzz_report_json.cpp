// The report file of `zelmor-cli report --report FILE`, read into a report record of each
// instrument kind (the first byte chooses the kind, the rest is the file's text). A text either
// fails with an exception, which the command prints as its one-line reason, or fills a record
// whose own JSON form reads back into the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>

#include "domain/models/report_ground_meter_model.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"
#include "domain/models/report_milliohmmeter_model.h"
#include "domain/models/report_ttr_model.h"
#include "report_json.h"

namespace {

std::unique_ptr<zelmor::ReportModel> reportOfKind(std::uint8_t kind) {
    switch (kind % 5) {
        case 0: return std::make_unique<zelmor::ReportMilliohmmeterModel>(zelmor::TestList{});
        case 1: return std::make_unique<zelmor::ReportMicroohmmeterModel>(zelmor::TestList{});
        case 2: return std::make_unique<zelmor::ReportTtrModel>(zelmor::TestList{});
        case 3: return std::make_unique<zelmor::ReportMegohmmeterModel>(zelmor::TestList{});
        default: return std::make_unique<zelmor::ReportGroundMeterModel>(zelmor::TestList{});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto report = reportOfKind(data[0]);
    try {
        zelmor::cli::readReportText(*report, text);
    } catch (const std::exception&) {
        return 0;
    }
    const zelmor::Json json = report->toJson();
    const auto again = reportOfKind(data[0]);
    try {
        zelmor::cli::readReportJson(*again, json);
    } catch (const std::exception&) {
        std::abort();  // the record's own form must read
    }
    if (again->toJson() != json) {
        std::abort();
    }
    return 0;
}
