// The two boxes of the program and their four operations, on box files in a temporary folder: what
// a fresh installation reads, how unreadable lists read, and the exact frames that a save writes.

#include <cstdlib>
#include <optional>
#include <string>

#include <QStandardPaths>

#include <gtest/gtest.h>

#include "core/storage/documents_folder.h"
#include "core/storage/local_storage_service.h"
#include "storage/storage_test_support.h"
#include "support/box_file_builder.h"

namespace zelmor {
namespace {

using namespace storage_test;
using B = BoxFileBuilder;
using S = LocalStorageService;

// Runs the local storage service on real box files in a temporary folder. Some tests build a box
// file by hand and read it through the service; others save through the service and compare the
// file byte for byte with the builder's output. A new service on the same folder plays a later
// start of the program, so what it reads has to come from the files. The last test leaves the
// fixture and checks how the documents folder is chosen.
const fs::path kAppFile = "db_app.box";
const fs::path kUserFile = "db_app_static_storage.box";

// The nested address and the non-ASCII city make a saved list cover both.
Json company(const std::string& id, const std::string& name) {
    return Json{{"id", id}, {"name", name}, {"address", {{"city", "Florianópolis"}}}};
}

// Keeps the bytes as they are, so a copy that is not valid UTF-8 can still be compared exactly.
std::string readText(const fs::path& file) {
    const B::Bytes bytes = B::readFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// GoogleTest builds a new fixture object for each test, so every test starts in an empty folder of
// its own.
class LocalStorage : public ::testing::Test {
protected:
    // The copies of the unreadable values of `key` beside the boxes.
    std::vector<fs::path> copiesOf(const std::string& key) const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(_folder.path())) {
            // The box files lie in the same folder; the "-damaged-" part of the prefix keeps them
            // out of the result.
            if (entry.path().filename().string().starts_with(key + "-damaged-")) {
                copies.push_back(entry.path());
            }
        }
        // Directory order is unspecified, so callers check that there is exactly one copy before
        // they use front().
        return copies;
    }

    // A service on the folder, both boxes open, as after the first two start-up steps.
    std::unique_ptr<S> started() {
        auto service = std::make_unique<S>(_folder.path());
        service->initApp();
        service->initUser();
        return service;
    }

