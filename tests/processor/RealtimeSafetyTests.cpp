// Replaces the global allocation functions of the whole test executable with versions that
// count the calls made on a thread while that thread has armed the counter; everywhere else
// they behave as the standard ones. Where the C library allows it (glibc, no sanitizer, which
// would intercept these itself) malloc, calloc, realloc and free are counted too, since JUCE's
// HeapBlock, and so AudioBuffer, allocates with them rather than with new.

#include "engine/EngineTestSignals.h"
#include "processor/SolvarAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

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

namespace
{
// Constant-initialised, so reading them needs no initialisation call (which could allocate).
thread_local bool countingArmed = false;
thread_local long countedCalls = 0;

void noteCall() noexcept
{
    if (countingArmed)
        ++countedCalls;
}

[[noreturn]] void throwBadAlloc() { throw std::bad_alloc(); }

void* allocate (std::size_t size)
{
    noteCall();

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
    noteCall();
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
        noteCall();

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
        noteCall();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        noteCall();
        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        if (p != nullptr)
            noteCall();

        __libc_free (p);
    }
}
#endif

namespace solvar
{
namespace
{
    /** Counts the allocation calls of the current thread while it lives. */
    class ScopedAllocationCounter
    {
    public:
        ScopedAllocationCounter() noexcept
        {
            countedCalls = 0;
            countingArmed = true;
        }

        ~ScopedAllocationCounter() noexcept { countingArmed = false; }

        long calls() const noexcept { return countedCalls; }
    };

    TEST (RealtimeSafety, TheCounterSeesAllocations)
    {
        long viaNew = 0, viaAlignedNew = 0, viaMalloc = 0;

        {
            ScopedAllocationCounter counter;
            std::vector<float> v (100);
            v[3] = 1.0f;
            viaNew = counter.calls();
        }

        {
            struct alignas (64) Wide
            {
                float values[16];
            };

            ScopedAllocationCounter counter;
            auto wide = std::make_unique<Wide>();
            wide->values[0] = 1.0f;
            viaAlignedNew = counter.calls();
        }

        {
            ScopedAllocationCounter counter;
            juce::HeapBlock<float> block (256);
            block[0] = 1.0f;
            viaMalloc = counter.calls();
        }

        EXPECT_GE (viaNew, 1);
        EXPECT_GE (viaAlignedNew, 1);

        if (SOLVAR_COUNTS_MALLOC)
        {
            EXPECT_GE (viaMalloc, 1);
        }
    }

    class RealtimeSafetyLayouts : public ::testing::TestWithParam<bool>
    {
    };

    TEST_P (RealtimeSafetyLayouts, ProcessBlockAllocatesNothingWhileEveryParameterMoves)
    {
        const bool mono = GetParam();
        SolvarAudioProcessor processor;

        if (mono)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        constexpr int preparedBlock = 512;
        processor.prepareToPlay (48000.0, preparedBlock);

        const int numChannels = mono ? 1 : 2;
        const auto signal = enginetest::makeDrumSignal (48000, 48000.0);
        juce::AudioBuffer<float> buffer (numChannels, 4 * preparedBlock);
        juce::MidiBuffer midi;

        std::vector<juce::RangedAudioParameter*> parameters;

        for (const auto* id :
             { &ParamIDs::transient, &ParamIDs::tail, &ParamIDs::mix, &ParamIDs::inputTrim, &ParamIDs::outputTrim })
            parameters.push_back (processor.parameters.getParameter (id->getParamID()));

        // Host-like sizes, including one beyond the prepared maximum that the engine takes in pieces.
        const int blockSizes[] = { 512, 1, 37, 256, 480, 2048, 512, 64 };
        juce::Random random (5);
        long calls = 0;
        int position = 0;

        for (int block = 0; block < 400; ++block)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

            const int n = blockSizes[block % 8];
            buffer.setSize (numChannels, n, false, false, true);

            for (int i = 0; i < n; ++i, position = (position + 1) % signal.size())
                for (int channel = 0; channel < numChannels; ++channel)
                    buffer.setSample (channel, i, (channel == 0 ? signal.left : signal.right)[(size_t) position]);

            ScopedAllocationCounter counter;
            processor.processBlock (buffer, midi);
            calls += counter.calls();
        }

        EXPECT_EQ (calls, 0);
        processor.releaseResources();
    }

    INSTANTIATE_TEST_SUITE_P (StereoAndMono, RealtimeSafetyLayouts, ::testing::Values (false, true));
} // namespace
} // namespace solvar
