/*
 * Exercises the company record together with its address and logo, and the smaller operator and
 * equipment records: construction defaults, emptiness, equality, JSON reading and writing, and
 * copying from another record. Many cases read one fully filled JSON document through fromJson,
 * change a single field and look at the effect, so a failure points at that field. Tables that
 * pair a JSON key with a pointer to member let one loop reach several text fields and print the
 * key on failure. Generated ids differ from run to run, so they are checked by form and by
 * inequality between two objects.
 */
#include "domain/models/company_model.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "domain/models/equipment_model.h"
#include "domain/models/operator_model.h"
#include "support/json_checks.h"

namespace zelmor {
namespace {

// The order is part of the expectation: the tests compare this vector with keysOf() element by
// element, so moving a key here breaks them. The null test walks the same list just to reach each
// address key.
const std::vector<std::string> kAddressKeys = {"street", "district", "postalCode", "number",
                                               "city",   "state",    "country"};
// The null test sets each of these keys to null and then expects an empty company. A text key
// missing here would keep its stored value and make isEmpty() false, so a new text field belongs
// both here and in companyTextFields().
const std::vector<std::string> kCompanyTextKeys = {"document", "email", "name", "phone", "website"};

// A company with every field set, as the client list stores it.
Json storedCompany() {
    // The dates carry three millisecond digits and no zone because the round-trip test compares
    // the written JSON with this document as a whole. A date spelled another way could read as the
    // same moment and still fail that comparison.
    return Json::parse(R"({
        "id": "c0ffee00-0000-4000-8000-000000000001",
        "document": "12.345.678/0001-90",
        "email": "obras@eletrica-sul.com.br",
        "name": "Elétrica Sul Ltda.",
        "phone": "+55 51 3333-4444",
        "website": "eletrica-sul.com.br",
        "address": {
            "street": "Av. Ipiranga",
            "district": "Azenha",
            "postalCode": "90160-093",
            "number": "1200",
            "city": "Porto Alegre",
            "state": "RS",
            "country": "Brasil"
        },
        "logo": {
            "id": "c0ffee00-0000-4000-8000-0000000000aa",
            "path": "/home/tec/logos/eletrica-sul.png",
            "comment": "logotipo",
            "createdAt": "2024-03-05T14:07:09.120",
            "updatedAt": "2024-03-06T08:00:00.000"
        }
    })");
}

// Each text field of an address, so that cases can name one and change it.
std::vector<std::pair<std::string, std::string AddressModel::*>> addressFields() {
    // The pointer to member is applied as `company.address.*field`, while the key serves as the
    // label in failure messages. A field missing from this table is skipped by the emptiness and
    // equality loops without any failure.
    return {{"street", &AddressModel::street},
            {"district", &AddressModel::district},
            {"postalCode", &AddressModel::postalCode},
            {"number", &AddressModel::number},
            {"city", &AddressModel::city},
            {"state", &AddressModel::state},
            {"country", &AddressModel::country}};
}

// Holds the std::string members whose content decides emptiness and equality. The id is a text too
// but stays out, because both checks ignore it; address and logo have their own types and cannot
// be reached through this pointer type.
std::vector<std::pair<std::string, std::string CompanyModel::*>> companyTextFields() {
    return {{"document", &CompanyModel::document},
            {"email", &CompanyModel::email},
            {"name", &CompanyModel::name},
            {"phone", &CompanyModel::phone},
            {"website", &CompanyModel::website}};
}

// ---- Defaults ----

TEST(CompanyModelDefaults, NewCompanyHasAFreshIdAnEmptyAddressAndAnEmptyLogo) {
    // Two objects are needed: a constant id of the right form would pass isUuidV4, and the
    // inequality below is what shows that each construction generates its own.
    const CompanyModel first;
    const CompanyModel second;

    EXPECT_TRUE(isUuidV4(first.id)) << first.id;
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(first.address.isEmpty());
    EXPECT_TRUE(first.logo.path.empty());
    EXPECT_TRUE(isUuidV4(first.logo.id));
    EXPECT_NE(first.logo.id, second.logo.id);
    // Holds although the company id and the logo id were just generated, so neither of them may
    // count as content.
    EXPECT_TRUE(first.isEmpty());
    for (const auto& [key, field] : companyTextFields()) {
        EXPECT_EQ(first.*field, "") << key;
    }
}

TEST(CompanyModelDefaults, NamedValuesAreTakenAndTheRestDefaulted) {
    AddressModel address;
    address.city = "Canoas";
    // Designated initialisers must follow the declaration order of Fields. Members that are not
    // named, such as the document and the logo, fall back to their defaults.
    const CompanyModel company(
        CompanyModel::Fields{.id = "given-id", .name = "Zeta Engenharia", .address = address});

    EXPECT_EQ(company.id, "given-id");
    EXPECT_EQ(company.name, "Zeta Engenharia");
    EXPECT_EQ(company.address.city, "Canoas");
    EXPECT_EQ(company.document, "");
    // Leaving the logo out of Fields still yields a logo object with a generated id, not an absent
    // one.
    EXPECT_TRUE(isUuidV4(company.logo.id));
}

TEST(OperatorAndEquipmentDefaults, FreshIdsAndEmptyTextsInTheirKeyOrder) {
    const OperatorModel operatorA;
    const OperatorModel operatorB;
    const EquipmentModel equipmentA;
    const EquipmentModel equipmentB;

    EXPECT_TRUE(isUuidV4(operatorA.id));
    EXPECT_NE(operatorA.id, operatorB.id);
    EXPECT_TRUE(isUuidV4(equipmentA.id));
    EXPECT_NE(equipmentA.id, equipmentB.id);

    const Json operatorJson = operatorA.toJson();
    EXPECT_EQ(keysOf(operatorJson),
              (std::vector<std::string>{"id", "document", "identifier", "email", "name"}));
    const Json equipmentJson = equipmentA.toJson();
    EXPECT_EQ(keysOf(equipmentJson),
              (std::vector<std::string>{"id", "name", "serialNumber", "identifier", "register"}));
    // Pointers let one loop cover both documents without copying them. The id is skipped because
    // it is generated and has no fixed value to compare with.
    for (const auto* json : {&operatorJson, &equipmentJson}) {
        for (const auto& item : json->items()) {
            if (item.key() != "id") {
                EXPECT_EQ(item.value(), "") << item.key();
            }
        }
    }
}

TEST(OperatorAndEquipmentJson, FieldsLandUnderTheirKeys) {
    const OperatorModel person(OperatorModel::Fields{.id = "op-1",
                                                     .document = "123.456.789-00",
                                                     .identifier = "CREA 55",
                                                     .email = "ana@x.com",
                                                     .name = "Ana"});
    EXPECT_EQ(person.toJson(), Json::parse(R"({"id": "op-1", "document": "123.456.789-00",
        "identifier": "CREA 55", "email": "ana@x.com", "name": "Ana"})"));

    // The member is called register_ because `register` is a reserved word in C++; the JSON key
    // has no underscore.
    const EquipmentModel equipment(EquipmentModel::Fields{.id = "eq-1",
                                                          .name = "Trafo T2",
                                                          .serialNumber = "SN9",
                                                          .identifier = "TAG-7",
                                                          .register_ = "R-1"});
    EXPECT_EQ(equipment.toJson(), Json::parse(R"({"id": "eq-1", "name": "Trafo T2",
        "serialNumber": "SN9", "identifier": "TAG-7", "register": "R-1"})"));
}

// ---- isEmpty ----

TEST(OperatorAndEquipmentIsEmpty, OnlyNameAndIdentifierCount) {
    struct Case {
        const char* label;
        OperatorModel::Fields person;
        bool empty;
    };
    // Each row sets at most one field, so the expected result can be put down to that field. The
    // constructor generates an id even for the first row, which must still count as empty.
    const Case operatorCases[] = {
        {"nothing", {}, true},
        {"only a document number", {.document = "123.456.789-00"}, true},
        {"only an e-mail", {.email = "ana@x.com"}, true},
        {"a name", {.name = "Ana"}, false},
        {"an identifier", {.identifier = "CREA 55"}, false},
    };
    for (const auto& c : operatorCases) {
        EXPECT_EQ(OperatorModel(c.person).isEmpty(), c.empty) << "operator: " << c.label;
    }

    struct EquipmentCase {
        const char* label;
        EquipmentModel::Fields equipment;
        bool empty;
    };
    // A serial number or a register alone leaves the equipment empty, so code that drops empty
    // records would drop such an entry too.
    const EquipmentCase equipmentCases[] = {
        {"nothing", {}, true},
        {"only a serial number", {.serialNumber = "SN9"}, true},
        {"only a register", {.register_ = "R-1"}, true},
        {"a name", {.name = "Trafo T2"}, false},
        {"an identifier", {.identifier = "TAG-7"}, false},
    };
    for (const auto& c : equipmentCases) {
        EXPECT_EQ(EquipmentModel(c.equipment).isEmpty(), c.empty) << "equipment: " << c.label;
    }
}

TEST(CompanyModelIsEmpty, AnyTextOrAddressFieldMakesACompanyNonEmptyButIdAndLogoDoNot) {
    for (const auto& [key, field] : companyTextFields()) {
        // A new company in each pass keeps the field set in the previous pass from hiding one that
        // isEmpty() overlooks.
        CompanyModel company;
        company.*field = "x";
        EXPECT_FALSE(company.isEmpty()) << key;
    }
    for (const auto& [key, field] : addressFields()) {
        CompanyModel company;
        company.address.*field = "x";
        // Both levels are asserted: the address must notice its own field, and the company must
        // ask its address.
        EXPECT_FALSE(company.address.isEmpty()) << key;
        EXPECT_FALSE(company.isEmpty()) << "address " << key;
    }
    CompanyModel onlyIdAndLogo;
    onlyIdAndLogo.id = "other";
    onlyIdAndLogo.logo.path = "/tmp/logo.png";
    onlyIdAndLogo.logo.comment = "logo";
    EXPECT_TRUE(onlyIdAndLogo.isEmpty());
}

// ---- isEqual ----

TEST(CompanyModelIsEqual, ComparesNameContactsAndAddressButNotIdOrLogo) {
    // Starting from a document with each text filled means that the later changes are differences
    // between two real values, not between a value and nothing.
    const CompanyModel base = CompanyModel::fromJson(storedCompany());

    CompanyModel otherIdAndLogo = base;
    otherIdAndLogo.id = "another-id";
    // Replacing the whole picture changes its id, comment and dates at once, so none of them may
    // take part in the comparison either.
    otherIdAndLogo.logo = ImageCommentModel();
    otherIdAndLogo.logo.path = "/elsewhere.png";
    EXPECT_TRUE(base.isEqual(otherIdAndLogo));
    // Asking in both directions guards the symmetry of the comparison.
    EXPECT_TRUE(otherIdAndLogo.isEqual(base));

    for (const auto& [key, field] : companyTextFields()) {
        CompanyModel changed = base;
        // Appending guarantees a difference whatever the stored value is: "Porto Alegre" style
        // texts stay recognisable and merely gain a "!".
        changed.*field += "!";
        EXPECT_FALSE(base.isEqual(changed)) << key;
    }
    for (const auto& [key, field] : addressFields()) {
        CompanyModel changed = base;
        changed.address.*field += "!";
        EXPECT_FALSE(base.address.isEqual(changed.address)) << key;
        EXPECT_FALSE(base.isEqual(changed)) << "address " << key;
    }
}

// ---- JSON ----

TEST(CompanyModelJson, KeysComeInTheStoredOrder) {
    // The document goes through the model first, so the order checked is the one toJson() writes,
    // not the one in the parsed text.
    const Json json = CompanyModel::fromJson(storedCompany()).toJson();

    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "document", "email", "name", "phone",
                                                      "website", "address", "logo"}));
    EXPECT_EQ(keysOf(json["address"]), kAddressKeys);
    EXPECT_EQ(keysOf(json["logo"]),
              (std::vector<std::string>{"id", "path", "comment", "createdAt", "updatedAt"}));
}

