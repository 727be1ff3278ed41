#pragma once

#include <string>

#include "domain/enums/enum_table.h"

namespace zelmor {

// A postal address of a company. Only street, postal code, city and state are edited and
// printed; the other fields are kept so that stored records survive a round trip unchanged.
struct AddressModel {
    std::string street;
    std::string district;
    std::string postalCode;
    std::string number;
    std::string city;
    std::string state;
    std::string country;

    // Lenient: a missing or null key reads as empty text; a value of another JSON type, or a
    // value that is not an object, is an ArgumentError.
    static AddressModel fromJson(const Json& json);
    Json toJson() const;  // the seven fields, in declaration order
    void updateFromClone(const AddressModel& clone) { *this = clone; }

    bool isEmpty() const;
    bool isEqual(const AddressModel& other) const;
};

}  // namespace zelmor
