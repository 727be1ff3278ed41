// What the program keeps between runs (clients, companies, the instrument history, the settings)
// against what goes wrong on the disk, with the real services over real boxes: a save that fails
// on a full disk is told at once in one notice, kept, and written at the next change or on
// "Tentar novamente"; a list whose JSON is broken and a box frame of an unknown type are kept
// aside and told once, while the rest opens.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/services/app_settings_service.h"
#include "core/services/file_service.h"
#include "core/services/storage_notices.h"
#include "core/services/test_file_service.h"
#include "core/services/user_local_storage_service.h"
#include "core/state/app_wrap_cubit.h"
#include "core/storage/box_file_dump.h"
#include "core/storage/local_storage_service.h"
#include "domain/models/device_model.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"
#include "support/box_file_builder.h"
#include "support/full_disk.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;
using B = BoxFileBuilder;
using S = LocalStorageService;

constexpr const char* kUnsavedTail =
    ". Os dados seguem no programa e serão salvos na próxima alteração.";

// One run of the program's stores over a folder of boxes, started in the program's order, with
// the notices it shows.
struct ProgramRun {
    ProgramRun(const fs::path& boxes, const fs::path& documents)
        : storage(boxes),
          storageNotices(storage, cubit),
          users(storage),
          settings(storage, [] { return std::optional<std::string>("pt_BR"); }),
          files(documents),
          tests(files, std::chrono::milliseconds(0)),
          registry(storage, tests, usb) {
        QObject::connect(&cubit, &AppWrapCubit::noticeShown,
                         [this](const std::shared_ptr<const StandingNotice>& notice) {
                             notices[notice->id] = notice;
                             ++noticesShown;
                         });
        QObject::connect(&cubit, &AppWrapCubit::noticeWithdrawn,
                         [this](const std::string& id) { notices.erase(id); });
        QObject::connect(&cubit, &CubitBase::changed, [this] {
            if (const auto& alert = cubit.state().alertResponse)
                alerts.push_back(alert->message);
        });
    }

    void start() {
        storage.initApp();
        users.init();
        settings.init();
        files.init();
        registry._init();
    }

    // What the notice's "Tentar novamente" does; the notice it replaces may be the one pressed.
    void pressRetry() {
        const std::shared_ptr<const StandingNotice> pressed =
            notices.at(StorageNotices::kUnsavedNoticeId);
        pressed->action();
    }

    const StandingNotice* notice(const std::string& id) const {
        const auto found = notices.find(id);
        return found == notices.end() ? nullptr : found->second.get();
    }
    std::vector<const StandingNotice*> damageNotices() const {
        std::vector<const StandingNotice*> found;
        for (const auto& [id, notice] : notices) {
            if (id.starts_with("storage.damage:"))
                found.push_back(notice.get());
        }
        return found;
    }

    AppWrapCubit cubit;
    S storage;
    StorageNotices storageNotices;
    UserLocalStorageService users;
    AppSettingsService settings;
    FileService files;
    TestFileService tests;
    KovuCommUsb usb;
    DeviceService registry;
    std::map<std::string, std::shared_ptr<const StandingNotice>> notices;
    int noticesShown = 0;
    std::vector<std::string> alerts;
};

CompanyModel company(const std::string& id, const std::string& name) {
    CompanyModel record;
    record.id = id;
    record.name = name;
    return record;
}

Json companiesJson(const CompanyList& list) {
    Json json = Json::array();
    for (const CompanyModel& record : list)
        json.push_back(record.toJson());
    return json;
}

KovuUsbDeviceModel endpoint(KovuUsbConnectionStatusEnum status) {
    KovuUsbDeviceModel usb;
    usb.vid = "2E8A";
    usb.pid = "8314";
    usb.comPort = "/dev/ttyACM0";
    usb.status = status;
    return usb;
}

// What a saved device list says of each instrument that a save fixes. The registry saves before
// it copies a new endpoint into the record, so the endpoint part of the record in memory is
// newer than the saved one by design.
Json savedPartOfDevices(const Json& devices) {
    Json part = Json::array();
    for (const Json& device : devices) {
        part.push_back({{"serialNumber", device.at("serialNumber")},
                        {"connectionMode", device.at("connectionMode")}});
    }
    return part;
}

// One kind of stored data: a change that saves it, and what the program holds and reads of it.
struct StoredData {
    const char* name;
    std::string key;
    std::string named;  // how the notice names it
    std::function<void(ProgramRun&, int round)> change;
    std::function<Json(ProgramRun&)> inMemory;
    std::function<Json(S&)> read;
    // The part of a stored value that inMemory() tells.
    std::function<Json(const Json&)> saved = [](const Json& value) { return value; };
};