TEST(CompanyModelJson, StoredCompanyReadsBackToTheSameJson) {
    const Json stored = storedCompany();
    const CompanyModel company = CompanyModel::fromJson(stored);

    EXPECT_EQ(company.id, "c0ffee00-0000-4000-8000-000000000001");
    EXPECT_EQ(company.name, "Elétrica Sul Ltda.");
    EXPECT_EQ(company.address.postalCode, "90160-093");
    // A date text without a zone is read as local time, and its fraction ".120" becomes 120
    // milliseconds.
    EXPECT_EQ(company.logo.createdAt,
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 120), Qt::LocalTime));
    // The comparison of whole documents covers the fields that are not asserted one by one above.
    EXPECT_EQ(company.toJson(), stored);
}

TEST(CompanyModelJson, WrittenAndReadBackKeepsIdAndLogoPathButNotLogoBytes) {
    CompanyModel company = CompanyModel::fromJson(storedCompany());
    // The explicit length counts 8 leading bytes and the 7 of "-pixels", 15 in all. It has to
    // change together with the literal.
    company.logo.bytes = QByteArray("\x89PNG\r\n\x1A\n-pixels", 15);

    const CompanyModel readBack = CompanyModel::fromJson(company.toJson());

    EXPECT_EQ(readBack.id, company.id);
    EXPECT_EQ(readBack.logo.path, company.logo.path);
    EXPECT_EQ(readBack.logo.id, company.logo.id);
    // The logo is written with five keys, none of them for the bytes, so whoever reads a company
    // back has to load the picture again from its path.
    EXPECT_TRUE(readBack.logo.bytes.isEmpty());
    EXPECT_TRUE(readBack.isEqual(company));
}

