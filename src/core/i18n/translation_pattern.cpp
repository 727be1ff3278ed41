/*
 * Joins a pattern's parts around the value: two parts insert it once, three twice, none gives an
 * empty string.
 */
#include "core/i18n/translation_pattern.h"

namespace zelmor {

std::string TranslationPattern::operator()(const TranslationArg& value) const {
    std::string text;
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (i > 0) {
            text += value.text();
        }
        text += _parts[i];
    }
    return text;
}

}  // namespace zelmor
