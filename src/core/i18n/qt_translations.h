#pragma once

#include <string>
#include <string_view>

namespace zelmor {

// Qt's own texts (the file and folder dialogs, standard buttons, the context menus of text
// fields) in the language in force, from Qt's translations installed with the system
// (Debian's qt6-translations-l10n). English needs none: those texts are English already.
class QtTranslations {
public:
    // Replaces the translation in use by that of a locale ("pt_BR", "es_ES", "en_US"). False
    // when the locale has none installed; Qt's texts are then English. Needs the application
    // object; without one it does nothing.
    static bool use(std::string_view localeName);
    // The locale whose translation is in use, empty for none.
    static std::string current();
};

}  // namespace zelmor
