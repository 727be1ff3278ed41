// Writes the seed corpus of fuzz_usb_monitor into the folder given: endpoint files as the
// simulator writes them, one with the spellings a script may use, and mount tables.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "usb_monitor/usb_endpoint.h"
#include "seed_folder.h"

using zelmor::usb_monitor::endpointListJson;
using zelmor::usb_monitor::UsbEndpoint;

int main(int argc, char** argv) {
    const std::filesystem::path folder = zelmor::fuzz::seedFolder(argc, argv);

    const UsbEndpoint marlo{"/dev/pts/3", "SIM\\MARLO1\\ML1-0042", "04D8",
                            "830E",       "/tmp/sim/MARLO 1",      "discovered"};
    const UsbEndpoint talon{"/dev/ttyACM0", "USB\\VID_04D8&PID_8312\\1-1.2", "04D8", "8312", "",
                            "Connected"};
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"endpoints_empty", "[]"},
        {"endpoints_one", endpointListJson({marlo}, 2)},
        {"endpoints_two", endpointListJson({marlo, talon})},
        {"endpoints_lenient",
         R"([{"comPort":"/dev/pts/9","status":"DISCONNECTED","vid":null,"other":{"a":[1,2.5]}}])"},
        {"mountinfo",
         "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
         "40 22 8:17 / /media/tech/MARLO\\0401 rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
         "41 22 8:17 /LOGS /srv/logs rw - vfat /dev/sdb1 rw\n"},
    };
    for (const auto& [name, text] : seeds) {
        zelmor::fuzz::writeSeed(folder / name, text);
    }
    return 0;
}
