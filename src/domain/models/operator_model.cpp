/*
 * Builds operator records from optional fields and writes them to JSON, generating a UUID for an
 * absent id and leaving other absent fields empty.
 */
#include "domain/models/operator_model.h"

#include "domain/helpers/random_helper.h"

namespace zelmor {

OperatorModel::OperatorModel() : OperatorModel(Fields{}) {}

// The fields are taken by value, so the id can be moved out.
OperatorModel::OperatorModel(Fields fields)
    : id(fields.id ? std::move(*fields.id) : RandomHelper::generateUuid()),
      document(fields.document.value_or(std::string())),
      identifier(fields.identifier.value_or(std::string())),
      email(fields.email.value_or(std::string())),
      name(fields.name.value_or(std::string())) {}

Json OperatorModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["document"] = document;
    json["identifier"] = identifier;
    json["email"] = email;
    json["name"] = name;
    return json;
}

}  // namespace zelmor