TEST(CompanyModelJson, OnlyANameGivesAFreshIdEmptyTextsAndAnEmptyAddress) {
    // The nested braces build an object with one pair. Reading the same input twice shows that a
    // missing id is generated on each reading, so two readings of such a record do not share an
    // identity.
    const CompanyModel first = CompanyModel::fromJson(Json{{"name", "Zeta"}});
    const CompanyModel second = CompanyModel::fromJson(Json{{"name", "Zeta"}});

    EXPECT_EQ(first.name, "Zeta");
    EXPECT_TRUE(isUuidV4(first.id));
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.document, "");
    EXPECT_EQ(first.email, "");
    EXPECT_EQ(first.phone, "");
    EXPECT_EQ(first.website, "");
    EXPECT_TRUE(first.address.isEmpty());
    EXPECT_TRUE(first.logo.path.empty());
    EXPECT_TRUE(isUuidV4(first.logo.id));
}

TEST(CompanyModelJson, NullReadsLikeAMissingKeyAtEveryLevel) {
    Json json = storedCompany();
    for (const auto& key : kCompanyTextKeys) {
        json[key] = nullptr;
    }
    for (const auto& key : kAddressKeys) {
        // The nulls are set one level down as well, because the address is read by its own
        // fromJson, which must treat them the same way.
        json["address"][key] = nullptr;
    }
    json["logo"]["path"] = nullptr;
    json["logo"]["comment"] = nullptr;

    const CompanyModel company = CompanyModel::fromJson(json);
    EXPECT_TRUE(company.isEmpty());
    EXPECT_EQ(company.id, "c0ffee00-0000-4000-8000-000000000001");
    EXPECT_EQ(company.logo.path, "");

    // Second half: the id and whole sub-objects are null. Each is replaced by its default while
    // the untouched name survives.
    Json nullParts = storedCompany();
    nullParts["id"] = nullptr;
    nullParts["address"] = nullptr;
    nullParts["logo"] = nullptr;
    const CompanyModel defaulted = CompanyModel::fromJson(nullParts);
    EXPECT_TRUE(isUuidV4(defaulted.id));
    EXPECT_TRUE(defaulted.address.isEmpty());
    EXPECT_TRUE(defaulted.logo.path.empty());
    EXPECT_EQ(defaulted.name, "Elétrica Sul Ltda.");
}

