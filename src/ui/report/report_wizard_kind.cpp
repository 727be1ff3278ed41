/*
 * Holds one constant row per instrument kind and derives the wizard's list of steps from it.
 * Routes come from the device kind table, so they are not written twice.
 */
#include "ui/report/report_wizard_kind.h"

#include <array>
#include <stdexcept>

#include "domain/enums/device_kind.h"

namespace zelmor {

namespace {
using Subject = ReportWizardKind::Subject;

// Values follow the member order of ReportWizardKind. data() passes on a bare pointer, so the
// route texts must be null-terminated and last as long as the program.
constexpr std::array<ReportWizardKind, 5> kKinds{{
    {DeviceTypeEnum::megohmmeter, deviceKind(DeviceTypeEnum::megohmmeter).reportRoute.data(),
     deviceKind(DeviceTypeEnum::megohmmeter).resultRoute.data(), true,
     Subject::objectNameAndIdentifier, 1},
    {DeviceTypeEnum::microohmmeter, deviceKind(DeviceTypeEnum::microohmmeter).reportRoute.data(),
     deviceKind(DeviceTypeEnum::microohmmeter).resultRoute.data(), true,
     Subject::objectNameAndIdentifier, 5},
    {DeviceTypeEnum::milliohmmeter, deviceKind(DeviceTypeEnum::milliohmmeter).reportRoute.data(),
     deviceKind(DeviceTypeEnum::milliohmmeter).resultRoute.data(), false, Subject::objectName, 1},
    {DeviceTypeEnum::ttr, deviceKind(DeviceTypeEnum::ttr).reportRoute.data(),
     deviceKind(DeviceTypeEnum::ttr).resultRoute.data(), false, Subject::objectNameAndIdentifier,
     1},
    {DeviceTypeEnum::groundMeter, deviceKind(DeviceTypeEnum::groundMeter).reportRoute.data(),
     deviceKind(DeviceTypeEnum::groundMeter).resultRoute.data(), false, Subject::location, 1},
}};
}  // namespace

QStringList ReportWizardKind::stepNames() const {
    QStringList names{QStringLiteral("Configurações gerais"),
                      QStringLiteral("Configurações do cliente")};
    // Gives four steps with chart options and three without; stepCount() counts this list, so the
    // two cannot disagree.
    if (hasChartOptions)
        names << QStringLiteral("Gráficos e tabela");
    names << QStringLiteral("Outros");
    return names;
}

// The reference points into the static table and stays valid, so callers may keep it. A kind
// without a row throws.
const ReportWizardKind& ReportWizardKind::of(DeviceTypeEnum type) {
    for (const ReportWizardKind& kind : kKinds)
        if (kind.type == type)
            return kind;
    throw std::invalid_argument("no report wizard for this instrument kind");
}

}  // namespace zelmor
