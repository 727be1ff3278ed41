#include <algorithm>
#include <filesystem>
#include <iostream>

#include "cli_common.h"
#include "core/storage/box.h"
#include "core/storage/box_file_dump.h"
#include "core/storage/box_frame.h"

namespace zelmor::cli {

namespace {

namespace fs = std::filesystem;

// Prints what a box file holds without opening the box: no lock, no repair, nothing written.
int dump(const std::string& file) {
    BoxFileDump dump;
    try {
        dump = BoxFileDump::fromFile(file);
    } catch (const std::exception& error) {
        std::cerr << "zelmor-cli box dump: " << error.what() << '\n';
        return kExitFailed;
    }
    Json line = Json::object();
    line["file"] = file;
    line.update(dump.toJson());
    std::cout << dumpLine(line) << '\n';
    for (const BoxSkippedFrame& frame : dump.skipped) {
        std::cerr << "zelmor-cli box dump: " << file << ": " << frame.reason
                  << "; the program would skip this frame and keep the file in a damaged copy\n";
    }
    if (!dump.stopReason.empty()) {
        std::cerr << "zelmor-cli box dump: " << file << ": " << dump.stopReason
                  << "; the program would cut the file there\n";
    }
    return kExitOk;
}

// Opens the box as the program does (lock, tail repair, compaction rule) and puts one text.
int put(const std::string& file, const std::string& key, const std::string& text) {
    const fs::path path(file);
    const std::string stem = path.stem().string();
    std::string boxStem;
    try {
        boxStem = Box::fileStem(stem);
    } catch (const ArgumentError&) {
    }
    // The program finds a box by its lower-case name; any other file name is not one of its
    // boxes, and opening it by name would open a different file.
    if (path.extension() != Box::kFileExtension || stem.empty() || boxStem != stem) {
        std::cerr << "zelmor-cli box put: " << file
                  << " is not a box file name (a lower-case NAME.box)\n";
        printUsage();
        return kExitUsage;
    }
    // A key or text the box cannot store is refused before anything is made on disk.
    BoxValue value(text);
    try {
        encodeBoxFrame(BoxKey(key), &value);
    } catch (const std::exception& error) {
        std::cerr << "zelmor-cli box put: " << error.what() << '\n';
        return kExitFailed;
    }
    try {
        const auto box =
            Box::open(path.has_parent_path() ? path.parent_path() : fs::path("."), stem);
        box->put(key, std::move(value));
    } catch (const std::exception& error) {
        std::cerr << "zelmor-cli box put: " << error.what() << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int runBox(std::vector<std::string> args) {
    // Box commands take no options: a "--" only marks where the operands start.
    if (const auto end = std::find(args.begin(), args.end(), "--"); end != args.end())
        args.erase(end);
    if (args.size() == 2 && args[0] == "dump") {
        return dump(args[1]);
    }
    if (args.size() == 4 && args[0] == "put") {
        return put(args[1], args[2], args[3]);
    }
    printUsage();
    return kExitUsage;
}

}  // namespace zelmor::cli
