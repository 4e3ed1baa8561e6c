// Hosts that render offline hand over blocks of up to a million samples, on threads whose stack
// may be small; the plug-in runs inside the host's process, so a crash here takes the session down.

#include "support/Bits.h"
#include "support/CaseName.h"
#include "support/ProcessorCalls.h"
#include "support/ProcessorRuns.h"
#include "support/Signals.h"
#include "support/SolvarProcessor.h"
#include "support/ThreadWithStack.h"

#include <gtest/gtest.h>

#include <ostream>

namespace solvar
{
namespace
{
    struct LargeBlockCase
    {
        const char* name;
        int preparedBlock, hostBlock;
    };

    void PrintTo (const LargeBlockCase& c, std::ostream* os) { *os << c.name; }

    class ProcessorLargeBlocks : public ::testing::TestWithParam<LargeBlockCase>
    {
    };

    /** In-range settings away from the defaults, so that the engine shapes and both trims change the level. */
    void applySettings (SolvarAudioProcessor& processor)
    {
        test::setPlainValue (processor, ParamIDs::transient, 60.0f);
        test::setPlainValue (processor, ParamIDs::tail, -40.0f);
        test::setPlainValue (processor, ParamIDs::mix, 70.0f);
        test::setPlainValue (processor, ParamIDs::inputTrim, 6.0f);
        test::setPlainValue (processor, ParamIDs::outputTrim, -4.5f);
    }

    // After the first preparation both trims ramp up from silence over 960 samples, and the
    // engine's amounts ramp from their defaults, so a piece dropped, doubled or misplaced within
    // the block changes the output.
    TEST_P (ProcessorLargeBlocks, OneBlockOnASmallStackEqualsTheSameAudioInBlocksOf512)
    {
        const auto c = GetParam();
        juce::AudioBuffer<float> original (2, c.hostBlock);
        test::SignalLoop (test::makeDrumSignal (c.hostBlock, test::hostSampleRate)).fill (original);

        SolvarAudioProcessor whole;
        applySettings (whole);
        whole.prepareToPlay (test::hostSampleRate, c.preparedBlock);
        juce::AudioBuffer<float> actual (original);

        ASSERT_TRUE (test::runOnThreadWithStack (test::smallStackBytes,
                                                 [&] { test::processInBlocks (whole, actual, c.hostBlock); }));

        SolvarAudioProcessor inBlocks;
        applySettings (inBlocks);
        inBlocks.prepareToPlay (test::hostSampleRate, 512);
        juce::AudioBuffer<float> expected (original);
        test::processInBlocks (inBlocks, expected, 512);

        EXPECT_TRUE (test::sameBits (actual, expected));
        EXPECT_FALSE (test::sameBits (actual, original));
    }

    INSTANTIATE_TEST_SUITE_P (
        OfflineRenders, ProcessorLargeBlocks,
        ::testing::Values (LargeBlockCase { "AMillionSamples", test::millionSamples, test::millionSamples },
                           LargeBlockCase { "OneShortOfTheMaximum", test::millionSamples, test::millionSamples - 1 },
                           LargeBlockCase { "FarBeyondThePreparedMaximum", 512, 100003 }),
        test::CaseName {});
} // namespace
} // namespace solvar
