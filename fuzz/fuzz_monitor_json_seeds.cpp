// Writes the seed corpus of fuzz_monitor_json into the folder given: endpoint lists and event
// lists of the shapes the monitor libraries answer with, in every status spelling, and the short
// texts that mean "no events".

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "seed_folder.h"

using Json = nlohmann::ordered_json;

namespace {

// The port must not be empty: its last character ends the hardware id, so "/dev/ttyACM1" gives
// "usb-0000:00:14.0-1", and on an empty string substr would throw. The pid also goes into the
// drive path, which holds a space.
Json endpoint(const std::string& port, const std::string& pid, const std::string& status) {
    return Json{{"comPort", port},
                {"hardwareId", "usb-0000:00:14.0-" + port.substr(port.size() - 1)},
                {"vid", "0483"},
                {"pid", pid},
                {"driveLetter", "/media/tech/ZELMOR " + pid},
                {"status", status}};
}

Json event(const std::string& port, const std::string& kind) {
    return Json{{"comPort", port}, {"hardwareId", "usb-1-2"}, {"vid", "0483"},
                {"pid", "8316"},   {"driveLetter", "E:\\"},   {"event", kind}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = zelmor::fuzz::seedFolder(argc, argv);

    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"empty_text", ""},
        {"empty_array", "[]"},
        {"list_one", Json::array({endpoint("/dev/ttyACM0", "8312", "discovered")}).dump()},
        {"list_statuses", Json::array({endpoint("/dev/ttyACM0", "830E", "CONNECTED"),
                                       endpoint("/dev/ttyACM1", "8316", "Disconnected"),
                                       endpoint("COM5", "8311", "discovered")})
                              .dump(2)},
        {"list_sparse", R"([{"comPort":"/dev/ttyUSB0"},{},{"status":null,"vid":"1a86"}])"},
        {"events_two",
         Json::array({event("/dev/ttyACM0", "CONNECTED"), event("/dev/ttyACM1", "disconnected")})
             .dump()},
        {"events_no_drive", R"([{"comPort":"COM3","hardwareId":"h","vid":"v","pid":"p",)"
                            R"("event":"Discovered"}])"},
        {"unicode",
         R"([{"comPort":"/dev/tty\u00c9","driveLetter":"/media/t\u00e9cnico/\ud83d\udd0c"}])"},
    };
    // Each text is stored without a prefix byte, since the target hands the whole input to both
    // decoders, whichever one the seed was shaped for.
    for (const auto& [name, text] : seeds) {
        zelmor::fuzz::writeSeed(folder / name, text);
    }
    return 0;
}