    // Services made by started() belong to the test body and are gone before this member removes
    // the folder.
    TempFolder _folder;
};

TEST_F(LocalStorage, AFreshInstallationOpensBothBoxesEmpty) {
    const auto storage = started();
    // A key that was never saved reads as an empty list, not as an error.
    for (const auto key : {S::kClientsKey, S::kCompaniesKey, S::kDevicesKey}) {
        EXPECT_EQ(storage->getList(key), Json::array()) << key;
    }
    EXPECT_EQ(storage->getMapApp(), Json::object());
    // Measured after the reads above: opening creates the file, and neither opening nor reading a
    // missing key puts a frame in it.
    EXPECT_EQ(fs::file_size(_folder / kAppFile), 0u);
    EXPECT_EQ(fs::file_size(_folder / kUserFile), 0u);
    storage->initApp();  // once only: later calls return at once
    storage->initUser();
}

// Each unreadable value is copied beside the boxes before the next save replaces it, once: a
// second read, or a later start that finds the same value, makes no second copy and tells nothing.
TEST_F(LocalStorage, AStoredListThatIsNotAJsonArrayReadsAsEmptyAndIsCopiedAsideOnce) {
    const struct {
        const char* name;
        // Encoded bytes rather than text, because one row holds a map.
        B::Bytes value;
        // A text is copied byte for byte, even when it is not UTF-8; the map is copied in its JSON
        // form.
        std::string copied;
    } cases[] = {
        {"a lone opening bracket", B::textValue("["), "["},
        {"empty text", B::textValue(""), ""},
        {"an object", B::textValue(R"({"id": "1"})"), R"({"id": "1"})"},
        {"a number", B::textValue("42"), "42"},
        {"text that is not UTF-8", B::textValue("[\"caf\xE9\"]"), "[\"caf\xE9\"]"},
        {"not a text at all", B::mapValue({{B::textValue("a"), B::textValue("b")}}),
         R"({"a":"b"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copies left by the previous row, so the counts below belong to this row
        // alone.
        for (const auto& copy : copiesOf("db_clients")) {
            fs::remove(copy);
        }
        // The previous row's service is already destroyed here, so no box is open while the file
        // is written. The readable companies list shows that one bad value does not affect its
        // neighbour.
        B().put(B::textKey("db_clients"), c.value)
            .put("db_companies", R"([{"id": "c1"}])")
            .writeTo(_folder / kUserFile);
        // Both rounds read the same file: round 0 has to make the copy and tell of it, round 1 has
        // to recognise the copy that is already there.
        for (int start = 0; start < 2; ++start) {
            LogCapture log;
            const auto storage = started();
            std::vector<StorageDamage> told;
            // Connected before the first read, which is when the damage is found. A connection to
            // a lambda without a context object calls it directly, so `told` is filled by the time
            // getList returns.
            QObject::connect(storage.get(), &S::damageKept,
                             [&](const StorageDamage& damage) { told.push_back(damage); });
            EXPECT_EQ(storage->getList(S::kClientsKey), Json::array());
            EXPECT_EQ(storage->getList(S::kClientsKey), Json::array());
            // The capture is new in each round, so the log note is expected at both starts, unlike
            // the signal.
            EXPECT_TRUE(log.contains("zelmor.storage.local: db_clients")) << "no note";
            EXPECT_EQ(storage->getList(S::kCompaniesKey).size(), 1u);
            const std::vector<fs::path> copies = copiesOf("db_clients");
            // ASSERT, because front() on an empty vector is undefined.
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(readText(copies.front()), c.copied);
            if (start == 0) {
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told.front().kind, StorageDamage::Kind::value);
                EXPECT_EQ(told.front().name, "db_clients");
                EXPECT_EQ(told.front().copy, copies.front());
            } else {
                EXPECT_TRUE(told.empty()) << "told again at a later start";
            }
        }

        // The next save replaces the unreadable value; the copy stays.
        const auto storage = started();
        // The service has not read the key since this start, and the save must still add no second
        // copy.
        storage->insertList(S::kClientsKey, Json::array({company("x", "X")}));
        EXPECT_EQ(storage->getList(S::kClientsKey), Json::array({company("x", "X")}));
        EXPECT_EQ(copiesOf("db_clients").size(), 1u);
    }
}

// A save that finds an unreadable value nobody read first copies it all the same.
TEST_F(LocalStorage, ASaveOverAnUnreadableValueCopiesItFirst) {
    // The text breaks off inside the first object, so it cannot be parsed.
    B().put("db_devices", "[{\"serialNumber\": ").writeTo(_folder / kUserFile);
    // The temporary service lives only until the semicolon, so its box is closed before the folder
    // is inspected.
    started()->insertList(S::kDevicesKey, Json::array());
    const std::vector<fs::path> copies = copiesOf("db_devices");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readText(copies.front()), "[{\"serialNumber\": ");
    EXPECT_TRUE(copies.front().filename().string().starts_with("db_devices-damaged-"));
    EXPECT_EQ(copies.front().extension(), ".json");
    EXPECT_EQ(started()->getList(S::kDevicesKey), Json::array());
}

TEST_F(LocalStorage, TwoCompaniesAreStoredAsTheTextOfATwoElementArray) {
    const Json companies =
        Json::array({company("id-1", "Zelmor Serviços"), company("id-2", "ACME")});
    started()->insertList(S::kCompaniesKey, companies);

    // The file must hold this one frame and nothing else, with the list as the compact text that
    // dump() gives.
    const B::Bytes expected = B().put("db_companies", companies.dump()).bytes();
    EXPECT_EQ(B::readFile(_folder / kUserFile), expected);
    const Json read = started()->getList(S::kCompaniesKey);
    ASSERT_EQ(read.size(), 2u);
    // The elements must come back as objects, not as texts that contain JSON.
    EXPECT_TRUE(read[0].is_object());
    EXPECT_EQ(read, companies);
}

TEST_F(LocalStorage, EverySaveReplacesTheWholeListAndTheLatestIsRead) {
    {
        // The inner block destroys this service, so the read below goes through a newly opened
        // box.
        const auto storage = started();
        storage->insertList(S::kDevicesKey, Json::array({Json{{"serialNumber", "A"}}}));
        storage->insertList(S::kDevicesKey, Json::array());
        storage->insertList(S::kDevicesKey, Json::array({Json{{"serialNumber", "B"}},
                                                         Json{{"serialNumber", "C"}}}));
        // Only arrays are accepted. The read after the block shows that the refused save left the
        // list of B and C in place.
        EXPECT_THROW(storage->insertList(S::kDevicesKey, Json::object()), ArgumentError);
    }
    const Json devices = started()->getList(S::kDevicesKey);
    EXPECT_EQ(devices, Json::array({Json{{"serialNumber", "B"}}, Json{{"serialNumber", "C"}}}));
}

