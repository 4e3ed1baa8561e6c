// The audio thread must make no system call. Each test here runs in a child process (a death
// test) on a thread that first installs a seccomp filter allowing only exit and exit_group, so
// that any other system call on that thread kills the whole child with SIGSYS.

#include "support/CaseName.h"
#include "support/ProcessorRuns.h"
#include "support/ThreadWithStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#if defined(__linux__) && defined(__x86_64__)
#include <csignal>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#define SOLVAR_HAS_SECCOMP 1
#else
#define SOLVAR_HAS_SECCOMP 0
#endif

namespace solvar
{
namespace
{
#if SOLVAR_HAS_SECCOMP
    // Exit codes of the child that tell why it ended without running the job.
    constexpr int filterRefused = 3;
    constexpr int layoutRefused = 4;
    constexpr int threadFailed = 5;

    /** Null when this kernel can kill a process from a seccomp filter, else the reason why not. */
    const char* whyNoFilter() noexcept
    {
        unsigned int action = SECCOMP_RET_KILL_PROCESS;

        if (syscall (SYS_seccomp, SECCOMP_GET_ACTION_AVAIL, 0, &action) != 0)
            return "this kernel offers no seccomp filter that kills the process";

        return nullptr;
    }

    /** From here on, any system call of the calling thread but exit and exit_group kills the process. */
    bool forbidSystemCalls() noexcept
    {
        sock_filter program[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_exit, 2, 0),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_exit_group, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };

        const sock_fprog filter { static_cast<unsigned short> (std::size (program)), program };

        return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
               syscall (SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
    }

    /** Ends the child at once with the exit_group call itself. Neither _exit nor a [[noreturn]]
        function will do on the filtered thread: a sanitizer runs code before those (a leak check,
        a look at the signal stack) that makes system calls of its own.
    */
    void endChild (int exitCode) noexcept { syscall (SYS_exit_group, exitCode); }

    /** In the child: runs job on a small-stack thread that may make no system call, and ends the
        child with exit code 0 when job returns.
    */
    void runWithoutSystemCalls (const std::function<void()>& job)
    {
        // A child killed by the filter would otherwise leave a core dump behind.
        const rlimit noCoreDumps { 0, 0 };
        setrlimit (RLIMIT_CORE, &noCoreDumps);

        const auto filteredJob = [&]
        {
            if (! forbidSystemCalls())
                endChild (filterRefused);

            job();
            endChild (0);
        };

        // The job ends the child itself, so coming back here means the thread never ran it.
        [[maybe_unused]] const bool ran = test::runOnThreadWithStack (test::smallStackBytes, filteredJob);
        endChild (threadFailed);
    }

    TEST (SystemCalls, TheFilterKillsTheChildOnAnySystemCallButExit)
    {
        if (const char* why = whyNoFilter())
            GTEST_SKIP() << why;

        GTEST_FLAG_SET (death_test_style, "threadsafe");

        EXPECT_EXIT (runWithoutSystemCalls ([] {}), ::testing::ExitedWithCode (0), "");
        EXPECT_EXIT (runWithoutSystemCalls ([] { getpid(); }), ::testing::KilledBySignal (SIGSYS), "");
        EXPECT_EXIT (
            runWithoutSystemCalls ([] { [[maybe_unused]] const auto written = write (STDERR_FILENO, "!", 1); }),
            ::testing::KilledBySignal (SIGSYS), "");
    }

    class SystemCallsHostPlans : public ::testing::TestWithParam<test::HostPlan>
    {
    };

    TEST_P (SystemCallsHostPlans, ProcessBlockMakesNoneWhileEveryParameterMoves)
    {
        if (const char* why = whyNoFilter())
            GTEST_SKIP() << why;

        GTEST_FLAG_SET (death_test_style, "threadsafe");

        EXPECT_EXIT (
            {
                test::HostRun host (GetParam());

                if (! host.layoutAccepted)
                    endChild (layoutRefused);

                runWithoutSystemCalls ([&] { host.run ([] (auto&& processNow) { processNow(); }); });
            },
            ::testing::ExitedWithCode (0), "");
    }

    INSTANTIATE_TEST_SUITE_P (LiveAndOffline, SystemCallsHostPlans, ::testing::ValuesIn (test::hostPlans()),
                              test::CaseName {});
#else
    TEST (SystemCalls, NeedLinuxOnX86_64)
    {
        GTEST_SKIP() << "seccomp filters are Linux's, and the filter here is written for x86-64";
    }
#endif
} // namespace
} // namespace solvar
