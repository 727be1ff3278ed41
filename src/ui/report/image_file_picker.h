#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QPointer>
#include <QWidget>

namespace zelmor {

// A picture file the user chose: where it is and what it holds.
struct PickedImageFile {
    std::string path;
    QByteArray bytes;
};

// Asks the user for one PNG or JPEG picture. The window uses the system's file dialog; tests
// answer with one of their own. Cancelling gives nothing.
class ImageFilePicker {
public:
    virtual ~ImageFilePicker() = default;
    virtual std::optional<PickedImageFile> pickImageFile(QWidget* over) = 0;

    // The picker the picture dialogs use: the system's file dialog unless one was installed.
    static ImageFilePicker& current();
    // Installs `picker` for every dialog opened from now on; null goes back to the system's.
    static void install(std::shared_ptr<ImageFilePicker> picker);
};

// The system's file dialog, for PNG and JPEG files. The file's contents are read with the
// checks of ImageCommentModel::readImageFile, so a file that is not a picture comes back as
// a failure (thrown) rather than as bytes.
class DialogImageFilePicker : public ImageFilePicker {
public:
    std::optional<PickedImageFile> pickImageFile(QWidget* over) override;
};

// A picker that answers with a function.
class FunctionImageFilePicker : public ImageFilePicker {
public:
    using Function = std::function<std::optional<PickedImageFile>(QWidget* over)>;
    explicit FunctionImageFilePicker(Function function) : _function(std::move(function)) {}
    std::optional<PickedImageFile> pickImageFile(QWidget* over) override { return _function(over); }

private:
    Function _function;
};

}  // namespace zelmor
