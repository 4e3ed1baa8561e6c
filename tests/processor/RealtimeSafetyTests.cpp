// Counts, on a thread that has armed the counter, the calls that an audio thread must not make;
// everywhere else the counted functions behave as the standard ones.
//
// Allocations: the global allocation functions of the whole test executable are replaced. Where
// the C library allows it (glibc, no sanitizer, which would intercept these itself) malloc,
// calloc, realloc and free are counted too, since JUCE's HeapBlock, and so AudioBuffer,
// allocates with them rather than with new.
//
// Locks: the pthread mutex, rwlock, spin lock, condition variable and semaphore functions are
// defined here as well; the executable's definitions come first in the dynamic linker's search,
// so calls from JUCE, the standard library and our own code land here, and each call is
// forwarded to the next definition (the C library's, or a sanitizer's in front of it).

#include "support/CaseName.h"
#include "support/ProcessorRuns.h"
#include "support/ThreadWithStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <vector>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOLVAR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SOLVAR_SANITIZED 1
#endif
#endif

#if defined(__GLIBC__) && ! defined(SOLVAR_SANITIZED)
#define SOLVAR_COUNTS_MALLOC 1
#else
#define SOLVAR_COUNTS_MALLOC 0
#endif

// The clock variants of the waits came with glibc 2.30.
#define SOLVAR_COUNTS_LOCKS 0
#if defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 30)
#undef SOLVAR_COUNTS_LOCKS
#define SOLVAR_COUNTS_LOCKS 1
#endif
#endif

namespace
{
// Constant-initialised, so reading them needs no initialisation call (which could allocate).
thread_local bool countingArmed = false;
thread_local long countedAllocations = 0;
thread_local long countedLocks = 0;
thread_local std::size_t allocatedBytes = 0;

void noteAllocation (std::size_t size = 0) noexcept
{
    if (countingArmed)
    {
        ++countedAllocations;
        allocatedBytes += size;
    }
}

void noteRelease() noexcept
{
    if (countingArmed)
        ++countedAllocations;
}

[[maybe_unused]] void noteLock() noexcept
{
    if (countingArmed)
        ++countedLocks;
}

[[noreturn]] void throwBadAlloc() { throw std::bad_alloc(); }

void* allocate (std::size_t size)
{
    noteAllocation (size);

    for (;;)
    {
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throwBadAlloc();
    }
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation (size);
    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));

    for (;;)
    {
        void* p = nullptr;

        if (posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
            return p;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throwBadAlloc();
    }
}

void* allocateNoThrow (std::size_t size) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* allocateAlignedNoThrow (std::size_t size, std::align_val_t alignment) noexcept
{
    try
    {
        return allocateAligned (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void release (void* p) noexcept
{
    if (p != nullptr)
        noteRelease();

    std::free (p);
}
} // namespace

// Every replaceable form; aligned memory comes from posix_memalign, so free releases all of them.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAlignedNoThrow (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateAlignedNoThrow (size, a);
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

#if SOLVAR_COUNTS_MALLOC
// glibc supports replacing these four; its own entry points do the work on the same heap, so
// memory from memalign and friends (not replaced) may still be released here.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        noteAllocation (size);
        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        if (p != nullptr)
            noteRelease();

        __libc_free (p);
    }
}
#endif

