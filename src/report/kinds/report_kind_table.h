#pragma once

#include "domain/enums/device_type_enum.h"
#include "domain/models/report_model.h"

namespace zelmor {

class PdfController;

// What the report layer knows of an instrument kind, in one place.
struct ReportKindDescriptor {
    DeviceTypeEnum kind;
    // Places the common sections and the kind's results. The report must be of this kind.
    void (*generate)(PdfController& pdf, const ReportModel& report);
};

// The descriptor of a kind; every kind has one.
const ReportKindDescriptor& reportKindDescriptor(DeviceTypeEnum kind);

}  // namespace zelmor
