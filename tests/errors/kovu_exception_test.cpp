/*
 * Checks how a caught failure becomes a ResponseStatusModel, how that response becomes a text, an
 * icon and a colour, and on which thread it is published. caught() runs a throwing closure and
 * returns the std::exception_ptr that the classifiers take, so the cases enter the way they would
 * from a catch site. KovuException::handle gets the full table, and the two helpers are also
 * called on their own to show where their groups end. The stream behind handle() is shared by all
 * tests here, so publications queued by earlier ones must be drained before the last test counts
 * its own.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <ios>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kovu_exception/kovu_exception.h"

namespace zelmor {
namespace {

using Code = KovuExceptionCodesEnum;

// Accepts any callable, so both the lambdas written in place and the std::function of a table row
// fit.
template <typename Thrower>
std::exception_ptr caught(Thrower thrower) {
    try {
        thrower();
    } catch (...) {
        // Catching everything matters because some cases throw an int or a string, which have no
        // common base with std::exception. The returned pointer shares ownership of the exception,
        // so it stays valid after this handler ends.
        return std::current_exception();
    }
    // Null means that nothing was thrown. The table test asserts on this, so a case that stops
    // throwing fails there instead of passing null on to handle().
    return nullptr;
}

struct ClassificationCase {
    const char* label;
    // Either throws directly or makes a library call that is bound to fail, so that the library's
    // real exception type is what gets classified.
    std::function<void()> thrower;
    Code code;
};

// Every failure class a catch site can meet, from our own code, the standard library and the
// JSON library, and the code it is reported with.
std::vector<ClassificationCase> classificationCases() {
    // Many of these types derive from one another, so a specific type has to be told apart from
    // its base. std::invalid_argument, std::length_error and std::future_error are all
    // std::logic_error, yet only the plain one ends as coreNotMappedError. For a plain
    // std::system_error the error number decides: ENOENT gives the file system code, ETIMEDOUT the
    // timeout, ECONNREFUSED the socket code, and EIO the unmapped I/O code.
    return {
        {"ArgumentError", [] { throw ArgumentError("x"); }, Code::coreArgumentError},
        {"IndexError", [] { throw IndexError("x"); }, Code::coreIndexError},
        {"TypeError", [] { throw TypeError("x"); }, Code::coreTypeError},
        {"StateError", [] { throw StateError("x"); }, Code::coreStateError},
        {"UnimplementedError", [] { throw UnimplementedError("x"); },
         Code::coreUnimplementedError},
        {"UnsupportedError", [] { throw UnsupportedError("x"); }, Code::coreUnsupportedError},
        {"ConcurrentModificationError", [] { throw ConcurrentModificationError("x"); },
         Code::coreConcurrentModificationError},
        {"FormatError", [] { throw FormatError("x"); }, Code::exceptionNotMapped},
        {"TimeoutError", [] { throw TimeoutError("x"); }, Code::exceptionTimeout},
        {"FileSystemError", [] { throw FileSystemError("x"); },
         Code::ioExceptionFileSystemException},
        {"StorageError", [] { throw StorageError("x"); }, Code::ioExceptionFileSystemException},
        {"BoxLockedError", [] { throw BoxLockedError("x"); },
         Code::ioExceptionFileSystemException},
        {"SocketError", [] { throw SocketError("x"); }, Code::socketException},
        {"IoError", [] { throw IoError("x"); }, Code::ioExceptionNotMapped},
        {"vector.at", [] { (void)std::vector<int>().at(3); }, Code::coreIndexError},
        {"invalid_argument", [] { (void)std::stoi("abc"); }, Code::coreArgumentError},
        // A range error is an argument error, never coreRangeError.
        {"range_error", [] { throw std::range_error("x"); }, Code::coreArgumentError},
        {"overflow_error", [] { throw std::overflow_error("x"); }, Code::coreArgumentError},
        {"length_error", [] { throw std::length_error("x"); }, Code::coreArgumentError},
        {"domain_error", [] { throw std::domain_error("x"); }, Code::coreArgumentError},
        {"bad_alloc", [] { throw std::bad_alloc(); }, Code::coreOutOfMemoryError},
        {"bad_array_new_length", [] { throw std::bad_array_new_length(); },
         Code::coreOutOfMemoryError},
        {"bad_variant_access",
         [] {
             // The variant holds its int alternative, so asking for the double throws.
             std::variant<int, double> value = 1;
             (void)std::get<double>(value);
         },
         Code::coreTypeError},
        {"bad_any_cast", [] { (void)std::any_cast<int>(std::any()); }, Code::coreTypeError},
        {"bad_optional_access", [] { (void)std::optional<int>().value(); },
         Code::coreStateError},
        {"bad_function_call", [] { std::function<void()>()(); }, Code::coreNoSuchMethodError},
        {"future_error",
         [] {
             std::promise<int> promise;
             [[maybe_unused]] auto first = promise.get_future();
             // A promise gives out its future once; this second request is the one that throws.
             [[maybe_unused]] auto second = promise.get_future();
         },
         Code::coreStateError},
        {"logic_error", [] { throw std::logic_error("x"); }, Code::coreNotMappedError},
        {"filesystem_error (missing file)",
         [] { (void)std::filesystem::file_size("/nonexistent/zelmor/file"); },
         Code::ioExceptionFileSystemException},
        {"system_error ENOENT",
         [] { throw std::system_error(ENOENT, std::generic_category()); },
         Code::ioExceptionFileSystemException},
        {"system_error ETIMEDOUT",
         [] { throw std::system_error(ETIMEDOUT, std::generic_category()); },
         Code::exceptionTimeout},
        {"system_error ECONNREFUSED",
         [] { throw std::system_error(ECONNREFUSED, std::system_category()); },
         Code::socketException},
        {"system_error EIO", [] { throw std::system_error(EIO, std::generic_category()); },
         Code::ioExceptionNotMapped},
        {"ios_base::failure",
         [] {
             std::ifstream in;
             // Without this mask a failed open would only set a flag on the stream and nothing
             // would be thrown. The resulting std::ios_base::failure is reported as unmapped I/O,
             // although the same missing path read through std::filesystem above gets the file
             // system code.
             in.exceptions(std::ios::failbit);
             in.open("/nonexistent/zelmor/file");
         },
         Code::ioExceptionNotMapped},
        {"json parse_error", [] { [[maybe_unused]] auto json = nlohmann::json::parse("{"); },
         Code::exceptionNotMapped},
        {"json type_error", [] { (void)nlohmann::json(1).get<std::string>(); },
         Code::coreTypeError},
        {"json out_of_range", [] { (void)nlohmann::json::array().at(2); },
         Code::coreIndexError},
        {"runtime_error", [] { throw std::runtime_error("x"); }, Code::exceptionNotMapped},
        {"an int", [] { throw 42; }, Code::exceptionNotMapped},
        {"a text", [] { throw std::string("x"); }, Code::exceptionNotMapped},
    };
}

TEST(KovuExceptionTest, ClassifiesEveryFailureClassAsFailedWithoutMessage) {
    for (const ClassificationCase& c : classificationCases()) {
        SCOPED_TRACE(c.label);
        const std::exception_ptr error = caught(c.thrower);
        // An assertion that leaves the whole test, so the rows after a case that did not throw are
        // not run.
        ASSERT_TRUE(error);
        const ResponseStatusModel response = KovuException::handle(error);
        EXPECT_EQ(response.code, c.code);
        EXPECT_EQ(response.status, ResponseStatusEnum::failed);
        // The message stays at this text even though the status is failed. getMessage treats it as
        // "no message given" and builds the shown text from the status and code instead.
        EXPECT_EQ(response.message, "Success");
    }
}

// Neither helper hands a foreign failure over to the other. The same FileSystemError is
// coreNotMappedError from one and ioExceptionFileSystemException from the other, so a caller that
// bypasses KovuException::handle has to pick the helper itself, and isError tells which one fits.
TEST(KovuExceptionTest, EachHelperKeepsToItsOwnGroup) {
    // A fault of the program handed to the exception helper, and a failure of the world
    // handed to the error helper, fall into each helper's "anything else".
    const auto argument = caught([] { throw ArgumentError("x"); });
    const auto file = caught([] { throw FileSystemError("x"); });
    EXPECT_TRUE(KovuErrorHelper::isError(argument));
    EXPECT_FALSE(KovuErrorHelper::isError(file));
    EXPECT_EQ(KovuErrorHelper::handle(argument).code, Code::coreArgumentError);
    EXPECT_EQ(KovuErrorHelper::handle(file).code, Code::coreNotMappedError);
    EXPECT_EQ(KovuExceptionHelper::_handleException(file).code,
              Code::ioExceptionFileSystemException);
    EXPECT_EQ(KovuExceptionHelper::_handleException(argument).code, Code::exceptionNotMapped);
}

TEST(KovuExceptionTest, MissingFileShowsTheFileSystemText) {
    const auto response = KovuException::handle(
        caught([] { (void)std::filesystem::file_size("/nonexistent/zelmor/7.LOG"); }));
    // The text is built from the code alone: neither the path nor the system's own error text
    // appears in it.
    EXPECT_EQ(KovuExceptionHelper::getMessage(response),
              "Error : KovuExceptionCodesEnum.ioExceptionFileSystemException");
}

// A message other than "Success" is shown as it is, whatever the code: "Caminho inválido" wins
// over coreStateError. With "Success", a success status gives "Sucesso"; otherwise the code
// decides, with fixed texts for the timeout, socket and default codes and the code's own name for
// the rest.
TEST(KovuExceptionTest, GetMessage) {
    struct Case {
        ResponseStatusModel response;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{ResponseStatusEnum::success, "Success", Code::exceptionDefault}, "Sucesso"},
        {{ResponseStatusEnum::success, "Ensaio 7 baixado com sucesso", Code::exceptionDefault},
         "Ensaio 7 baixado com sucesso"},
        {{ResponseStatusEnum::failed, "Success", Code::exceptionDefault}, "Error : Falha geral"},
        {{ResponseStatusEnum::failed, "Success", Code::socketException}, "Error : Falha geral"},
        {{ResponseStatusEnum::failed, "Success", Code::exceptionTimeout},
         "Falha de rede. Verifique sua conexão"},
        {{ResponseStatusEnum::info, "Success", Code::coreRangeError},
         "Error : KovuExceptionCodesEnum.coreRangeError"},
        {{ResponseStatusEnum::failed, "Caminho inválido", Code::coreStateError},
         "Caminho inválido"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KovuExceptionHelper::getMessage(c.response), c.shown);
    }
    // Every code that shows its own name shows it exactly.
    for (const KovuExceptionCodeRow& row : kKovuExceptionCodes) {
        const ResponseStatusModel response{ResponseStatusEnum::failed, "Success", row.value};
        const std::string shown = KovuExceptionHelper::getMessage(response);
        // These three have fixed texts instead of their names, which the table above already
        // checks.
        if (row.value == Code::exceptionTimeout || row.value == Code::socketException ||
            row.value == Code::exceptionDefault) {
            continue;
        }
        EXPECT_EQ(shown, "Error : " + kovuExceptionCodeText(row.value));
    }
}

TEST(KovuExceptionTest, StatusIconsAndColours) {
    EXPECT_EQ(KovuExceptionHelper::getAlertIconNameFromStatus(ResponseStatusEnum::success),
              "assets/icons/successSnackbar.png");
    EXPECT_EQ(KovuExceptionHelper::getAlertIconNameFromStatus(ResponseStatusEnum::failed),
              "assets/icons/circleAlertSnackbar.png");
    EXPECT_EQ(KovuExceptionHelper::getAlertIconNameFromStatus(ResponseStatusEnum::info),
              "assets/icons/infoSnackbar.png");
    EXPECT_EQ(responseStatusColor(ResponseStatusEnum::success), 0xFF7DC58Cu);
    EXPECT_EQ(responseStatusColor(ResponseStatusEnum::failed), 0xFFA72A2Au);
    EXPECT_EQ(responseStatusColor(ResponseStatusEnum::info), 0xFF50A6DAu);
}

TEST(KovuExceptionTest, CodeTextIsTheEnumerationsOwnForm) {
    EXPECT_EQ(kovuExceptionCodeText(Code::coreStateError), "KovuExceptionCodesEnum.coreStateError");
    // Adding a code means raising this count. The loop in GetMessage picks up the new row by
    // itself and expects it to show its own name unless it is skipped there.
    EXPECT_EQ(kKovuExceptionCodes.size(), 19u);
}

TEST(KovuExceptionTest, PublishesOnTheUserInterfaceThreadOnly) {
    // Publications of the other tests' failures are still on their way.
    QCoreApplication::processEvents();
    // Created after the drain, because a spy connected earlier would also count the leftovers of
    // other tests.
    QSignalSpy published(&KovuException::stream(), &KovuExceptionStream::handled);
    // Delivery is asynchronous: nothing arrives before the event loop runs.
    KovuException::handle(caught([] { throw StateError("x"); }));
    // handle() has already returned at this point, so an emission made directly inside it would
    // show up as a count of 1.
    EXPECT_EQ(published.count(), 0);
    // Runs an event loop until the signal arrives, or gives up after a second.
    ASSERT_TRUE(published.wait(1000));
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(published.at(0).at(0).value<ResponseStatusModel>().code, Code::coreStateError);

    // A worker's failures are classified there and stay there.
    QThread* worker = QThread::create([] {
        // The worker still gets its classification as the return value; only the publication is
        // left out.
        const auto response = KovuException::handle(caught([] { throw IndexError("x"); }));
        EXPECT_EQ(response.code, Code::coreIndexError);
    });
    worker->start();
    // Blocks without running this thread's event loop, so anything the worker might have queued is
    // still pending afterwards. It also ensures the thread has finished before it is deleted.
    worker->wait();
    delete worker;
    QCoreApplication::processEvents();
    // Returns false when no further signal comes within the time given. A signal delivered by
    // processEvents just before would not be noticed here, which is why the total is compared as
    // well.
    EXPECT_FALSE(published.wait(200));
    EXPECT_EQ(published.count(), 1);
}

}  // namespace
}  // namespace zelmor
