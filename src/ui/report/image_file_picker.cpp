/*
 * Picks a picture through the system dialog or through whichever picker sits in one process-wide
 * slot, which install() replaces and current() looks up on each call.
 */
#include "ui/report/image_file_picker.h"

#include <QFileDialog>

#include "domain/models/image_comment_model.h"

namespace zelmor {

namespace {
std::shared_ptr<ImageFilePicker>& installed() {
    static std::shared_ptr<ImageFilePicker> picker;
    return picker;
}
}  // namespace

ImageFilePicker& ImageFilePicker::current() {
    static DialogImageFilePicker system;
    const auto& picker = installed();
    // The reference borrows from the slot, so the next install() may destroy its picker: call
    // current() anew for each use.
    return picker ? *picker : static_cast<ImageFilePicker&>(system);
}

void ImageFilePicker::install(std::shared_ptr<ImageFilePicker> picker) {
    installed() = std::move(picker);
}

std::optional<PickedImageFile> DialogImageFilePicker::pickImageFile(QWidget* over) {
    const QString chosen = QFileDialog::getOpenFileName(
        over, QStringLiteral("Selecionar imagem"), QString(),
        QStringLiteral("Imagens (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
    if (chosen.isEmpty())
        return std::nullopt;
    const std::string path = chosen.toStdString();
    return PickedImageFile{path, ImageCommentModel::readImageFile(path)};
}

}  // namespace zelmor
