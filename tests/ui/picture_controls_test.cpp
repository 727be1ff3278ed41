// The picture controls of the report wizard on Qt's offscreen platform: the photographs card, the
// logo card and their dialog, driven by clicks and keys, over picture files made in the test.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "support/alert_recorder.h"
#include "ui/kit/custom_button.h"
#include "ui/kit/custom_hover_icon_button.h"
#include "ui/kit/custom_reactive_text_form_field.h"
#include "ui/report/custom_image_miniature_card.h"
#include "ui/report/custom_image_selection_card.h"
#include "ui/report/custom_image_update_modal.h"
#include "ui/report/custom_images_selection_card.h"
#include "ui/report_test_support.h"
#include "ui/shell/custom_notification_dialog.h"
#include "support/qt_gtest.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

class PictureControls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        writePicture(root / "red.png", QColor(166, 32, 23));
        writePicture(root / "blue.jpg", QColor(40, 90, 200));
        writePicture(root / "green.png", QColor(40, 160, 80));
        host.resize(testWindowSize());
        column = new QVBoxLayout(&host);
    }

    std::string file(const char* name) const { return (root / name).string(); }

    template <typename Card, typename... Args>
    Card* show(Args&... args) {
        auto* card = new Card(args..., &host);
        column->addWidget(card);
        column->addStretch(1);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        return card;
    }

    // The dialog the card opened, once it is on screen.
    static CustomImageUpdateModal* dialogOf(CustomImageUpdateModal* dialog) {
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    QTemporaryDir temp;
    fs::path root;
    QWidget host;
    QVBoxLayout* column = nullptr;
    ScriptedImagePicker picker;
};

TEST_F(PictureControls, AddTileSavesCaptionedPicturesAndRefusesAnEmptyOne) {
    std::vector<ImageCommentModel> pictures;
    auto* card = show<CustomImagesSelectionCard>(pictures);
    EXPECT_EQ(card->addButton()->tooltipText(), "Adicionar nova imagem");
    EXPECT_TRUE(card->thumbnails().empty());

    AlertRecorder alerts;
    click(card->addButton());
    auto* dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Adicionar imagem");
    EXPECT_TRUE(dialog->isNew());
    EXPECT_EQ(dialog->deleteButton(), nullptr);
    ASSERT_NE(dialog->commentField(), nullptr);
    EXPECT_EQ(dialog->pickArea()->invitationText(), "Clique para selecionar uma imagem");
    saveScreenshot(*dialog, "picture_dialog_new");

    // Nothing chosen yet: an error notice, and the dialog stays.
    click(dialog->saveButton());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts()[0].first, ResponseStatusEnum::failed);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(pictures.empty());

    // A cancelled file dialog changes nothing; a chosen file shows in the dialog.
    click(dialog->pickArea());
    EXPECT_EQ(picker.asks, 1);
    EXPECT_FALSE(dialog->pickArea()->showsPicture());
    picker.next = file("red.png");
    click(dialog->pickArea());
    EXPECT_TRUE(dialog->pickArea()->showsPicture());
    QTest::keyClicks(dialog->commentField()->editor(), "Painel frontal");
    saveScreenshot(*dialog, "picture_dialog_chosen");
    click(dialog->saveButton());
    QTRY_VERIFY(card->dialog() == nullptr);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].path, file("red.png"));
    EXPECT_EQ(pictures[0].comment, "Painel frontal");
    EXPECT_FALSE(pictures[0].bytes.isEmpty());

    // A second picture through the add tile is a second entry, after the first.
    click(card->addButton());
    dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    picker.next = file("blue.jpg");
    dialog->chooseFile();
    click(dialog->saveButton());
    QTRY_COMPARE(card->thumbnails().size(), 2u);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1].path, file("blue.jpg"));
    EXPECT_NE(pictures[0].id, pictures[1].id);
    for (const CustomImageMiniatureCard* thumbnail : card->thumbnails())
        EXPECT_TRUE(thumbnail->showsPicture());
    saveScreenshot(host, "picture_card_two");
}

