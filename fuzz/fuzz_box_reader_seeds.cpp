// Writes the seed corpus of fuzz_box_reader into the folder given: box files made by the builder,
// intact ones with every key and value kind, damaged ones, and one due for compaction.

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/box_file_builder.h"
#include "seed_folder.h"

using zelmor::BoxFileBuilder;
using B = BoxFileBuilder;

int main(int argc, char** argv) {
    const std::filesystem::path folder = zelmor::fuzz::seedFolder(argc, argv);

    // Sixty-two puts under one key leave a single live value, "[61]", and 61 superseded ones. With
    // the put and remove below that makes 64 operations for one live key, so the file grows while
    // its live data does not.
    B rewrites;
    for (int i = 0; i < 62; ++i) {
        rewrites.put("db_clients", "[" + std::to_string(i) + "]");
    }
    // Put and taken out again, this key adds to the file but not to the live entries, so dead data
    // comes from a removal too.
    rewrites.put("db_companies", "[]").remove("db_companies");

    // Each chain acts in call order: in every_kind the last remove names the bool key put before
    // it, and in lists the second db_devices value, "[", replaces the first. truncate and flip
    // stand after the puts whose bytes they damage.
    const std::vector<std::pair<std::string, B>> seeds = {
        {"empty", B()},
        {"one_letter", B().put("a", "x")},
        {"settings",
         B().put(B::textKey("db_app_settings"),
                 B::mapValue({{B::textValue("language"), B::textValue("portuguese")},
                              {B::textValue("systemLanguageCode"), B::textValue("pt")},
                              {B::textValue("systemCountryCode"), B::textValue("BR")}}))},
        {"every_kind",
         B().put(B::integerKey(1), B::nullValue())
             .put(B::integerKey(0xFFFFFFFF), B::integerValue(-42))
             .put(B::textKey("real"), B::realValue(2.5))
             .put(B::textKey("bool"), B::boolValue(true))
             .put(B::textKey("ção"), B::textValue("Português ✓"))
             .put(B::textKey("list"),
                  B::listValue({B::integerValue(1), B::listValue({B::textValue("x")})}))
             .put(B::textKey("map"), B::mapValue({{B::integerValue(5), B::boolValue(false)}}))
             .remove("bool")},
        {"lists", B().put("db_devices", R"([{"serialNumber":"ZL2024-0001"}])")
                      .put("db_clients", R"([{"id":"1","name":"ACME"}])")
                      .put("db_devices", "[")},
        {"due_for_compaction", rewrites},
        {"cut_tail", B().put("a", "1").put("b", "22").truncate(30)},
        {"flipped", B().put("a", "1").put("b", "22").put("c", "333").flip(20)},
        {"unknown_type", B().put("a", "1").put(B::textKey("k"), B::typed(9, B::u32(0)))},
        {"unknown_key_type", B().put({2, 0, 0, 0, 0}, B::nullValue())},
    };
    // The fuzz target takes a seed's whole content as box bytes, with no prefix, so the name only
    // tells seeds apart.
    for (const auto& [name, file] : seeds) {
        file.writeTo(folder / (name + ".box"));
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    return 0;
}
