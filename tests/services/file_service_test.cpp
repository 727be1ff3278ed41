/*
 * Exercises folder creation, copying, listing and the naming of instrument folders on a real
 * temporary directory. Two ways of copying are set against each other: copyFile() replaces its
 * target, while storeCopy() refuses an existing one and can run a check before the copy takes its
 * name. The naming tests go from a readable safe name to a unique folder name, and the last test
 * joins that name with the tests folder into a path. Several tests also count or list the
 * directory afterwards, so a forgotten temporary file makes them fail.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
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
    // Used with full paths only and never initialised. Tests that need the tests folder build
    // their own service on a documents folder.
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
    // Missing parents are created along the way, and a folder that already exists counts as
    // success, so callers need not look first.
    const auto deep = files.createFolder(root / "a" / "b" / "c");
    EXPECT_EQ(deep, ResponseStatusModel::successful());
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_EQ(files.createFolder(root / "a"), ResponseStatusModel::successful());

    std::ofstream(root / "plain") << "x";
    // A regular file holding the name is reported through the answer, not thrown.
    const auto onAFile = files.createFolder(root / "plain");
    EXPECT_EQ(onAFile.status, ResponseStatusEnum::failed);
    EXPECT_EQ(onAFile.code, KovuExceptionCodesEnum::ioExceptionFileSystemException);
}

TEST_F(FileServiceTest, CopyFile) {
    // A source that is missing, or not a file, answers the plain failure and leaves nothing.
    for (const fs::path& source : {root / "missing.LOG", root}) {
        const auto answer = files.copyFile(source, root / "copy.LOG");
        // Status and code tell the failure; the message reads "Success" here as well, so it cannot
        // be used to tell the outcome.
        EXPECT_EQ(answer.status, ResponseStatusEnum::failed);
        EXPECT_EQ(answer.code, KovuExceptionCodesEnum::exceptionDefault);
        EXPECT_EQ(answer.message, "Success");
        EXPECT_FALSE(fs::exists(root / "copy.LOG"));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 0);

    std::ofstream(root / "source.LOG") << "new bytes";
    // The old content is longer than the new (25 bytes against 9), so a copy that wrote over it
    // without cutting it would leave a visible tail.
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
    // If links to folders were followed, the files of A would be listed a second time under this
    // name.
    fs::create_directory_symlink(root / "A", root / "linked-folder");
    mkfifo((root / "pipe.LOG").c_str(), 0600);

    std::vector<std::string> listed;
    for (const fs::path& path : files.getAllFilesFromFolderAsync(root)) {
        listed.push_back(fs::relative(path, root).string());
    }
    // Directory iteration has no fixed order, so the list is sorted before comparing.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"A/1.LOG", "A/deeper/2.LOG", "top.txt"}));
    // A missing folder, or a path that is a file, gives an empty list instead of an error.
    EXPECT_TRUE(files.getAllFilesFromFolderAsync(root / "missing").empty());
    EXPECT_TRUE(files.getAllFilesFromFolderAsync(root / "top.txt").empty());
}

TEST(FileServiceNames, SerialNumbersBecomeSafeFolderNames) {
    struct Case {
        std::string serial;
        std::string folder;
    };
    // Separators become "-" and control characters "_". Names made only of dots turn into
    // underscores with one more added, so ".." gives three and an empty name gives one, while dots
    // inside "../../etc" are kept. An invalid byte becomes the three-byte replacement character.
    // The limit is 255 bytes and never splits a character: 254 letters plus the two-byte "é" make
    // 256, so the whole "é" goes.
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

// Serial numbers that one safe name would merge keep folders of their own: a test of one
// instrument never lands among another's.
TEST(FileServiceNames, EverySerialNumberHasAFolderOfItsOwn) {
    struct Case {
        std::string serial;
        std::string folder;
    };
    const std::string longSerial(300, 'x');
    // A serial number that is already a safe name is used as it is. Otherwise "~" and the bytes of
    // the original in hex follow the safe name: "A/1" is 41 2f 31, giving "A-1~412f31", while
    // "A\1" differs in its middle byte, 5c. An empty serial number has no bytes, so only the "~"
    // is added.
    const std::vector<Case> cases = {
        {"ZL2024-0001", "ZL2024-0001"},
        {"A-1", "A-1"},
        {"A/1", "A-1~412f31"},
        {"A\\1", "A-1~415c31"},
        {"a\\b", "a-b~615c62"},
        {std::string("a\0b", 3), "a_b~610062"},
        {"a\nb", "a_b~610a62"},
        {"", "_~"},
        {"..", "___~2e2e"},
        // A serial number that looks like a marked name is marked itself.
        {"A-1~412f31", "A-1~412f31~412d317e343132663331"},
        {"bad\xff", "bad\xef\xbf\xbd~626164ff"},
    };
    std::set<std::string> folders;
    for (const Case& c : cases) {
        EXPECT_EQ(FileService::instrumentFolderName(c.serial), c.folder) << c.serial;
        // insert() reports false when the name is already in the set, which would mean two serial
        // numbers sharing a folder.
        EXPECT_TRUE(folders.insert(c.folder).second) << c.folder;
    }
    // Serial numbers cut at 255 bytes differ in their hash.
    const std::string cutA = FileService::instrumentFolderName(longSerial + "A");
    const std::string cutB = FileService::instrumentFolderName(longSerial + "B");
    EXPECT_NE(cutA, cutB);
    for (const std::string& name : {cutA, cutB}) {
        EXPECT_EQ(name.size(), 255u) << name;
        // The last 34 bytes are "~h" and 32 characters of hash, which leaves 221 bytes for the
        // start of the name within the limit of 255.
        EXPECT_EQ(name.substr(255 - 34, 2), "~h") << name;
    }
}

TEST_F(FileServiceTest, AStoredCopyNeverReplacesAndCountsOnlyWhenWhole) {
    using Result = FileService::StoreAnswer::Result;
    std::ofstream(root / "source.LOG") << "new bytes";
    std::ofstream(root / "kept.LOG") << "old bytes";

    // An existing target has a result of its own, apart from `failed`, so a caller can tell a
    // taken name from a copy that went wrong.
    EXPECT_EQ(files.storeCopy(root / "source.LOG", root / "kept.LOG").result, Result::targetExists);
    std::ifstream kept(root / "kept.LOG");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old bytes");

    EXPECT_EQ(files.storeCopy(root / "source.LOG", root / "new.LOG").result, Result::stored);
    std::ifstream copy(root / "new.LOG");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "new bytes");

    // The check refuses a copy: nothing takes the name.
    const auto refused = files.storeCopy(root / "source.LOG", root / "checked.LOG",
                                         [](const fs::path&) { throw FormatError("not this"); });
    EXPECT_EQ(refused.result, Result::failed);
    EXPECT_EQ(refused.reason, "not this");
    EXPECT_FALSE(fs::exists(root / "checked.LOG"));

    // A file whose size says 0 but reads more (as the kernel's own files do) is not taken for a
    // whole copy, by either copy.
    const auto cut = files.storeCopy("/proc/self/status", root / "status.LOG");
    EXPECT_EQ(cut.result, Result::failed);
    EXPECT_NE(cut.reason.find("of its 0 bytes"), std::string::npos) << cut.reason;
    EXPECT_FALSE(files.copyFile("/proc/self/status", root / "status.LOG").isSuccess());
    EXPECT_FALSE(fs::exists(root / "status.LOG"));

    // No temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    // Only the two files made at the start and the one stored copy remain; the refused and cut
    // copies left neither a target nor a partial file.
    EXPECT_EQ(left, (std::vector<std::string>{"kept.LOG", "new.LOG", "source.LOG"}));
}

TEST_F(FileServiceTest, LocalTestPathStaysInsideTheTestsFolder) {
    FileService service(root / "Documents");
    service.init();
    // The path is the tests folder, the unique instrument folder name and the test number with
    // ".LOG".
    EXPECT_EQ(service.localTestPath("A/1", 7), service.testsPath() / "A-1~412f31" / "7.LOG");
    EXPECT_EQ(service.localTestPath("..", 3), service.testsPath() / "___~2e2e" / "3.LOG");
    EXPECT_EQ(service.localTestPath("ZL2024-0001", 3),
              service.testsPath() / "ZL2024-0001" / "3.LOG");
    // Gives the unmarked safe name, under which "A/1" and "A-1" would share a folder. When that
    // name equals the current one, as for "ZL2024-0001", there is no separate folder to report.
    EXPECT_EQ(service.legacyInstrumentFolder("A/1"), service.testsPath() / "A-1");
    EXPECT_EQ(service.legacyInstrumentFolder("ZL2024-0001"), std::nullopt);

    // An instrument folder that is a link to somewhere else is refused.
    fs::create_directories(root / "elsewhere");
    // The name "LINKED" itself is harmless and stays unchanged, so only a look at the file system
    // can find that it leads out of the tests folder.
    fs::create_directory_symlink(root / "elsewhere", service.testsPath() / "LINKED");
    EXPECT_THROW(service.localTestPath("LINKED", 1), StateError);
}

}  // namespace
}  // namespace zelmor
