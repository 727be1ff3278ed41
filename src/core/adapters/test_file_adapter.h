#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include <QDateTime>

#include "core/judgement/judgement_criteria.h"
#include "domain/models/test_model.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor {

class TestLogFile;

// The file does not start with the test-log magic. Callers answer such a file as failed without
// reporting it: a non-log file in a tests folder is not a fault.
class NotATestLogError : public FormatError {
public:
    using FormatError::FormatError;
};

// Reads test logs: the magic, the 96-byte general header, the instrument info header (80 bytes
// for a megohmmeter, 32 for every other kind) and the measurement data. Stateless. Every
// malformed log raises a FormatError that says what is wrong; nothing reads past the bytes
// given.
class TestFileAdapter {
public:
    using Bytes = std::span<const std::uint8_t>;

    // Decodes the general header (the first 96 bytes; more may follow and are not looked at)
    // into a new record of the kind that the model byte names. The caller has checked the magic.
    static TestPtr processGeneralHeaderFromBytes(Bytes bytes);
    // A new record of the kind that `type` records, with that kind's defaults.
    static TestPtr _handleTestInstanceFromDeviceType(DeviceTypeEnum type);
    // Decodes the info header (the bytes from file offset 96) into `test` with the adapter of
    // the record's kind.
    static void processTestSpecificInfo(Bytes bytes, TestModel& test);
    // Copies a freshly read record into an existing one of the same kind (the kind's
    // updateFromClone); a record of another kind is an ArgumentError.
    static void handleUpdateFromType(TestModel& target, const TestModel& source);

    // Bytes of the info header of a log of this kind.
    static std::size_t infoHeaderSize(DeviceTypeEnum type);

    // The head of a test (magic, general header, info header) from the start of a file; the
    // measurement data is not read and hasLoadComplete stays false.
    static TestPtr readHeadFromBytes(Bytes file);
    // The same from a file on disk, reading only the header bytes. A file that cannot be opened
    // or read is a StateError; a non-log file a NotATestLogError.
    static TestPtr readHeadFromFile(const std::filesystem::path& path);

    // Decodes the info header and measurement data of a whole file into `test`. All or nothing:
    // the file is decoded into a copy, and `test` changes only when that succeeded.
    static void processTestData(Bytes file, TestModel& test);
    // processTestData with the whole file at `path` (a test's local copy).
    static void loadTestDataFromFile(const std::filesystem::path& path, TestModel& test);

    // How much of a log's samples a reader needs: every one, those up to and including the
    // first recorded at `seconds` or later, or only the last one.
    struct SamplesWanted {
        enum class Part { all, untilSeconds, last };
        Part part = Part::all;
        std::int64_t seconds = 0;
    };
    // The head and the samples `wanted` asks for the log's kind, reading little more than their
    // bytes: what follows a figure over thousands of logs needs a few samples of each. Kinds
    // whose logs hold no samples are read whole. The record is not a complete load
    // (hasLoadComplete stays false unless the whole log was wanted); errors as loadFromFile.
    static TestPtr loadPartFromFile(const std::filesystem::path& path,
                                    SamplesWanted (*wanted)(DeviceTypeEnum kind));
    // The same from a log opened by the caller, read from its start.
    static TestPtr loadPartFromLog(TestLogFile& input, SamplesWanted (*wanted)(DeviceTypeEnum kind));

    // Head and measurement data of a whole log in one go.
    static TestPtr loadFromBytes(Bytes file);
    static TestPtr loadFromFile(const std::filesystem::path& path);

    // Writes the tests, all of one instrument kind and in list order, as a workbook in `folder`:
    // the kind's sheet, then "Parecer" with their checks against `criteria`. It is named "export_", the date identifier of `now` (ddMMyyHHmmss) and ".xlsx"; a
    // file of that name is replaced. Returns the workbook's path. Dates and numbers are written
    // in en_US whatever the user's language. An empty list, a missing test, tests of different
    // kinds or an invalid `now` are an ArgumentError; a folder that is missing or cannot take
    // the file a FileSystemError, and then no file is left behind. Touches no shared state, so
    // any thread may call it.
    static std::filesystem::path exportToXls(const std::filesystem::path& folder,
                                             const std::vector<TestPtr>& tests,
                                             const QDateTime& now,
                                             const JudgementCriteria& criteria = {});
};

}  // namespace zelmor
