#pragma once

#include <optional>
#include <string>

#include "domain/enums/enum_table.h"

namespace zelmor {

// The object under test (a transformer, a motor, a grounding grid). Reports are never read
// back, so there is no reader.
struct EquipmentModel {
    struct Fields {
        std::optional<std::string> id;
        std::optional<std::string> name;
        std::optional<std::string> serialNumber;
        std::optional<std::string> identifier;
        std::optional<std::string> register_;
    };

    EquipmentModel();
    explicit EquipmentModel(Fields fields);

    std::string id;
    std::string name;
    std::string serialNumber;
    std::string identifier;
    std::string register_;  // "register" is a keyword

    Json toJson() const;  // id, name, serialNumber, identifier, register
    // Only the two fields the report form fills count.
    bool isEmpty() const { return name.empty() && identifier.empty(); }
};

}  // namespace zelmor