TEST_F(PictureControls, ThumbnailEditsInPlaceAndDeletesAfterConfirmation) {
    std::vector<ImageCommentModel> pictures(2);
    pictures[0].loadFromFile(file("red.png"));
    pictures[0].comment = "Antes";
    pictures[1].loadFromFile(file("blue.jpg"));
    const std::string firstId = pictures[0].id;
    auto* card = show<CustomImagesSelectionCard>(pictures);
    ASSERT_EQ(card->thumbnails().size(), 2u);

    click(card->thumbnails()[0]);
    auto* dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Editar imagem");
    ASSERT_NE(dialog->deleteButton(), nullptr);
    EXPECT_EQ(dialog->deleteButton()->tooltipText(), "Excluir imagem");
    EXPECT_EQ(dialog->commentField()->text(), "Antes");
    saveScreenshot(*dialog, "picture_dialog_edit");
    picker.next = file("green.png");
    click(dialog->pickArea());
    dialog->commentField()->editor()->setFocus();
    QTest::keySequence(dialog->commentField()->editor(), QKeySequence::SelectAll);
    QTest::keyClicks(dialog->commentField()->editor(), "Depois");
    click(dialog->saveButton());
    QTRY_VERIFY(card->dialog() == nullptr);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].id, firstId);
    EXPECT_EQ(pictures[0].path, file("green.png"));
    EXPECT_EQ(pictures[0].comment, "Depois");

    // The confirmation: "Cancelar" keeps the picture, "Confirmar" removes it and closes both.
    QTRY_COMPARE(card->thumbnails().size(), 2u);
    click(card->thumbnails()[0]);
    dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    click(dialog->deleteButton());
    QTRY_VERIFY(dialog->deleteConfirmation() != nullptr);
    CustomNotificationDialog* confirmation = dialog->deleteConfirmation();
    EXPECT_EQ(confirmation->content().title, "Excluir imagem?");
    EXPECT_EQ(confirmation->content().message, "Tem certeza que deseja excluir esta imagem?");
    saveScreenshot(*confirmation, "picture_delete_confirmation");
    click(confirmation->cancelButton());
    QTRY_VERIFY(dialog->deleteConfirmation() == nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(pictures.size(), 2u);
    click(dialog->deleteButton());
    QTRY_VERIFY(dialog->deleteConfirmation() != nullptr);
    click(dialog->deleteConfirmation()->confirmButton());
    QTRY_VERIFY(card->dialog() == nullptr);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].path, file("blue.jpg"));
    QTRY_COMPARE(card->thumbnails().size(), 1u);
}

TEST_F(PictureControls, CancelAndEscapeLeaveThePictureAsItWas) {
    std::vector<ImageCommentModel> pictures(1);
    pictures[0].loadFromFile(file("red.png"));
    auto* card = show<CustomImagesSelectionCard>(pictures);
    const std::vector<std::pair<std::string, std::function<void(CustomImageUpdateModal*)>>> ways = {
        {"Cancelar", [](CustomImageUpdateModal* dialog) { click(dialog->cancelButton()); }},
        {"Esc", [](CustomImageUpdateModal* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        QTRY_COMPARE(card->thumbnails().size(), 1u);
        click(card->thumbnails()[0]);
        auto* dialog = dialogOf(card->dialog());
        ASSERT_NE(dialog, nullptr);
        picker.next = file("blue.jpg");
        dialog->chooseFile();
        QTest::keyClicks(dialog->commentField()->editor(), "descartado");
        close(dialog);
        QTRY_VERIFY(card->dialog() == nullptr);
        EXPECT_EQ(pictures[0].path, file("red.png"));
        EXPECT_EQ(pictures[0].comment, "");
    }
}

TEST_F(PictureControls, VanishedDamagedAndForeignFilesShowThePlaceholder) {
    // A photograph whose file is gone, one whose bytes start like a PNG but do not decode, and
    // one that is text with a picture's name.
    writePicture(root / "gone.png", Qt::gray);
    {
        std::ofstream(root / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n"
                                                             << std::string(64, 'x');
    }
    { std::ofstream(root / "notes.png") << "not a picture"; }
    std::vector<ImageCommentModel> pictures(3);
    pictures[0].path = file("gone.png");
    pictures[1].path = file("broken.png");
    pictures[2].path = file("notes.png");
    const std::string goneId = pictures[0].id;
    fs::remove(root / "gone.png");

    auto* card = show<CustomImagesSelectionCard>(pictures);
    ASSERT_EQ(card->thumbnails().size(), 3u);
    for (const CustomImageMiniatureCard* thumbnail : card->thumbnails())
        EXPECT_FALSE(thumbnail->showsPicture());
    // The failed loads cleared the paths of the files that cannot be used at all.
    EXPECT_EQ(pictures[0].path, "");
    EXPECT_EQ(pictures[2].path, "");
    saveScreenshot(host, "picture_card_placeholders");

    // The vanished picture's dialog opens as for a new one; saving a new file replaces the
    // entry in place.
    click(card->thumbnails()[0]);
    auto* dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Adicionar imagem");
    EXPECT_EQ(dialog->deleteButton(), nullptr);

    // Choosing a file that is not a picture: an error notice, nothing chosen.
    AlertRecorder alerts;
    picker.next = file("notes.png");
    click(dialog->pickArea());
    ASSERT_TRUE(alerts.waitFor(1));
    EXPECT_EQ(alerts.alerts()[0].first, ResponseStatusEnum::failed);
    EXPECT_FALSE(dialog->pickArea()->showsPicture());

    picker.next = file("red.png");
    click(dialog->pickArea());
    click(dialog->saveButton());
    QTRY_VERIFY(card->dialog() == nullptr);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].id, goneId);
    EXPECT_EQ(pictures[0].path, file("red.png"));
    QTRY_COMPARE(card->thumbnails().size(), 3u);
    EXPECT_TRUE(card->thumbnails()[0]->showsPicture());

    // The damaged picture still opens its dialog, on the invitation.
    click(card->thumbnails()[1]);
    dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->pickArea()->showsPicture());
    click(dialog->cancelButton());
    QTRY_VERIFY(card->dialog() == nullptr);
}

