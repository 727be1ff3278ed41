#pragma once

#include "domain/enums/device_kind.h"

#include "core/extensions/test_list_extension.h"
#include "ui/modules/result_frame.h"
#include "ui/shell/view_page.h"

namespace zelmor {

class CustomTableCard;
class CustomValuesInfoCard;

// The open earth-resistance tests on one page: the instrument (and the test, when only one is
// open) and a table with one row per test. Its results are in the logs' data part, not in their
// heads, so it waits for the data like the other kinds rather than list zeros.
class DeviceGroundMeterTestResultView : public TestResultFrame {
    Q_OBJECT

public:
    static constexpr const char* kRoute = deviceKind(DeviceTypeEnum::groundMeter).resultRoute.data();
    static constexpr const char* kReportRoute =
        deviceKind(DeviceTypeEnum::groundMeter).reportRoute.data();

    DeviceGroundMeterTestResultView(DeviceCubit& cubit, TestFileService& tests,
                                    QWidget* parent = nullptr);

    const std::vector<TestListExtension::Row>& resultTableData() const { return _rows; }
    CustomValuesInfoCard* infoCard() const { return _infoCard; }
    CustomTableCard* testsTable() const { return _table; }

protected:
    int pageCount() const override { return 0; }
    void prepare() override;
    QWidget* buildBody() override;

private:
    std::vector<TestListExtension::Row> _rows;
    CustomValuesInfoCard* _infoCard = nullptr;
    CustomTableCard* _table = nullptr;
};

using DeviceGroundMeterTestResultPage = ViewPage<DeviceGroundMeterTestResultView>;

}  // namespace zelmor
