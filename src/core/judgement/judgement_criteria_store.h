#pragma once

#include <string>
#include <string_view>

#include "core/judgement/judgement_criteria.h"

namespace zelmor {

class LocalStorageService;

// The criteria the user judged each asset by, kept in the user box so that the next test of the
// same transformer, motor or electrode is judged alike. An asset is known by its test name. The
// list holds the most recently used criteria first; an asset never judged before starts from
// those. Used from the user-interface thread only, like the box.
class JudgementCriteriaStore {
public:
    // A JSON array of {"asset": NAME, "criteria": CRITERIA}, most recently used first.
    static constexpr std::string_view kCriteriaKey = "db_judgement_criteria";
    // Old assets fall off the end: the list is written whole on every change.
    static constexpr std::size_t kMaxAssets = 500;

    explicit JudgementCriteriaStore(LocalStorageService& storage);
    // The store of the program's user box; a test points it at a box of its own with
    // useStorage (null goes back to the program's).
    static JudgementCriteriaStore app();
    static void useStorage(LocalStorageService* storage);

    // The asset's own criteria, else the last used, else the defaults. Stored criteria that no
    // longer read (a damaged box, a hand edit) are passed over.
    JudgementCriteria criteriaFor(std::string_view asset) const;
    // Keeps `criteria` for `asset` and makes them the last used. A box that cannot be read or
    // written is noted in the log: the screen goes on with the criteria it has.
    void remember(std::string_view asset, const JudgementCriteria& criteria);

private:
    LocalStorageService& _storage;
};

}  // namespace zelmor
