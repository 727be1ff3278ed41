#include "report/report_pdf_service.h"

#include <algorithm>

#include "domain/format/date_time_extension.h"
#include "domain/models/report_ground_meter_model.h"

namespace zelmor {

using PdfConstants::kTitleHeight;

namespace {

// Below this the remarks and pictures start on a fresh page rather than squeezed under the
// companies.
constexpr double kCommonSectionsMinHeight = 120;

std::string text(std::string_view value) {
    return std::string(value);
}

// A company's title over its grid, or nothing for an empty company. A company with only a
// registration number is not empty and shows its title over an empty grid.
PdfBlock buildCompanySection(const CompanyModel& company, const std::string& title) {
    if (company.isEmpty()) {
        return {};
    }
    return ReportPdfService::titled(title,
                                    buildKeyValueTwoGrid(ReportPdfService::companyRows(company)));
}

}  // namespace

PdfBlock ReportPdfService::titled(const std::string& title, const PdfBlock& body) {
    PdfBlock block(body.height() + kTitleHeight, {});
    block.place(buildTitle(title), 0, 0).place(body, 0, kTitleHeight);
    return block;
}

void ReportPdfService::placeCommonSections(PdfController& pdf, const ReportModel& report) {
    // The instrument is always the one that wrote the report's first test.
    const DeviceModel device = report.tests.empty() || !report.tests.front()->device
                                   ? DeviceModel()
                                   : *report.tests.front()->device;
    pdf.addAsync(buildDeviceSection(pdf.assets(), device));
    pdf.addSync(buildGeneralInfo(report));
    pdf.addSync(buildClientSection(report));
    pdf.addSync(buildUserCompanySection(report));
    pdf.addBlankPageIfLessThan(kCommonSectionsMinHeight);
    pdf.addSync(buildOthersCommentSection(report));
    handleOthersImagesSection(pdf, report);
}

void ReportPdfService::placeTestInfo(PdfController& pdf, const ReportModel& report,
                                     std::size_t index, Rows kindRows) {
    const std::optional<std::size_t> position =
        report.tests.size() >= 2 ? std::optional<std::size_t>(index + 1) : std::nullopt;
    pdf.addSync(buildTestInfoSection(*report.tests.at(index), kindRows, position));
}

PdfBlock ReportPdfService::buildDeviceSection(const PdfAssets& assets, const DeviceModel& device) {
    const PdfBlock grid = buildKeyValueSingleGrid(deviceRows(device));
    const PdfBlock picture =
        buildImage(getImageFromAssetIsolate(assets, text(deviceTypeImage(device.type))),
                   QSizeF(255, 150), QSizeF(150, 145), PdfConstants::kCellWidth);
    PdfBlock block(grid.height() + kTitleHeight, {});
    block.place(buildTitle("Informações do dispositivo"), 0, 0)
        .place(grid, 0, kTitleHeight)
        .place(picture, 0, kTitleHeight);
    return block;
}

PdfBlock ReportPdfService::buildGeneralInfo(const ReportModel& report) {
    const Rows rows = generalInfoRows(report);
    const bool anyValue =
        std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !row.second.empty(); });
    if (!anyValue) {
        return {};
    }
    return titled("Informações gerais", buildKeyValueTwoGrid(rows));
}

PdfBlock ReportPdfService::buildClientSection(const ReportModel& report) {
    return buildCompanySection(report.clientCompany, "Informações da empresa cliente");
}

PdfBlock ReportPdfService::buildUserCompanySection(const ReportModel& report) {
    return buildCompanySection(report.userCompany, "Informações da empresa do operador");
}

PdfBlock ReportPdfService::buildOthersCommentSection(const ReportModel& report) {
    if (report.comment.empty()) {
        return {};
    }
    return titled("Observações sobre o teste", buildTextContainer(report.comment));
}

void ReportPdfService::handleOthersImagesSection(PdfController& pdf, const ReportModel& report) {
    for (std::size_t i = 0; i < report.images.size(); ++i) {
        // A picture without image is skipped but keeps its number, so the numbers shown have a
        // gap where it was.
        pdf.addAsync(buildImageAndComment(report.images[i], static_cast<int>(i) + 1));
    }
}