const std::vector<StoredData>& storedData() {
    static const std::vector<StoredData> data = {
        {"clients", std::string(S::kClientsKey), "os clientes",
         [](ProgramRun& run, int round) {
             run.users.saveClient(
                 company("client-" + std::to_string(round), "Cliente " + std::to_string(round)));
         },
         [](ProgramRun& run) { return companiesJson(run.users.clients()); },
         [](S& storage) { return storage.getList(S::kClientsKey); }},
        {"companies", std::string(S::kCompaniesKey), "as empresas",
         [](ProgramRun& run, int round) {
             run.users.saveCompany(
                 company("company-" + std::to_string(round), "Empresa " + std::to_string(round)));
         },
         [](ProgramRun& run) { return companiesJson(run.users.companies()); },
         [](S& storage) { return storage.getList(S::kCompaniesKey); }},
        {"instruments", std::string(S::kDevicesKey), "o histórico de instrumentos",
         [](ProgramRun& run, int round) {
             using Status = KovuUsbConnectionStatusEnum;
             // The first plug registers the instrument; every later change of its connection
             // saves the history.
             if (round == 0)
                 emit run.usb.streamDevices(endpoint(Status::connected));
             emit run.usb.streamDevices(
                 endpoint(round % 2 == 0 ? Status::disconnected : Status::connected));
         },
         [](ProgramRun& run) {
             Json json = Json::array();
             for (const DevicePtr& device : run.registry.devices())
                 json.push_back(device->toJson());
             return savedPartOfDevices(json);
         },
         [](S& storage) { return savedPartOfDevices(storage.getList(S::kDevicesKey)); },
         savedPartOfDevices},
        {"settings", std::string(S::kSettingsKey), "as configurações",
         [](ProgramRun& run, int round) {
             run.settings.setLanguage(round % 2 == 0 ? LanguageEnum::spanish
                                                     : LanguageEnum::english);
         },
         [](ProgramRun& run) { return run.settings.appSettings().toJson(); },
         [](S& storage) { return storage.getMapApp(); }},
    };
    return data;
}

// The value of `key` in the box file as it is on the disk, read without the program.
Json onDisk(const fs::path& folder, const std::string& key) {
    const std::string box = key == S::kSettingsKey ? "db_app.box" : "db_app_static_storage.box";
    for (const auto& [storedKey, value] : BoxFileDump::fromFile(folder / box).entries) {
        if (storedKey == BoxKey(key)) {
            return value.kind() == BoxValue::kText ? Json::parse(value.as<std::string>())
                                                   : boxValueToJson(value);
        }
    }
    return nullptr;
}

// A disk that fills up while the user works: the change that no longer fits is told at once,
// named with its reason, read back from memory, and written once there is room again, by the
// next change or by the notice's button; the next run reads the latest.
TEST(StoredData, ASaveThatFailsOnAFullDiskIsToldKeptAndSavedAgain) {
    for (const StoredData& data : storedData()) {
        for (const bool byButton : {false, true}) {
            SCOPED_TRACE(std::string(data.name) +
                         (byButton ? ", Tentar novamente" : ", next change"));
            FullDisk disk;
            QTemporaryDir documents;
            const std::string reason = disk.error() == ENOSPC
                                           ? "o disco está cheio"
                                           : "o arquivo passou do tamanho permitido";
            Json saved;
            {
                ProgramRun run(disk.folder(), documents.path().toStdString());
                run.start();
                data.change(run, 0);
                ASSERT_TRUE(run.storage.unsaved().empty());

                disk.fill();
                int round = 1;
                // Frames go into the room left in the file's last block until one needs a
                // block of its own.
                while (round < 400 && run.storage.unsaved().empty())
                    data.change(run, round++);
                const std::vector<UnsavedValue> unsaved = run.storage.unsaved();
                ASSERT_EQ(unsaved.size(), 1u) << "no save failed on the full disk";
                EXPECT_EQ(unsaved.front().key, data.key);
                EXPECT_EQ(unsaved.front().systemError, disk.error());

                const StandingNotice* notice = run.notice(StorageNotices::kUnsavedNoticeId);
                ASSERT_NE(notice, nullptr) << "not told at once";
                EXPECT_EQ(notice->record.status, ResponseStatusEnum::failed);
                EXPECT_EQ(notice->record.message,
                          "Não foi possível salvar " + data.named + ": " + reason + kUnsavedTail);
                EXPECT_EQ(notice->actionText, "Tentar novamente");

                // The program goes on with the change, and reads it back, though the disk
                // does not hold it.
                const Json latest = data.inMemory(run);
                EXPECT_EQ(data.read(run.storage), latest);
                EXPECT_NE(data.saved(onDisk(disk.folder(), data.key)), latest);

                // Still full: the button fails again and says so again.
                const int shown = run.noticesShown;
                run.pressRetry();
                EXPECT_EQ(run.noticesShown, shown + 1);
                EXPECT_NE(run.notice(StorageNotices::kUnsavedNoticeId), nullptr);

                disk.free();
                if (byButton) {
                    run.pressRetry();
                } else {
                    data.change(run, round);
                }
                EXPECT_TRUE(run.storage.unsaved().empty());
                EXPECT_EQ(run.notice(StorageNotices::kUnsavedNoticeId), nullptr);
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return std::find(run.alerts.begin(), run.alerts.end(),
                                         StorageNotices::kSavedText) != run.alerts.end();
                    },
                    3000));
                saved = data.inMemory(run);
                EXPECT_EQ(data.saved(onDisk(disk.folder(), data.key)), saved);
            }
            ProgramRun next(disk.folder(), documents.path().toStdString());
            next.start();
            EXPECT_EQ(data.read(next.storage), saved);
            EXPECT_TRUE(next.notices.empty());
        }
    }
}