#if SOLVAR_COUNTS_LOCKS
namespace
{
template <typename Function>
Function nextDefinition (const char* name) noexcept
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

// One counted definition per function, forwarding to the next one. The functions that are
// cancellation points are declared without noexcept, so they are defined without it too.
#define SOLVAR_COUNTED_LOCK_CALL(name, parameters, arguments, qualifier)                                               \
    int name parameters qualifier                                                                                      \
    {                                                                                                                  \
        noteLock();                                                                                                    \
        static const auto next = nextDefinition<decltype (&name)> (#name);                                             \
        return next arguments;                                                                                         \
    }
#define SOLVAR_COUNTED_LOCK(name, parameters, arguments)                                                               \
    SOLVAR_COUNTED_LOCK_CALL (name, parameters, arguments, noexcept)
#define SOLVAR_COUNTED_WAIT(name, parameters, arguments) SOLVAR_COUNTED_LOCK_CALL (name, parameters, arguments, )

extern "C"
{
    SOLVAR_COUNTED_LOCK (pthread_mutex_lock, (pthread_mutex_t * m), (m))
    SOLVAR_COUNTED_LOCK (pthread_mutex_trylock, (pthread_mutex_t * m), (m))
    SOLVAR_COUNTED_LOCK (pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
    SOLVAR_COUNTED_LOCK (pthread_mutex_clocklock, (pthread_mutex_t * m, clockid_t c, const timespec* t), (m, c, t))
    SOLVAR_COUNTED_LOCK (pthread_mutex_unlock, (pthread_mutex_t * m), (m))

    SOLVAR_COUNTED_LOCK (pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_timedrdlock, (pthread_rwlock_t * l, const timespec* t), (l, t))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_timedwrlock, (pthread_rwlock_t * l, const timespec* t), (l, t))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_clockrdlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t), (l, c, t))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_clockwrlock, (pthread_rwlock_t * l, clockid_t c, const timespec* t), (l, c, t))
    SOLVAR_COUNTED_LOCK (pthread_rwlock_unlock, (pthread_rwlock_t * l), (l))

    SOLVAR_COUNTED_LOCK (pthread_spin_lock, (pthread_spinlock_t * l), (l))
    SOLVAR_COUNTED_LOCK (pthread_spin_trylock, (pthread_spinlock_t * l), (l))
    SOLVAR_COUNTED_LOCK (pthread_spin_unlock, (pthread_spinlock_t * l), (l))

    SOLVAR_COUNTED_WAIT (pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
    SOLVAR_COUNTED_WAIT (pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t))
    SOLVAR_COUNTED_WAIT (pthread_cond_clockwait,
                         (pthread_cond_t * c, pthread_mutex_t* m, clockid_t k, const timespec* t), (c, m, k, t))
    SOLVAR_COUNTED_LOCK (pthread_cond_signal, (pthread_cond_t * c), (c))
    SOLVAR_COUNTED_LOCK (pthread_cond_broadcast, (pthread_cond_t * c), (c))

    SOLVAR_COUNTED_WAIT (sem_wait, (sem_t * s), (s))
    SOLVAR_COUNTED_LOCK (sem_trywait, (sem_t * s), (s))
    SOLVAR_COUNTED_WAIT (sem_timedwait, (sem_t * s, const timespec* t), (s, t))
    SOLVAR_COUNTED_WAIT (sem_clockwait, (sem_t * s, clockid_t c, const timespec* t), (s, c, t))
    SOLVAR_COUNTED_LOCK (sem_post, (sem_t * s), (s))
}
#endif

namespace solvar
{
namespace
{
    /** Counts the current thread's allocation and lock calls while it lives. */
    class ScopedCallCounter
    {
    public:
        ScopedCallCounter() noexcept
        {
            countedAllocations = 0;
            countedLocks = 0;
            allocatedBytes = 0;
            countingArmed = true;
        }

        ~ScopedCallCounter() noexcept { countingArmed = false; }

        long allocations() const noexcept { return countedAllocations; }
        long locks() const noexcept { return countedLocks; }
        std::size_t bytes() const noexcept { return allocatedBytes; }
    };

    TEST (RealtimeSafety, TheCounterSeesAllocations)
    {
        long viaNew = 0, viaAlignedNew = 0, viaMalloc = 0;

        {
            ScopedCallCounter counter;
            std::vector<float> v (100);
            v[3] = 1.0f;
            viaNew = counter.allocations();
        }

        {
            struct alignas (64) Wide
            {
                float values[16];
            };

            ScopedCallCounter counter;
            auto wide = std::make_unique<Wide>();
            wide->values[0] = 1.0f;
            viaAlignedNew = counter.allocations();
        }

        {
            ScopedCallCounter counter;
            juce::HeapBlock<float> block (256);
            block[0] = 1.0f;
            viaMalloc = counter.allocations();
        }

        EXPECT_GE (viaNew, 1);
        EXPECT_GE (viaAlignedNew, 1);

        if (SOLVAR_COUNTS_MALLOC)
        {
            EXPECT_GE (viaMalloc, 1);
        }
    }