TEST(CompanyModelJson, DamagedElementsAreRefusedWithAnErrorNamingTheProblem) {
    // `damage` edits a valid document in place, and `fragment` is the part of the error message
    // that must appear.
    struct Case {
        const char* label;
        std::function<void(Json&)> damage;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"not an object",
         [](Json& j) {
             j = Json::array({1, 2});
         },
         "A company must be"},
        {"name is a number", [](Json& j) { j["name"] = 5; }, "\"name\""},
        {"id is an object", [](Json& j) { j["id"] = Json::object(); }, "\"id\""},
        {"address is a text", [](Json& j) { j["address"] = "Rua A"; }, "An address must be"},
        {"city is a list", [](Json& j) { j["address"]["city"] = Json::array(); }, "\"city\""},
        {"logo is a number", [](Json& j) { j["logo"] = 3; }, "A picture must be"},
        {"logo path is true", [](Json& j) { j["logo"]["path"] = true; }, "\"path\""},
        {"logo date is a number", [](Json& j) { j["logo"]["createdAt"] = 17; }, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh document, so the damage of one case cannot trigger the
        // error expected from the next.
        Json json = storedCompany();
        c.damage(json);
        // A plain try block is used because the message has to be examined. An exception of
        // another type is not caught here and ends the test with a failure, leaving the remaining
        // cases unrun.
        try {
            CompanyModel::fromJson(json);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos)
                << c.label << ": " << error.what();
        }
    }
    Json badDate = storedCompany();
    badDate["logo"]["updatedAt"] = "yesterday";
    // A date of the wrong JSON type is an ArgumentError, as in the table above; a text that cannot
    // be parsed as a date is a FormatError. Callers that handle damaged records have to expect
    // both.
    EXPECT_THROW(CompanyModel::fromJson(badDate), FormatError);
}

