#include <iostream>

#include "cli_common.h"
#include "kovu_comm_usb/kovu_usb_monitor_decoder.h"
#include "kovu_comm_usb/kovu_usb_monitor_library.h"

namespace zelmor::cli {

namespace {

// Asks the monitor library once, as the program's poll does, and prints its two texts as it
// gave them: the endpoint list, then the pending events. A technician can send both lines as
// they are. A text the program could not read is named on standard error (exit 1).
int list(const std::string& libraryOption) {
    const std::filesystem::path path = KovuUsbMonitorLibrary::resolvePath(libraryOption);
    std::string reason;
    const auto library = KovuUsbMonitorLibrary::load(path, reason);
    if (library == nullptr) {
        std::cerr << "zelmor-cli usb list: " << reason << '\n';
        return kExitFailed;
    }
    library->configureLogging();
    library->startDeviceMonitoring();
    const std::optional<std::string> devices = library->deviceListText();
    const std::optional<std::string> events = library->deviceEventsText();
    std::cout << devices.value_or("null") << '\n' << events.value_or("null") << '\n';
    std::cout.flush();

    int exitCode = kExitOk;
    try {
        if (!devices) {
            throw std::runtime_error("no text");
        }
        KovuUsbMonitorDecoder::decodeDeviceList(*devices);
    } catch (const std::exception& error) {
        std::cerr << "zelmor-cli usb list: the endpoint list is not readable: " << error.what()
                  << '\n';
        exitCode = kExitFailed;
    }
    try {
        if (events) {
            KovuUsbMonitorDecoder::decodeDeviceEvents(*events);
        }
    } catch (const std::exception& error) {
        std::cerr << "zelmor-cli usb list: the events are not readable: " << error.what() << '\n';
        exitCode = kExitFailed;
    }
    return exitCode;
}

}  // namespace

int runUsb(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "list") {
        return list("");
    }
    if (args.size() == 3 && args[0] == "list" && args[1] == "--library") {
        return list(args[2]);
    }
    printUsage();
    return kExitUsage;
}

}  // namespace zelmor::cli
