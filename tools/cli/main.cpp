#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli_common.h"
#include "domain/helpers/local_time_zone.h"

namespace zelmor::cli {

// The monitor library's answers, as the USB link reads them (usb_command.cpp).
int runUsb(const std::vector<std::string>& args);

std::string dumpLine(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void printUsage() {
    std::cerr << "usage:\n"
                 "  zelmor-cli inspect [--head-only] FILE...\n"
                 "  zelmor-cli show [--locale pt_BR|en_US|es_ES] [--json] FILE...\n"
                 "  zelmor-cli export-xlsx --out DIR FILE...\n"
                 "  zelmor-cli box dump FILE\n"
                 "  zelmor-cli box put FILE KEY TEXT\n"
                 "  zelmor-cli packet frame HEX\n"
                 "  zelmor-cli packet decode --type "
                 "milliohmmeter|microohmmeter|ttr|megohmmeter|groundMeter HEX\n"
                 "  zelmor-cli usb list [--library PATH]\n"
                 "  zelmor-cli chart --series voltage|resistance|current|merged --out FILE.png "
                 "FILE...\n"
                 "  zelmor-cli report --out DIR [--report FILE.json] FILE...\n";
}

}  // namespace zelmor::cli

int main(int argc, char** argv) {
    using namespace zelmor::cli;
    zelmor::LocalTimeZone::pinZoneFile();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printUsage();
        return kExitUsage;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "inspect") {
        return runInspect(args);
    }
    if (command == "show") {
        return runShow(args);
    }
    if (command == "export-xlsx") {
        return runExportXlsx(args);
    }
    if (command == "box") {
        return runBox(args);
    }
    if (command == "packet") {
        return runPacket(args);
    }
    if (command == "chart") {
        return runChart(args);
    }
    if (command == "report") {
        return runReport(args);
    }
    if (command == "usb") {
        return runUsb(args);
    }
    if (command == "--help" || command == "-h" || command == "help") {
        printUsage();
        return kExitOk;
    }
    std::cerr << "zelmor-cli: unknown command '" << command << "'\n";
    printUsage();
    return kExitUsage;
}
