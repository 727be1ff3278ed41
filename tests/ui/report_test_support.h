#pragma once

// What the report wizard, picture and company dialog tests share: picture files made in code,
// a picker that answers the picture dialog, screenshots, the dialogs open on screen, and the
// generated PDF's viewer and text.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "domain/models/image_comment_model.h"
#include "report/url_launcher.h"
#include "ui/screenshots.h"
#include "ui/report/image_file_picker.h"

namespace zelmor {

// A picture file: a coloured square with a darker band, as PNG or JPEG by the file's extension.
inline void writePicture(const std::filesystem::path& file, QColor color, int side = 240) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(0, side / 3, side, side / 3, color.darker(160));
    painter.end();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
}

// Answers the picture dialog's file dialog with the next file given to it, read as the system
// dialog reads it (so a file that is not a picture fails the same way), and counts the asks.
class ScriptedImagePicker {
public:
    ScriptedImagePicker() {
        ImageFilePicker::install(std::make_shared<FunctionImageFilePicker>(
            [this](QWidget*) -> std::optional<PickedImageFile> {
                ++asks;
                if (!next)
                    return std::nullopt;
                const std::string path = *next;
                next.reset();
                return PickedImageFile{path, ImageCommentModel::readImageFile(path)};
            }));
    }
    ~ScriptedImagePicker() { ImageFilePicker::install(nullptr); }
    ScriptedImagePicker(const ScriptedImagePicker&) = delete;
    ScriptedImagePicker& operator=(const ScriptedImagePicker&) = delete;

    // The file the next ask answers with; none answers as a cancelled dialog.
    std::optional<std::string> next;
    int asks = 0;
};

// The topmost visible dialog of type T, or null.
template <typename T>
T* openDialog() {
    T* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<T*>(widget); dialog != nullptr && dialog->isVisible())
            found = dialog;
    }
    return found;
}

// A click in the middle of a widget, as the user makes it.
inline void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Opens nothing: the test reads the file itself.
class RecordingViewer : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url.toLocalFile().toStdString());
        return true;
    }
    std::vector<std::string> opened;
};

// The text of a PDF as poppler reads it, laid out as on the page.
inline std::string pdfText(const std::filesystem::path& pdf) {
    QProcess tool;
    tool.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    EXPECT_TRUE(tool.waitForFinished(20000));
    return QString::fromUtf8(tool.readAllStandardOutput()).toStdString();
}

}  // namespace zelmor
