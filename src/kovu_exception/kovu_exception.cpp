/*
 * Turns a thrown object into a failed ResponseStatusModel that carries a code.
 * KovuException::handle logs a description, asks KovuErrorHelper::isError which group the failure
 * belongs to and lets that group's helper build the record. Both helpers rest on classify, which
 * rethrows the stored exception to learn its type. The record is returned to the caller in every
 * case, and is also queued on the process-wide stream when the caller runs on the stream's thread.
 * The other functions give codes and statuses their texts, colours and icon paths.
 */
#include "kovu_exception/kovu_exception.h"

#include <cxxabi.h>

#include <any>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <ios>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <variant>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <nlohmann/json.hpp>

namespace zelmor {

Q_LOGGING_CATEGORY(lcErrors, "zelmor.errors")

std::string kovuExceptionCodeText(KovuExceptionCodesEnum code) {
    return "KovuExceptionCodesEnum." + std::string(kovuExceptionCodeRow(code).name);
}

std::string_view responseStatusName(ResponseStatusEnum status) {
    switch (status) {
        case ResponseStatusEnum::success: return "success";
        case ResponseStatusEnum::failed: return "failed";
        case ResponseStatusEnum::info: return "info";
    }
    // Reached only by a value outside the enumeration, which then counts as a failure; the colour
    // and the icon lookups fall back the same way.
    return "failed";
}

unsigned responseStatusColor(ResponseStatusEnum status) {
    switch (status) {
        case ResponseStatusEnum::success: return 0xFF7DC58Cu;
        case ResponseStatusEnum::failed: return 0xFFA72A2Au;
        case ResponseStatusEnum::info: return 0xFF50A6DAu;
    }
    return 0xFFA72A2Au;
}

namespace {

using Code = KovuExceptionCodesEnum;

// __cxa_demangle returns a malloc'ed buffer, so the pointer's deleter is std::free. If the name
// cannot be demangled, the raw one is returned.
std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// errno values that mean a file or folder could not be used as asked.
bool isFileSystemErrno(int value) {
    switch (value) {
        case ENOENT: case EACCES: case EEXIST: case ENOTDIR: case EISDIR: case ENOTEMPTY:
        case ENOSPC: case EROFS: case EPERM: case ENAMETOOLONG: case ELOOP: case EMFILE:
        case ENFILE: case EXDEV: case EFBIG: case EDQUOT: case ETXTBSY: case EBUSY:
            return true;
        default:
            return false;
    }
}

// ETIMEDOUT is not listed: classify has already reported it as a time-out before it asks here.
bool isSocketErrno(int value) {
    switch (value) {
        case ECONNREFUSED: case ECONNRESET: case ECONNABORTED: case ENETDOWN: case ENETUNREACH:
        case ENETRESET: case EHOSTUNREACH: case EHOSTDOWN: case ENOTCONN: case EADDRINUSE:
        case EADDRNOTAVAIL: case ENOTSOCK: case EPROTO:
            return true;
        default:
            return false;
    }
}

struct Classification {
    bool isError;  // a fault of the program, classified by KovuErrorHelper
    Code code;
};

// One place knows every kind of thrown object. Order matters where classes derive from each
// other: the most specific first.
Classification classify(std::exception_ptr error) {
    // rethrow_exception must not be given a null pointer, so an empty one is answered first, as an
    // unmapped outside failure.
    if (!error) return {false, Code::exceptionNotMapped};
    try {
        std::rethrow_exception(error);
    } catch (const KovuError& e) {
        // Our own failures carry their group and code. This handler has to precede the one for
        // std::exception, which is also a base of KovuError.
        return {!e.isException(), e.code()};
    } catch (const std::filesystem::filesystem_error&) {
        // filesystem_error and ios_base::failure both derive from std::system_error, so they are
        // caught before it.
        return {false, Code::ioExceptionFileSystemException};
    } catch (const std::ios_base::failure&) {
        return {false, Code::ioExceptionNotMapped};
    } catch (const std::future_error&) {
        // future_error is a logic_error; further down it would lose its own code.
        return {true, Code::coreStateError};
    } catch (const std::system_error& e) {
        const int value = e.code().value();
        // The number is an errno value only in these two categories; another category may use the
        // same number for something else. For example, ECONNREFUSED in the generic category is
        // neither ETIMEDOUT nor a file errno, so it ends as socketException.
        if (e.code().category() == std::generic_category() ||
            e.code().category() == std::system_category()) {
            if (value == ETIMEDOUT) return {false, Code::exceptionTimeout};
            if (isFileSystemErrno(value)) return {false, Code::ioExceptionFileSystemException};
            if (isSocketErrno(value)) return {false, Code::socketException};
        }
        return {false, Code::ioExceptionNotMapped};
    } catch (const nlohmann::json::out_of_range&) {
        // The JSON library's out_of_range is unrelated to std::out_of_range, so it needs its own
        // handler, placed before the common json::exception base.
        return {true, Code::coreIndexError};
    } catch (const nlohmann::json::type_error&) {
        return {true, Code::coreTypeError};
    } catch (const nlohmann::json::invalid_iterator&) {
        return {true, Code::coreArgumentError};
    } catch (const nlohmann::json::exception&) {
        // Malformed JSON text is outside input, like a malformed log.
        return {false, Code::exceptionNotMapped};
    } catch (const std::out_of_range&) {
        // From here on the standard classes with a code of their own come before std::logic_error
        // and std::exception, which would otherwise swallow them.
        return {true, Code::coreIndexError};
    } catch (const std::invalid_argument&) {
        return {true, Code::coreArgumentError};
    } catch (const std::domain_error&) {
        return {true, Code::coreArgumentError};
    } catch (const std::length_error&) {
        return {true, Code::coreArgumentError};
    } catch (const std::range_error&) {
        return {true, Code::coreArgumentError};
    } catch (const std::overflow_error&) {
        return {true, Code::coreArgumentError};
    } catch (const std::underflow_error&) {
        return {true, Code::coreArgumentError};
    } catch (const std::bad_alloc&) {
        return {true, Code::coreOutOfMemoryError};
    } catch (const std::bad_any_cast&) {
        // bad_any_cast derives from bad_cast; both end in the same code.
        return {true, Code::coreTypeError};
    } catch (const std::bad_variant_access&) {
        return {true, Code::coreTypeError};
    } catch (const std::bad_optional_access&) {
        return {true, Code::coreStateError};
    } catch (const std::bad_weak_ptr&) {
        return {true, Code::coreStateError};
    } catch (const std::bad_function_call&) {
        return {true, Code::coreNoSuchMethodError};
    } catch (const std::bad_cast&) {
        return {true, Code::coreTypeError};
    } catch (const std::bad_typeid&) {
        return {true, Code::coreTypeError};
    } catch (const std::logic_error&) {
        return {true, Code::coreNotMappedError};
    } catch (const std::exception&) {
        // A bare std::runtime_error also lands here, so it is reported as an outside failure
        // without a specific code.
        return {false, Code::exceptionNotMapped};
    } catch (...) {
        return {false, Code::exceptionNotMapped};
    }
}

// Leaves the message at kNoMessage, which makes getMessage show the code's text from the table.
// Both helpers build their records here, so each record's code is logged once.
ResponseStatusModel failedWith(Code code) {
    ResponseStatusModel response{ResponseStatusEnum::failed,
                                 std::string(ResponseStatusModel::kNoMessage), code};
    KovuException::submitError(response);
    return response;
}

}  // namespace

std::string KovuException::describe(std::exception_ptr error) {
    if (!error) return "no failure";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // typeid on the reference gives the class actually thrown, not std::exception, because the
        // base is polymorphic.
        return demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        // The type of the current exception can only be asked for inside a handler. A thrown 42 is
        // described as "int: (not an exception)".
        const std::type_info* type = abi::__cxa_current_exception_type();
        return type ? demangle(type->name()) + ": (not an exception)" : "unknown failure";
    }
}