TEST_F(LocalStorage, TheSettingsAreAMapOfTextsInTheAppBox) {
    // The order is deliberately not alphabetical: sorting would put systemCountryCode before
    // systemLanguageCode and fail the comparison of the dumped texts.
    const Json settings = {{"language", "portuguese"},
                           {"systemLanguageCode", "pt"},
                           {"systemCountryCode", "BR"},
                           {"note", "configuração ✓"}};
    started()->insertMapApp(settings);

    // A map value (type 11) of text keys and texts, not JSON text.
    B::Bytes map;
    std::vector<std::pair<B::Bytes, B::Bytes>> entries;
    for (const auto& [key, value] : settings.items()) {
        // get<std::string>() throws for anything but a text, so every value in the settings above
        // has to be one.
        entries.emplace_back(B::textValue(key), B::textValue(value.get<std::string>()));
    }
    const B::Bytes expected = B().put(B::textKey("db_app_settings"), B::mapValue(entries)).bytes();
    EXPECT_EQ(B::readFile(_folder / kAppFile), expected);
    EXPECT_EQ(started()->getMapApp().dump(), settings.dump());  // same entries, same order
    // The settings must be an object; an array is refused, the reverse of the rule for lists.
    EXPECT_THROW(started()->insertMapApp(Json::array()), ArgumentError);
}

TEST_F(LocalStorage, StoredMapKeysOfOtherKindsReadAsText) {
    // The integer key 5 has no direct JSON counterpart, since object keys are texts, so it is read
    // as "5".
    B().put(B::textKey("db_app_settings"),
            B::mapValue({{B::integerValue(5), B::textValue("five")},
                         {B::textValue("language"), B::textValue("spanish")}}))
        .writeTo(_folder / kAppFile);
    EXPECT_EQ(started()->getMapApp(), (Json{{"5", "five"}, {"language", "spanish"}}));

    // A text where the map should be reads as empty settings and is copied aside, as unreadable
    // lists are.
    B().put("db_app_settings", "not a map").writeTo(_folder / kAppFile);
    EXPECT_EQ(started()->getMapApp(), Json::object());
    const std::vector<fs::path> copies = copiesOf("db_app_settings");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readText(copies.front()), "not a map");
}

TEST_F(LocalStorage, ABoxHeldByAnotherCopyOfTheProgramFailsItsStartUpStep) {
    // The constructor waits for the helper's "open" line, so the other process already has the box
    // when initApp runs. The holder must stay in scope until the end of the test, since its
    // destructor kills the helper.
    BoxHolder holder(_folder.path(), "db_app");
    S storage(_folder.path());
    EXPECT_THROW(storage.initApp(), BoxLockedError);
    // The second call returns quietly although the box is still not open, so a caller cannot take
    // the missing exception for success; the read below throws StateError.
    EXPECT_NO_THROW(storage.initApp());  // no retry
    EXPECT_THROW(storage.getMapApp(), StateError);
    storage.initUser();  // the other box is free
    EXPECT_EQ(storage.getList(S::kClientsKey), Json::array());
}

TEST(DocumentsFolder, TheEnvironmentOverridesTheSystemFolder) {
    // Puts the variable back when the test ends, by whatever path, so that later tests in this
    // process see the original environment.
    struct Restore {
        std::optional<std::string> value;
        Restore() {
            if (const char* v = std::getenv(DocumentsFolder::kOverrideVariable)) {
                // Copied into a string because the setenv calls below may invalidate the pointer
                // from getenv.
                value = v;
            }
        }
        ~Restore() {
            if (value) {
                setenv(DocumentsFolder::kOverrideVariable, value->c_str(), 1);
            } else {
                // A variable that was unset before has to be removed again rather than left with
                // the test's value.
                unsetenv(DocumentsFolder::kOverrideVariable);
            }
        }
    } restore;

    // Only the returned path is compared, so this folder need not exist.
    setenv(DocumentsFolder::kOverrideVariable, "/srv/zelmor/documents", 1);
    EXPECT_EQ(DocumentsFolder::path(), fs::path("/srv/zelmor/documents"));

    // Empty counts as unset. Only the name is compared: nothing is made in the real folder.
    setenv(DocumentsFolder::kOverrideVariable, "", 1);
    const QString system = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty text when it cannot determine the location, and then there is nothing to
    // compare.
    if (!system.isEmpty()) {
        EXPECT_EQ(DocumentsFolder::path(), fs::path(system.toStdString()));
    }

    TempFolder folder;
    // Has to come before instance() below, whose directory is expected to be this folder.
    setenv(DocumentsFolder::kOverrideVariable, folder.path().c_str(), 1);
    S& storage = S::instance();
    EXPECT_EQ(storage.directory(), folder.path());
    storage.initApp();
    EXPECT_TRUE(fs::exists(folder / "db_app.box"));
}

}  // namespace
}  // namespace zelmor