    TEST (RealtimeSafety, TheCounterSeesLocks)
    {
        if (! SOLVAR_COUNTS_LOCKS)
            GTEST_SKIP() << "the pthread functions are interposed with glibc 2.30 or later only";

        const auto locksTakenBy = [] (auto&& job)
        {
            ScopedCallCounter counter;
            job();
            return counter.locks();
        };

        std::mutex mutex;
        juce::CriticalSection criticalSection;
        std::shared_mutex sharedMutex;
        std::condition_variable condition;
        juce::WaitableEvent event;

        EXPECT_GE (locksTakenBy ([&] { const std::scoped_lock lock (mutex); }), 1) << "std::mutex";
        EXPECT_GE (locksTakenBy ([&] { const juce::ScopedLock lock (criticalSection); }), 1) << "CriticalSection";
        EXPECT_GE (locksTakenBy ([&] { const std::shared_lock lock (sharedMutex); }), 1) << "read lock";
        EXPECT_GE (locksTakenBy ([&] { const std::unique_lock lock (sharedMutex); }), 1) << "write lock";
        EXPECT_GE (locksTakenBy ([&] { condition.notify_one(); }), 1) << "condition variable";
        EXPECT_GE (locksTakenBy ([&] { event.signal(); }), 1) << "WaitableEvent";

#if SOLVAR_COUNTS_LOCKS
        pthread_spinlock_t spin;
        pthread_spin_init (&spin, PTHREAD_PROCESS_PRIVATE);
        EXPECT_GE (locksTakenBy ([&] { pthread_spin_lock (&spin), pthread_spin_unlock (&spin); }), 1) << "spin lock";
        pthread_spin_destroy (&spin);

        sem_t semaphore;
        sem_init (&semaphore, 0, 0);
        EXPECT_GE (locksTakenBy ([&] { sem_post (&semaphore), sem_wait (&semaphore); }), 1) << "semaphore";
        sem_destroy (&semaphore);
#endif

        // A timed wait goes through the clock variant on this C library; the counted call must
        // still reach the real one, so the wait ends with a time-out rather than at once or never.
        std::unique_lock lock (mutex);
        EXPECT_GE (locksTakenBy ([&] { condition.wait_for (lock, std::chrono::milliseconds (1)); }), 1) << "timed wait";
    }

    // Whatever maximum block the host promises, the engine's work buffers stay as long as a piece.
    TEST (RealtimeSafety, PreparingForAMillionSamplesTakesNoMoreMemoryThanForAPiece)
    {
        const auto bytesToPrepare = [] (int maximumBlock)
        {
            SolvarAudioProcessor processor;
            ScopedCallCounter counter;
            processor.prepareToPlay (test::hostSampleRate, maximumBlock);
            return counter.bytes();
        };

        const auto forAPiece = bytesToPrepare (TransientShaper::maxPieceLength);

        EXPECT_GE (forAPiece, 2 * sizeof (float) * TransientShaper::maxPieceLength);
        EXPECT_EQ (bytesToPrepare (test::millionSamples), forAPiece);
    }

    class RealtimeSafetyHostPlans : public ::testing::TestWithParam<test::HostPlan>
    {
    };

    TEST_P (RealtimeSafetyHostPlans, ProcessBlockNeitherAllocatesNorLocksWhileEveryParameterMoves)
    {
        test::HostRun host (GetParam());
        ASSERT_TRUE (host.layoutAccepted);

        long allocations = 0, locks = 0;

        const bool ran = test::runOnThreadWithStack (test::smallStackBytes,
                                                     [&]
                                                     {
                                                         host.run (
                                                             [&] (auto&& processNow)
                                                             {
                                                                 ScopedCallCounter counter;
                                                                 processNow();
                                                                 allocations += counter.allocations();
                                                                 locks += counter.locks();
                                                             });
                                                     });

        ASSERT_TRUE (ran);
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (locks, 0);
        host.processor.releaseResources();
    }

    INSTANTIATE_TEST_SUITE_P (LiveAndOffline, RealtimeSafetyHostPlans, ::testing::ValuesIn (test::hostPlans()),
                              test::CaseName {});
} // namespace
} // namespace solvar
