#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zelmor {

// Asks the user for a folder. The window installs one over the system dialog; tests answer
// with one of their own. No folder (cancelled) is an empty optional.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual std::optional<std::string> pickFolder(const std::string& title) = 0;
};

// A picker that answers with a function.
class FunctionFolderPicker : public FolderPicker {
public:
    using Function = std::function<std::optional<std::string>(const std::string& title)>;
    explicit FunctionFolderPicker(Function function) : _function(std::move(function)) {}
    std::optional<std::string> pickFolder(const std::string& title) override {
        return _function(title);
    }

private:
    Function _function;
};

}  // namespace zelmor
