#include "report/report_composition.h"

namespace zelmor {

// The composer tests give the service their own content; this stands in for the program's
// report content until that is linked in, and yields to it when it is.
__attribute__((weak)) void composeReport(PdfController&, const ReportModel&, DeviceTypeEnum) {}

}  // namespace zelmor
