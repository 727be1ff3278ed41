/*
 * Checks how binary test logs become test records, both from bytes in memory and from files on
 * disk. A log is a 96-byte general header, an info header whose size depends on the instrument,
 * then the measurement data. Reading the head stops before the data and leaves hasLoadComplete
 * false; a full load, or a later data load into the same record, sets it. Logs are made by a
 * builder that can overwrite single bytes or cut the file short, so a failure can be placed at an
 * exact offset. The file tests work in a temporary folder of their own.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <QDateTime>

#include "core/adapters/test_file_adapter.h"
#include "core/adapters/test_log_file.h"
#include "core/error_message.h"
#include "domain/models/test_ground_meter_model.h"
#include "domain/models/test_megohmmeter_model.h"
#include "domain/models/test_microohmmeter_model.h"
#include "domain/models/test_milliohmmeter_model.h"
#include "domain/models/test_ttr_model.h"
#include "support/test_log_builder.h"

namespace zelmor {
namespace {

using Log = TestLogBuilder;

std::string utcText(const std::optional<QDateTime>& value) {
    if (!value) {
        return "<none>";
    }
    // The time spec is part of the expectation: a local-time value would print with an offset.
    return value->toString(Qt::ISODateWithMs).toStdString();
}

TEST(GeneralHeader, DecodesEveryField) {
    // The values sit at the edges of their fields. Index 4294967295 would turn into -1 if read as
    // a signed 32-bit number, and 65535 is the most a 16-bit count can hold. The two dates use
    // different units on purpose: createdAt is in seconds and nextCalibrationAt in milliseconds,
    // exactly 365 days later.
    const auto log = Log::megohmmeter(Log::kTalon15)
                         .headerVersion(9)
                         .firmware(3, 14, 159)
                         .serialNumber("SN-000123456")
                         .createdAt(1'700'000'000)
                         .index(4'294'967'295U)
                         .name("Motor bomba")
                         .certificateId("CERT-777")
                         .nextCalibrationAt(1'731'536'000'000)
                         .totalEntries(65535)
                         .build();

    const TestPtr test = TestFileAdapter::readHeadFromBytes(log);

    ASSERT_TRUE(test->device);
    const DeviceModel& device = *test->device;
    EXPECT_EQ(test->kind(), DeviceTypeEnum::megohmmeter);
    EXPECT_EQ(test->headerVersion, 9);
    ASSERT_TRUE(device.version);
    EXPECT_EQ(device.version->firmware, VersionModel(3, 14, 159));
    EXPECT_EQ(device.modelVersion, DeviceModelVersionEnum::megohmmeterTalon15);
    EXPECT_EQ(device.type, DeviceTypeEnum::megohmmeter);
    EXPECT_EQ(device.serialNumber, "SN-000123456");
    EXPECT_EQ(utcText(test->createdAt), "2023-11-14T22:13:20.000Z");
    EXPECT_EQ(test->index, 4'294'967'295);
    EXPECT_EQ(test->name, "Motor bomba");
    ASSERT_TRUE(device.calibration);
    EXPECT_EQ(device.calibration->certificateId, "CERT-777");
    EXPECT_EQ(utcText(device.calibration->nextCalibrationAt), "2024-11-13T22:13:20.000Z");
    EXPECT_EQ(test->totalEntries, 65535);
    EXPECT_FALSE(test->hasLoadComplete);
    // The hardware id joins serial number and index with a colon, so it depends on both being
    // decoded correctly.
    EXPECT_EQ(test->getIdTestHardware(), "SN-000123456:4294967295");
}

TEST(GeneralHeader, ModelByteChoosesModelAndRecordKind) {
    struct Case {
        std::uint8_t byte;
        DeviceModelVersionEnum model;
        DeviceTypeEnum kind;
    };
    using M = DeviceModelVersionEnum;
    using T = DeviceTypeEnum;
    // Several model bytes share one record kind: 1 to 3 are microohmmeters and 4 to 6
    // megohmmeters. The kind chosen here decides the record class and how the rest of the log is
    // laid out.
    const std::vector<Case> cases = {
        {0, M::milliohmmeterMarlo1, T::milliohmmeter},
        {1, M::microohmmeterMarlo10, T::microohmmeter},
        {2, M::microohmmeterMarlo100, T::microohmmeter},
        {3, M::microohmmeterMarlo200, T::microohmmeter},
        {4, M::megohmmeterTalon5, T::megohmmeter},
        {5, M::megohmmeterTalon10, T::megohmmeter},
        {6, M::megohmmeterTalon15, T::megohmmeter},
        {7, M::groundMeterQuill, T::groundMeter},
        {8, M::ttrVento8000, T::ttr},
    };
    for (const auto& c : cases) {
        // Cast to int because a std::uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(c.byte));
        const TestPtr test =
            TestFileAdapter::processGeneralHeaderFromBytes(Log::megohmmeter(c.byte).build());
        EXPECT_EQ(test->kind(), c.kind);
        EXPECT_EQ(test->device->modelVersion, c.model);
        EXPECT_EQ(test->device->type, c.kind);
    }
}

TEST(GeneralHeader, UnknownModelBytesAreRejected) {
    // 9 is the first value past the known models and 255 the largest a byte can hold; neither may
    // fall back to a default model.
    for (int byte : {9, 12, 128, 255}) {
        SCOPED_TRACE(byte);
        const auto log = Log::megohmmeter(static_cast<std::uint8_t>(byte)).build();
        EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::processGeneralHeaderFromBytes(log); }),
                  "unknown instrument model byte " + std::to_string(byte) + " at offset 9");
    }
}

TEST(GeneralHeader, TimestampsAreSecondsOrMillisecondsOfWallClockTime) {
    struct Case {
        std::int64_t raw;
        const char* expected;
    };
    // The size of the number decides its unit: 1'700'000'000 is taken as seconds and
    // 1'700'000'000'000 as milliseconds, and both give the same instant. The sign is ignored.
    // Values too large for a sensible date stop at 2650-01-06, and that includes the smallest
    // int64, which has no positive counterpart and would overflow if simply negated.
    const std::vector<Case> cases = {
        {1'700'000'000, "2023-11-14T22:13:20.000Z"},
        {1'700'000'000'000, "2023-11-14T22:13:20.000Z"},
        {1'700'000'000'123, "2023-11-14T22:13:20.123Z"},
        {-1'700'000'000, "2023-11-14T22:13:20.000Z"},
        {0, "1970-01-01T00:00:00.000Z"},
        // Summer and winter dates alike: the reader must never apply the machine's zone.
        {1'704'067'200, "2024-01-01T00:00:00.000Z"},
        {1'719'792'000, "2024-07-01T00:00:00.000Z"},
        {std::numeric_limits<std::int64_t>::max(), "2650-01-06T00:00:00.000Z"},
        {std::numeric_limits<std::int64_t>::min(), "2650-01-06T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // The same raw value goes into both date fields, so the two must follow the same
        // conversion rule.
        const auto log = Log::ttr().createdAt(c.raw).nextCalibrationAt(c.raw).build();
        const TestPtr test = TestFileAdapter::processGeneralHeaderFromBytes(log);
        EXPECT_EQ(utcText(test->createdAt), c.expected);
        EXPECT_EQ(utcText(test->device->calibration->nextCalibrationAt), c.expected);
        EXPECT_EQ(test->createdAt->timeSpec(), Qt::UTC);
    }
}

TEST(GeneralHeader, TextFieldsEndAtTheFirstZeroByte) {
    struct Case {
        std::string raw;
        std::string expected;
    };
    // Strings with a zero byte inside need the explicit length; built from a plain literal they
    // would stop at the zero and never test it. The bytes 0xE7 and 0xE3 are Latin-1 letters that
    // must come out as UTF-8, two bytes per letter. Surrounding spaces are kept.
    const std::vector<Case> cases = {
        {"ABCDEFGHIJK", "ABCDEFGHIJK"},  // all 11 bytes, no terminator
        {std::string("\0BCDE", 5), ""},         {"  teste  ", "  teste  "},
        {"Medi\xE7\xE3o", "Medi\u00E7\u00E3o"}, {std::string("AB\0CD", 5), "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto log = Log::groundMeter().name(c.raw).certificateId(c.raw).build();
        const TestPtr test = TestFileAdapter::processGeneralHeaderFromBytes(log);
        EXPECT_EQ(test->name, c.expected);
        EXPECT_EQ(test->device->calibration->certificateId, c.expected);
    }
    // The serial number field is one byte longer than the name: 12 characters fill it, again with
    // no terminator.
    const auto fullSerial = Log::groundMeter().serialNumber("123456789012").build();
    EXPECT_EQ(TestFileAdapter::processGeneralHeaderFromBytes(fullSerial)->serialNumber(),
              "123456789012");
}

TEST(GeneralHeader, NeedsAllNinetySixBytes) {
    // One byte short of the header, the closest a file can come without being accepted.
    const auto log = Log::megohmmeter().truncate(95).build();
    EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::processGeneralHeaderFromBytes(log); }),
              "file too short: the general header needs 96 bytes, the file has 95");
}

TEST(TestKinds, EachInstrumentTypeMakesItsOwnRecordAndInfoHeaderSize) {
    struct Case {
        DeviceTypeEnum type;
        std::size_t infoHeaderSize;
    };
    // These sizes come on top of the 96-byte general header. A head therefore needs 96 + 32 = 128
    // bytes, or 96 + 80 = 176 for a megohmmeter, the limits that the truncation tests below rely
    // on.
    const std::vector<Case> cases = {
        {DeviceTypeEnum::milliohmmeter, 32}, {DeviceTypeEnum::microohmmeter, 32},
        {DeviceTypeEnum::ttr, 32},           {DeviceTypeEnum::megohmmeter, 80},
        {DeviceTypeEnum::groundMeter, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.type)));
        const TestPtr test = TestFileAdapter::_handleTestInstanceFromDeviceType(c.type);
        EXPECT_EQ(test->kind(), c.type);
        EXPECT_EQ(TestFileAdapter::infoHeaderSize(c.type), c.infoHeaderSize);
    }
    // A new record starts with its readings at zero, so a head that has not had its data loaded
    // shows defined values.
    const TestPtr milliohmmeter =
        TestFileAdapter::_handleTestInstanceFromDeviceType(DeviceTypeEnum::milliohmmeter);
    EXPECT_EQ(testAs<TestMilliohmmeterModel>(*milliohmmeter).current, 0.0);
    EXPECT_EQ(testAs<TestMilliohmmeterModel>(*milliohmmeter).resistance, 0.0);
}

TEST(TestKinds, UpdateFromTypeCopiesIntoARecordOfTheSameKindOnly) {
    // Offset 132 counts from the start of the file and falls in the TTR results, after the 128
    // bytes of headers. 57.5 is exact in binary, so the float widens to double unchanged and can
    // be compared with EXPECT_EQ.
    const auto log = Log::ttr().testType(1).f32At(132, 57.5F).build();
    TestTtrModel target;
    target.pathLocal = "/tests/ZL/17.LOG";
    const TestPtr loaded = TestFileAdapter::loadFromBytes(log);
    TestFileAdapter::handleUpdateFromType(target, *loaded);
    EXPECT_EQ(target.turnsRatioA, 57.5);
    EXPECT_EQ(target.type, TestTypeEnum::ttrCt);
    EXPECT_TRUE(target.hasLoadComplete);

    // A ground meter record has nowhere to put TTR results, so the mismatch is an error and not a
    // partial copy.
    TestGroundMeterModel other;
    EXPECT_THROW(TestFileAdapter::handleUpdateFromType(other, *loaded), ArgumentError);
}

TEST(TestHead, ChecksTheMagicBeforeAnythingElse) {
    // Only the first magic byte is changed; everything behind it is a valid log, so the refusal
    // can come from nothing else.
    const auto notALog = Log::megohmmeter().u8At(0, 0xA4).build();
    EXPECT_EQ(
        errorMessageOf<NotATestLogError>([&] { TestFileAdapter::readHeadFromBytes(notALog); }),
        "not a test log: the file does not start with A5 4B 4F 56 55");
    // A short text file is "not a test log" too, not a short log.
    const auto textFile = std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'};
    EXPECT_THROW(TestFileAdapter::readHeadFromBytes(textFile), NotATestLogError);
    // Four bytes cannot tell: that is a short file, not "some other file".
    const auto fourBytes = Log::megohmmeter().truncate(4).build();
    EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::readHeadFromBytes(fourBytes); }),
              "file too short: the test-log magic needs 5 bytes, the file has 4");
}

TEST(TestHead, NeedsTheWholeInfoHeaderButNoData) {
    struct Case {
        TestLogBuilder log;
        std::size_t size;
        std::string error;  // empty when the head reads
    };
    // The sizes sit on either side of the limits. A megohmmeter log cut to 176 bytes has lost its
    // sample and still gives a head, while 175 fails. A 50-byte file fails earlier, at the general
    // header, before the instrument is known, so that message names no instrument.
    const std::vector<Case> cases = {
        {Log::megohmmeter().megohmmeterEntry(1, 2, 3, 4), 176, ""},
        {Log::megohmmeter(), 175,
         "file too short: the megohmmeter info header needs 176 bytes, the file has 175"},
        {Log::megohmmeter(), 96,
         "file too short: the megohmmeter info header needs 176 bytes, the file has 96"},
        {Log::microohmmeter(), 127,
         "file too short: the microohmmeter info header needs 128 bytes, the file has 127"},
        {Log::ttr(), 128, ""},
        {Log::ttr(), 120, "file too short: the TTR info header needs 128 bytes, the file has 120"},
        {Log::groundMeter(), 128, ""},
        {Log::milliohmmeter(), 128, ""},
        {Log::milliohmmeter(), 100,
         "file too short: the milliohmmeter info header needs 128 bytes, the file has 100"},
        {Log::ttr(), 50, "file too short: the general header needs 96 bytes, the file has 50"},
    };
    // Taken by value so that truncate works on a builder of its own; the table is const.
    for (auto c : cases) {
        const auto bytes = c.log.truncate(c.size).build();
        // Byte 9 is the instrument model. Indexing it is fine here because the shortest case still
        // has 50 bytes.
        SCOPED_TRACE(std::to_string(bytes[9]) + " cut to " + std::to_string(c.size));
        if (c.error.empty()) {
            const TestPtr test = TestFileAdapter::readHeadFromBytes(bytes);
            EXPECT_FALSE(test->hasLoadComplete);
        } else {
            EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::readHeadFromBytes(bytes); }), c.error);
        }
    }
}

TEST(TestHead, LeavesTheMeasurementDataUnread) {
    // The log does hold a sample, so the empty list below shows that the head reader stopped
    // before it, not that there was nothing to read.
    const auto log = Log::megohmmeter().megohmmeterEntry(1e9F, 1e-6F, 1000.0F, 60).build();
    const TestPtr head = TestFileAdapter::readHeadFromBytes(log);
    const auto& test = testAs<TestMegohmmeterModel>(*head);
    EXPECT_TRUE(test.data->empty());
    EXPECT_FALSE(test.hasLoadComplete);
}

TEST(TestHead, UnknownTestTypeFailsTheHead) {
    // The test type belongs to the head, so an unknown one is already refused there and not put
    // off until the data is loaded.
    const auto log = Log::megohmmeter().testType(7).build();
    EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::readHeadFromBytes(log); }),
              "unknown test-type byte 7 for a megohmmeter test");
}

// Every prefix of a valid log either reads or fails with a FormatError: no other exception, no
// read past the end (the sanitizer builds catch those).
TEST(TestHead, EveryTruncationFailsCleanly) {
    std::vector<TestLogBuilder> logs = {
        Log::megohmmeter().megohmmeterEntry(1, 2, 3, 4).megohmmeterEntry(5, 6, 7, 8),
        Log::microohmmeter().microohmmeterEntry(1, 2, 3),
        Log::ttr(),
        Log::groundMeter(),
        Log::milliohmmeter(),
    };
    for (const auto& builder : logs) {
        const auto whole = builder.build();
        // Both ends are included: size 0 is an empty file and the last size is the whole log.
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            // The model byte comes from the whole log because a short prefix may not reach offset
            // 9.
            SCOPED_TRACE(std::to_string(whole[9]) + " cut to " + std::to_string(size));
            // The prefix is copied into a vector of exactly its size. A view into the whole log
            // would let a read past the cut land on valid memory, and the sanitizers would see
            // nothing.
            const std::vector<std::uint8_t> prefix(
                whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            try {
                // When the head fails, the exception skips the full load, so loadFromBytes runs on
                // those prefixes whose head can be read: the ones cut within the data, and the
                // whole log.
                TestFileAdapter::readHeadFromBytes(prefix);
                TestFileAdapter::loadFromBytes(prefix);
            } catch (const FormatError&) {
            }
        }
        // Repeated outside the try block because the catch above would also swallow a FormatError
        // from the complete log, and that one has to load.
        EXPECT_NO_THROW(TestFileAdapter::loadFromBytes(whole));
    }
}

// Gives a test its own folder, created before it and removed with its contents afterwards, even
// when an assertion has failed.
class TestLogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep the folders apart when several tests run at the
        // same time in separate processes.
        _dir = std::filesystem::temp_directory_path() /
               ("zelmor-log-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Returns the full path, so a log can be written and read in a single expression.
    std::filesystem::path write(const std::string& name, const TestLogBuilder& log) {
        const auto path = _dir / name;
        log.writeTo(path);
        return path;
    }

    std::filesystem::path _dir;
};

TEST_F(TestLogFiles, ReadsTheHeadOfEveryKindFromDisk) {
    struct Case {
        std::string file;
        TestLogBuilder log;
        DeviceTypeEnum kind;
        TestTypeEnum type;
    };
    // The test-type byte has its own meaning for each kind: 2 is a resistive test on a
    // microohmmeter and a resistivity test on a ground meter. The milliohmmeter log is cut to 128
    // bytes, headers only, because its head must be readable without the results.
    const std::vector<Case> cases = {
        {"1.LOG", Log::megohmmeter().testType(3).megohmmeterEntry(1, 2, 3, 4),
         DeviceTypeEnum::megohmmeter, TestTypeEnum::megohmmeterSlope},
        {"2.LOG", Log::microohmmeter().testType(2), DeviceTypeEnum::microohmmeter,
         TestTypeEnum::microhmmeterResistive},
        {"3.LOG", Log::ttr().testType(1), DeviceTypeEnum::ttr, TestTypeEnum::ttrCt},
        {"4.LOG", Log::groundMeter().testType(2), DeviceTypeEnum::groundMeter,
         TestTypeEnum::groundMeterResistivity},
        {"5.LOG", Log::milliohmmeter().truncate(128), DeviceTypeEnum::milliohmmeter,
         TestTypeEnum::milliohmmeter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TestPtr test = TestFileAdapter::readHeadFromFile(write(c.file, c.log));
        EXPECT_EQ(test->kind(), c.kind);
        EXPECT_EQ(test->type, c.type);
        EXPECT_EQ(test->name, Log::kDefaultName);
        EXPECT_EQ(test->serialNumber(), Log::kDefaultSerialNumber);
        EXPECT_FALSE(test->hasLoadComplete);
        // The reader does not record where the log came from; whoever wants pathLocal filled has
        // to set it, as the loading tests below do.
        EXPECT_TRUE(test->pathLocal.empty());
    }
}

TEST_F(TestLogFiles, HeadFailuresSayWhatIsWrong) {
    // These streams are temporaries, so the file is flushed and closed at the end of the
    // statement, before anything reads it.
    std::ofstream(_dir / "notes.LOG") << "these are my notes, not a test log";
    std::ofstream(_dir / "empty.LOG");
    Log::megohmmeter().truncate(150).writeTo(_dir / "short.LOG");
    // infoU8 counts from the start of the info header, and the error message uses the same offset.
    // u8At and f32At count from the start of the file.
    Log::microohmmeter().infoU8(2, 9).writeTo(_dir / "option.LOG");

    EXPECT_EQ(errorMessageOf<NotATestLogError>(
                  [&] { TestFileAdapter::readHeadFromFile(_dir / "notes.LOG"); }),
              "not a test log: the file does not start with A5 4B 4F 56 55");
    EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::readHeadFromFile(_dir / "empty.LOG"); }),
              "file too short: the test-log magic needs 5 bytes, the file has 0");
    EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::readHeadFromFile(_dir / "short.LOG"); }),
              "file too short: the megohmmeter info header needs 176 bytes, the file has 150");
    EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::readHeadFromFile(_dir / "option.LOG"); }),
              "unknown microohmmeter current option byte 9 at info-header offset 2");
    // Only parts of this message are compared, because the folder in the path differs from run to
    // run.
    const std::string missing = errorMessageOf<StateError>(
        [&] { TestFileAdapter::readHeadFromFile(_dir / "missing.LOG"); });
    EXPECT_NE(missing.find("cannot open test log"), std::string::npos) << missing;
    EXPECT_NE(missing.find("missing.LOG"), std::string::npos) << missing;
    EXPECT_THROW(TestFileAdapter::readHeadFromFile(_dir), StateError);  // a folder
}

// Files on a drive can be anything. A FIFO would block the reader for good, and a file of
// gigabytes would be read whole before being refused: only regular files are opened, and a log is
// judged by its first bytes and its length before its body is read.
TEST_F(TestLogFiles, ReadsOnlyRegularFilesAndJudgesALogBeforeItsBody) {
    const auto fifo = _dir / "fifo.LOG";
    // Nobody ever opens this FIFO for writing. A plain blocking open for reading would wait for a
    // writer and hang the test, so the file type has to be found out without one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The three ways into a log file are tried in turn, since any of them could be handed such a
    // path.
    const std::vector<std::pair<const char*, std::function<void()>>> readers = {
        {"head", [&] { TestFileAdapter::readHeadFromFile(fifo); }},
        {"whole", [&] { TestFileAdapter::loadFromFile(fifo); }},
        {"data", [&] {
             TestMegohmmeterModel test;
             TestFileAdapter::loadTestDataFromFile(fifo, test);
         }}};
    for (const auto& [name, read] : readers) {
        const std::string message = errorMessageOf<StateError>(read);
        EXPECT_NE(message.find("fifo.LOG: not a regular file (a FIFO)"), std::string::npos)
            << name << ": " << message;
    }

    // Sparse files: their length costs no disk space.
    const auto sparse = _dir / "sparse.LOG";
    // One wrong first byte followed by 2 GiB of zeros. This file has both the wrong magic and an
    // impossible length; NotATestLogError shows that the magic is judged first.
    std::ofstream(sparse).put('x');
    std::filesystem::resize_file(sparse, 2ULL << 30);
    EXPECT_THROW(TestFileAdapter::loadFromFile(sparse), NotATestLogError);

    // A valid log grown to 200 MiB, that is 200 · 1048576 = 209715200 bytes. Its magic and headers
    // are right, so only the length can be the reason for refusing it.
    const auto padded = write("padded.LOG", Log::megohmmeter().megohmmeterEntry(1e9F, 2e-6F, 1000.0F, 15));
    std::filesystem::resize_file(padded, 200ULL << 20);
    const std::string message =
        errorMessageOf<FormatError>([&] { TestFileAdapter::loadFromFile(padded); });
    EXPECT_EQ(message, "the log is 209715200 bytes long; no instrument records a test of more "
                       "than 33554432 bytes (32 MiB)");
    // Its head is still read, as a folder scan does.
    EXPECT_EQ(TestFileAdapter::readHeadFromFile(padded)->kind(), DeviceTypeEnum::megohmmeter);
}

// A log its folder listed as a regular file is read without asking what it is: the same
// records as from a named log, and what took its place meanwhile fails as clearly and as fast.
TEST_F(TestLogFiles, AListedLogReadsAsANamedOne) {
    using Origin = TestLogFile::Origin;
    using Wanted = TestFileAdapter::SamplesWanted;
    // These lambdas capture nothing, which lets them convert to the plain function pointers that
    // read and the table of logs take.
    auto firstMinute = [](DeviceTypeEnum) { return Wanted{Wanted::Part::untilSeconds, 60}; };
    auto last = [](DeviceTypeEnum) { return Wanted{Wanted::Part::last, 0}; };
    auto all = [](DeviceTypeEnum) { return Wanted{}; };
    // Reads one log with the given origin and turns the record into JSON, so two reads can be
    // compared whole instead of field by field.
    const auto read = [](const std::filesystem::path& path, Origin origin,
                         Wanted (*wanted)(DeviceTypeEnum)) {
        // AT_FDCWD makes the path resolve as in an ordinary open; it has no effect on an absolute
        // path.
        TestLogFile input(AT_FDCWD, path.c_str(), path.native(), origin);
        Json record = TestFileAdapter::loadPartFromLog(input, wanted)->toJson();
        // What a read makes afresh: record ids and the clock at reading.
        record.erase("id");
        record.erase("updatedAt");
        record["device"]["calibration"].erase("id");
        record["device"]["system"].erase("currentTime");
        return record;
    };
    Log longRun = Log::megohmmeter();
    // One sample per second from 0 to 599, so the first minute ends well inside the data and the
    // rest can be left out.
    for (std::uint16_t t = 0; t < 600; ++t)
        longRun.megohmmeterEntry(1e9F + t, 1e-6F, 1000.0F, t);
    Log micro = Log::microohmmeter();
    for (std::uint32_t t = 0; t < 400; ++t)
        micro.microohmmeterEntry(t, 100.0F + float(t), 1000.0F);
    // 280 samples make a log of one read exactly, with no sample at a minute yet.
    Log slowStart = Log::megohmmeter();
    for (std::uint16_t t = 0; t < 280; ++t)
        slowStart.megohmmeterEntry(1e9F, 1e-6F, 1000.0F, std::uint16_t(t / 5));
    // Shorter than one read, longer (its length asked), and exactly one read long.
    const std::vector<std::pair<std::filesystem::path, Wanted (*)(DeviceTypeEnum)>> logs = {
        {write("short.LOG", Log::megohmmeter().megohmmeterEntry(1e9F, 1e-6F, 1000.0F, 61)),
         firstMinute},
        {write("long.LOG", longRun), firstMinute},
        {write("micro.LOG", micro), last},
        {write("ttr.LOG", Log::ttr().f32At(144, 0.25F)), all},
        {write("page.LOG", slowStart), firstMinute},
    };
    // These guard the setup, not the reader. A megohmmeter sample takes 14 bytes, so 176 + 280 ·
    // 14 = 4096. If the layout or the sample counts changed, the logs would no longer fall on
    // their intended side of the limit, and the comparison below would pass without testing it.
    ASSERT_EQ(std::filesystem::file_size(logs[4].first), 4096u);
    ASSERT_GT(std::filesystem::file_size(logs[1].first), 4096u);
    ASSERT_GT(std::filesystem::file_size(logs[2].first), 4096u);
    for (const auto& [path, wanted] : logs) {
        SCOPED_TRACE(path.filename().string());
        // The named read is the reference here; the tests around this one check named reads
        // against fixed values.
        EXPECT_EQ(read(path, Origin::listed, wanted), read(path, Origin::named, wanted));
    }

    // Too long for any instrument: refused alike, its length asked once the first read is full.
    const auto padded = write("padded.LOG", longRun);
    std::filesystem::resize_file(padded, 200ULL << 20);
    // The two messages are compared with each other; the exact text is checked in the test before
    // this one.
    EXPECT_EQ(errorMessageOf<FormatError>([&] { read(padded, Origin::listed, all); }),
              errorMessageOf<FormatError>([&] { read(padded, Origin::named, all); }));
    // A FIFO in a listed log's place never waits for a writer: it has no log in it.
    const auto fifo = _dir / "fifo.LOG";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // With no writer, reading a FIFO gives end of file at once, so it looks like an empty log. A
    // named read answers the same FIFO with a StateError about its type, because it asks for the
    // type first.
    EXPECT_EQ(errorMessageOf<FormatError>([&] { read(fifo, Origin::listed, all); }),
              "file too short: the test-log magic needs 5 bytes, the file has 0");
}

TEST_F(TestLogFiles, LoadsTheDataIntoTheHeadRecordKeepingItsIdentity) {
    const auto path = write("7.LOG", Log::megohmmeter()
                                         .megohmmeterEntry(1e9F, 2e-6F, 1000.0F, 15)
                                         .megohmmeterEntry(2e9F, 1e-6F, 2000.0F, 30));
    const TestPtr head = TestFileAdapter::readHeadFromFile(path);
    head->pathLocal = path.string();
    // Kept from before the load: the data must go into the existing record, not replace it with a
    // new one that has another id.
    const std::string id = head->id;

    TestFileAdapter::loadTestDataFromFile(path, *head);

    // A reference to the same object as head, so what follows looks at the record the load was
    // given.
    const auto& test = testAs<TestMegohmmeterModel>(*head);
    EXPECT_TRUE(test.hasLoadComplete);
    EXPECT_EQ(test.id, id);
    EXPECT_EQ(test.pathLocal, path.string());
    ASSERT_EQ(test.data->size(), 2U);
    EXPECT_EQ(test.data->at(1).voltage, 2000.0);
    // The display lists come along with the samples.
    ASSERT_EQ(test.voltageValues().size(), 2U);
    // The sample keeps 2000.0 volts while the display list holds 2.0, scaled to a larger unit.
    // Code that needs the measured value must take it from the samples.
    EXPECT_EQ(test.voltageValues()[1], 2.0);
    EXPECT_EQ(test.resistanceUnits().size(), 2U);
}

TEST_F(TestLogFiles, LoadsAWholeLogInOneGo) {
    const TestPtr test =
        TestFileAdapter::loadFromFile(write("9.LOG", Log::milliohmmeter().f32At(128, 1500.0F)));
    EXPECT_TRUE(test->hasLoadComplete);
    EXPECT_DOUBLE_EQ(testAs<TestMilliohmmeterModel>(*test).resistance, 1.5);
    EXPECT_THROW(TestFileAdapter::loadFromFile(_dir / "none.LOG"), StateError);
}

TEST_F(TestLogFiles, ATestWithoutALocalCopyCannotBeLoaded) {
    TestTtrModel test;
    // An empty path gets its own message, separate from the one for a file that cannot be opened,
    // since a test that was never copied locally has no path.
    EXPECT_EQ(errorMessageOf<StateError>([&] { TestFileAdapter::loadTestDataFromFile("", test); }),
              "cannot open a test log: the path is empty");
    EXPECT_FALSE(test.hasLoadComplete);
}

// A failed load leaves the record exactly as it was: no half-read settings, no hasLoadComplete.
TEST_F(TestLogFiles, AFailedLoadChangesNothing) {
    struct Case {
        std::string what;
        TestLogBuilder good;
        TestLogBuilder bad;
        std::string error;
    };
    // The bad logs in most cases also change a setting that reads correctly before the failing
    // part: the cut TTR log has 500 where the good one has 13800. A loader that wrote into the
    // record as it went would leave such a value behind, and the comparison would show it. The
    // milliohmmeter log is cut at 132 so that its first result, at 128, is complete and only the
    // second is missing.
    const std::vector<Case> cases = {
        {"TTR cut before its results", Log::ttr().infoU8(1, 2).infoU32(2, 13800),
         Log::ttr().infoU8(1, 1).infoU32(2, 500).f32At(132, 2.0F).truncate(140),
         "file too short: the TTR results need 157 bytes, the file has 140"},
        {"ground meter cut", Log::groundMeter().infoU8(2, 25),
         Log::groundMeter().infoU8(2, 50).truncate(155),
         "file too short: the ground meter results need 156 bytes, the file has 155"},
        {"milliohmmeter cut", Log::milliohmmeter(),
         Log::milliohmmeter().f32At(128, 5.0F).truncate(132),
         "file too short: the milliohmmeter results need 136 bytes, the file has 132"},
        {"megohmmeter with an unknown test type",
         Log::megohmmeter().infoU32(3, 5000).megohmmeterEntry(1, 2, 3, 4),
         Log::megohmmeter().testType(9).infoU32(3, 1000).megohmmeterEntry(5, 6, 7, 8),
         "unknown test-type byte 9 for a megohmmeter test"},
        {"microohmmeter with an unknown material", Log::microohmmeter().infoU8(5, 2),
         Log::microohmmeter().infoU8(2, 4).infoU8(5, 6).microohmmeterEntry(1, 2, 3),
         "unknown microohmmeter material byte 6 at info-header offset 5"},
        {"TTR with an unknown transformer type", Log::ttr(),
         Log::ttr().infoU8(1, 2).infoU8(11, 2).f32At(132, 3.0F),
         "unknown TTR transformer type byte 2 at info-header offset 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto goodPath = write("good.LOG", c.good);
        const TestPtr test = TestFileAdapter::readHeadFromFile(goodPath);
        test->pathLocal = goodPath.string();
        TestFileAdapter::loadTestDataFromFile(goodPath, *test);
        // The successful load has just set the flag. Clearing it makes a failed load that wrongly
        // sets it visible.
        test->hasLoadComplete = false;  // as if it was to be reloaded
        // The whole record as text, so a change in any field it serializes is noticed without
        // listing the fields here.
        const std::string before = test->toJson().dump();

        const auto badPath = write("bad.LOG", c.bad);
        // The failing load gets the same record that already holds good data, not a fresh one.
        EXPECT_EQ(errorMessageOf([&] { TestFileAdapter::loadTestDataFromFile(badPath, *test); }),
                  c.error);
        EXPECT_EQ(test->toJson().dump(), before);
        EXPECT_FALSE(test->hasLoadComplete);
    }
}

// Covers the series and the display lists directly, through their accessors, where the test above
// compares the serialized record.
TEST_F(TestLogFiles, AFailedReloadKeepsTheDisplayListsOfTheSamples) {
    const auto good = write(
        "good.LOG", Log::microohmmeter().infoU8(2, 4).microohmmeterEntry(1, 150.0F, 10000.0F));
    const TestPtr head = TestFileAdapter::readHeadFromFile(good);
    TestFileAdapter::loadTestDataFromFile(good, *head);
    const auto& test = testAs<TestMicroohmmeterModel>(*head);
    // Taken before the failing load, to compare with afterwards.
    const auto series = test.series;
    ASSERT_EQ(test.resistanceUnits().size(), 1U);

    // This log has one sample as well, but the unknown test type 4 must stop the load before that
    // sample or its display values replace the old ones.
    const auto bad = write("bad.LOG", Log::microohmmeter().testType(4).microohmmeterEntry(1, 2, 3));
    EXPECT_THROW(TestFileAdapter::loadTestDataFromFile(bad, *head), FormatError);
    EXPECT_EQ(test.series, series);
    EXPECT_EQ(test.resistanceUnits().size(), 1U);
    EXPECT_EQ(test.data->size(), 1U);
}

}  // namespace
}  // namespace zelmor
