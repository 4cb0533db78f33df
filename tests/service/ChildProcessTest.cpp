#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ChildProcess.h"

namespace {

// The state letter of /proc/<pid>/stat ('Z' for a zombie), or 0 when the
// process no longer exists.
char ProcState(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text))
        return 0;
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

bool IsReaped(int pid)
{
    // Our own child: waitpid fails with ECHILD once it has been reaped.
    return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD && ProcState(pid) == 0;
}

}  // namespace

TEST(ChildProcess, RefusesRelativeAndMissingPrograms)
{
    ChildProcess relative;
    int error = 0;
    EXPECT_FALSE(relative.Spawn("sh", {"-c", "exit 0"}, &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(relative.Pid(), -1);
    EXPECT_FALSE(relative.HasEnded());
    EXPECT_FALSE(relative.Terminate(4));
    EXPECT_EQ(relative.ExitCode(), -1);

    ChildProcess missing;
    EXPECT_FALSE(missing.Spawn("/nonexistent/folder/Tovo", {}, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(missing.Pid(), -1);
}

TEST(ChildProcess, ExitCodeIsReportedAndTheChildReaped)
{
    ChildProcess child;
    ASSERT_TRUE(child.Spawn("/bin/sh", {"-c", "exit 7"}));
    int pid = child.Pid();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(child.WaitForEnd(5000));
    EXPECT_TRUE(child.HasEnded());
    EXPECT_EQ(child.ExitCode(), 7);
    EXPECT_EQ(child.TermSignal(), 0);
    EXPECT_TRUE(IsReaped(pid));
    // A second start on the same object is refused.
    EXPECT_FALSE(child.Spawn("/bin/true"));
}

TEST(ChildProcess, ChildReapedElsewhereHasEndedWithItsStatusUnknown)
{
    ChildProcess child;
    ASSERT_TRUE(child.Spawn("/bin/sh", {"-c", "exit 0"}));
    int status = 0;
    ASSERT_EQ(waitpid(child.Pid(), &status, 0), child.Pid());  // reaped behind its back
    EXPECT_TRUE(child.HasEnded());
    EXPECT_TRUE(child.WaitForEnd(0));
    // Not -1, which would mean it still runs; not 0, which would claim success.
    EXPECT_EQ(child.ExitCode(), ChildProcess::kExitStatusUnknown);
    EXPECT_EQ(child.TermSignal(), 0);
    EXPECT_FALSE(child.Terminate(4));
}

TEST(ChildProcess, TerminateEndsAtOnceWithTheGivenCode)
{
    ChildProcess child;
    ASSERT_TRUE(child.Spawn("/bin/sleep", {"30"}));
    EXPECT_FALSE(child.HasEnded());
    EXPECT_FALSE(child.WaitForEnd(50));
    EXPECT_EQ(child.ExitCode(), -1);

    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.Terminate(4));
    ASSERT_TRUE(child.WaitForEnd(3000));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_EQ(child.ExitCode(), 4);
    EXPECT_EQ(child.TermSignal(), SIGKILL);
    EXPECT_TRUE(IsReaped(child.Pid()));
    // Once reaped, the id may belong to anyone: nothing is signalled any more.
    EXPECT_FALSE(child.Terminate(4));
}

TEST(ChildProcess, OtherSignalsAreNotMistakenForTerminate)
{
    ChildProcess child;
    ASSERT_TRUE(child.Spawn("/bin/sh", {"-c", "kill -TERM $$"}));
    ASSERT_TRUE(child.WaitForEnd(5000));
    EXPECT_EQ(child.TermSignal(), SIGTERM);
    EXPECT_EQ(child.ExitCode(), 128 + SIGTERM);
}

TEST(ChildProcess, NoDescriptorsBeyondTheStandardThreeAreInherited)
{
    // A descriptor this process could pass on (no close-on-exec flag).
    int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    ChildProcess child;
    // Exit code 0 only when the child sees no descriptor above 2 besides the
    // one ls itself opens for the listing.
    bool spawned = child.Spawn("/bin/sh", {"-c", "test $(ls /proc/self/fd | wc -l) -le 4"});
    close(leaky);
    ASSERT_TRUE(spawned);
    ASSERT_TRUE(child.WaitForEnd(5000));
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST(ChildProcess, ChildLeadsAProcessGroupOfItsOwn)
{
    // Ctrl+C in the terminal signals the terminal's job, this process's
    // group: the child is not in it.
    ChildProcess child;
    ASSERT_TRUE(child.Spawn("/bin/sleep", {"30"}));
    EXPECT_EQ(getpgid(child.Pid()), child.Pid());
    EXPECT_NE(getpgid(child.Pid()), getpgrp());
    EXPECT_TRUE(child.Terminate(4));
    EXPECT_TRUE(child.WaitForEnd(10000));
}

TEST(ChildProcess, ChildThatOutlivesItsOwnerIsStillReaped)
{
    int pid;
    {
        ChildProcess child;
        ASSERT_TRUE(child.Spawn("/bin/sleep", {"0.3"}));
        pid = child.Pid();
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!IsReaped(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(IsReaped(pid)) << "state " << ProcState(pid);
}

TEST(ChildProcess, VariablesSetForTheChildJoinOrReplaceTheEnvironment)
{
    setenv("QX_CHILD_KEPT", "kept", 1);
    setenv("QX_CHILD_REPLACED", "old", 1);
    setenv("QX_CHILD_REPLACED_LONGER", "other", 1);  // shares a prefix: stays
    ChildProcess child;
    child.SetEnvironmentVariable("QX_CHILD_REPLACED", "first");
    child.SetEnvironmentVariable("QX_CHILD_REPLACED", "new");
    child.SetEnvironmentVariable("QX_CHILD_ADDED", "added");
    ASSERT_TRUE(child.Spawn("/bin/sh", {"-c",
                                        "test \"$QX_CHILD_KEPT/$QX_CHILD_REPLACED/$QX_CHILD_ADDED/"
                                        "$QX_CHILD_REPLACED_LONGER/$(env | grep -c '^QX_CHILD_REPLACED=')\" = "
                                        "kept/new/added/other/1"}));
    ASSERT_TRUE(child.WaitForEnd(5000));
    EXPECT_EQ(child.ExitCode(), 0);
    // This process's own environment is untouched.
    EXPECT_STREQ(getenv("QX_CHILD_REPLACED"), "old");
    EXPECT_EQ(getenv("QX_CHILD_ADDED"), nullptr);
}
