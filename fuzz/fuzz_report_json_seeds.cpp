// Writes the seed corpus of fuzz_report_json into the folder given: report files as a user or a
// script writes them for zelmor-cli report, each once per instrument kind (the first byte), and the
// wrong shapes the reader names.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "seed_folder.h"

using Json = nlohmann::ordered_json;

namespace {

// A braced list whose elements are all pairs starting with a string becomes a JSON object, so
// address and logo are nested objects. Both companies of the full report come from here and differ
// only in name; they share the id "c1".
Json company(const std::string& name) {
    return Json{{"id", "c1"},
                {"document", "12.345.678/0001-90"},
                {"email", "contato@example.com"},
                {"name", name},
                {"phone", "+55 11 5555-0000"},
                {"website", "https://example.com"},
                {"address",
                 {{"street", "Rua das Flores"},
                  {"district", "Centro"},
                  {"postalCode", "01000-000"},
                  {"number", "7"},
                  {"city", "São Paulo"},
                  {"state", "SP"},
                  {"country", "Brasil"}}},
                {"logo", {{"path", "/tmp/logo.png"}, {"comment", ""}}}};
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = zelmor::fuzz::seedFolder(argc, argv);
    // Holds a value for every section at once, with the time written three ways: to the second,
    // with milliseconds, and with a trailing Z. The second image has an empty path and no other
    // field, next to one that is filled in. The line break in the comment becomes an escape when
    // dumped.
    const Json full = {
        {"id", "7d1f4a5e-0000-4000-8000-000000000001"},
        {"name", "Obra 7"},
        {"comment", "Medição após a troca do cabo.\nSegunda linha."},
        {"clientCompany", company("Cliente Ltda")},
        {"userCompany", company("Zelmor Serviços")},
        {"operator",
         {{"id", "o1"}, {"document", "123"}, {"identifier", "CREA 9"}, {"email", "op@x"},
          {"name", "Ana"}}},
        {"equipmentUnderTest",
         {{"id", "e1"}, {"name", "Trafo 3"}, {"serialNumber", "T3"}, {"identifier", "TR-3"},
          {"register", "R3"}}},
        {"images",
         Json::array({{{"path", "/tmp/a.png"}, {"comment", "Vista frontal"},
                       {"createdAt", "2024-03-05T14:07:09"}},
                      {{"path", ""}}})},
        {"performedAt", "2024-03-05T14:07:09"},
        {"createdAt", "2024-03-05T14:07:09.123"},
        {"updatedAt", "2024-03-05T14:07:09Z"},
        {"hasVerdict", true},
        {"hasChartResistance", false},
        {"hasChartVoltage", true},
        {"hasChartCurrent", true},
        {"hasTableResult", false},
        {"hasTableTests", true},
        {"hasChartResistancePerTests", true},
        {"locationTested", "Malha de terra, poço 2"},
    };
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"full", full.dump(2)},
        {"name_only", R"({"name": "Obra"})"},
        {"nulls", R"({"name": null, "operator": null, "images": null, "createdAt": null})"},
        {"wrong_types", R"({"name": 7, "operator": [], "images": {}, "hasVerdict": "yes"})"},
        {"bad_date", R"({"createdAt": "05/03/2024", "updatedAt": "+10000-01-01T00:00:00"})"},
        {"deep", std::string(20, '[') + std::string(20, ']')},
        {"not_object", "[1, 2, 3]"},
        {"escapes", R"({"name": "Obra \u00e9 \ud83d\udd0c \"x\"\n"})"},
    };
    for (const auto& [name, text] : texts) {
        // The bound matches the target's kind % 5 and has to follow it if a kind is added. The
        // prefix is the byte value, not a digit: full_3 starts with byte 3 and selects the
        // megohmmeter, whereas the character '3' is 51 and would select kind 1. For kind 0 the
        // prefix is a NUL, which std::string counts as part of its length.
        for (char kind = 0; kind < 5; ++kind) {
            zelmor::fuzz::writeSeed(folder / (name + "_" + std::to_string(int(kind))),
                                    std::string(1, kind) + text);
        }
    }
    return 0;
}