// Two kinds of data unsaved at once are one notice that names both; a change of either writes
// both once there is room.
TEST(StoredData, EverythingUnsavedIsNamedInOneNotice) {
    FullDisk disk;
    QTemporaryDir documents;
    ProgramRun run(disk.folder(), documents.path().toStdString());
    run.start();
    const StoredData& clients = storedData()[0];
    const StoredData& settings = storedData()[3];
    disk.fill();
    for (int round = 1; round < 400 && run.storage.unsaved().size() < 2; ++round) {
        if (run.storage.unsaved().empty() || run.storage.unsaved().front().key != clients.key)
            clients.change(run, round);
        settings.change(run, round);
    }
    ASSERT_EQ(run.storage.unsaved().size(), 2u);
    ASSERT_EQ(run.notices.size(), 1u);
    const std::string reason =
        disk.error() == ENOSPC ? "o disco está cheio" : "o arquivo passou do tamanho permitido";
    // Named in the order they first failed.
    const std::string message = run.notice(StorageNotices::kUnsavedNoticeId)->record.message;
    EXPECT_TRUE(message == "Não foi possível salvar os clientes e as configurações: " + reason +
                               kUnsavedTail ||
                message == "Não foi possível salvar as configurações e os clientes: " + reason +
                               kUnsavedTail)
        << message;

    disk.free();
    settings.change(run, 1000);
    EXPECT_TRUE(run.storage.unsaved().empty());
    EXPECT_TRUE(run.notices.empty());
    EXPECT_EQ(onDisk(disk.folder(), clients.key), clients.inMemory(run));
    EXPECT_EQ(onDisk(disk.folder(), settings.key), settings.inMemory(run));
}

