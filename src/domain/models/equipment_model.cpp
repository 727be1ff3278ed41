/*
 * Builds equipment records from optional fields and writes them to JSON. An absent id becomes a
 * fresh UUID, any other absent text an empty string.
 */
#include "domain/models/equipment_model.h"

#include "domain/helpers/random_helper.h"

namespace zelmor {

EquipmentModel::EquipmentModel() : EquipmentModel(Fields{}) {}

// Only an absent id is replaced; one that is present but empty is kept.
EquipmentModel::EquipmentModel(Fields fields)
    : id(fields.id ? std::move(*fields.id) : RandomHelper::generateUuid()),
      name(fields.name.value_or(std::string())),
      serialNumber(fields.serialNumber.value_or(std::string())),
      identifier(fields.identifier.value_or(std::string())),
      register_(fields.register_.value_or(std::string())) {}

Json EquipmentModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    json["serialNumber"] = serialNumber;
    json["identifier"] = identifier;
    json["register"] = register_;
    return json;
}

}  // namespace zelmor
