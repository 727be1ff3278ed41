#pragma once

#include "core/extensions/test_list_extension.h"
#include "domain/enums/device_kind.h"
#include "ui/charts/chart_inputs.h"
#include "ui/modules/sampled_run_result_view.h"
#include "ui/shell/view_page.h"

namespace zelmor {

// The open insulation-resistance runs, one per page: settings, final results, samples and the
// voltage, resistance and current charts. With several runs a last page compares them in a
// table and a column chart of their final resistances.
class DeviceMegohmmeterTestResultView : public SampledRunResultView {
    Q_OBJECT

public:
    static constexpr const char* kRoute =
        deviceKind(DeviceTypeEnum::megohmmeter).resultRoute.data();
    static constexpr const char* kReportRoute =
        deviceKind(DeviceTypeEnum::megohmmeter).reportRoute.data();

    DeviceMegohmmeterTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                    QWidget* parent = nullptr);

    // The comparison page is shown.
    bool isResultTests() const { return _isResultTests; }
    const std::vector<TestListExtension::Row>& mergedResultTableData() const { return _merged; }
    CustomTableCard* mergedTable() const { return _mergedTable; }

protected:
    int pageCount() const override;
    void prepare() override;
    void pageChanged() override;
    QWidget* buildBody() override;

private:
    QWidget* _mergedPage();

    bool _isResultTests = false;
    std::vector<TestListExtension::Row> _merged;
    ColumnChartInput _mergedChart;
    CustomTableCard* _mergedTable = nullptr;
};

using DeviceMegohmmeterTestResultPage = ViewPage<DeviceMegohmmeterTestResultView>;

}  // namespace zelmor
