/*
 * Reads, writes and compares a postal address as seven independent texts, with no check of their
 * content. A new field has to be added to fromJson, toJson, isEmpty and isEqual alike, while
 * updateFromClone copies the whole struct and needs no change.
 */
#include "domain/models/address_model.h"

#include "domain/helpers/json_reader.h"

namespace zelmor {

AddressModel AddressModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "An address");
    AddressModel address;
    address.street = JsonReader::textOr(json, "street");
    address.district = JsonReader::textOr(json, "district");
    address.postalCode = JsonReader::textOr(json, "postalCode");
    address.number = JsonReader::textOr(json, "number");
    address.city = JsonReader::textOr(json, "city");
    address.state = JsonReader::textOr(json, "state");
    address.country = JsonReader::textOr(json, "country");
    return address;
}

Json AddressModel::toJson() const {
    Json json = Json::object();
    json["street"] = street;
    json["district"] = district;
    json["postalCode"] = postalCode;
    json["number"] = number;
    json["city"] = city;
    json["state"] = state;
    json["country"] = country;
    return json;
}

// Blanks count as content: a street of " " makes the address non-empty.
bool AddressModel::isEmpty() const {
    return street.empty() && district.empty() && postalCode.empty() && number.empty() &&
           city.empty() && state.empty() && country.empty();
}

// Texts are compared exactly, so "Main St" and "main st" are different addresses.
bool AddressModel::isEqual(const AddressModel& other) const {
    return street == other.street && district == other.district && postalCode == other.postalCode &&
           number == other.number && city == other.city && state == other.state &&
           country == other.country;
}

}  // namespace zelmor
