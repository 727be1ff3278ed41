#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/services/file_service.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

class FileServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
    }
    QTemporaryDir temp;
    fs::path root;
    FileService files{fs::path()};
};

TEST_F(FileServiceTest, InitCreatesTheTestsFolderUnderTheDocumentsFolder) {
    FileService service(root / "Documents");
    service.init();
    EXPECT_EQ(service.testsPath(), root / "Documents" / "Zelmor" / "Tests");
    EXPECT_TRUE(fs::is_directory(service.testsPath()));
    EXPECT_TRUE(service.isFolderExist(service.testsPath()));
}

TEST_F(FileServiceTest, CreateFolder) {
    const auto deep = files.createFolder(root / "a" / "b" / "c");
    EXPECT_EQ(deep, ResponseStatusModel::successful());
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_EQ(files.createFolder(root / "a"), ResponseStatusModel::successful());

    std::ofstream(root / "plain") << "x";
    const auto onAFile = files.createFolder(root / "plain");
    EXPECT_EQ(onAFile.status, ResponseStatusEnum::failed);
    EXPECT_EQ(onAFile.code, KovuExceptionCodesEnum::ioExceptionFileSystemException);
}

TEST_F(FileServiceTest, CopyFile) {
    // A source that is missing, or not a file, answers the plain failure and leaves nothing.
    for (const fs::path& source : {root / "missing.LOG", root}) {
        const auto answer = files.copyFile(source, root / "copy.LOG");
        EXPECT_EQ(answer.status, ResponseStatusEnum::failed);
        EXPECT_EQ(answer.code, KovuExceptionCodesEnum::exceptionDefault);
        EXPECT_EQ(answer.message, "Success");
        EXPECT_FALSE(fs::exists(root / "copy.LOG"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 0);

    std::ofstream(root / "source.LOG") << "new bytes";
    std::ofstream(root / "copy.LOG") << "old bytes that are longer";
    EXPECT_TRUE(files.copyFile(root / "source.LOG", root / "copy.LOG").isSuccess());
    std::ifstream copy(root / "copy.LOG");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "new bytes");
    // No temporary file is left beside the copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);

    // A target folder that does not exist.
    EXPECT_FALSE(files.copyFile(root / "source.LOG", root / "nowhere" / "1.LOG").isSuccess());
}

TEST_F(FileServiceTest, ListsRegularFilesOfAllSubFoldersButNotLinks) {
    fs::create_directories(root / "A" / "deeper");
    std::ofstream(root / "A" / "1.LOG") << "1";
    std::ofstream(root / "A" / "deeper" / "2.LOG") << "2";
    std::ofstream(root / "top.txt") << "t";
    fs::create_symlink(root / "A" / "1.LOG", root / "link.LOG");
    fs::create_directory_symlink(root / "A", root / "linked-folder");
    mkfifo((root / "pipe.LOG").c_str(), 0600);

    std::vector<std::string> listed;
    for (const fs::path& path : files.getAllFilesFromFolderAsync(root)) {
        listed.push_back(fs::relative(path, root).string());
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"A/1.LOG", "A/deeper/2.LOG", "top.txt"}));
    EXPECT_TRUE(files.getAllFilesFromFolderAsync(root / "missing").empty());
    EXPECT_TRUE(files.getAllFilesFromFolderAsync(root / "top.txt").empty());
}

TEST(FileServiceNames, SerialNumbersBecomeSafeFolderNames) {
    struct Case {
        std::string serial;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"A123/4", "A123-4"},
        {"A/1", "A-1"},
        {"ZL2024-0001", "ZL2024-0001"},
        {"..", "___"},
        {".", "__"},
        {"", "_"},
        {"../../etc", "..-..-etc"},
        {"a\\b", "a-b"},
        {std::string("a\0b", 3), "a_b"},
        {"line\nbreak\x7f", "line_break_"},
        {"Zé ÇÃO", "Zé ÇÃO"},
        {"bad\xff", "bad\xef\xbf\xbd"},
        {std::string(300, 'x'), std::string(255, 'x')},
        {std::string(254, 'x') + "é", std::string(254, 'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileService::safeFolderName(c.serial), c.folder) << c.serial;
    }
}

TEST_F(FileServiceTest, LocalTestPathStaysInsideTheTestsFolder) {
    FileService service(root / "Documents");
    service.init();
    EXPECT_EQ(service.localTestPath("A/1", 7), service.testsPath() / "A-1" / "7.LOG");
    EXPECT_EQ(service.localTestPath("..", 3), service.testsPath() / "___" / "3.LOG");

    // An instrument folder that is a link to somewhere else is refused.
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", service.testsPath() / "LINKED");
    EXPECT_THROW(service.localTestPath("LINKED", 1), StateError);
}

}  // namespace
}  // namespace zelmor
