#pragma once

#include <optional>
#include <string>

#include "domain/enums/enum_table.h"
#include "domain/models/address_model.h"
#include "domain/models/image_comment_model.h"

namespace zelmor {

// A company: a client of a report or the user's own company. Also the element of the stored
// client and company lists, which is why it has a JSON reader.
//
// The address and the logo are always present: every constructor and the reader supply them,
// so a company never needs to be asked whether it has one.
class CompanyModel {
public:
    struct Fields {
        std::optional<std::string> id;
        std::optional<std::string> document;
        std::optional<std::string> email;
        std::optional<std::string> name;
        std::optional<std::string> phone;
        std::optional<std::string> website;
        std::optional<AddressModel> address;
        std::optional<ImageCommentModel> logo;
    };

    CompanyModel();
    explicit CompanyModel(Fields fields);

    std::string id;
    std::string document;  // registration number
    std::string email;
    std::string name;
    std::string phone;
    std::string website;
    AddressModel address;
    ImageCommentModel logo;

    // Lenient: missing or null texts are empty, a missing id is a fresh one, a missing address
    // or logo the empty one. Values of the wrong JSON type are ArgumentErrors and dates that do
    // not read are FormatErrors, so a damaged stored element is refused as a whole.
    static CompanyModel fromJson(const Json& json);
    // id, document, email, name, phone, website, address, logo
    Json toJson() const;
    // Copies every field of `clone`, its identity included, into this record; the address and
    // logo are copied into this record's own sub-records.
    void updateFromClone(const CompanyModel& clone);

    // No name, contacts or address. The id and the logo do not count: a fresh record has both.
    bool isEmpty() const;
    // Same name, contacts and address; the id and the logo are not compared, so two stored
    // entries typed with the same data are recognised as the same company.
    bool isEqual(const CompanyModel& other) const;
};

}  // namespace zelmor
