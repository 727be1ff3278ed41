/*
 * Runs the user local storage service on real box files in temporary folders and checks its
 * clients and companies lists in memory, on disk and through its signals. A typical case seeds a
 * box file, starts a ProgramRun on the folder, changes a list, ends the run and reads the file
 * back with a store of its own. That order matters: a user box that is open cannot be opened a
 * second time, so the run must be out of scope before its file is read. Where both lists must
 * behave alike, one test body loops over bothLists().
 */
#include "core/services/user_local_storage_service.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/storage/box.h"
#include "core/storage/local_storage_service.h"
#include "support/box_file_builder.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

const std::string kClients(LocalStorageService::kClientsKey);
const std::string kCompanies(LocalStorageService::kCompaniesKey);

// One run of the program on a documents folder: its own store and user store, counting the
// notifications. Ending the run closes the user box, so a later run reads what this one wrote.
struct ProgramRun {
    // The handlers capture this and write to the counters below, so a run must stay where it was
    // built. They are connected in the constructor body, after the service exists and before
    // init() can send anything.
    explicit ProgramRun(const fs::path& folder) : storage(folder), service(storage) {
        QObject::connect(&service, &UserLocalStorageService::changed, [this] { ++changes; });
        QObject::connect(&service, &UserLocalStorageService::loaded, [this] {
            ++loads;
            // Companies first, clients second. The sizes are taken inside the handler because a
            // check after init() could not tell whether the lists were filled before or after the
            // signal.
            listSizesWhenLoaded = {service.companies().size(), service.clients().size()};
        });
    }

    // Declared before the service, which is constructed from it, and therefore destroyed after it.
    // Swapping the two members would hand the service a store that does not exist yet.
    LocalStorageService storage;
    UserLocalStorageService service;
    int changes = 0;
    int loads = 0;
    std::pair<std::size_t, std::size_t> listSizesWhenLoaded;
};

// The service's operations on one of its two lists, so that every case runs on both.
struct ListUnderTest {
    std::string key;
    // The member functions are wrapped so that the service becomes the first argument. The result
    // must stay a reference: a list returned by value would leave the callers with a dangling one.
    std::function<const CompanyList&(const UserLocalStorageService&)> list;
    std::function<void(UserLocalStorageService&, const CompanyModel&)> save;
    std::function<void(UserLocalStorageService&, const CompanyModel&)> remove;
};

const std::vector<ListUnderTest>& bothLists() {
    // Built on the first call, which comes from a running test, when the two key strings above
    // have already been initialised.
    static const std::vector<ListUnderTest> lists = {
        {kClients, &UserLocalStorageService::clients, &UserLocalStorageService::saveClient,
         &UserLocalStorageService::deleteClient},
        {kCompanies, &UserLocalStorageService::companies, &UserLocalStorageService::saveCompany,
         &UserLocalStorageService::deleteCompany},
    };
    return lists;
}

// Expects one of the two list keys: anything that is not kClients, an unknown key included, yields
// kClients.
const std::string& otherKey(const std::string& key) {
    return key == kClients ? kCompanies : kClients;
}

// A record that is the same each time it is made, so that stored JSON can be compared.
CompanyModel company(const std::string& id, const std::string& name, const std::string& city = {}) {
    // A fixed time, because tests build the same record once for the seed and again for the
    // expected JSON. With the current time the two could differ.
    const QDateTime added(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::LocalTime);
    CompanyModel record(CompanyModel::Fields{
        .id = id,
        .name = name,
        .logo = ImageCommentModel(ImageCommentModel::Fields{.id = "logo-" + id,
                                                            .path = "/logos/" + id + ".png",
                                                            .createdAt = added,
                                                            .updatedAt = added})});
    record.address.city = city;
    return record;
}

// Starts from an explicit array, so that no records give [] as the service stores it for an
// emptied list.
Json arrayOf(const std::vector<CompanyModel>& records) {
    Json json = Json::array();
    for (const auto& record : records) {
        json.push_back(record.toJson());
    }
    return json;
}

