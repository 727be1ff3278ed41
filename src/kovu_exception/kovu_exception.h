#pragma once

#include <exception>
#include <string>

#include <QObject>

#include "kovu_exception/kovu_errors.h"
#include "kovu_exception/response_status_model.h"

namespace zelmor {

// Where every handled failure is published (asynchronously, on the thread that created it: the
// user-interface thread). Nobody has to listen.
class KovuExceptionStream : public QObject {
    Q_OBJECT

signals:
    void handled(const zelmor::ResponseStatusModel& response);
};

// The one entry point that turns a caught failure into a ResponseStatusModel. Every catch site
// that reports a failure calls handle:
//
//     try { ... } catch (...) { auto response = KovuException::handleCurrent(); ... }
//
// Anything can be classified: our own failures, the standard library's exceptions, JSON errors
// and objects that are not exceptions at all.
class KovuException {
public:
    // Classifies the failure, writes it and its code to the diagnostic log and returns the
    // record. On the thread that owns the stream (the first thread that asked for it: the
    // user-interface thread) the record is also published there; a background worker's failures
    // are only logged, nothing of them reaches the user-interface thread this way.
    static ResponseStatusModel handle(std::exception_ptr error);
    // handle(std::current_exception()), for use inside a catch block.
    static ResponseStatusModel handleCurrent() { return handle(std::current_exception()); }

    // Writes the record's code text to the diagnostic log.
    static void submitError(const ResponseStatusModel& response);

    static KovuExceptionStream& stream();

    // The failure's class name and message, for diagnostics ("std::out_of_range: vector").
    static std::string describe(std::exception_ptr error);
};

// Classifies faults of the program (wrong argument, bad state, out of memory, ...).
class KovuErrorHelper {
public:
    static ResponseStatusModel handle(std::exception_ptr error);
    // True when the failure is a fault of the program rather than of the world outside.
    static bool isError(std::exception_ptr error);
};

class KovuExceptionHelper {
public:
    // Classifies failures of the world outside (time-outs, files, sockets, other I/O).
    static ResponseStatusModel _handleException(std::exception_ptr error);

    // The text a notification shows for the record.
    static std::string getMessage(const ResponseStatusModel& response);
    // The picture of a notification of this status.
    static std::string getAlertIconNameFromStatus(ResponseStatusEnum status);
};

}  // namespace zelmor
