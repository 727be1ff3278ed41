#include "core/adapters/test_file_adapter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/adapters/ground_meter_test_adapter.h"
#include "core/adapters/megohmmeter_test_adapter.h"
#include "core/adapters/microohmmeter_test_adapter.h"
#include "core/adapters/milliohmmeter_test_adapter.h"
#include "core/adapters/test_log_file.h"
#include "core/adapters/test_log_layout.h"
#include "core/adapters/ttr_test_adapter.h"
#include "core/helpers/byte_reader.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "core/judgement/verdict_sheet.h"
#include "domain/format/date_time_extension.h"
#include "domain/format/formatting_locale.h"
#include "domain/helpers/date_time_helper.h"
#include "export/xlsx_sheet_writer.h"

namespace zelmor {

using namespace TestLogLayout;

namespace {

// What differs between instrument kinds, in one place: the size of the info header, the
// functions that decode the kind's sections and the one that writes the kind's export sheet.
struct TestKindEntry {
    DeviceTypeEnum type;
    std::size_t infoHeaderSize;
    void (*processInfoHeader)(TestFileAdapter::Bytes, TestModel&);
    void (*processTestData)(TestFileAdapter::Bytes, TestModel&);
    void (*exportToXls)(const std::vector<TestPtr>& tests, XlsxSheetWriter& sheet);
    // The kinds whose data is a run of equal samples: their size, their decoder and the time
    // each was recorded at; 0 and null for the kinds whose data is one block of results.
    std::size_t entrySize = 0;
    void (*processRawEntries)(TestFileAdapter::Bytes, TestModel&) = nullptr;
    std::int64_t (*entryTime)(TestFileAdapter::Bytes) = nullptr;
};

template <typename Adapter, typename Record>
void infoHeaderOf(TestFileAdapter::Bytes bytes, TestModel& test) {
    Adapter::processInfoHeaderFromBytes(bytes, testAs<Record>(test));
}

template <typename Adapter, typename Record>
void rawEntriesOf(TestFileAdapter::Bytes bytes, TestModel& test) {
    Adapter::processTestRawEntries(bytes, testAs<Record>(test));
}

template <typename Adapter, typename Record>
void testDataOf(TestFileAdapter::Bytes file, TestModel& test) {
    Adapter::processTestData(file, testAs<Record>(test));
}

// Rows in DeviceTypeEnum order, so a kind's row is found by its index.
constexpr std::array<TestKindEntry, 5> kTestKinds{{
    {DeviceTypeEnum::milliohmmeter, kInfoHeaderSize,
     infoHeaderOf<MilliohmmeterTestAdapter, TestMilliohmmeterModel>,
     testDataOf<MilliohmmeterTestAdapter, TestMilliohmmeterModel>,
     MilliohmmeterTestAdapter::exportToXls},
    {DeviceTypeEnum::microohmmeter, kInfoHeaderSize,
     infoHeaderOf<MicroohmmeterTestAdapter, TestMicroohmmeterModel>,
     testDataOf<MicroohmmeterTestAdapter, TestMicroohmmeterModel>,
     MicroohmmeterTestAdapter::exportToXls, MicroohmmeterTestAdapter::kEntrySize,
     rawEntriesOf<MicroohmmeterTestAdapter, TestMicroohmmeterModel>,
     MicroohmmeterTestAdapter::entryTime},
    {DeviceTypeEnum::ttr, kInfoHeaderSize, infoHeaderOf<TtrTestAdapter, TestTtrModel>,
     testDataOf<TtrTestAdapter, TestTtrModel>, TtrTestAdapter::exportToXls},
    {DeviceTypeEnum::megohmmeter, kMegohmmeterInfoHeaderSize,
     infoHeaderOf<MegohmmeterTestAdapter, TestMegohmmeterModel>,
     testDataOf<MegohmmeterTestAdapter, TestMegohmmeterModel>,
     MegohmmeterTestAdapter::exportToXls, MegohmmeterTestAdapter::kEntrySize,
     rawEntriesOf<MegohmmeterTestAdapter, TestMegohmmeterModel>,
     MegohmmeterTestAdapter::entryTime},
    {DeviceTypeEnum::groundMeter, kInfoHeaderSize,
     infoHeaderOf<GroundMeterTestAdapter, TestGroundMeterModel>,
     testDataOf<GroundMeterTestAdapter, TestGroundMeterModel>,
     GroundMeterTestAdapter::exportToXls},
}};

constexpr bool kindsInDeclarationOrder() {
    for (std::size_t i = 0; i < kTestKinds.size(); ++i) {
        if (static_cast<std::size_t>(kTestKinds[i].type) != i) {
            return false;
        }
    }
    return kTestKinds.size() == EnumTable<DeviceTypeEnum>::rows.size();
}
static_assert(kindsInDeclarationOrder());

const TestKindEntry& kindEntry(DeviceTypeEnum type) {
    return kTestKinds[static_cast<std::size_t>(type)];
}

void requireMagic(TestFileAdapter::Bytes file) {
    if (!KovuProtocolHelper::isKovuFile(file)) {
        throw NotATestLogError("not a test log: the file does not start with A5 4B 4F 56 55");
    }
}

}  // namespace

TestPtr TestFileAdapter::processGeneralHeaderFromBytes(Bytes bytes) {
    const ByteReader header(bytes, 0, "the general header needs");
    header.require(kGeneralHeaderSize);

    const std::uint8_t modelByte = header.u8(9);
    const auto model = enumFromCode<DeviceModelVersionEnum>(modelByte);
    if (!model) {
        throw FormatError("unknown instrument model byte " + std::to_string(modelByte) +
                          " at offset 9");
    }
    const DeviceTypeEnum type = deviceModelType(*model);

    TestPtr test = _handleTestInstanceFromDeviceType(type);
    if (!test->device) {
        test->device.emplace();
    }
    DeviceModel& device = *test->device;
    device.type = type;
    test->headerVersion = header.u8(5);
    if (!device.version) {
        device.version.emplace();
    }
    device.version->firmware = VersionModel::fromByteList(header.slice(6, 3));
    device.modelVersion = *model;
    device.serialNumber = header.text(10, 12);
    test->createdAt = DateTimeHelper::getDateTimeFromTimestamp(header.integer(32, 8));
    test->index = header.integer(40, 4);
    test->name = header.text(44, 11);
    if (!device.calibration) {
        device.calibration.emplace();
    }
    device.calibration->certificateId = header.text(55, 11);
    device.calibration->nextCalibrationAt =
        DateTimeHelper::getDateTimeFromTimestamp(header.integer(66, 8));
    test->totalEntries = header.integer(74, 2);
    return test;
}

TestPtr TestFileAdapter::_handleTestInstanceFromDeviceType(DeviceTypeEnum type) {
    return makeTestForDeviceType(type);
}

void TestFileAdapter::processTestSpecificInfo(Bytes bytes, TestModel& test) {
    // The record's kind, not its device's type, picks the adapter: the two agree for every
    // record this reader makes, and the kind is what the adapter's cast relies on.
    kindEntry(test.kind()).processInfoHeader(bytes, test);
}

void TestFileAdapter::handleUpdateFromType(TestModel& target, const TestModel& source) {
    target.updateFromClone(source);
}

std::size_t TestFileAdapter::infoHeaderSize(DeviceTypeEnum type) {
    return kindEntry(type).infoHeaderSize;
}

TestPtr TestFileAdapter::readHeadFromBytes(Bytes file) {
    requireMagic(file);
    TestPtr test = processGeneralHeaderFromBytes(file);
    const std::size_t infoSize = infoHeaderSize(test->kind());
    const std::size_t available = file.size() - kInfoHeaderOffset;
    processTestSpecificInfo(file.subspan(kInfoHeaderOffset, std::min(available, infoSize)), *test);
    return test;
}

TestPtr TestFileAdapter::readHeadFromFile(const std::filesystem::path& path) {
    TestLogFile input(path);
    std::array<std::uint8_t, kGeneralHeaderSize + kMegohmmeterInfoHeaderSize> buffer{};
    const std::span<std::uint8_t> generalHeader(buffer.data(), kGeneralHeaderSize);
    const std::size_t headerRead = input.readInto(generalHeader);
    requireMagic(generalHeader.first(headerRead));
    TestPtr test = processGeneralHeaderFromBytes(generalHeader.first(headerRead));

    const std::span<std::uint8_t> info(buffer.data() + kInfoHeaderOffset,
                                       infoHeaderSize(test->kind()));
    const std::size_t infoRead = input.readInto(info);
    processTestSpecificInfo(info.first(infoRead), *test);
    return test;
}

void TestFileAdapter::processTestData(Bytes file, TestModel& test) {
    const TestKindEntry& entry = kindEntry(test.kind());
    TestPtr loaded = test.clone();
    entry.processTestData(file, *loaded);
    // The scaled series come along: they are immutable and shared with the loaded copy.
    handleUpdateFromType(test, *loaded);
}

void TestFileAdapter::loadTestDataFromFile(const std::filesystem::path& path, TestModel& test) {
    const std::vector<std::uint8_t> file = TestLogFile(path).readWholeLog();
    processTestData(file, test);
}

TestPtr TestFileAdapter::loadFromBytes(Bytes file) {
    TestPtr test = readHeadFromBytes(file);
    // A record nobody else holds yet: no copy is needed to keep a failure from leaking out.
    kindEntry(test->kind()).processTestData(file, *test);
    return test;
}

TestPtr TestFileAdapter::loadPartFromFile(const std::filesystem::path& path,
                                          SamplesWanted (*wantedFor)(DeviceTypeEnum kind)) {
    TestLogFile input(path);
    return loadPartFromLog(input, wantedFor);
}

TestPtr TestFileAdapter::loadPartFromLog(TestLogFile& input,
                                         SamplesWanted (*wantedFor)(DeviceTypeEnum kind)) {
    using Part = SamplesWanted::Part;
    // One read takes the heads and, in most logs, every sample a figure needs: a megohmmeter
    // records its first minute in under a kilobyte. A shorter log is asked for its length
    // exactly, so that the one read does not need a second to find the end.
    constexpr std::size_t kFirstRead = 4096;
    const std::uint64_t knownSize = input.knownSize().value_or(0);
    std::vector<std::uint8_t> bytes(knownSize > 0 && knownSize < kFirstRead ? knownSize
                                                                             : kFirstRead);
    bytes.resize(input.readInto(bytes));
    TestPtr test = readHeadFromBytes(bytes);
    const TestKindEntry& entry = kindEntry(test->kind());
    const std::size_t dataOffset = kInfoHeaderOffset + entry.infoHeaderSize;
    const SamplesWanted wanted = wantedFor(test->kind());
    if (input.size() > TestLogFile::kMaxLogBytes) {
        throw FormatError("the log is " + std::to_string(input.size()) +
                          " bytes long; no instrument records a test of more than " +
                          std::to_string(TestLogFile::kMaxLogBytes) + " bytes (32 MiB)");
    }
    if (entry.entrySize == 0 || wanted.part == Part::all) {
        // Most such logs are a few hundred bytes, all of them read already.
        if (bytes.size() < input.size()) {
            const std::size_t had = bytes.size();
            bytes.resize(std::max<std::uint64_t>(input.size(), had) + 1);
            bytes.resize(had + input.readInto(std::span(bytes).subspan(had)));
            if (bytes.size() > input.size()) {
                // It grew meanwhile: read as every log is read.
                return loadFromFile(std::filesystem::path(input.path()));
            }
        }
        entry.processTestData(bytes, *test);
        return test;
    }
    ByteReader(bytes, 0, "the info header needs").require(dataOffset);

    if (wanted.part == Part::last) {
        const std::uint64_t size = std::max<std::uint64_t>(input.size(), bytes.size());
        const std::uint64_t count = (size - dataOffset) / entry.entrySize;
        const std::uint64_t lastOffset = dataOffset + (count - 1) * entry.entrySize;
        if (count > 0 && lastOffset + entry.entrySize <= bytes.size()) {
            // A short log is in the first read already.
            entry.processRawEntries(Bytes(bytes).subspan(lastOffset, entry.entrySize), *test);
            return test;
        }
        std::vector<std::uint8_t> last;
        if (count > 0) {
            last.resize(entry.entrySize);
            last.resize(input.readAt(lastOffset, last));
        }
        entry.processRawEntries(last, *test);
        return test;
    }

    // The samples up to the first one recorded at the wanted time, read on in doubling steps.
    std::size_t checked = dataOffset;
    for (;;) {
        for (; checked + entry.entrySize <= bytes.size(); checked += entry.entrySize) {
            if (entry.entryTime(Bytes(bytes).subspan(checked, entry.entrySize)) >=
                wanted.seconds) {
                entry.processRawEntries(Bytes(bytes).subspan(dataOffset, checked +
                                                                   entry.entrySize -
                                                                   dataOffset),
                                        *test);
                return test;
            }
        }
        const std::size_t had = bytes.size();
        if (had >= TestLogFile::kMaxLogBytes) {
            break;
        }
        bytes.resize(std::min<std::size_t>(had * 2, TestLogFile::kMaxLogBytes));
        const std::size_t read = input.readInto(std::span(bytes).subspan(had));
        bytes.resize(had + read);
        if (read == 0) {
            break;
        }
    }
    entry.processRawEntries(Bytes(bytes).subspan(dataOffset), *test);
    return test;
}

TestPtr TestFileAdapter::loadFromFile(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> file = TestLogFile(path).readWholeLog();
    return loadFromBytes(file);
}

std::filesystem::path TestFileAdapter::exportToXls(const std::filesystem::path& folder,
                                                   const std::vector<TestPtr>& tests,
                                                   const QDateTime& now,
                                                   const JudgementCriteria& criteria) {
    if (tests.empty()) {
        throw ArgumentError("there are no tests to export");
    }
    if (folder.empty()) {
        throw ArgumentError("no folder was given for the export");
    }
    if (!now.isValid()) {
        throw ArgumentError("the export time is not a valid date and time");
    }
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (!tests[i]) {
            throw ArgumentError("test " + std::to_string(i + 1) + " of the export is missing");
        }
    }
    // The record's kind picks the sheet: it always matches its device's type in the records the
    // reader makes, and it is what the sheet's columns read.
    const DeviceTypeEnum kind = tests.front()->kind();
    for (std::size_t i = 1; i < tests.size(); ++i) {
        if (tests[i]->kind() != kind) {
            throw ArgumentError("one sheet takes tests of one instrument kind: test 1 (" +
                                tests.front()->name + ") is a " + std::string(enumName(kind)) +
                                " test, test " + std::to_string(i + 1) + " (" + tests[i]->name +
                                ") a " + std::string(enumName(tests[i]->kind())) + " test");
        }
    }

    const std::filesystem::path path =
        folder / ("export_" + DateTimeExtension::getDateIdentifier(now) + ".xlsx");
    // The sheet is read by people of any language; it is always written in en_US.
    const FormattingLocale::Scope locale(FormattingLocaleId::enUS);
    XlsxSheetWriter sheet(path);
    kindEntry(kind).exportToXls(tests, sheet);
    VerdictSheet::write(tests, Judgement::judgeTests(tests, criteria), sheet);
    sheet.finish();
    return path;
}

}  // namespace zelmor