KovuExceptionStream& KovuException::stream() {
    // Owned for the life of the process: failures may be handled during shutdown.
    static KovuExceptionStream* instance = [] {
        auto* created = new KovuExceptionStream;
        // The stream belongs to the user-interface thread even when a worker asks first.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // An object can only be pushed to another thread from the one it lives in, which holds
            // here because it was created just above. The static's initialiser runs once even if
            // several threads ask together.
            created->moveToThread(app->thread());
        }
        return created;
    }();
    return *instance;
}

// A null pointer is accepted too: it is logged as "no failure" but still yields a failed record
// with exceptionNotMapped.
ResponseStatusModel KovuException::handle(std::exception_ptr error) {
    qCWarning(lcErrors).noquote() << "Handled failure -" << QString::fromStdString(describe(error));
    const ResponseStatusModel response = KovuErrorHelper::isError(error)
                                             ? KovuErrorHelper::handle(error)
                                             : KovuExceptionHelper::_handleException(error);
    KovuExceptionStream& target = stream();
    if (QThread::currentThread() == target.thread()) {
        // Queued, so listeners run from the event loop after the catch site has gone on, not
        // inside it. The lambda holds its own copy of the record because the local one is gone by
        // then.
        QMetaObject::invokeMethod(
            &target, [&target, response] { emit target.handled(response); },
            Qt::QueuedConnection);
    }
    return response;
}

void KovuException::submitError(const ResponseStatusModel& response) {
    qCWarning(lcErrors).noquote() << QString::fromStdString(kovuExceptionCodeText(response.code));
}

bool KovuErrorHelper::isError(std::exception_ptr error) { return classify(error).isError; }

ResponseStatusModel KovuErrorHelper::handle(std::exception_ptr error) {
    const Classification found = classify(error);
    // A direct call with an outside failure does not leak that group's code; it becomes
    // coreNotMappedError. _handleException mirrors this with exceptionNotMapped.
    return failedWith(found.isError ? found.code : Code::coreNotMappedError);
}

ResponseStatusModel KovuExceptionHelper::_handleException(std::exception_ptr error) {
    const Classification found = classify(error);
    return failedWith(found.isError ? Code::exceptionNotMapped : found.code);
}

std::string KovuExceptionHelper::getMessage(const ResponseStatusModel& response) {
    // The text "Success" is the marker for "no message", whatever the status. A failed record with
    // exceptionTimeout and this marker therefore shows "Falha de rede. Verifique sua conexão".
    const bool noMessage = response.message == ResponseStatusModel::kNoMessage;
    if (noMessage && response.status == ResponseStatusEnum::success) return "Sucesso";
    if (noMessage) return std::string(kovuExceptionCodeRow(response.code).text);
    return response.message;
}

std::string KovuExceptionHelper::getAlertIconNameFromStatus(ResponseStatusEnum status) {
    switch (status) {
        case ResponseStatusEnum::success: return "assets/icons/successSnackbar.png";
        case ResponseStatusEnum::failed: return "assets/icons/circleAlertSnackbar.png";
        case ResponseStatusEnum::info: return "assets/icons/infoSnackbar.png";
    }
    return "assets/icons/circleAlertSnackbar.png";
}

}  // namespace zelmor