// A user box damaged by hand. Whatever one frame holds, the rest of the box opens; what cannot be
// read is kept in a copy, told once with the copy's place, and the next save works.
TEST(StoredData, DamagedStoredDataIsKeptAsideToldOnceAndTheRestOpens) {
    DeviceModel instrument;
    instrument.type = DeviceTypeEnum::megohmmeter;
    instrument.modelVersion = defaultModelOfType(DeviceTypeEnum::megohmmeter);
    instrument.serialNumber = "ZLM-0001";
    const std::string devices = Json::array({instrument.toJson()}).dump();
    const std::string clientsAB =
        companiesJson({company("A", "Cliente A"), company("B", "Cliente B")}).dump();
    const std::string clientsA = companiesJson({company("A", "Cliente A")}).dump();
    const std::string companies = companiesJson({company("X", "Empresa X")}).dump();
    const B::Bytes unknownClients = B::frame(B::textKey("db_clients"), B::typed(9, B::u32(0)));
    B damagedCompanies = B().put("db_companies", companies);
    damagedCompanies.flip(10);

    const struct {
        const char* name;
        B file;
        std::vector<std::string> clients;  // ids
        std::size_t companies;
        std::size_t instruments;
        std::string copyPrefix;
        std::string told;  // the notice, %s for the copy's place
        std::string kept = {};  // what the copy holds that the program left out
    } cases[] = {
        {"an unknown value type in a superseded frame",
         B().append(unknownClients)
             .put("db_clients", clientsAB)
             .put("db_companies", companies)
             .put("db_devices", devices),
         {"A", "B"},
         1,
         1,
         "db_app_static_storage.box.damaged-",
         "Um registro salvo que o programa não consegue ler foi deixado de lado e guardado em "
         "%s. O restante dos dados abriu normalmente."},
        {"an unknown value type in the live frame",
         B().put("db_clients", clientsA)
             .put("db_companies", companies)
             .put("db_devices", devices)
             .append(unknownClients),
         {"A"},
         1,
         1,
         "db_app_static_storage.box.damaged-",
         "Um registro salvo que o programa não consegue ler foi deixado de lado e guardado em "
         "%s. O restante dos dados abriu normalmente."},
        {"a damaged frame inside the live data",
         B().put("db_clients", clientsA)
             .append(damagedCompanies.bytes())
             .put("db_devices", devices),
         {"A"},
         0,
         0,
         "db_app_static_storage.box.damaged-",
         "Dados salvos danificados foram guardados à parte em %s. O programa continua com o que "
         "pôde ser lido."},
        // Elements another version wrote, or damaged by hand, that this one cannot use: the
        // rest is used, and the whole list is kept before a save drops them.
        {"a client this version cannot use",
         B().put("db_clients",
                 "[" + companiesJson({company("A", "Cliente A")})[0].dump() + ", \"Cliente Z\"]")
             .put("db_companies", companies)
             .put("db_devices", devices),
         {"A"},
         1,
         1,
         "db_clients-damaged-",
         "Não foi possível ler parte da lista salva de clientes. Uma cópia do que estava salvo "
         "foi guardada em %s.",
         "Cliente Z"},
        {"an instrument this version cannot use",
         B().put("db_clients", clientsA)
             .put("db_companies", companies)
             .put("db_devices", "[" + instrument.toJson().dump() + ", \"vento\"]"),
         {"A"},
         1,
         1,
         "db_devices-damaged-",
         "Não foi possível ler parte do histórico de instrumentos salvo. Uma cópia do que estava "
         "salvo foi guardada em %s.",
         "vento"},
        {"a list whose JSON is broken",
         B().put("db_clients", "[{\"id\": \"A\", ")
             .put("db_companies", companies)
             .put("db_devices", devices),
         {},
         1,
         1,
         "db_clients-damaged-",
         "Não foi possível ler a lista salva de clientes. Uma cópia do que estava salvo foi "
         "guardada em %s."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const fs::path boxes = fs::path(folder.path().toStdString()) / "boxes";
        fs::create_directories(boxes);
        c.file.writeTo(boxes / "db_app_static_storage.box");
        {
            ProgramRun run(boxes, folder.path().toStdString() + "/docs");
            run.start();
            std::vector<std::string> ids;
            for (const CompanyModel& client : run.users.clients())
                ids.push_back(client.id);
            EXPECT_EQ(ids, c.clients);
            EXPECT_EQ(run.users.companies().size(), c.companies);
            EXPECT_EQ(run.registry.devices().size(), c.instruments);

            std::vector<fs::path> copies;
            for (const auto& entry : fs::directory_iterator(boxes)) {
                if (entry.path().filename().string().starts_with(c.copyPrefix))
                    copies.push_back(entry.path());
            }
            ASSERT_EQ(copies.size(), 1u);
            const std::vector<const StandingNotice*> told = run.damageNotices();
            ASSERT_EQ(told.size(), 1u);
            std::string expected = c.told;
            expected.replace(expected.find("%s"), 2, copies.front().string());
            EXPECT_EQ(told.front()->record.message, expected);
            EXPECT_EQ(told.front()->record.status, ResponseStatusEnum::info);
            EXPECT_TRUE(told.front()->actionText.empty());
            if (!c.kept.empty()) {
                std::ifstream copy(copies.front());
                const std::string held((std::istreambuf_iterator<char>(copy)), {});
                EXPECT_NE(held.find(c.kept), std::string::npos) << held;
            }

            run.users.saveClient(company("C", "Cliente C"));
            // As when an instrument leaves: its list is written again, without the element.
            run.storage.insertList(S::kDevicesKey, Json::array({instrument.toJson()}));
            EXPECT_TRUE(run.storage.unsaved().empty());
        }
        ProgramRun next(boxes, folder.path().toStdString() + "/docs");
        next.start();
        EXPECT_TRUE(next.notices.empty()) << "told again";
        ASSERT_FALSE(next.users.clients().empty());
        EXPECT_EQ(next.users.clients().back().id, "C");
        EXPECT_EQ(next.users.companies().size(), c.companies);
    }
}

}  // namespace
}  // namespace zelmor
