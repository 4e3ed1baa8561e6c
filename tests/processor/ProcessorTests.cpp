#include "processor/SolvarAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, HasItsName)
{
    solvar::SolvarAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Solvar");
}