// Keeps the list's order, so comparing the result checks the order of the entries as well as their
// names.
std::vector<std::string> namesOf(const CompanyList& list) {
    std::vector<std::string> names;
    for (const auto& entry : list) {
        names.push_back(entry.name);
    }
    return names;
}

std::vector<std::string> idsOf(const CompanyList& list) {
    std::vector<std::string> ids;
    for (const auto& entry : list) {
        ids.push_back(entry.id);
    }
    return ids;
}

class UserLocalStorageServiceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no case works on a path that was
    // never created.
    void SetUp() override { ASSERT_TRUE(_root.isValid()); }

    // A fresh documents folder for each case of a table.
    fs::path newFolder() {
        // The counter gives the folders 0, 1, 2 and so on under one root, so a case in a loop
        // cannot see the box of the case before it. The root is deleted with the fixture.
        fs::path folder = fs::path(_root.path().toStdString()) / std::to_string(_folders++);
        fs::create_directories(folder);
        return folder;
    }

    // A user box file holding exactly these texts, as an earlier run (or a damaged one) left it.
    static void seed(const fs::path& folder,
                     const std::vector<std::pair<std::string, std::string>>& texts) {
        BoxFileBuilder builder;
        for (const auto& [key, text] : texts) {
            builder.put(key, text);
        }
        // The name has to be the one Box derives from the box name. With any other name the
        // service would not find the file and would start as on a fresh installation.
        builder.writeTo(folder / (Box::fileStem(LocalStorageService::kUserBox) +
                                  std::string(Box::kFileExtension)));
    }

    // The stored list, read by a run of its own after the others have ended.
    static Json stored(const fs::path& folder, const std::string& key) {
        // Needs the box to itself, so call it only after the ProgramRun on this folder has gone.
        // The temporary store closes the box again on return.
        LocalStorageService storage(folder);
        storage.initUser();
        return storage.getList(key);
    }

    static bool holdsKey(const fs::path& folder, const std::string& key) {
        // Asks the box for the key itself, which tells a key that was never written from one that
        // holds an empty list. Like stored(), it needs the box to be closed.
        auto box = Box::open(folder, LocalStorageService::kUserBox);
        return box->contains(key);
    }

private:
    QTemporaryDir _root;
    int _folders = 0;
};

// ---- Start ----

TEST_F(UserLocalStorageServiceTest, InitLoadsCompaniesAndClientsThenSignalsLoadedOnce) {
    const fs::path folder = newFolder();
    seed(folder,
         {{kCompanies, arrayOf({company("c1", "Minha Empresa"), company("c2", "Filial")}).dump()},
          {kClients, arrayOf({company("k1", "Cliente A")}).dump()}});
    ProgramRun run(folder);

    run.service.init();

    EXPECT_TRUE(run.service.isStarted());
    EXPECT_EQ(namesOf(run.service.companies()),
              (std::vector<std::string>{"Minha Empresa", "Filial"}));
    EXPECT_EQ(namesOf(run.service.clients()), (std::vector<std::string>{"Cliente A"}));
    EXPECT_EQ(run.changes, 2);  // one per list
    EXPECT_EQ(run.loads, 1);
    // Two companies and one client were both in place when the signal came. A signal sent between
    // the two loads would have recorded a zero for the list still to come.
    EXPECT_EQ(run.listSizesWhenLoaded, (std::pair<std::size_t, std::size_t>{2, 1}));

    // A second start does nothing at all.
    run.service.init();
    EXPECT_EQ(run.changes, 2);
    EXPECT_EQ(run.loads, 1);
    EXPECT_EQ(run.service.companies().size(), 2u);
}

