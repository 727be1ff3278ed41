#pragma once

#include "domain/enums/device_type_enum.h"

namespace zelmor {

class PdfController;
class ReportModel;

// Lays out the whole content of a report of the given instrument kind on the composer: header,
// footer, the common sections and the kind's results.
void composeReport(PdfController& pdf, const ReportModel& report, DeviceTypeEnum kind);

}  // namespace zelmor
