/*
 * Replaces Qt's message handler for the lifetime of an object and stores each message as a line
 * instead of passing it on. Qt takes a plain function, so the static handle() finds the object
 * through the pointer in current(). That pointer holds one capture and the destructor clears it,
 * so captures must not overlap.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace zelmor {

// Collects the lines logged while it exists, from any thread, as "category: text".
class LogCapture {
public:
    // The handler is installed before _mutex and _lines are constructed; a message arriving then
    // finds current() null and is dropped.
    LogCapture() : _previous(qInstallMessageHandler(&LogCapture::handle)) { current() = this; }
    ~LogCapture() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        // The copy is made under the lock, so later messages do not change the caller's list.
        std::lock_guard lock(_mutex);
        return _lines;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }
    // The lines that hold `text`.
    std::size_t count(const std::string& text) const {
        std::lock_guard lock(_mutex);
        std::size_t found = 0;
        for (const auto& line : _lines) {
            // A line counts once however often it holds the text, and an empty text matches every
            // line.
            if (line.find(text) != std::string::npos)
                ++found;
        }
        return found;
    }

private:
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (LogCapture* capture = current()) {
            std::lock_guard lock(capture->_mutex);
            capture->_lines.push_back(std::string(context.category ? context.category : "") +
                                      ": " + message.toStdString());
        }
    }

    QtMessageHandler _previous;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace zelmor