TEST_F(UserLocalStorageServiceTest, FreshInstallationStartsWithTwoEmptyLists) {
    // The folder exists but holds no box file. Each list still sends its change notification
    // although it stays empty, hence the 2 below.
    ProgramRun run(newFolder());
    run.service.init();

    EXPECT_TRUE(run.service.companies().empty());
    EXPECT_TRUE(run.service.clients().empty());
    EXPECT_EQ(run.changes, 2);
    EXPECT_EQ(run.loads, 1);
}

TEST_F(UserLocalStorageServiceTest, ABoxThatCannotBeOpenedEndsTheStartWithoutRetry) {
    const fs::path folder = newFolder();
    // Keeps the box open until the end of the test, which makes the service's own attempt to open
    // it fail.
    const auto heldElsewhere = Box::open(folder, LocalStorageService::kUserBox);
    ProgramRun run(folder);

    EXPECT_ANY_THROW(run.service.init());
    EXPECT_EQ(run.loads, 0);
    EXPECT_EQ(run.changes, 0);

    // The flag was set before the work: a later call returns at once.
    EXPECT_TRUE(run.service.isStarted());
    // The box is still held at this point, so a second attempt would throw again. The silence
    // shows that init() returned without trying.
    EXPECT_NO_THROW(run.service.init());
    EXPECT_EQ(run.loads, 0);
}

// ---- Loading ----

TEST_F(UserLocalStorageServiceTest, LoadingKeepsTheFirstOfEachIdAndSkipsWhatDoesNotRead) {
    const Json valid1 = company("a", "Primeira").toJson();
    const Json valid2 = company("b", "Segunda").toJson();
    struct Case {
        const char* label;
        std::string storedText;
        std::vector<std::string> names;
    };
    // Elements that do not read are dropped before ids are compared. In the
    // damaged-before-duplicate case the first element has id "a" but a number as its name, so it
    // does not claim the id: the second element is kept and the third is dropped as its
    // repetition. Text that is not a JSON array gives an empty list instead of an error.
    const std::vector<Case> cases = {
        {"two elements with one id",
         Json::array({valid1, company("a", "Repetida").toJson(), valid2}).dump(),
         {"Primeira", "Segunda"}},
        {"elements that are not companies",
         Json::array({valid1, 42, "texto", nullptr, Json::array(), valid2}).dump(),
         {"Primeira", "Segunda"}},
        {"elements with fields of the wrong type",
         Json::array({Json{{"id", "x"}, {"name", 5}}, valid1,
                      Json{{"id", "y"}, {"name", "Rua"}, {"address", "Rua A"}},
                      Json{{"id", "z"}, {"logo", Json{{"createdAt", "ontem"}}}}, valid2})
             .dump(),
         {"Primeira", "Segunda"}},
        {"a damaged element before a duplicate of a good one",
         Json::array({Json{{"id", "a"}, {"name", 1}}, valid1, valid1}).dump(),
         {"Primeira"}},
        {"broken JSON text", "[", {}},
        {"JSON text of an object", valid1.dump(), {}},
        {"an empty array", "[]", {}},
        {"an empty text", "", {}},
    };
    for (const auto& list : bothLists()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(list.key + ": " + c.label);
            const fs::path folder = newFolder();
            // The other key gets one good record in every case, so damage under one key that
            // spilled over to the other list would show.
            seed(folder,
                 {{list.key, c.storedText}, {otherKey(list.key), Json::array({valid1}).dump()}});
            ProgramRun run(folder);
            run.service.init();

            EXPECT_EQ(namesOf(list.list(run.service)), c.names);
            // The other list is read on its own.
            const CompanyList& other =
                list.key == kClients ? run.service.companies() : run.service.clients();
            EXPECT_EQ(namesOf(other), (std::vector<std::string>{"Primeira"}));
        }
    }
}

