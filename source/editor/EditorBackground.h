#pragma once

#include "lookandfeel/QuorvexLookAndFeel.h"

#include <functional>
#include <utility>

namespace solvar
{

/** Draws a width x height background at g's origin: the look and feel's cached layer, rendered
    through painter when the cache is stale, or opaque black when there is no look and feel. */
inline void paintEditorBackground (juce::Graphics& g, QuorvexUI::QuorvexLookAndFeel* lookAndFeel, int width, int height,
                                   std::function<void (juce::Graphics&)> painter)
{
    if (lookAndFeel == nullptr)
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    lookAndFeel->paintCachedBackground (g, width, height, std::move (painter));
}

} // namespace solvar
