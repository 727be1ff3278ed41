#pragma once

#include <optional>
#include <string>

#include "domain/enums/enum_table.h"

namespace zelmor {

// The person who made the test. Reports are never read back, so there is no reader.
struct OperatorModel {
    struct Fields {
        std::optional<std::string> id;
        std::optional<std::string> document;
        std::optional<std::string> identifier;
        std::optional<std::string> email;
        std::optional<std::string> name;
    };

    OperatorModel();
    explicit OperatorModel(Fields fields);

    std::string id;
    std::string document;
    std::string identifier;  // registration or document number typed in the report form
    std::string email;
    std::string name;

    Json toJson() const;  // id, document, identifier, email, name
    // Only the two fields the report form fills count.
    bool isEmpty() const { return name.empty() && identifier.empty(); }
};

}  // namespace zelmor
