#pragma once

// The program's stores and services over a temporary folder, started as the program starts them:
// the box store (boxes/), the file service (docs/), the test file service without its start-up
// delay, and the device registry over a USB transport. Tests take it through
// TemporaryServicesTest; benchmarks use it as it is.

#include <chrono>
#include <filesystem>
#include <memory>

#include <QTemporaryDir>

#include "core/services/file_service.h"
#include "core/services/test_file_service.h"
#include "core/storage/local_storage_service.h"
#include "kovu_comm_usb/device_service.h"
#include "kovu_comm_usb/kovu_comm_usb.h"

namespace zelmor {

class ServicesFolder {
public:
    // False when no temporary folder could be made.
    bool start(KovuCommUsb& usb) {
        if (!temp.isValid())
            return false;
        root = std::filesystem::path(temp.path().toStdString());
        storage = std::make_unique<LocalStorageService>(root / "boxes");
        storage->initUser();
        files = std::make_unique<FileService>(root / "docs");
        files->init();
        tests = std::make_unique<TestFileService>(*files, std::chrono::milliseconds(0));
        restartRegistry(usb);
        return true;
    }

    // A fresh registry over the same stores, as after a restart of the program.
    void restartRegistry(KovuCommUsb& usb) {
        registry.reset();
        registry = std::make_unique<DeviceService>(*storage, *tests, usb);
        registry->_init();
    }

    QTemporaryDir temp;
    std::filesystem::path root;
    std::unique_ptr<LocalStorageService> storage;
    std::unique_ptr<FileService> files;
    std::unique_ptr<TestFileService> tests;
    std::unique_ptr<DeviceService> registry;
};

}  // namespace zelmor
