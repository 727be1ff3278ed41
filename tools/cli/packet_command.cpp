// zelmor-cli packet: frames payloads and decodes status packets through the program's own
// framing and status decoder.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"
#include "core/helpers/kovu_protocol_helper.h"
#include "domain/models/device_model.h"
#include "kovu_comm_usb/usb_device_adapter.h"
#include "kovu_exception/kovu_errors.h"

namespace zelmor::cli {

namespace {

// Hexadecimal bytes from one or more arguments; blanks anywhere are ignored, so both
// "5A 01 01" and "5a0101" work. Odd digit counts and other characters are a usage error.
std::optional<std::vector<std::uint8_t>> parseHex(const std::vector<std::string>& args,
                                                  std::size_t first) {
    // The digits of all arguments are joined before they are paired, so a byte may even be split
    // between two arguments: "5" and "A01" give 5A 01. Arguments holding only blanks give an empty
    // list, not a refusal.
    std::string digits;
    for (std::size_t i = first; i < args.size(); ++i) {
        for (const char c : args[i]) {
            // The cast is required: char may be signed, and the character tests are undefined for
            // the negative values that non-ASCII bytes would give.
            if (std::isspace(static_cast<unsigned char>(c))) {
                continue;
            }
            if (!std::isxdigit(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
            digits += c;
        }
    }
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // stoi cannot throw here, since both characters passed the digit test, and the largest
        // pair, FF, is 255 and fits a byte.
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string hexLine(const std::vector<std::uint8_t>& bytes) {
    std::string line;
    // Room for a blank, two digits and the terminating null, the longest piece written below.
    char text[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(text, sizeof text, line.empty() ? "%02X" : " %02X", byte);
        line += text;
    }
    return line;
}

int usage(const std::string& reason) {
    std::cerr << "zelmor-cli packet: " << reason << '\n';
    printUsage();
    return kExitUsage;
}

int frame(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        return usage("frame needs the payload in hexadecimal");
    }
    const auto payload = parseHex(args, 1);
    if (!payload) {
        return usage("the payload is not a list of hexadecimal bytes");
    }
    try {
        // The packet builder takes ints, so the bytes are widened; each entry is between 0 and
        // 255.
        const std::vector<int> entries(payload->begin(), payload->end());
        std::cout << hexLine(KovuProtocolHelper::buildUsbPacket(entries)) << '\n';
    } catch (const ArgumentError& error) {
        // Text that is not hexadecimal is a usage error above, but readable bytes that the framing
        // refuses are a failure with the other status.
        std::cerr << error.what() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

int decode(const std::vector<std::string>& args) {
    // The order is fixed: "decode", "--type", the kind, then the packet from the fourth word on,
    // which may be spread over several words.
    if (args.size() < 4 || args[1] != "--type") {
        return usage("decode needs --type KIND and the packet in hexadecimal");
    }
    const auto type = enumFromNameOpt<DeviceTypeEnum>(args[2]);
    if (!type) {
        return usage("unknown kind '" + args[2] + "' (" + enumSupportedValues<DeviceTypeEnum>() +
                     ")");
    }
    const auto packet = parseHex(args, 3);
    if (!packet) {
        return usage("the packet is not a list of hexadecimal bytes");
    }
    DeviceModel device;
    device.type = *type;
    // No instrument is connected to supply a model, so the record starts with the default one of
    // its kind before the packet is applied.
    device.modelVersion = defaultModelOfType(*type);
    try {
        const auto payload = KovuProtocolHelper::payloadOfUsbPacket(*packet);
        // The emptiness test must come first, because reading payload[0] of an empty payload is
        // undefined.
        if (payload.empty() || payload[0] != UsbDeviceAdapter::kStatusCommand) {
            std::cerr << "zelmor-cli packet decode: not a status packet: command "
                      << (payload.empty() ? std::string("missing") : "0x" + hexLine({payload[0]}))
                      << '\n';
            return kExitFailed;
        }
        // Fills the record in place. The payload still begins with its command byte here.
        UsbDeviceAdapter::handlePayload(payload, device);
    } catch (const KovuError& error) {
        std::cerr << "zelmor-cli packet decode: not a status packet: " << error.what() << '\n';
        return kExitFailed;
    }
    Json json = device.toJson();
    // These two are set on top of what toJson gives, so the printed object shows them whether or
    // not the record's own JSON has them.
    json["testsNumber"] = device.testsNumber;
    json["hasLoadUsbData"] = device.hasLoadUsbData;
    std::cout << dumpLine(json) << '\n';
    return kExitOk;
}

}  // namespace

// The word "frame" or "decode" stays in the list, which is why both functions count their operands
// from index 1.
int runPacket(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "frame") {
        return frame(args);
    }
    if (!args.empty() && args[0] == "decode") {
        return decode(args);
    }
    return usage("expected frame or decode");
}

}  // namespace zelmor::cli
