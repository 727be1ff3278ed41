/*
 * Builds, stores and compares company records. Reading goes through Fields: fromJson sets what the
 * JSON holds, and the constructor alone decides what stands in for the rest, so construction in
 * code and reading from storage share the same defaults. The address and logo convert themselves,
 * and their errors pass through to the caller.
 */
#include "domain/models/company_model.h"

#include "domain/helpers/json_reader.h"
#include "domain/helpers/random_helper.h"

namespace zelmor {

CompanyModel::CompanyModel() : CompanyModel(Fields{}) {}

// Only an absent id is replaced by a new UUID; an id given as empty text is kept as it is.
CompanyModel::CompanyModel(Fields fields)
    : id(fields.id ? std::move(*fields.id) : RandomHelper::generateUuid()),
      document(fields.document.value_or(std::string())),
      email(fields.email.value_or(std::string())),
      name(fields.name.value_or(std::string())),
      phone(fields.phone.value_or(std::string())),
      website(fields.website.value_or(std::string())),
      address(fields.address.value_or(AddressModel())),
      logo(fields.logo ? std::move(*fields.logo) : ImageCommentModel()) {}

CompanyModel CompanyModel::fromJson(const Json& json) {
    JsonReader::requireObject(json, "A company");
    Fields fields;
    // The id stays unset unless the key holds a value. Calling textOr without this test would hand
    // the constructor an empty text, which it takes for a given id, and the company would have no
    // identity of its own.
    if (JsonReader::find(json, "id")) {
        fields.id = JsonReader::textOr(json, "id");
    }
    fields.document = JsonReader::textOr(json, "document");
    fields.email = JsonReader::textOr(json, "email");
    fields.name = JsonReader::textOr(json, "name");
    fields.phone = JsonReader::textOr(json, "phone");
    fields.website = JsonReader::textOr(json, "website");
    if (const Json* address = JsonReader::find(json, "address")) {
        fields.address = AddressModel::fromJson(*address);
    }
    if (const Json* logo = JsonReader::find(json, "logo")) {
        fields.logo = ImageCommentModel::fromJson(*logo);
    }
    return CompanyModel(std::move(fields));
}

Json CompanyModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["document"] = document;
    json["email"] = email;
    json["name"] = name;
    json["phone"] = phone;
    json["website"] = website;
    json["address"] = address.toJson();
    json["logo"] = logo.toJson();
    return json;
}

void CompanyModel::updateFromClone(const CompanyModel& clone) {
    id = clone.id;
    document = clone.document;
    email = clone.email;
    name = clone.name;
    phone = clone.phone;
    website = clone.website;
    address.updateFromClone(clone.address);
    logo.updateFromClone(clone.logo);
}

bool CompanyModel::isEmpty() const {
    return name.empty() && document.empty() && email.empty() && phone.empty() && website.empty() &&
           address.isEmpty();
}

// Texts must match exactly, including case and blanks. Two companies without any data are equal.
bool CompanyModel::isEqual(const CompanyModel& other) const {
    return name == other.name && address.isEqual(other.address) && document == other.document &&
           email == other.email && phone == other.phone && website == other.website;
}

}  // namespace zelmor
