#pragma once

#include <QString>
#include <QStringList>

#include "domain/enums/device_type_enum.h"

namespace zelmor {

// What sets one instrument kind's report wizard apart from the others. The five wizards are one
// screen over one entry of this table.
struct ReportWizardKind {
    // The fields that name what was tested.
    enum class Subject {
        objectNameAndIdentifier,  // "Nome do objeto avaliado" and "N° de identificação do objeto"
        objectName,               // the name only
        location,                 // "Nome do lugar/terreno avaliado"
    };

    DeviceTypeEnum type;
    const char* route;
    // Where "back" and leaving go.
    const char* resultRoute;
    // "Gráficos e tabela" before "Outros".
    bool hasChartOptions;
    Subject subject;
    // The horizontal step of the report's line charts (sample i drawn at i × step).
    int chartStep;

    QStringList stepNames() const;
    int stepCount() const { return static_cast<int>(stepNames().size()); }

    static const ReportWizardKind& of(DeviceTypeEnum type);
};

}  // namespace zelmor
