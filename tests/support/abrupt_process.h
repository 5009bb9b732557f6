#pragma once
// Runs a piece of a test in a child process that ends abruptly, as a player's process may: no
// destructors, no exit handlers, no closing of databases. What the child left on disk is what the
// next process (the test itself) finds.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_dir.h"

namespace test {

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