TEST_F(PictureControls, LogoCardSavesIntoItsRecordAndDeletesToAFreshOne) {
    ImageCommentModel logo;
    const std::string firstId = logo.id;
    auto* card = show<CustomImageSelectionCard>(logo);
    EXPECT_EQ(card->button()->text(), "Selecionar logo");
    EXPECT_EQ(card->thumbnail(), nullptr);

    click(card->button());
    auto* dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Adicionar imagem");
    EXPECT_EQ(dialog->commentField(), nullptr);
    picker.next = file("red.png");
    click(dialog->pickArea());
    saveScreenshot(*dialog, "logo_dialog");
    click(dialog->saveButton());
    QTRY_VERIFY(card->dialog() == nullptr);
    EXPECT_EQ(logo.path, file("red.png"));
    EXPECT_EQ(logo.id, firstId);
    QTRY_COMPARE(card->button()->text(), QString("Editar logo"));
    ASSERT_NE(card->thumbnail(), nullptr);
    EXPECT_TRUE(card->thumbnail()->showsPicture());
    saveScreenshot(host, "logo_card");

    // Deleting leaves a fresh record: new id, no path.
    click(card->thumbnail());
    dialog = dialogOf(card->dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Editar imagem");
    click(dialog->deleteButton());
    QTRY_VERIFY(dialog->deleteConfirmation() != nullptr);
    click(dialog->deleteConfirmation()->confirmButton());
    QTRY_VERIFY(card->dialog() == nullptr);
    EXPECT_EQ(logo.path, "");
    EXPECT_NE(logo.id, firstId);
    QTRY_COMPARE(card->button()->text(), QString("Selecionar logo"));
    EXPECT_EQ(card->thumbnail(), nullptr);
}

// The dialog asks for more height than a 1280 × 720 window leaves it: the picture gives up room,
// so the caption and the buttons stay in sight without scrolling; a tall window takes it at
// (nearly) its full size.
TEST_F(PictureControls, PictureDialogFitsShortAndTallWindows) {
    struct Case {
        int windowHeight;
        bool pictureShrinks;
    };
    std::vector<ImageCommentModel> pictures;
    auto* card = show<CustomImagesSelectionCard>(pictures);
    for (const Case& c : {Case{720, true}, Case{1080, false}}) {
        SCOPED_TRACE(c.windowHeight);
        host.resize(1280, c.windowHeight);
        click(card->addButton());
        auto* dialog = dialogOf(card->dialog());
        ASSERT_NE(dialog, nullptr);
        picker.next = file("red.png");
        click(dialog->pickArea());
        // The picture gives up its room once the dialog has been laid out at its size, a turn
        // of the event loop after it shows; on a busy machine that comes late.
        auto* scroll = dialog->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        const int side = dialog->pickArea()->width();
        if (c.pictureShrinks) {
            EXPECT_LT(side, CustomImageUpdateModal::kPictureArea - 40);
            EXPECT_GE(side, CustomImageUpdateModal::kSmallestPictureArea);
        } else {
            EXPECT_GT(side, CustomImageUpdateModal::kPictureArea - 40);
        }
        EXPECT_EQ(dialog->pickArea()->height(), side);
        EXPECT_TRUE(dialog->pickArea()->showsPicture());
        saveScreenshot(*dialog, QString("picture_dialog_window_%1").arg(c.windowHeight));
        click(dialog->cancelButton());
        QTRY_VERIFY(card->dialog() == nullptr);
    }
}

TEST_F(PictureControls, ThumbnailVeilsUnderTheMouse) {
    ImageCommentModel picture;
    picture.loadFromFile(file("red.png"));
    int taps = 0;
    auto* thumbnail = new CustomImageMiniatureCard(
        picture, 80, 80, [&] { ++taps; }, &host);
    column->addWidget(thumbnail);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(thumbnail->veilOpacity(), 0);
    QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), thumbnail->mapToGlobal(QPointF(40, 40)));
    QApplication::sendEvent(thumbnail, &enter);
    QTRY_COMPARE(thumbnail->veilOpacity(), CustomImageMiniatureCard::kVeilOpacity);
    saveScreenshot(*thumbnail, "thumbnail_hover");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(thumbnail, &leave);
    QTRY_COMPARE(thumbnail->veilOpacity(), 0.0);
    click(thumbnail);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace zelmor
