#include "ui/report/report_wizard_kind.h"

#include <array>
#include <stdexcept>

namespace zelmor {

namespace {
using Subject = ReportWizardKind::Subject;

constexpr std::array<ReportWizardKind, 5> kKinds{{
    {DeviceTypeEnum::megohmmeter, "/app/devices/megohmmeter/report/create",
     "/app/devices/megohmmeter/test/result", true, Subject::objectNameAndIdentifier, 1},
    {DeviceTypeEnum::microohmmeter, "/app/devices/microohmmeter/report/create",
     "/app/devices/microohmmeter/test/result", true, Subject::objectNameAndIdentifier, 5},
    {DeviceTypeEnum::milliohmmeter, "/app/devices/milliohmmeter/report/create",
     "/app/devices/milliohmmeter/test/result", false, Subject::objectName, 1},
    {DeviceTypeEnum::ttr, "/app/devices/ttr/report/create", "/app/devices/ttr/test/result",
     false, Subject::objectNameAndIdentifier, 1},
    {DeviceTypeEnum::groundMeter, "/app/devices/ground-meter/report/create",
     "/app/devices/ground-meter/test/result", false, Subject::location, 1},
}};
}  // namespace

QStringList ReportWizardKind::stepNames() const {
    QStringList names{QStringLiteral("Configurações gerais"),
                      QStringLiteral("Configurações do cliente")};
    if (hasChartOptions)
        names << QStringLiteral("Gráficos e tabela");
    names << QStringLiteral("Outros");
    return names;
}

const ReportWizardKind& ReportWizardKind::of(DeviceTypeEnum type) {
    for (const ReportWizardKind& kind : kKinds)
        if (kind.type == type)
            return kind;
    throw std::invalid_argument("no report wizard for this instrument kind");
}

}  // namespace zelmor
