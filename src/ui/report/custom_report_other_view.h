/*
 * Declares a form step that edits a report owned by the caller and exposes its comment field and
 * images card.
 */
#pragma once

#include <QWidget>

#include "domain/models/report_model.h"

namespace zelmor {

class CustomImagesSelectionCard;
class CustomReactiveTextFormField;

// Step "Outros": remarks on the test and the report's photographs.
class CustomReportOtherView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCommentLines = 5;

    explicit CustomReportOtherView(ReportModel& report, QWidget* parent = nullptr);

    CustomReactiveTextFormField* commentField() const { return _comment; }
    CustomImagesSelectionCard* imagesCard() const { return _images; }

private:
    // Both widgets belong to this view through Qt parenting, so callers must not delete them.
    CustomReactiveTextFormField* _comment = nullptr;
    CustomImagesSelectionCard* _images = nullptr;
};

}  // namespace zelmor
