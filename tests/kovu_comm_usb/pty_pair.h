#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelmor::testing {

// A real pseudo-terminal pair standing for an instrument: the program opens the slave by its
// name, the test plays the instrument on the master. Only the master is kept open here, so that
// closing it hangs the line up as a pulled cable would.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slaveName() const { return _slaveName; }
    int masterFd() const { return _master; }

    void writeToProgram(const std::vector<std::uint8_t>& bytes);
    // Collects what the program wrote until `count` bytes have come or `timeout` passed.
    std::vector<std::uint8_t> readFromProgram(std::size_t count, std::chrono::milliseconds timeout);
    // The instrument goes away.
    void closeMaster();

private:
    int _master = -1;
    std::string _slaveName;
};

}  // namespace zelmor::testing
