/*
 * Turns what the local storage reports into Portuguese notices for the user. The constructor
 * connects two storage signals to two handlers, which build their text with the static message
 * functions and pass it to the AppWrapCubit. All unsaved values share one notice, and
 * _unsavedShown remembers that it was shown, so the success message follows only a reported
 * failure. Each kept copy of damaged data gets a notice under its own id. The text helpers return
 * fragments that are glued into sentences, so their articles, case and punctuation have to fit the
 * places that use them.
 */
#include "core/services/storage_notices.h"

#include <cerrno>
#include <cstring>

#include <QPointer>

#include "core/state/app_wrap_cubit.h"

namespace zelmor {

namespace {

// "a", "a e b", "a, b e c".
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t at = 0; at < parts.size(); ++at) {
        if (at > 0) {
            // With three parts, the second is preceded by ", " and the third by " e ".
            text += at + 1 == parts.size() ? " e " : ", ";
        }
        text += parts[at];
    }
    return text;
}

// What a value that did not read was, in the words of a sentence: "a lista salva de clientes".
std::string whatDidNotRead(const std::string& key) {
    // Each phrase must begin with its article in lower case, because damageMessage may put a bare
    // "d" right before it: "os dados" becomes "dos dados".
    if (key == LocalStorageService::kClientsKey) {
        return "a lista salva de clientes";
    }
    if (key == LocalStorageService::kCompaniesKey) {
        return "a lista salva de empresas";
    }
    if (key == LocalStorageService::kDevicesKey) {
        return "o histórico de instrumentos salvo";
    }
    if (key == LocalStorageService::kSettingsKey) {
        return "as configurações salvas";
    }
    if (key == LocalStorageService::kReportDefaultsKey) {
        return "os dados dos últimos relatórios";
    }
    if (key == LocalStorageService::kFoldersKey) {
        return "as últimas pastas usadas";
    }
    // A key without a phrase of its own is shown as it is, still behind an article so that the
    // sentence holds.
    return "os dados salvos em " + key;
}

}  // namespace

StorageNotices::StorageNotices(LocalStorageService& storage, AppWrapCubit& cubit, QObject* parent)
    : QObject(parent), _storage(storage), _cubit(cubit) {
    // The constructor does not ask for values already unsaved or copies already kept, so a signal
    // emitted before these connections brings no notice.
    connect(&_storage, &LocalStorageService::unsavedChanged, this,
            &StorageNotices::_onUnsavedChanged);
    connect(&_storage, &LocalStorageService::damageKept, this, &StorageNotices::_onDamageKept);
}

std::string StorageNotices::whatIsStored(const std::string& key) {
    if (key == LocalStorageService::kClientsKey) {
        return "os clientes";
    }
    if (key == LocalStorageService::kCompaniesKey) {
        return "as empresas";
    }
    if (key == LocalStorageService::kDevicesKey) {
        return "o histórico de instrumentos";
    }
    if (key == LocalStorageService::kSettingsKey) {
        return "as configurações";
    }
    if (key == LocalStorageService::kReportDefaultsKey) {
        return "os dados dos últimos relatórios";
    }
    if (key == LocalStorageService::kFoldersKey) {
        return "as últimas pastas usadas";
    }
    return "os dados de " + key;
}

// Takes an errno value. The phrases start in lower case and have no full stop, since they follow a
// colon or stand in brackets inside a longer sentence.
std::string StorageNotices::whyNotWritten(int systemError) {
    switch (systemError) {
        case ENOSPC:
            return "o disco está cheio";
        case EDQUOT:
            return "a cota de disco acabou";
        case EFBIG:
            return "o arquivo passou do tamanho permitido";
        case EROFS:
            return "o disco só permite leitura";
        case EACCES:
        case EPERM:
            return "sem permissão para gravar na pasta";
        case EIO:
            return "erro de leitura e gravação no disco";
        default:
            // The text of strerror may sit in a buffer that a later call overwrites, so it is
            // copied into a string at once.
            return "falha ao gravar no disco (" + std::string(std::strerror(systemError)) + ")";
    }
}