TEST_F(UserLocalStorageServiceTest, ElementsWithoutIdGetIdsOfTheirOwnAndAreAllKept) {
    const fs::path folder = newFolder();
    // One element has no id at all, the other an explicit null; both must count as missing.
    seed(folder, {{kClients, R"([{"name": "Sem id 1"}, {"name": "Sem id 2", "id": null}])"}});
    ProgramRun run(folder);
    run.service.init();

    const CompanyList& clients = run.service.clients();
    ASSERT_EQ(clients.size(), 2u);
    // 36 characters is the length of a UUID written with hyphens and without braces: 32 digits and
    // 4 hyphens.
    EXPECT_EQ(clients[0].id.size(), 36u);
    // Equal ids would make the second element look like a repetition of the first, and loading
    // would drop it.
    EXPECT_NE(clients[0].id, clients[1].id);
}

TEST_F(UserLocalStorageServiceTest, ReloadingRebuildsTheSameListObjectAndNotifies) {
    const fs::path folder = newFolder();
    seed(folder, {{kClients, arrayOf({company("k1", "Cliente A")}).dump()}});
    ProgramRun run(folder);
    // A screen holds on to the list before anything is loaded.
    const CompanyList& seenByScreen = run.service.clients();
    run.service.init();
    ASSERT_EQ(namesOf(seenByScreen), (std::vector<std::string>{"Cliente A"}));

    run.service.saveClient(company("k2", "Cliente B"));
    // Reads the list again from the open store. "Cliente B" was not in the seed, so it can only
    // come back if the save had already reached the store.
    run.service.loadClients();

    // The address is compared, not just the content: a reload that replaced the list object would
    // leave the screen's reference pointing at the old one.
    EXPECT_EQ(&seenByScreen, &run.service.clients());
    EXPECT_EQ(namesOf(seenByScreen), (std::vector<std::string>{"Cliente A", "Cliente B"}));
    // Two from init(), one from the save and one from the reload.
    EXPECT_EQ(run.changes, 2 + 1 + 1);
}

// ---- Saving ----

TEST_F(UserLocalStorageServiceTest, SavingANewRecordAppendsItAndStoresTheWholeList) {
    for (const auto& list : bothLists()) {
        SCOPED_TRACE(list.key);
        const fs::path folder = newFolder();
        const CompanyModel first = company("n1", "Nova 1", "Canoas");
        CompanyModel second = company("n2", "Nova 2");
        // 8 bytes of PNG signature and 4 of "logo" make the 12. They give the record something
        // that its JSON must leave out.
        second.logo.bytes = QByteArray("\x89PNG\r\n\x1A\nlogo", 12);
        {
            ProgramRun run(folder);
            run.service.init();
            list.save(run.service, first);
            list.save(run.service, second);

            EXPECT_EQ(idsOf(list.list(run.service)), (std::vector<std::string>{"n1", "n2"}));
            // Two notifications from init() and one for each save.
            EXPECT_EQ(run.changes, 2 + 2);
        }
        // The box holds the records' JSON, without the logo's bytes; the other key is untouched.
        EXPECT_EQ(stored(folder, list.key), arrayOf({first, second}));
        // Saving one list writes its own key alone, and init() on a fresh box does not write empty
        // lists either.
        EXPECT_FALSE(holdsKey(folder, otherKey(list.key)));

        ProgramRun nextRun(folder);
        nextRun.service.init();
        EXPECT_EQ(idsOf(list.list(nextRun.service)), (std::vector<std::string>{"n1", "n2"}));
        // The bytes were never stored, so a record read back has its logo's other fields but no
        // image data.
        EXPECT_TRUE(list.list(nextRun.service)[1].logo.bytes.isEmpty());
    }
}

