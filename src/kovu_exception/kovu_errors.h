#pragma once

#include <stdexcept>
#include <string>

namespace zelmor {

// Failure classes raised by our own code. Every class maps onto one error code when a catch
// site classifies it, so keep new failures inside this hierarchy instead of throwing bare
// std::runtime_error.
class KovuError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A caller passed a value outside what the operation accepts (also: unknown enumeration texts).
class ArgumentError : public KovuError {
public:
    using KovuError::KovuError;
};

// The operation cannot run in the current state (also: a lookup that found nothing).
class StateError : public KovuError {
public:
    using KovuError::KovuError;
};

// Outside bytes (a test log, a packet, a stored file) do not have the expected form.
class FormatError : public KovuError {
public:
    using KovuError::KovuError;
};

// A stored file could not be opened, read, written or replaced (the reason from the system is in
// the message).
class StorageError : public KovuError {
public:
    using KovuError::KovuError;
};

// A box is open in another process: only one running copy of the program may use a box at a time.
class BoxLockedError : public StorageError {
public:
    using StorageError::StorageError;
};

}  // namespace zelmor
