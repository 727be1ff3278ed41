/*
 * Pins down the picture record: its defaults, its JSON form, copying and, above all, how it turns
 * a path into image bytes. hasImage() loads the file on first use, keeps the bytes for later calls
 * and, when the file is unusable, clears the path so that the answer stays no. loadFromFile() and
 * readImageFile() report failures by throwing instead, and loadFromFile() then leaves the record
 * untouched. The fixture builds real files in a temporary folder, so the tests can compare the
 * loaded bytes with those on disk.
 */
#include "domain/models/image_comment_model.h"

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "domain/helpers/json_date_time.h"
#include "support/json_checks.h"

namespace zelmor {
namespace {

QDateTime local(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// Picture files made on the spot in a folder of their own.
class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    // Only builds the name and creates nothing, so it serves for missing files as well as for
    // folders and pipes made by other means.
    std::string pathOf(const QString& name) const { return _dir.filePath(name).toStdString(); }

    // A small two-colour picture saved in `format` ("PNG", "JPG").
    std::string savedImage(const QString& name, const char* format) const {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The diagonal ends at (7, 7), inside the 16 by 12 picture, so every setPixel() call hits
        // a valid position.
        for (int x = 0; x < 8; ++x) {
            image.setPixel(x, x, qRgb(166, 32, 23));
        }
        const QString path = _dir.filePath(name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a string.
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path.toStdString();
    }

    std::string fileWith(const QString& name, const QByteArray& content) const {
        QFile file(_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The file is flushed and closed when `file` goes out of scope, so the content is on disk
        // by the time the caller has the path.
        return file.fileName().toStdString();
    }

    static QByteArray contentOf(const std::string& path) {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static ImageCommentModel pictureAt(const std::string& path) {
        return ImageCommentModel(ImageCommentModel::Fields{.path = path});
    }

    // gtest builds a new fixture object for each test, so file names cannot clash between tests;
    // the folder and its contents are deleted with the object.
    QTemporaryDir _dir;
};

// ---- Defaults and JSON ----

TEST(ImageCommentModelDefaults, FreshIdNowForBothDatesAndNoBytes) {
    // The exact creation time cannot be predicted, so two clock readings bracket it.
    const QDateTime before = QDateTime::currentDateTime();
    const ImageCommentModel first;
    const ImageCommentModel second;
    const QDateTime after = QDateTime::currentDateTime();

    // 36 is the length of a hyphenated UUID without braces: 32 hex digits plus 4 hyphens.
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.createdAt, first.updatedAt);
    EXPECT_EQ(first.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_LE(before, first.createdAt);
    EXPECT_LE(first.createdAt, after);
    EXPECT_EQ(first.path, "");
    EXPECT_EQ(first.comment, "");
    EXPECT_TRUE(first.bytes.isEmpty());
}

TEST(ImageCommentModelJson, KeysInOrderAndLocalDatesWithoutZone) {
    ImageCommentModel picture(
        ImageCommentModel::Fields{.id = "img-1",
                                  .path = "/home/tec/fotos/painel.jpg",
                                  .comment = "Painel QGBT",
                                  .createdAt = local(2024, 3, 5, 14, 7, 9),
                                  .updatedAt = local(2024, 3, 5, 14, 8, 0, 500)});
    picture.bytes = "never written";

    const Json json = picture.toJson();

    EXPECT_EQ(json, Json::parse(R"({"id": "img-1", "path": "/home/tec/fotos/painel.jpg",
        "comment": "Painel QGBT", "createdAt": "2024-03-05T14:07:09.000",
        "updatedAt": "2024-03-05T14:08:00.500"})"));
    // The order of the keys is part of the format, so it is checked by itself.
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"id", "path", "comment", "createdAt", "updatedAt"}));

    // The bytes stay out of the JSON, so a record read back starts without them and has to load
    // them from its path.
    const ImageCommentModel readBack = ImageCommentModel::fromJson(json);
    EXPECT_EQ(readBack.toJson(), json);
    EXPECT_TRUE(readBack.bytes.isEmpty());
}

TEST(ImageCommentModelJson, MissingOrNullKeysTakeDefaults) {
    // An absent key and an explicit null must act alike, so both objects go through the same
    // checks.
    for (const Json& json : {Json::object(), Json::parse(R"({"id": null, "path": null,
             "comment": null, "createdAt": null, "updatedAt": null})")}) {
        const QDateTime before = QDateTime::currentDateTime();
        const ImageCommentModel picture = ImageCommentModel::fromJson(json);
        EXPECT_EQ(picture.id.size(), 36u) << json;
        EXPECT_EQ(picture.path, "");
        EXPECT_EQ(picture.comment, "");
        EXPECT_LE(before, picture.createdAt);
        EXPECT_EQ(picture.createdAt, picture.updatedAt);
    }
    const ImageCommentModel onlyCreated =
        ImageCommentModel::fromJson(Json{{"createdAt", "2020-01-02T03:04:05.000"}});
    EXPECT_EQ(onlyCreated.createdAt, local(2020, 1, 2, 3, 4, 5));
    // A missing updatedAt falls back to the present, not to the createdAt that was given, which
    // here lies in 2020.
    EXPECT_GT(onlyCreated.updatedAt, onlyCreated.createdAt);
}

TEST(ImageCommentModelUpdateFromClone, CopiesIdentityDatesAndBytes) {
    ImageCommentModel source(ImageCommentModel::Fields{
        .id = "img-9", .path = "/a.png", .comment = "c", .createdAt = local(2021, 1, 1, 0, 0, 0)});
    // The length is given explicitly: 8 signature bytes plus the 4 of "rest" make 12.
    source.bytes = QByteArray("\x89PNG\r\n\x1A\nrest", 12);
    ImageCommentModel target;

    // The target was born with an id of its own, so equal JSON below proves that the identity is
    // taken over and not just the content.
    target.updateFromClone(source);

    EXPECT_EQ(target.toJson(), source.toJson());
    EXPECT_EQ(target.bytes, source.bytes);
}

// ---- hasImage and loading ----

TEST_F(PictureFiles, RealPngAndJpegFilesAreLoadedWholeOnFirstUse) {
    // The PNG without an extension shows that the name plays no part in recognising a picture.
    for (const auto& [name, format] :
         {std::pair{"photo.png", "PNG"}, {"photo.jpg", "JPG"}, {"no-extension", "PNG"}}) {
        const std::string path = savedImage(name, format);
        ImageCommentModel picture = pictureAt(path);

        EXPECT_TRUE(picture.hasImage()) << name;
        EXPECT_EQ(picture.path, path);
        EXPECT_EQ(picture.bytes, contentOf(path)) << name;
    }
}

TEST_F(PictureFiles, UnusableFilesGiveNoImageAndClearThePath) {
    const QByteArray png = contentOf(savedImage("source.png", "PNG"));
    struct Case {
        const char* label;
        // Each case makes its file only when its turn comes in the loop, and hands back the path
        // to try.
        std::function<std::string()> make;
    };
    const std::vector<Case> cases = {
        {"missing file", [&] { return pathOf("gone.png"); }},
        {"empty file", [&] { return fileWith("empty.png", {}); }},
        {"text named .png", [&] { return fileWith("notes.png", "Medição da malha: ok\n"); }},
        {"PDF named .jpg", [&] { return fileWith("report.jpg", "%PDF-1.7\n%..."); }},
        {"only half a PNG signature", [&] { return fileWith("half.png", png.left(4)); }},
        {"a folder",
         [&] {
             EXPECT_TRUE(QDir(_dir.path()).mkdir("folder.png"));
             return pathOf("folder.png");
         }},
        {"a named pipe",
         [&] {
             const std::string path = pathOf("pipe.png");
             // Opening a pipe for reading normally blocks until a writer appears, so the kind of
             // file has to be checked before it is opened; otherwise this case would hang instead
             // of failing.
             EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
             return path;
         }},
        {"one byte over the limit",
         [&] {
             // A sparse file: its size is what counts, and it costs no disk.
             QFile file(_dir.filePath("huge.png"));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             // The file starts with a real PNG, so its size is the only reason left to refuse it.
             file.write(png);
             EXPECT_TRUE(file.resize(ImageCommentModel::kMaxImageBytes + 1));
             return file.fileName().toStdString();
         }},
    };
    for (const auto& c : cases) {
        ImageCommentModel picture = pictureAt(c.make());

        EXPECT_FALSE(picture.hasImage()) << c.label;
        // The cleared path is what marks the record as having no picture from now on.
        EXPECT_EQ(picture.path, "") << c.label;
        EXPECT_TRUE(picture.bytes.isEmpty()) << c.label;
    }
}

TEST_F(PictureFiles, AFileExactlyAtTheLimitIsAccepted) {
    const QByteArray png = contentOf(savedImage("source.png", "PNG"));
    QFile file(_dir.filePath("limit.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    // The limit is inclusive: kMaxImageBytes passes and one byte more is refused. The padding
    // added here counts as content and ends up in the loaded bytes.
    ASSERT_TRUE(file.resize(ImageCommentModel::kMaxImageBytes));
    // `file` is still alive while the record reads the same path, so it must be closed here to
    // have its buffer written out.
    file.close();

    ImageCommentModel picture = pictureAt(file.fileName().toStdString());
    EXPECT_TRUE(picture.hasImage());
    EXPECT_EQ(picture.bytes.size(), ImageCommentModel::kMaxImageBytes);
}

TEST_F(PictureFiles, AfterAFailedLoadTheDiskIsNotAskedAgain) {
    const std::string path = pathOf("later.png");
    ImageCommentModel picture = pictureAt(path);
    // This call makes the failing load and clears the path; without it, the file saved below would
    // be found.
    ASSERT_FALSE(picture.hasImage());

    // The file turns up afterwards; the record already counts as "no picture".
    savedImage("later.png", "PNG");
    EXPECT_FALSE(picture.hasImage());
    EXPECT_EQ(picture.path, "");
}

TEST_F(PictureFiles, LoadedBytesAnswerWithoutTheFile) {
    const std::string path = savedImage("kept.png", "PNG");
    ImageCommentModel picture = pictureAt(path);
    ASSERT_TRUE(picture.hasImage());
    // With the file gone, a yes can only come from the bytes kept by the first call.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));

    EXPECT_TRUE(picture.hasImage());
    EXPECT_EQ(picture.path, path);
}

TEST_F(PictureFiles, WithoutAPathThereIsNoImageEvenWithBytes) {
    ImageCommentModel picture;
    picture.bytes = contentOf(savedImage("orphan.png", "PNG"));
    // Bytes alone are not enough: an empty path means no picture, whatever the record holds.
    EXPECT_FALSE(picture.hasImage());
}

TEST_F(PictureFiles, LoadFromFileTakesPathAndBytesOrFailsLeavingTheRecordAsItWas) {
    const std::string good = savedImage("good.jpg", "JPG");
    ImageCommentModel picture(ImageCommentModel::Fields{.path = "/previous.png"});
    picture.bytes = "previous";

    picture.loadFromFile(good);
    EXPECT_EQ(picture.path, good);
    EXPECT_EQ(picture.bytes, contentOf(good));

    struct Case {
        const char* label;
        std::string path;
        const char* reason;
    };
    const std::string text = fileWith("plain.png", "hello");
    const std::string empty = fileWith("empty.jpg", {});
    const std::vector<Case> cases = {
        {"missing", pathOf("nope.png"), "does not exist"},
        {"not a picture", text, "is not a PNG or JPEG picture"},
        {"empty", empty, "is empty"},
        {"folder", _dir.path().toStdString(), "is not a regular file"},
    };
    // The same record goes through all the cases, so the checks at the end of each round show that
    // no failure disturbed the path and bytes of the good load.
    for (const auto& c : cases) {
        try {
            picture.loadFromFile(c.path);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const KovuError& error) {
            const std::string message = error.what();
            // The message has to name both the file and the reason.
            EXPECT_NE(message.find(c.path), std::string::npos) << c.label << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.label << ": " << message;
        }
        EXPECT_EQ(picture.path, good) << c.label;
        EXPECT_EQ(picture.bytes, contentOf(good)) << c.label;
    }
    // The error type tells the causes apart: StateError for a file that cannot be had, FormatError
    // for content that is no picture, ArgumentError for an empty path.
    EXPECT_THROW(ImageCommentModel::readImageFile(pathOf("nope.png")), StateError);
    EXPECT_THROW(ImageCommentModel::readImageFile(text), FormatError);
    EXPECT_THROW(ImageCommentModel::readImageFile(""), ArgumentError);
}

TEST_F(PictureFiles, UnreadableFileIsRefused) {
    const std::string path = savedImage("locked.png", "PNG");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    QFile probe(QString::fromStdString(path));
    // Mode 0 does not stop a privileged user such as root, so the probe tries a real open; if it
    // succeeds, there is no refusal to test.
    if (probe.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "running with permission to read any file";
    }
    ImageCommentModel picture = pictureAt(path);
    EXPECT_THROW(ImageCommentModel::readImageFile(path), StateError);
    // The condition that makes readImageFile() throw becomes a plain no here.
    EXPECT_FALSE(picture.hasImage());
    EXPECT_EQ(picture.path, "");
}

}  // namespace
}  // namespace zelmor
