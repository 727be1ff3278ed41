#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "domain/enums/device_kind.h"
#include "domain/models/scaled_series.h"
#include "ui/charts/test_chart_inputs.h"

class QWidget;

namespace zelmor {

class DeviceCubit;
class TestFileService;

// The value-axis title of every resistance chart, single runs and the comparison alike.
inline constexpr const char* kResistanceChartTitle = "Resistência Ω";

// One chart of a sampled run: which series, where its values are in the run's scaled series,
// and its titles on the chart and on its tab. Its times are the samples' recorded ones.
struct ResultSeriesChart {
    TestChartSeriesEnum series;
    ScaledSeries DerivedSeries::*quantity;
    const char* yTitle;
    const char* tabLabel;
    // The tab's label in a narrow window.
    const char* shortTabLabel;
};

// What sets one instrument kind's report wizard apart from the others. The five wizards are one
// screen over this part of the kind's row.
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

    QStringList stepNames() const;
    int stepCount() const { return static_cast<int>(stepNames().size()); }

    static const ReportWizardKind& of(DeviceTypeEnum type);
};

// What the screens know of an instrument kind, in one row per kind (the routes are in its
// DeviceKind row).
struct ResultKind {
    DeviceTypeEnum type;
    // The charts of one run, in tab order; none for kinds without sampled runs.
    std::vector<ResultSeriesChart> seriesCharts;
    // Column weights of the table of several tests, where the kind has one.
    std::vector<int> testsTableWeights;
    // The kind's result screen, over the device area's state holder and test file service.
    QWidget* (*makeResultPage)(DeviceCubit& cubit, TestFileService& tests);
    // The kind's report wizard.
    ReportWizardKind report;
};

const ResultKind& resultKindOf(DeviceTypeEnum type);

}  // namespace zelmor
