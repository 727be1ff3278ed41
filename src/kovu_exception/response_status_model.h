#pragma once

#include <string>
#include <string_view>

#include <QMetaType>

#include "kovu_exception/kovu_exception_codes_enum.h"

namespace zelmor {

enum class ResponseStatusEnum { success, failed, info };

std::string_view responseStatusName(ResponseStatusEnum status);
// The frame and icon colour of a notification of this status (0xAARRGGBB).
unsigned responseStatusColor(ResponseStatusEnum status);

// The outcome of a service operation. The message "Success" means that no text of its own was
// given: the code's text (or "Sucesso" for a success) is shown instead.
struct ResponseStatusModel {
    static constexpr std::string_view kNoMessage = "Success";

    ResponseStatusEnum status = ResponseStatusEnum::success;
    std::string message = std::string(kNoMessage);
    KovuExceptionCodesEnum code = KovuExceptionCodesEnum::exceptionDefault;

    bool isSuccess() const { return status == ResponseStatusEnum::success; }

    // status success, message "Success", code exceptionDefault.
    static ResponseStatusModel successful() { return {}; }
    // status failed, message "Success", code exceptionDefault ("Error : Falha geral").
    static ResponseStatusModel plainFailure() {
        return {ResponseStatusEnum::failed, std::string(kNoMessage),
                KovuExceptionCodesEnum::exceptionDefault};
    }

    bool operator==(const ResponseStatusModel&) const = default;
};

}  // namespace zelmor

Q_DECLARE_METATYPE(zelmor::ResponseStatusModel)
