#include "report/kinds/report_kind_table.h"

#include <array>

#include "report/kinds/ground_meter_pdf_service.h"
#include "report/kinds/megohmmeter_pdf_service.h"
#include "report/kinds/microohmmeter_pdf_service.h"
#include "report/kinds/milliohmmeter_pdf_service.h"
#include "report/kinds/ttr_pdf_service.h"

namespace zelmor {

namespace {

// The kind's own generate, called with the report record of that kind. A report of another kind
// is a fault of the caller, reported as such instead of reading a record as another.
template <typename Service, typename Report>
void generateAs(PdfController& pdf, const ReportModel& report) {
    const auto* own = dynamic_cast<const Report*>(&report);
    if (own == nullptr) {
        throw ArgumentError("A " + std::string(enumName(report.kind())) +
                            " report cannot be composed as another instrument kind's report");
    }
    Service::generate(pdf, *own);
}

// In the order of DeviceTypeEnum.
constexpr std::array<ReportKindDescriptor, 5> kDescriptors{{
    {DeviceTypeEnum::milliohmmeter, &generateAs<MilliohmmeterPdfService, ReportMilliohmmeterModel>},
    {DeviceTypeEnum::microohmmeter, &generateAs<MicroohmmeterPdfService, ReportMicroohmmeterModel>},
    {DeviceTypeEnum::ttr, &generateAs<TtrPdfService, ReportTtrModel>},
    {DeviceTypeEnum::megohmmeter, &generateAs<MegohmmeterPdfService, ReportMegohmmeterModel>},
    {DeviceTypeEnum::groundMeter, &generateAs<GroundMeterPdfService, ReportGroundMeterModel>},
}};

constexpr bool inKindOrder() {
    for (std::size_t i = 0; i < kDescriptors.size(); ++i) {
        if (enumIndex(kDescriptors[i].kind) != static_cast<int>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(inKindOrder());

}  // namespace

const ReportKindDescriptor& reportKindDescriptor(DeviceTypeEnum kind) {
    return kDescriptors.at(static_cast<std::size_t>(enumIndex(kind)));
}

}  // namespace zelmor
