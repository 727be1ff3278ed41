#pragma once

// The program's stores and services over a temporary folder (see ServicesFolder), for a test.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QTest>

#include "domain/models/device_model.h"
#include "support/services_folder.h"
#include "support/test_log_builder.h"

namespace zelmor {

class TemporaryServicesTest : public ::testing::Test, protected ServicesFolder {
protected:
    void startServices(KovuCommUsb& usb) { ASSERT_TRUE(start(usb)); }

    // Writes the logs where the tests downloaded from instrument `serial` are kept, as 1.LOG,
    // 2.LOG and so on, and has the test file service read them. Returns them in that order.
    TestList downloadLogs(const std::string& serial, const std::vector<TestLogBuilder>& logs) {
        const std::filesystem::path folder = files->testsPath() / serial;
        for (std::size_t at = 0; at < logs.size(); ++at)
            logs[at].writeTo(folder / (std::to_string(at + 1) + ".LOG"));
        tests->init();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tests->tests().size() == logs.size(); }, 10000));
        TestList read = tests->tests();
        std::sort(read.begin(), read.end(),
                  [](const TestPtr& a, const TestPtr& b) { return a->pathLocal < b->pathLocal; });
        return read;
    }

    // A record of instrument `serial` of the given kind, holding `tests`.
    static std::shared_ptr<DeviceModel> instrument(DeviceTypeEnum kind, const std::string& serial,
                                                   const TestList& tests) {
        auto device = std::make_shared<DeviceModel>();
        device->type = kind;
        device->modelVersion = defaultModelOfType(kind);
        device->serialNumber = serial;
        *device->tests = tests;
        return device;
    }
};

}  // namespace zelmor
