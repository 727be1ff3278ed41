/*
 * Builds the dialog that explains a stopped start-up and reports the user's choice. The failure's
 * step selects the first sentence; its cause selects the explanation, the advice and whether a
 * fresh start is offered. causeOf() can derive that cause from an error text, but an unreadable
 * box has to be marked by the code that met it. The dialog itself touches no files: it closes and
 * emits quitRequested or startFreshRequested, and the rest is up to the receiver.
 */
#include "ui/shell/startup_failure_modal.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/kit/custom_button.h"
#include "ui/styles/app_colors.h"
#include "ui/styles/app_space.h"
#include "ui/styles/app_text_styles.h"
#include "ui/styles/styled_label.h"

namespace zelmor {

namespace {

QLabel* paragraph(const QString& text, const TextStyle& style) {
    QLabel* label = styledLabel(text, style);
    label->setWordWrap(true);
    // The text can be selected with the mouse, so the user can copy the path or the technical
    // detail for support.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

// Looks for known phrases with a case-sensitive search, and the first test that matches wins.
// "open: Permission denied" gives noAccess, but a text that also holds "Is a directory" gives
// notAFile. An empty or unfamiliar text gives other; unreadableBox is never returned.
StartupFailure::Cause StartupFailure::causeOf(const std::string& detail) {
    const auto has = [&](const char* words) { return detail.find(words) != std::string::npos; };
    if (has("not a regular file")) {
        return Cause::notAFile;
    }
    if (has("Is a directory")) {
        return Cause::notAFile;
    }
    if (has("Permission denied") || has("Read-only file system") ||
        has("Operation not permitted")) {
        return Cause::noAccess;
    }
    if (has("No space left on device") || has("Disk quota exceeded")) {
        return Cause::diskFull;
    }
    return Cause::other;
}

// The step names are compared whole, so they must match what the start-up sequence stores, letter
// for letter; any other step, or an empty one, gets the general sentence at the end.
QString StartupFailureModal::whatFailed(const StartupFailure& failure) {
    if (failure.step == "LocalStorageService.initApp") {
        return QStringLiteral("As configurações do programa não puderam ser abertas.");
    }
    if (failure.step == "UserLocalStorageService.init") {
        return QStringLiteral(
            "Os dados do programa (clientes, empresas e instrumentos conhecidos) não puderam ser "
            "abertos.");
    }
    if (failure.step == "AppSettingsService.init") {
        return QStringLiteral("As configurações do programa não puderam ser lidas.");
    }
    return QStringLiteral("O programa não conseguiu preparar os seus dados.");
}

QString StartupFailureModal::causeText(const StartupFailure& failure) {
    // With no default case, a compiler that checks enum switches can point out a Cause added
    // later; until it gets a case here, it falls to the general sentence below.
    switch (failure.cause) {
        case StartupFailure::Cause::unreadableBox:
            return QStringLiteral(
                "O arquivo está danificado ou não é um arquivo de dados do ZELMOR.");
        case StartupFailure::Cause::notAFile:
            return QStringLiteral(
                "No lugar do arquivo existe uma pasta ou outro item que não é um arquivo comum.");
        case StartupFailure::Cause::noAccess:
            return QStringLiteral("O programa não tem permissão para gravar nesta pasta.");
        case StartupFailure::Cause::diskFull:
            return QStringLiteral("O disco está cheio.");
        case StartupFailure::Cause::other:
            break;
    }
    return QStringLiteral("Ocorreu um erro ao acessar o arquivo.");
}

QString StartupFailureModal::adviceText(const StartupFailure& failure) {
    switch (failure.cause) {
        // This advice speaks of the fresh start, so it must go with the button, which the
        // constructor adds for this same cause only.
        case StartupFailure::Cause::unreadableBox:
            return QStringLiteral(
                "Você pode iniciar com dados novos: o arquivo danificado será mantido na mesma "
                "pasta, com outro nome, e o que estava salvo nele não aparecerá no programa. Ou "
                "saia e procure o suporte levando esse arquivo.");
        case StartupFailure::Cause::notAFile:
            return QStringLiteral(
                "Remova ou renomeie o item indicado e abra o programa novamente.");
        case StartupFailure::Cause::noAccess:
            return QStringLiteral(
                "Verifique as permissões da pasta indicada e abra o programa novamente.");
        case StartupFailure::Cause::diskFull:
            return QStringLiteral("Libere espaço no disco e abra o programa novamente.");
        case StartupFailure::Cause::other:
            break;
    }
    return QStringLiteral(
        "Saia e abra o programa novamente. Se o problema continuar, procure o suporte.");
}

StartupFailureModal::StartupFailureModal(const StartupFailure& failure, QWidget* parent)
    : CustomAppModal(QString::fromUtf8(kTitle), parent) {
    setObjectName("startupFailure");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppSpace::main);
    column->addWidget(paragraph(whatFailed(failure), AppTextStyles::l()));
    column->addWidget(paragraph(causeText(failure), AppTextStyles::normal()));
    // The place is optional, like the detail further down: when it is empty its paragraph is left
    // out, so no heading stands there with nothing after it.
    if (!failure.place.empty()) {
        column->addWidget(paragraph(
            QStringLiteral("Local: ") + QString::fromStdString(failure.place.string()),
            AppTextStyles::normal()));
    }
    column->addWidget(paragraph(adviceText(failure), AppTextStyles::normal()));
    if (!failure.detail.empty()) {
        column->addWidget(paragraph(QStringLiteral("Detalhe técnico: ") +
                                        QString::fromStdString(failure.detail),
                                    AppTextStyles::s(QColor(AppColors::secondaryText))));
    }
    addContent(content);

    _quit = new CustomButton(QStringLiteral("Sair"));
    _quit->setObjectName("startupQuit");
    _quit->setFillColor(QColor(AppColors::white));
    _quit->setTextStyle(AppTextStyles::normal());
    _quit->setBorder(QColor(AppColors::lightGrey), 1);
    addAction(_quit);
    connect(_quit, &QAbstractButton::clicked, this, [this] {
        // accept() rather than reject(): a rejected dialog sends quitRequested through the
        // connection below, so the signal would go out twice. The dialog has to outlive accept(),
        // since it emits right after.
        accept();
        emit quitRequested();
    });
    if (failure.cause == StartupFailure::Cause::unreadableBox) {
        _startFresh = new CustomButton(QStringLiteral("Iniciar com dados novos"));
        _startFresh->setObjectName("startupStartFresh");
        addAction(_startFresh);
        connect(_startFresh, &QAbstractButton::clicked, this, [this] {
            // A reject() here would send quitRequested ahead of startFreshRequested, and the
            // program would be told to end.
            accept();
            emit startFreshRequested();
        });
    }
    // Esc and the close button leave nothing behind but the loading screen: they end the program.
    connect(this, &QDialog::rejected, this, &StartupFailureModal::quitRequested);
    setPreferredSize(QSize(640, 480));
}

}  // namespace zelmor
