#include "usb_monitor/scripted_monitor_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "usb_monitor/bounded_read.h"

namespace zelmor::usb_monitor {

namespace fs = std::filesystem;

namespace {

// An endpoint file nests two levels (the array, its objects); keys of other tools may nest a
// little more. The check runs before the parser sees the text, so that no deeper text is ever
// built into values.
constexpr int kMaxNesting = 16;

bool nestsAtMost(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if ((c == ']' || c == '}') && --depth < 0) {
            return false;
        }
    }
    return true;
}

// A key of the six: absent or null keeps `field` as it is; a text is taken; anything else makes
// the element malformed.
bool takeText(const nlohmann::json& object, const char* key, std::string& field) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    field = it->get<std::string>();
    return true;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// An exclusive flock on `path` + ".lock" for the object's life. flock locks belong to the open
// file, so two threads of one process exclude each other as two processes do.
class WriterLock {
public:
    explicit WriterLock(const fs::path& path) {
        const std::string lockPath = path.string() + ".lock";
        _fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (_fd < 0) {
            fail("cannot open the lock file " + lockPath);
        }
        while (::flock(_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(_fd);
                errno = error;
                fail("cannot lock " + lockPath);
            }
        }
    }
    ~WriterLock() { ::close(_fd); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    int _fd = -1;
};

// Writes `endpoints` beside `path` and renames the file into place; the caller holds the lock.
void replaceFile(const fs::path& path, const std::vector<ScriptedEndpoint>& endpoints) {
    const std::string text = endpointListJson(endpoints, 2) + "\n";
    const std::string temporary = path.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail("cannot create " + temporary);
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            const int error = put < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = error;
            fail("cannot write " + temporary);
        }
        written += static_cast<std::size_t>(put);
    }
    // No fsync: the file describes what is plugged now and means nothing after a crash of the
    // machine; the rename alone is what keeps readers from seeing half of it.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        fail("cannot replace " + path.string());
    }
}

std::vector<ScriptedEndpoint> currentOrEmpty(const fs::path& path) {
    return readScriptedEndpoints(path).value_or(std::vector<ScriptedEndpoint>{});
}

std::vector<ScriptedEndpoint>::iterator onPort(std::vector<ScriptedEndpoint>& endpoints,
                                               std::string_view comPort) {
    return std::find_if(endpoints.begin(), endpoints.end(),
                        [&](const ScriptedEndpoint& e) { return e.comPort == comPort; });
}

}  // namespace

std::optional<std::vector<ScriptedEndpoint>> parseScriptedEndpoints(std::string_view text) {
    if (text.size() > kMaxScriptedFileBytes || !nestsAtMost(text, kMaxNesting)) {
        return std::nullopt;
    }
    const nlohmann::json array = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!array.is_array()) {
        return std::nullopt;
    }
    std::vector<ScriptedEndpoint> endpoints;
    endpoints.reserve(array.size());
    for (const nlohmann::json& element : array) {
        if (!element.is_object()) {
            return std::nullopt;
        }
        ScriptedEndpoint endpoint;
        if (!takeText(element, "comPort", endpoint.comPort) ||
            !takeText(element, "hardwareId", endpoint.hardwareId) ||
            !takeText(element, "vid", endpoint.vid) || !takeText(element, "pid", endpoint.pid) ||
            !takeText(element, "driveLetter", endpoint.driveLetter) ||
            !takeText(element, "status", endpoint.status)) {
            return std::nullopt;
        }
        endpoints.push_back(std::move(endpoint));
    }
    return endpoints;
}

std::optional<std::vector<ScriptedEndpoint>> readScriptedEndpoints(const fs::path& path) {
    bool truncated = false;
    const std::optional<std::string> text =
        readBoundedFile(path, kMaxScriptedFileBytes, &truncated);
    if (!text || truncated) {
        return std::nullopt;
    }
    return parseScriptedEndpoints(*text);
}

void writeScriptedEndpoints(const fs::path& path, const std::vector<ScriptedEndpoint>& endpoints) {
    const WriterLock lock(path);
    replaceFile(path, endpoints);
}

void upsertScriptedEndpoint(const fs::path& path, const ScriptedEndpoint& endpoint) {
    const WriterLock lock(path);
    std::vector<ScriptedEndpoint> endpoints = currentOrEmpty(path);
    const auto existing = onPort(endpoints, endpoint.comPort);
    if (existing != endpoints.end()) {
        *existing = endpoint;
    } else {
        endpoints.push_back(endpoint);
    }
    replaceFile(path, endpoints);
}

bool setScriptedEndpointStatus(const fs::path& path, std::string_view comPort,
                               std::string_view status) {
    const WriterLock lock(path);
    std::vector<ScriptedEndpoint> endpoints = currentOrEmpty(path);
    const auto existing = onPort(endpoints, comPort);
    if (existing == endpoints.end()) {
        return false;
    }
    existing->status = std::string(status);
    replaceFile(path, endpoints);
    return true;
}

bool removeScriptedEndpoint(const fs::path& path, std::string_view comPort) {
    const WriterLock lock(path);
    std::vector<ScriptedEndpoint> endpoints = currentOrEmpty(path);
    const auto existing = onPort(endpoints, comPort);
    if (existing == endpoints.end()) {
        return false;
    }
    endpoints.erase(existing);
    replaceFile(path, endpoints);
    return true;
}

}  // namespace zelmor::usb_monitor