// ---- updateFromClone ----

TEST(CompanyModelUpdateFromClone, CopiesEveryFieldIncludingIdentityAndLogoBytes) {
    CompanyModel source = CompanyModel::fromJson(storedCompany());
    // Three leading bytes plus the 5 of "-jpeg" make the length 8.
    source.logo.bytes = QByteArray("\xFF\xD8\xFF-jpeg", 8);
    // The target starts with values that differ from the source, so a field the copy forgets shows
    // up as a leftover, such as the number "9" in place of "1200".
    CompanyModel target(CompanyModel::Fields{.name = "Old", .website = "old.example"});
    target.address.number = "9";

    target.updateFromClone(source);

    EXPECT_EQ(target.toJson(), source.toJson());
    // Needs its own check because toJson() does not write the bytes, so the comparison above
    // cannot notice them missing.
    EXPECT_EQ(target.logo.bytes, source.logo.bytes);

    // The copy is independent of its source afterwards.
    source.address.city = "Pelotas";
    source.logo.comment = "changed";
    EXPECT_EQ(target.address.city, "Porto Alegre");
    EXPECT_EQ(target.logo.comment, "logotipo");
}

TEST(AddressModelJson, RoundTripAndMissingKeys) {
    // Must be a value, not a reference: operator[] refers into the temporary document, which is
    // gone at the end of this statement.
    const Json stored = storedCompany()["address"];
    const AddressModel address = AddressModel::fromJson(stored);
    EXPECT_EQ(keysOf(address.toJson()), kAddressKeys);
    EXPECT_EQ(address.toJson(), stored);

    const AddressModel partial = AddressModel::fromJson(Json{{"city", "Canoas"}});
    EXPECT_EQ(partial.city, "Canoas");
    EXPECT_EQ(partial.street, "");
    AddressModel copy;
    copy.updateFromClone(address);
    EXPECT_TRUE(copy.isEqual(address));
}

}  // namespace
}  // namespace zelmor