namespace {

// "Não foi possível salvar os clientes: o disco está cheio", or with each reason in brackets
// when they differ.
std::string notSaved(const std::vector<UnsavedValue>& unsaved) {
    // Compares error numbers, not phrases. Two values that both failed with ENOSPC give "os
    // clientes e as empresas: o disco está cheio"; with ENOSPC and EACCES each value carries its
    // own reason in brackets. EACCES and EPERM count as different although they read the same.
    bool oneReason = true;
    for (const UnsavedValue& value : unsaved) {
        oneReason = oneReason && value.systemError == unsaved.front().systemError;
    }
    std::vector<std::string> parts;
    for (const UnsavedValue& value : unsaved) {
        parts.push_back(StorageNotices::whatIsStored(value.key) +
                        (oneReason ? ""
                                   : " (" + StorageNotices::whyNotWritten(value.systemError) + ")"));
    }
    // For an empty list oneReason is still true, so the check for empty is what keeps front() from
    // being called on nothing.
    return "Não foi possível salvar " + joined(parts) +
           (oneReason && !unsaved.empty()
                ? ": " + StorageNotices::whyNotWritten(unsaved.front().systemError)
                : std::string());
}

}  // namespace

// notSaved ends without a full stop, which lets this message and the closing one each add their
// own second sentence.
std::string StorageNotices::unsavedMessage(const std::vector<UnsavedValue>& unsaved) {
    return notSaved(unsaved) + ". Os dados seguem no programa e serão salvos na próxima alteração.";
}

std::string StorageNotices::unsavedOnCloseMessage(const std::vector<UnsavedValue>& unsaved) {
    return notSaved(unsaved) + ". Se o programa for fechado agora, esses dados serão perdidos.";
}

std::string StorageNotices::damageMessage(const StorageDamage& damage) {
    const std::string where = damage.copy.string();
    // Has to come before the plain value case, which would also match and say that the whole value
    // could not be read.
    if (damage.kind == StorageDamage::Kind::value && damage.skippedElements > 0) {
        // "parte d" + "a lista salva de clientes": the article joins the preposition.
        return "Não foi possível ler parte d" + whatDidNotRead(damage.name) +
               ". Uma cópia do que estava salvo foi guardada em " + where + ".";
    }
    if (damage.kind == StorageDamage::Kind::value) {
        return "Não foi possível ler " + whatDidNotRead(damage.name) +
               ". Uma cópia do que estava salvo foi guardada em " + where + ".";
    }
    // The promise that the rest opened normally is made only when the tail was not cut. One record
    // and several are separate cases because the Portuguese sentence changes throughout.
    if (!damage.tailCut && damage.skippedFrames == 1) {
        return "Um registro salvo que o programa não consegue ler foi deixado de lado e guardado "
               "em " +
               where + ". O restante dos dados abriu normalmente.";
    }
    if (!damage.tailCut && damage.skippedFrames > 1) {
        return std::to_string(damage.skippedFrames) +
               " registros salvos que o programa não consegue ler foram deixados de lado e "
               "guardados em " +
               where + ". O restante dos dados abriu normalmente.";
    }
    // Reached when the tail was cut, however many frames were skipped, or when no skipped frame
    // was counted; it claims only that the readable part is in use.
    return "Dados salvos danificados foram guardados à parte em " + where +
           ". O programa continua com o que pôde ser lido.";
}

void StorageNotices::_onUnsavedChanged() {
    // The handler is given no details, so it reads the whole current list and the notice describes
    // everything still unsaved, not just the latest change.
    const std::vector<UnsavedValue> unsaved = _storage.unsaved();
    if (unsaved.empty()) {
        // Without the flag, an empty list would announce saved data to a user who never heard of a
        // problem.
        if (_unsavedShown) {
            _unsavedShown = false;
            _cubit.withdrawNotice(kUnsavedNoticeId);
            _cubit.alert(ResponseStatusModel{ResponseStatusEnum::success, kSavedText,
                                             KovuExceptionCodesEnum::exceptionDefault});
        }
        return;
    }
    _unsavedShown = true;
    // Sent again on each change under the same id, so the text follows the list as values are
    // added or written.
    _cubit.showNotice(
        StandingNotice{kUnsavedNoticeId,
                       ResponseStatusModel{ResponseStatusEnum::failed, unsavedMessage(unsaved),
                                           KovuExceptionCodesEnum::ioExceptionFileSystemException},
                       kRetryText, [storage = QPointer<LocalStorageService>(&_storage)] {
                           // The notice can outlive the storage. The QPointer is null once the
                           // storage is destroyed, and the button then does nothing.
                           if (storage) {
                               storage->retryUnsaved();
                           }
                       }});
}

void StorageNotices::_onDamageKept(const StorageDamage& damage) {
    // The path of the copy is part of the id, so damage kept in different files does not share a
    // notice. There is nothing to retry, hence the empty label and action.
    _cubit.showNotice(
        StandingNotice{"storage.damage:" + damage.copy.string(),
                       ResponseStatusModel{ResponseStatusEnum::info, damageMessage(damage),
                                           KovuExceptionCodesEnum::exceptionDefault},
                       {},
                       {}});
}

}  // namespace zelmor
