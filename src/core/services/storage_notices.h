#pragma once

#include <string>
#include <vector>

#include <QObject>

#include "core/storage/local_storage_service.h"

namespace zelmor {

class AppWrapCubit;

// Tells the user what the local storage could not do, in one notice each: the values that failed
// saves left unwritten (what and why, with "Tentar novamente"), and where copies of stored data
// that could not be read were kept. Both notices stay until they no longer apply or the user
// closes them; the unsaved one goes by itself once everything is written.
class StorageNotices : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kUnsavedNoticeId = "storage.unsaved";
    static constexpr const char* kRetryText = "Tentar novamente";
    static constexpr const char* kSavedText = "Os dados pendentes foram salvos.";

    StorageNotices(LocalStorageService& storage, AppWrapCubit& cubit, QObject* parent = nullptr);

    // The texts of the two notices.
    static std::string unsavedMessage(const std::vector<UnsavedValue>& unsaved);
    // The question asked when the window is closed while values are still unsaved.
    static std::string unsavedOnCloseMessage(const std::vector<UnsavedValue>& unsaved);
    static constexpr const char* kUnsavedOnCloseTitle = "Dados não salvos";
    static constexpr const char* kCloseAnywayText = "Fechar sem salvar";
    static std::string damageMessage(const StorageDamage& damage);
    // What a stored key holds, in the words of a sentence: "os clientes".
    static std::string whatIsStored(const std::string& key);
    // Why a write failed, from the system's error number: "o disco está cheio".
    static std::string whyNotWritten(int systemError);

private:
    void _onUnsavedChanged();
    void _onDamageKept(const StorageDamage& damage);

    LocalStorageService& _storage;
    AppWrapCubit& _cubit;
    bool _unsavedShown = false;
};

}  // namespace zelmor
