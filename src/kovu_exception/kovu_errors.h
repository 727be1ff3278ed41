#pragma once

#include <stdexcept>
#include <string>

#include "kovu_exception/kovu_exception_codes_enum.h"

namespace zelmor {

// Failure classes raised by our own code. Each class carries the code a catch site reports for
// it (KovuException::handle), so keep new failures inside this hierarchy instead of throwing a
// bare std::runtime_error. "Errors" are faults of the program or its use of an API (a wrong
// argument, a bad state); "exceptions" are failures of the world outside (a file, a socket, a
// log that is not a log). The two groups are classified separately and both end in a code.
class KovuError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    virtual KovuExceptionCodesEnum code() const = 0;
    // True for failures of the world outside the program (files, sockets, outside bytes).
    virtual bool isException() const = 0;
};

namespace detail {
template <KovuExceptionCodesEnum Code, bool IsException, typename Base = KovuError>
class CodedError : public Base {
public:
    using Base::Base;
    KovuExceptionCodesEnum code() const override { return Code; }
    bool isException() const override { return IsException; }
};
}  // namespace detail

// --- Errors: faults of the program or of how an operation was called. ---

// A caller passed a value outside what the operation accepts (also: unknown enumeration texts).
class ArgumentError
    : public detail::CodedError<KovuExceptionCodesEnum::coreArgumentError, false> {
public:
    using CodedError::CodedError;
};

// A position outside a list or a byte range.
class IndexError : public detail::CodedError<KovuExceptionCodesEnum::coreIndexError, false> {
public:
    using CodedError::CodedError;
};

// A value is not of the type the operation needs (a message that is not a task record).
class TypeError : public detail::CodedError<KovuExceptionCodesEnum::coreTypeError, false> {
public:
    using CodedError::CodedError;
};

// The operation cannot run in the current state (also: a lookup that found nothing).
class StateError : public detail::CodedError<KovuExceptionCodesEnum::coreStateError, false> {
public:
    using CodedError::CodedError;
};

// The operation exists in the interface but this build or this worker does not carry it out.
class UnimplementedError
    : public detail::CodedError<KovuExceptionCodesEnum::coreUnimplementedError, false> {
public:
    using CodedError::CodedError;
};

// The operation is refused for this kind of value (for example an instrument kind that has no
// such operation).
class UnsupportedError
    : public detail::CodedError<KovuExceptionCodesEnum::coreUnsupportedError, false> {
public:
    using CodedError::CodedError;
};

// A collection changed while it was being walked.
class ConcurrentModificationError
    : public detail::CodedError<KovuExceptionCodesEnum::coreConcurrentModificationError, false> {
public:
    using CodedError::CodedError;
};

// --- Exceptions: failures of the world outside the program. ---

// Outside bytes (a test log, a packet, a stored file) do not have the expected form.
class FormatError
    : public detail::CodedError<KovuExceptionCodesEnum::exceptionNotMapped, true> {
public:
    using CodedError::CodedError;
};

// An operation waited longer than it may.
class TimeoutError
    : public detail::CodedError<KovuExceptionCodesEnum::exceptionTimeout, true> {
public:
    using CodedError::CodedError;
};

// A file or folder could not be found, opened, read, written, created or replaced (the reason
// from the system is in the message).
class FileSystemError
    : public detail::CodedError<KovuExceptionCodesEnum::ioExceptionFileSystemException, true> {
public:
    using CodedError::CodedError;
};

// A stored file of the program (a box) could not be opened, read, written or replaced.
class StorageError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// A box is open in another process: only one running copy of the program may use a box at a time.
class BoxLockedError : public StorageError {
public:
    using StorageError::StorageError;
};

// A network connection failed.
class SocketError : public detail::CodedError<KovuExceptionCodesEnum::socketException, true> {
public:
    using CodedError::CodedError;
};

// Any other input/output failure: a serial port, a pipe, a child process.
class IoError : public detail::CodedError<KovuExceptionCodesEnum::ioExceptionNotMapped, true> {
public:
    using CodedError::CodedError;
};

}  // namespace zelmor
