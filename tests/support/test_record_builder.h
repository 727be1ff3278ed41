#pragma once

#include <string>
#include <utility>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>

#include "domain/enums/test_type_enum.h"
#include "domain/models/test_model.h"

namespace zelmor {

// Test records as the test file service lists them, without reading logs: a kind, a name, a
// creation time, and whether the log is on the instrument, on the computer, or both.
class TestRecordBuilder {
public:
    // The creation time of tests made "minutes after" nothing in particular.
    static QDateTime baseTime() {
        return QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc());
    }

    explicit TestRecordBuilder(TestTypeEnum type = TestTypeEnum::megohmmeterManual)
        : _type(type) {}

    TestRecordBuilder& name(std::string name) {
        _name = std::move(name);
        return *this;
    }
    TestRecordBuilder& minutesAfterBase(int minutes) {
        _createdAt = baseTime().addSecs(60LL * minutes);
        return *this;
    }
    TestRecordBuilder& serialNumber(std::string serial) {
        _serial = std::move(serial);
        return *this;
    }
    TestRecordBuilder& number(int number) {
        _number = number;
        return *this;
    }
    // The log is on the instrument's drive.
    TestRecordBuilder& onDevice() {
        _onDevice = true;
        return *this;
    }
    // The log has been copied to the computer.
    TestRecordBuilder& local() {
        _local = true;
        return *this;
    }

    TestPtr build() const {
        TestPtr test = makeTestForDeviceType(enumRow(_type).deviceType);
        test->type = _type;
        test->index = _number;
        test->name = _name;
        test->createdAt = _createdAt;
        test->device->serialNumber = _serial;
        const std::string file = std::to_string(_number) + ".LOG";
        if (_onDevice) {
            test->pathDevice = "/media/ZELMOR/" + file;
        }
        if (_local) {
            test->pathLocal = "Zelmor/Tests/" + _serial + "/" + file;
        }
        return test;
    }

private:
    TestTypeEnum _type;
    std::string _name = "Ensaio";
    QDateTime _createdAt = baseTime();
    std::string _serial = "TL5-0001";
    int _number = 1;
    bool _onDevice = false;
    bool _local = false;
};

// `count` local tests named "Ensaio 1" to "Ensaio <count>", created a minute apart in that order
// (so "Ensaio <count>" is the newest), of the manual megohmmeter kind.
inline TestList numberedTests(int count) {
    TestList tests;
    tests.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        tests.push_back(TestRecordBuilder()
                            .name("Ensaio " + std::to_string(i))
                            .number(i)
                            .minutesAfterBase(i)
                            .local()
                            .build());
    }
    return tests;
}

}  // namespace zelmor
