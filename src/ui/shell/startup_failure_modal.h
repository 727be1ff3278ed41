#pragma once

#include <filesystem>
#include <string>

#include <QString>

#include "ui/kit/custom_app_modal.h"

class QLabel;

namespace zelmor {

class CustomButton;

// A start-up that could not go on, as the start-up sequence saw it.
struct StartupFailure {
    enum class Cause {
        // The box file is there but does not read as a box (damaged, or far too large).
        unreadableBox,
        // Something other than a file stands at the file's place (a folder, a FIFO).
        notAFile,
        // The folder may not be written (permissions, a read-only disk).
        noAccess,
        // The disk is full.
        diskFull,
        other,
    };

    std::string step;             // the start-up step that stopped
    std::filesystem::path place;  // the file or folder it could not use
    Cause cause = Cause::other;
    std::string detail;  // the technical reason, as the developer log has it

    // The cause, from the technical reason of a failure that is not an unreadable box.
    static Cause causeOf(const std::string& detail);
};

// What the window shows when start-up stops: what failed, in words, where the file is, and what
// the user can do. "Sair" ends the program; for a damaged box, "Iniciar com dados novos" starts
// over with a fresh box while the damaged file is kept beside it under another name. Closing the
// dialog any other way (Esc, its close button) also ends the program: behind it there is only the
// loading screen.
class StartupFailureModal : public CustomAppModal {
    Q_OBJECT

public:
    static constexpr const char* kTitle = "Não foi possível iniciar o ZELMOR";

    explicit StartupFailureModal(const StartupFailure& failure, QWidget* parent = nullptr);

    // The dialog's texts, for tests: what failed, why, where, what to do, and the detail.
    static QString whatFailed(const StartupFailure& failure);
    static QString causeText(const StartupFailure& failure);
    static QString adviceText(const StartupFailure& failure);

    CustomButton* quitButton() const { return _quit; }
    // Null unless the failure is a damaged box.
    CustomButton* startFreshButton() const { return _startFresh; }

signals:
    void quitRequested();
    void startFreshRequested();

private:
    CustomButton* _quit = nullptr;
    CustomButton* _startFresh = nullptr;
};

}  // namespace zelmor
