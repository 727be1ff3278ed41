#pragma once

#include <set>
#include <string>

#include "kovu_comm_usb/kovu_comm_connection_manager.h"

namespace zelmor {

// Tells the user when an instrument's serial port cannot be opened for lack of permission, and
// what to do about it, once per instrument: the monitor lists a re-plugged instrument again,
// and every attempt would otherwise raise the same notice. Other failures stay in the
// developer log only.
class SerialPortAccessNotice {
public:
    static constexpr const char* kText =
        "O ZELMOR não tem permissão para abrir a porta serial do instrumento conectado. "
        "Adicione o seu usuário ao grupo dialout com o comando "
        "\"sudo usermod -aG dialout $USER\" e depois saia da sessão e entre de novo.";

    // Shows the notice for a failed connection when it was refused for lack of permission and
    // the instrument has not had it yet; returns whether it did.
    bool handle(const KovuCommConnectionFailedResult& failure);

private:
    std::set<std::string> _told;
};

}  // namespace zelmor
