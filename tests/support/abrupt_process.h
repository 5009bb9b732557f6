#pragma once
// Runs a piece of a test in a child process that ends abruptly, as a player's process may: no
// destructors, no exit handlers, no closing of databases. What the child left on disk is what the
// next process (the test itself) finds.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace test {

// A fresh, empty folder under the temporary directory, named for `prefix` and this process;
// removed with everything in it when it goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// How the child ends once `body` has run: by _exit, or killed by SIGKILL.
enum class Ending { Exit, Kill };

// Runs `body` in a forked child that then ends as `ending` says (a body that returns false makes
// the child _exit(1) instead). Succeeds when the child ran the body to a true result and ended the
// asked way.
inline ::testing::AssertionResult RunInAbruptlyEndingProcess(const std::function<bool()>& body,
                                                             Ending ending = Ending::Exit) {
    const pid_t child = ::fork();
    if (child < 0) return ::testing::AssertionFailure() << "fork failed";
    if (child == 0) {
        if (!body()) ::_exit(1);
        if (ending == Ending::Kill) ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure()
               << "the child's body failed (exit " << WEXITSTATUS(status) << ")";
    if (ending == Ending::Exit && !WIFEXITED(status))
        return ::testing::AssertionFailure() << "the child did not exit";
    if (ending == Ending::Kill && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        return ::testing::AssertionFailure() << "the child was not killed by SIGKILL";
    return ::testing::AssertionSuccess();
}

}  // namespace test