TEST_F(UserLocalStorageServiceTest, SavingAnEditedEntryKeepsItsIdAndPlaceAndStoresTheUpdate) {
    for (const auto& list : bothLists()) {
        SCOPED_TRACE(list.key);
        const fs::path folder = newFolder();
        seed(folder, {{list.key,
                       arrayOf({company("a", "A"), company("b", "B", "Canoas"), company("c", "C")})
                           .dump()}});
        // Declared outside the inner scope because it is compared with the stored JSON after the
        // run has ended.
        CompanyModel edited;
        {
            ProgramRun run(folder);
            run.service.init();
            // The form edits a copy made through the JSON form, as the dialogs do.
            edited = CompanyModel::fromJson(list.list(run.service)[1].toJson());
            edited.name = "B Editada";
            edited.address.city = "Pelotas";
            edited.address.postalCode = "96010-000";

            list.save(run.service, edited);

            const CompanyList& entries = list.list(run.service);
            // The entry is replaced where it stands. Removing it and appending the edited copy
            // would give a, c, b.
            EXPECT_EQ(idsOf(entries), (std::vector<std::string>{"a", "b", "c"}));
            EXPECT_EQ(entries[1].name, "B Editada");
            EXPECT_EQ(entries[1].address.city, "Pelotas");
            // An edit is one change. A delete followed by an add would have counted two.
            EXPECT_EQ(run.changes, 2 + 1);
        }
        const Json box = stored(folder, list.key);
        // Fatal, because the lines below index into the array.
        ASSERT_EQ(box.size(), 3u);
        // Compares the whole record, so fields the edit left alone must have survived as well.
        EXPECT_EQ(box[1], edited.toJson());
        EXPECT_EQ(box[0], company("a", "A").toJson());
    }
}

TEST_F(UserLocalStorageServiceTest, TheNextSaveDropsElementsThatDidNotReadFromTheBox) {
    const fs::path folder = newFolder();
    seed(folder,
         {{kCompanies,
           Json::array({company("a", "A").toJson(), 42, Json{{"id", "x"}, {"name", 5}}}).dump()}});
    {
        ProgramRun run(folder);
        run.service.init();
        // Saving writes the list held in memory, not a patch of the stored text. The 42 and the
        // record "x" were dropped on loading, so [a, 42, x] becomes [a, b].
        run.service.saveCompany(company("b", "B"));
    }
    EXPECT_EQ(stored(folder, kCompanies), arrayOf({company("a", "A"), company("b", "B")}));
}

// ---- Deleting ----

TEST_F(UserLocalStorageServiceTest, DeletingRemovesTheEntryWithThatIdAndStoresTheRest) {
    for (const auto& list : bothLists()) {
        SCOPED_TRACE(list.key);
        const fs::path folder = newFolder();
        seed(folder, {{list.key,
                       arrayOf({company("a", "A"), company("b", "B"), company("c", "C")}).dump()}});
        {
            ProgramRun run(folder);
            run.service.init();
            // Only the id matters: the record handed in may differ in every other field.
            list.remove(run.service, company("b", "renamed in a dialog"));

            // The neighbours keep their order and "b" is gone, although the record passed in
            // carried another name.
            EXPECT_EQ(idsOf(list.list(run.service)), (std::vector<std::string>{"a", "c"}));
            EXPECT_EQ(run.changes, 2 + 1);

            // An id that is not in the list changes nothing but is still stored and notified.
            list.remove(run.service, company("zz", "Z"));
            EXPECT_EQ(idsOf(list.list(run.service)), (std::vector<std::string>{"a", "c"}));
            // Two from init() and one for each call to remove, including the one that matched
            // nothing.
            EXPECT_EQ(run.changes, 2 + 2);
        }
        EXPECT_EQ(stored(folder, list.key), arrayOf({company("a", "A"), company("c", "C")}));
    }
}

TEST_F(UserLocalStorageServiceTest, DeletingTheLastEntryStoresAnEmptyList) {
    const fs::path folder = newFolder();
    seed(folder, {{kClients, arrayOf({company("a", "A")}).dump()}});
    {
        ProgramRun run(folder);
        run.service.init();
        run.service.deleteClient(company("a", "A"));
        EXPECT_TRUE(run.service.clients().empty());
    }
    // The key stays in the box with an empty array; it is not deleted along with its last entry.
    EXPECT_TRUE(holdsKey(folder, kClients));
    EXPECT_EQ(stored(folder, kClients), Json::array());
}

}  // namespace
}  // namespace zelmor
