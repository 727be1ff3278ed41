// The build step that turns the translation file into C++ runs here on small files of our own, to
// show that it refuses broken files with a message naming the key.

#include <string>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What one run of the generator left behind. The two file texts are empty when the files could not
// be opened, so check ok before reading them as results.
struct GeneratorRun {
    bool ok;
    std::string output;  // stdout and stderr together
    std::string header;
    std::string source;
};

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

// Runs the generator script in a separate cmake process on the given JSON. The files live in a
// temporary directory that is deleted on return, so both outputs are copied into strings first.
// The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
GeneratorRun generate(const std::string& json) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString input = dir.filePath("translations.json");
    QFile file(input);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(json));
    // Closing flushes the buffered JSON to disk before the child process opens it.
    file.close();

    QProcess cmake;
    // Merged, so a message is found whether cmake writes it to stdout or to stderr.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // In script mode cmake needs the -D definitions before -P, so the order of these arguments
    // matters.
    cmake.start(QString::fromUtf8(ZELMOR_CMAKE_COMMAND),
                {"-DINPUT=" + input, "-DHEADER=" + dir.filePath("table.h"),
                 "-DSOURCE=" + dir.filePath("table.cpp"), "-P",
                 QString::fromUtf8(ZELMOR_TRANSLATION_GENERATOR)});
    EXPECT_TRUE(cmake.waitForFinished(-1));
    // The exit code has a meaning only after a normal exit, so a crash also counts as a failed
    // run.
    const bool ok = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    return {ok, cmake.readAll().toStdString(), readAll(dir.filePath("table.h")),
            readAll(dir.filePath("table.cpp"))};
}

TEST(TranslationGenerator, RefusesBrokenFilesNamingTheKey) {
    struct Case {
        const char* label;
        const char* json;
        // Text that the output must contain, for a faulty key its group and name joined by a dot,
        // such as general.loading.
        const char* mentions;
    };
    const Case cases[] = {
        {"a locale without its text",
         R"({"locales": ["en", "br"], "keys": {"general": {"loading": {"en": "Carregando..."}}}})",
         "general.loading"},
        {"a text for a locale that is not listed",
         R"({"locales": ["en"], "keys": {"general": {"loading": {"en": "a", "pt": "b"}}}})",
         "general.loading"},
        {"a text that is not a string",
         R"({"locales": ["en", "br"], "keys": {"general": {"page": {"en": "a", "br": 1}}}})",
         "general.page"},
        {"a placeholder other than value",
         R"({"locales": ["en"], "keys": {"general": {"of": {"en": "{count} de"}}}})", "general.of"},
        {"an unclosed placeholder",
         R"({"locales": ["en"], "keys": {"general": {"of": {"en": "de {value"}}}})", "general.of"},
        {"locales that disagree on taking a value",
         R"({"locales": ["en", "es"],
             "keys": {"general": {"page": {"en": "Página {value}", "es": "Página"}}}})",
         "general.page"},
        {"a key that is not an identifier",
         R"({"locales": ["en"], "keys": {"general": {"max-length": {"en": "a"}}}})",
         "general.max-length"},
        {"no locales", R"({"locales": [], "keys": {"general": {"of": {}}}})", "locales"},
        {"a locale listed twice",
         R"({"locales": ["en", "en"], "keys": {"general": {"of": {"en": "de"}}}})", "en"},
        {"not JSON", R"({"locales": ["en"], "keys": )", ""},
    };
    for (const auto& c : cases) {
        // A case gets its own directory and process, so files of an earlier case cannot affect it.
        const GeneratorRun run = generate(c.json);
        EXPECT_FALSE(run.ok) << c.label;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.label << ":\n" << run.output;
    }
}

TEST(TranslationGenerator, KeepsQuotesBackslashesAndPlaceholdersAtTheEdges) {
    // For edges, xx uses {value} twice and yy once. This is accepted because both take a value;
    // the number of uses may differ.
    const GeneratorRun run = generate(R"({"locales": ["xx", "yy"], "keys": {"misc": {
        "quoted": {"xx": "say \"oi\" \\ ok", "yy": "ç"},
        "edges": {"xx": "{value} and {value}", "yy": "{value}"}}}})");
    ASSERT_TRUE(run.ok) << run.output;
    EXPECT_NE(run.header.find("enum class AppLocale { xx, yy };"), std::string::npos) << run.header;
    // The locale listed first becomes the base.
    EXPECT_NE(run.header.find("kBaseAppLocale = AppLocale::xx;"), std::string::npos);
    // A key that takes a value is declared as a pattern, a plain one as a string view.
    EXPECT_NE(run.header.find("TranslationPattern edges;"), std::string::npos);
    EXPECT_NE(run.header.find("std::string_view quoted;"), std::string::npos);
    EXPECT_NE(run.source.find(R"({"say \"oi\" \\ ok"})"), std::string::npos) << run.source;
    // The texts around the placeholders are kept even when empty: two uses in xx give three parts,
    // the single use in yy gives two.
    EXPECT_NE(run.source.find(R"({"", " and ", ""})"), std::string::npos) << run.source;
    EXPECT_NE(run.source.find(R"({"", ""})"), std::string::npos) << run.source;
    EXPECT_NE(run.source.find("{\"ç\"}"), std::string::npos) << run.source;
}

}  // namespace
