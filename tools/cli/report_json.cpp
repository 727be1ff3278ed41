/*
 * Turns the JSON of a report into the fields of a ReportModel that the caller owns. Text enters
 * through readReportText, which measures the nesting, parses, and hands the tree to
 * readReportJson; a caller with a parsed tree can start there. The small readers take one key
 * each, check its type and assign only when a value is present, so whatever the report held before
 * stands for absent keys. They carry the parent's path along for the error messages. Fields are
 * written as they are read, so an exception leaves the report partly filled.
 */
#include "report_json.h"

#include <optional>
#include <string>
#include <string_view>

#include "domain/helpers/json_date_time.h"
#include "domain/models/report_ground_meter_model.h"
#include "domain/models/report_megohmmeter_model.h"
#include "domain/models/report_microohmmeter_model.h"

namespace zelmor::cli {

namespace {

// A report's record nests a few levels (images[0].path, clientCompany.address.city); deeper
// nesting is refused before anything walks it.
constexpr int kMaxReportJsonDepth = 16;

// Counts the nesting of a JSON text without building it. Stops at the first level too deep.
class DepthCounter : public nlohmann::json_sax<Json> {
public:
    // Tells a text refused for its depth from one that is malformed, since the parser stops early
    // in both cases.
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    // Bad syntax only ends the count. tooDeep stays false, and the Json::parse that follows in
    // readReportText reports the error in its own words.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Objects and arrays share one count. Returning false stops the parser: level 16 passes, level
    // 17 sets tooDeep and nothing after it is read.
    bool enter() {
        tooDeep = ++_depth > kMaxReportJsonDepth;
        return !tooDeep;
    }
    bool leave() {
        --_depth;
        return true;
    }
    // Levels open at this moment, not levels seen: [[],[]] reaches 2, because the first inner
    // array is left before the second is entered.
    int _depth = 0;
};

// A key of the file as the user finds it: its path from the top object.
std::string keyPath(std::string_view parent, std::string_view key) {
    // "clientCompany.address" and "city" give "clientCompany.address.city"; an empty parent stands
    // for the top object and adds no dot.
    return parent.empty() ? std::string(key) : std::string(parent) + "." + std::string(key);
}

// The offending value is quoted as JSON, so a number in a text field reads "clientCompany.name:
// must be text, not 5".
[[noreturn]] void wrongType(const std::string& path, std::string_view expected, const Json& value) {
    throw ArgumentError(path + ": must be " + std::string(expected) + ", not " + value.dump());
}

// The value under `key`, or null when the key is missing or null: both keep the default.
const Json* present(const Json& object, std::string_view key) {
    // The pointer returned refers into `object`, so it holds only while that Json lives unchanged.
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A null result means there is nothing to read and the caller skips the whole group; a value of
// another type throws instead.
const Json* objectAt(const Json& object, std::string_view parent, std::string_view key) {
    const Json* value = present(object, key);
    if (value != nullptr && !value->is_object()) {
        wrongType(keyPath(parent, key), "an object", *value);
    }
    return value;
}

// An empty text counts as a value and overwrites the field; only a missing or null key leaves it
// alone.
void readText(const Json& object, std::string_view parent, std::string_view key,
              std::string& field) {
    if (const Json* value = present(object, key)) {
        if (!value->is_string()) {
            wrongType(keyPath(parent, key), "text", *value);
        }
        field = value->get<std::string>();
    }
}

// Takes no parent because the switches sit in the top object, where the key is the whole path.
// Neither 1 nor "true" passes for a boolean.
void readBool(const Json& object, std::string_view key, bool& field) {
    if (const Json* value = present(object, key)) {
        if (!value->is_boolean()) {
            wrongType(std::string(key), "true or false", *value);
        }
        field = value->get<bool>();
    }
}

// An empty result only ever means that the key is absent. A text that cannot be read throws, so
// callers may keep their default on nullopt without hiding an error.
std::optional<QDateTime> readDate(const Json& object, std::string_view parent,
                                  std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(keyPath(parent, key), "an ISO-8601 date-time text", *value);
    }
    std::optional<QDateTime> date = JsonDateTime::parseIso8601(value->get<std::string>());
    if (!date) {
        throw FormatError(keyPath(parent, key) + ": " + value->dump() +
                          " is not an ISO-8601 date-time such as \"2024-03-05T14:07:09\"");
    }
    // The report's file name and its pages write the year in four digits.
    if (date->date().year() < 1 || date->date().year() > 9999) {
        // Year 0, negative years and 10000 upward end here even though the text itself was parsed.
        throw FormatError(keyPath(parent, key) + ": " + value->dump() +
                          " lies outside the years 1 to 9999");
    }
    return date;
}

// Serves both the entries of `images` and the company logos; `path` is the picture's own place,
// such as "images[0]" or "userCompany.logo".
void readPicture(const Json& json, const std::string& path, ImageCommentModel& picture) {
    readText(json, path, "id", picture.id);
    readText(json, path, "path", picture.path);
    readText(json, path, "comment", picture.comment);
    if (auto date = readDate(json, path, "createdAt")) {
        picture.createdAt = *date;
    }
    if (auto date = readDate(json, path, "updatedAt")) {
        picture.updatedAt = *date;
    }
}

void readCompany(const Json& json, std::string_view key, CompanyModel& company) {
    const Json* object = objectAt(json, "", key);
    if (object == nullptr) {
        return;
    }
    // Companies hang from the top object, so the key alone is already the path of the fields
    // below.
    const std::string path(key);
    readText(*object, path, "id", company.id);
    readText(*object, path, "document", company.document);
    readText(*object, path, "email", company.email);
    readText(*object, path, "name", company.name);
    readText(*object, path, "phone", company.phone);
    readText(*object, path, "website", company.website);
    if (const Json* address = objectAt(*object, path, "address")) {
        const std::string at = keyPath(path, "address");
        AddressModel& a = company.address;
        // Only the first pair spells out its type; the list takes its element type from it, so
        // that pair must keep the explicit form. The pointers let one loop fill all seven fields.
        for (auto [name, field] : {std::pair<std::string_view, std::string*>{"street", &a.street},
                                   {"district", &a.district},
                                   {"postalCode", &a.postalCode},
                                   {"number", &a.number},
                                   {"city", &a.city},
                                   {"state", &a.state},
                                   {"country", &a.country}}) {
            readText(*address, at, name, *field);
        }
    }
    if (const Json* logo = objectAt(*object, path, "logo")) {
        readPicture(*logo, keyPath(path, "logo"), company.logo);
    }
}

}  // namespace

void readReportJson(ReportModel& report, const Json& json) {
    if (!json.is_object()) {
        throw ArgumentError("the report must be a JSON object, not " + json.dump());
    }
    readText(json, "", "id", report.id);
    readText(json, "", "name", report.name);
    readText(json, "", "comment", report.comment);
    readCompany(json, "clientCompany", report.clientCompany);
    readCompany(json, "userCompany", report.userCompany);
    // The field ends in an underscore because `operator` is a reserved word in C++, as is
    // `register` further down; the JSON keys go without it.
    if (const Json* person = objectAt(json, "", "operator")) {
        readText(*person, "operator", "id", report.operator_.id);
        readText(*person, "operator", "document", report.operator_.document);
        readText(*person, "operator", "identifier", report.operator_.identifier);
        readText(*person, "operator", "email", report.operator_.email);
        readText(*person, "operator", "name", report.operator_.name);
    }
    if (const Json* equipment = objectAt(json, "", "equipmentUnderTest")) {
        EquipmentModel& e = report.equipmentUnderTest;
        readText(*equipment, "equipmentUnderTest", "id", e.id);
        readText(*equipment, "equipmentUnderTest", "name", e.name);
        readText(*equipment, "equipmentUnderTest", "serialNumber", e.serialNumber);
        readText(*equipment, "equipmentUnderTest", "identifier", e.identifier);
        readText(*equipment, "equipmentUnderTest", "register", e.register_);
    }
    if (const Json* images = present(json, "images")) {
        if (!images->is_array()) {
            wrongType("images", "an array", *images);
        }
        for (std::size_t i = 0; i < images->size(); ++i) {
            const std::string path = "images[" + std::to_string(i) + "]";
            const Json& entry = (*images)[i];
            // A null entry is an error here, unlike a null key: skipping it would drop a picture
            // without a word.
            if (!entry.is_object()) {
                wrongType(path, "an object", entry);
            }
            // A fresh picture for each entry keeps values from leaking into the next. Entries are
            // appended in file order, after any images the report already had.
            ImageCommentModel picture;
            readPicture(entry, path, picture);
            report.images.push_back(std::move(picture));
        }
    }
    if (auto date = readDate(json, "", "performedAt")) {
        report.performedAt = *date;
    }
    if (auto date = readDate(json, "", "createdAt")) {
        report.createdAt = *date;
    }
    if (auto date = readDate(json, "", "updatedAt")) {
        report.updatedAt = *date;
    }

    readBool(json, "hasVerdict", report.hasVerdict);
    readBool(json, "hasAssetHistory", report.hasAssetHistory);
    // The kind comes from the object passed in, not from the JSON. Keys that belong to another
    // kind are ignored whatever their type, such as hasChartVoltage in a microohmmeter report.
    if (auto* megohmmeter = dynamic_cast<ReportMegohmmeterModel*>(&report)) {
        readBool(json, "hasChartResistance", megohmmeter->hasChartResistance);
        readBool(json, "hasChartVoltage", megohmmeter->hasChartVoltage);
        readBool(json, "hasChartCurrent", megohmmeter->hasChartCurrent);
        readBool(json, "hasTableResult", megohmmeter->hasTableResult);
        readBool(json, "hasTableTests", megohmmeter->hasTableTests);
        readBool(json, "hasChartResistancePerTests", megohmmeter->hasChartResistancePerTests);
    } else if (auto* microohmmeter = dynamic_cast<ReportMicroohmmeterModel*>(&report)) {
        readBool(json, "hasChartResistance", microohmmeter->hasChartResistance);
        readBool(json, "hasChartCurrent", microohmmeter->hasChartCurrent);
        readBool(json, "hasTableResult", microohmmeter->hasTableResult);
    } else if (auto* groundMeter = dynamic_cast<ReportGroundMeterModel*>(&report)) {
        readText(json, "", "locationTested", groundMeter->locationTested);
    }
}

void readReportText(ReportModel& report, std::string_view text) {
    DepthCounter depth;
    // The final false leaves text after the first value unchecked; Json::parse below is strict and
    // refuses it.
    Json::sax_parse(text, &depth, nlohmann::detail::input_format_t::json, false);
    if (depth.tooDeep) {
        throw FormatError("nested deeper than " + std::to_string(kMaxReportJsonDepth) +
                          " levels, more than a report holds");
    }
    Json json;
    try {
        // Parses the text a second time, now building the tree, which is at most 16 levels deep
        // once the check above has passed.
        json = Json::parse(text);
    } catch (const std::exception& error) {
        throw FormatError(std::string("not JSON: ") + error.what());
    }
    readReportJson(report, json);
}

}  // namespace zelmor::cli