PdfBlock ReportPdfService::buildImageAndComment(const ImageCommentModel& picture, int number) {
    // A copy: loading the bytes must not change the report the worker reads.
    ImageCommentModel own = picture;
    if (!own.hasImage()) {
        return {};
    }
    const PdfPicture image = getImageFromBytes(own.bytes);
    if (image.isPlaceholder()) {
        return {};  // a file that does not decode is left out like a missing one
    }
    const PdfBlock box =
        buildImage(image, QSizeF(PdfConstants::kContentWidth, 0), QSizeF(250, 200), 0,
                   {.forceBoxResize = true, .hasBackground = false, .hasBorder = false});
    const double p = box.height();
    PdfBlock block(p + 40, {});
    block.place(buildTitle("Imagem " + std::to_string(number)), 0, 0).place(box, 0, kTitleHeight);
    if (!own.comment.empty()) {
        const PdfBlock caption = buildTextContainer(own.comment, 4);
        block.place(buildTitle("Legenda"), 0, p + 40).place(caption, 0, p + 60);
        block.setHeight(p + 40 + caption.height() + 20);
    }
    return block;
}

PdfBlock ReportPdfService::buildTestInfoSection(const TestModel& test, const Rows& kindRows,
                                                std::optional<std::size_t> position) {
    return titled(testInfoTitle(position), buildKeyValueTwoGrid(testInfoRows(test, kindRows)));
}

ReportPdfService::Rows ReportPdfService::deviceRows(const DeviceModel& device) {
    const std::optional<DeviceCalibrationModel>& calibration = device.calibration;
    return {
        {"Nome do dispositivo", text(enumDisplay(device.type))},
        {"Modelo do dispositivo", text(enumDisplay(device.modelVersion))},
        {"Número de série", device.serialNumber},
        {"Certificado de calibração", calibration ? calibration->certificateId : std::string()},
        {"Vencimento do certificado",
         calibration ? DateTimeExtension::getDate(calibration->nextCalibrationAt) : std::string()},
    };
}

ReportPdfService::Rows ReportPdfService::generalInfoRows(const ReportModel& report) {
    Rows rows = {
        {"Nome do operador", report.operator_.name},
        {"Nome do objeto avaliado", report.equipmentUnderTest.name},
        {"N° de registro do operador", report.operator_.identifier},
        {"N° de identificação do objeto", report.equipmentUnderTest.identifier},
    };
    // The ground meter's form asks for the place measured instead of an object; the user typed
    // it for the report, so it is printed with the other general facts.
    if (const auto* groundMeter = dynamic_cast<const ReportGroundMeterModel*>(&report)) {
        rows.emplace_back("Local avaliado", groundMeter->locationTested);
    }
    return rows;
}

ReportPdfService::Rows ReportPdfService::companyRows(const CompanyModel& company) {
    return {
        {"Empresa", company.name},
        {"Cidade", company.address.city},
        {"CEP", company.address.postalCode},
        {"Estado", company.address.state},
        {"Endereço", company.address.street},
    };
}

ReportPdfService::Rows ReportPdfService::testInfoRows(const TestModel& test, const Rows& kindRows) {
    Rows rows = {
        {"Nome do ensaio", test.name},
        {"Tipo de medição", text(enumDisplay(test.type))},
        {"Hora e data do ensaio", DateTimeExtension::getDateTime(test.createdAt)},
        {"Duração do ensaio", test.getDuration()},
        // No test record carries the material under test, so the row is always empty and drops
        // out of the grid; it keeps its place for a record that one day carries one.
        {"Material do ensaio", std::string()},
    };
    rows.insert(rows.end(), kindRows.begin(), kindRows.end());
    return rows;
}

std::string ReportPdfService::testInfoTitle(std::optional<std::size_t> position) {
    return "Informações do ensaio " + (position ? std::to_string(*position) : std::string());
}

}  // namespace zelmor
