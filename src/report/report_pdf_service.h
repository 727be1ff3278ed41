#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/models/report_model.h"
#include "report/pdf_assets.h"
#include "report/pdf_blocks.h"
#include "report/pdf_controller.h"
#include "report/verdict_section.h"

namespace zelmor {

// The sections every report begins with, whatever the instrument kind: the instrument, general
// information, the two companies, the remarks and the photographs; and the information grid
// that heads each test's results. The kinds' reports place these first and add their own
// results after them.
class ReportPdfService {
public:
    using Rows = std::vector<PdfKeyValue>;

    // Instrument, general information, client company, operator's company, a new page when
    // less than 120 is left, remarks, pictures.
    static void placeCommonSections(PdfController& pdf, const ReportModel& report);
    // The information grid of the test at `index` of the report's tests, with the kind's own
    // rows after the common ones.
    static void placeTestInfo(PdfController& pdf, const ReportModel& report, std::size_t index,
                              Rows kindRows);
    // The whole content of a kind whose tests fit in their information grids: the common
    // sections, a new page when less than `minHeight` is left, then each test's grid with the
    // kind's rows. No threshold applies between tests: a grid that does not fit moves on by
    // itself.
    template <typename Test, typename KindRows>
    static void placeGridPerTest(PdfController& pdf, const ReportModel& report, double minHeight,
                                 KindRows kindRows);

    // The sections, laid out; an empty block when there is nothing to show.
    static PdfBlock buildDeviceSection(const PdfAssets& assets, const DeviceModel& device);
    static PdfBlock buildGeneralInfo(const ReportModel& report);
    static PdfBlock buildClientSection(const ReportModel& report);
    static PdfBlock buildUserCompanySection(const ReportModel& report);
    static PdfBlock buildOthersCommentSection(const ReportModel& report);
    static void handleOthersImagesSection(PdfController& pdf, const ReportModel& report);
    // Picture `number` (counted from 1) with its caption; empty without a usable picture.
    static PdfBlock buildImageAndComment(const ImageCommentModel& picture, int number);
    // `position` is the test's place from 1, or none when the report has a single test.
    static PdfBlock buildTestInfoSection(const TestModel& test, const Rows& kindRows,
                                         std::optional<std::size_t> position);

    // What the grids hold, before the two-column grid drops the empty values.
    static Rows deviceRows(const DeviceModel& device);
    static Rows generalInfoRows(const ReportModel& report);
    static Rows companyRows(const CompanyModel& company);
    static Rows testInfoRows(const TestModel& test, const Rows& kindRows);
    static std::string testInfoTitle(std::optional<std::size_t> position);

    // A title over a block: the title's 20, then the block (the title stays over an empty one).
    static PdfBlock titled(const std::string& title, const PdfBlock& body);
};

template <typename Test, typename KindRows>
void ReportPdfService::placeGridPerTest(PdfController& pdf, const ReportModel& report,
                                        double minHeight, KindRows kindRows) {
    placeCommonSections(pdf, report);
    pdf.addBlankPageIfLessThan(minHeight);
    for (std::size_t i = 0; i < report.tests.size(); ++i) {
        placeTestInfo(pdf, report, i, kindRows(testAs<Test>(*report.tests[i])));
        VerdictSection::placeForTest(pdf, report, i);
    }
}

}  // namespace zelmor
