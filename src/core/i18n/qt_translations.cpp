/*
 * Switches the language of Qt's own texts by holding at most one installed translator. The
 * translator and the name it was requested under change together, so a repeated request can return
 * early.
 */
#include "core/i18n/qt_translations.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace zelmor {

namespace {
Q_LOGGING_CATEGORY(lcQtTranslations, "zelmor.core.qttranslations")

// One translator for the whole run; replaced, never stacked, when the language changes.
QTranslator* installed = nullptr;
std::string installedLocale;
}  // namespace

bool QtTranslations::use(std::string_view localeName) {
    QCoreApplication* application = QCoreApplication::instance();
    // A translator is installed on the application object, so nothing is touched before one
    // exists.
    if (application == nullptr)
        return false;
    if (installed != nullptr && installedLocale == localeName)
        return true;
    if (installed != nullptr) {
        // The old translator goes before the new one is loaded, so a failed load leaves none
        // installed and current() empty.
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
        installedLocale.clear();
    }
    const QLocale locale(QString::fromUtf8(localeName.data(), qsizetype(localeName.size())));
    // Qt's source texts are English, so success needs no translator; current() stays empty here
    // too.
    if (locale.language() == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCWarning(lcQtTranslations).noquote()
            << "No Qt translation for" << locale.name() << "in" << folder;
        return false;
    }
    installed = translator.release();
    installedLocale = std::string(localeName);
    QCoreApplication::installTranslator(installed);
    return true;
}

std::string QtTranslations::current() {
    return installedLocale;
}

}  // namespace zelmor
