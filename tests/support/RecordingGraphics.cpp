/*
 * Stands in for a real graphics context: it draws nothing, and instead appends one RecordedCall
 * per drawing call, stamped with the fill, opacity, font, transform and clip bounds in force at
 * that moment. Clip regions are kept in device coordinates. Rectangles from callers are mapped
 * through the current transform by toDevice and rounded outward, while getClipBounds maps the clip
 * back into the caller's coordinates. saveState and restoreState push and pop the whole state, and
 * transparency layers reuse that stack. callsOf then filters the log by kind so tests can inspect,
 * for example, only the stroked paths.
 */
#include "RecordingGraphics.h"

namespace solvar::test
{

RecordingContext::RecordingContext (juce::Rectangle<int> deviceBounds) { state.clip = deviceBounds; }

// Keeps the calls in their recorded order and copies each matching one.
std::vector<RecordedCall> callsOf (const std::vector<RecordedCall>& calls, RecordedCall::Kind kind)
{
    std::vector<RecordedCall> result;

    for (auto& call : calls)
        if (call.kind == kind)
            result.push_back (call);

    return result;
}

std::vector<RecordedCall> RecordingContext::callsOf (RecordedCall::Kind kind) const
{
    return test::callsOf (calls, kind);
}

// The returned reference points into the calls vector, so callers must fill it in before the next
// record, whose emplace_back may reallocate the vector.
RecordedCall& RecordingContext::record (RecordedCall::Kind kind)
{
    auto& call = calls.emplace_back();
    call.kind = kind;
    call.fill = state.fill;
    call.opacity = state.opacity;
    call.font = state.font;
    call.contextTransform = state.transform;
    call.clipBounds = state.clip.getBounds();
    return call;
}

// Rounds outward: (0.5, 0.5, 1, 1) under the identity becomes (0, 0, 2, 2).
juce::Rectangle<int> RecordingContext::toDevice (juce::Rectangle<float> r) const
{
    return r.transformedBy (state.transform).getSmallestIntegerContainer();
}

//==============================================================================
void RecordingContext::setOrigin (juce::Point<int> o)
{
    addTransform (juce::AffineTransform::translation ((float) o.x, (float) o.y));
}

void RecordingContext::addTransform (const juce::AffineTransform& t)
{
    // The new transform is applied first in local coordinates, so setOrigin (10, 0) followed by
    // setOrigin (5, 0) puts local 0 at device x 15.
    state.transform = t.followedBy (state.transform);
}

float RecordingContext::getPhysicalPixelScaleFactor() const
{
    // A uniform scale of 2 gives a determinant of 4, hence a factor of 2; abs keeps mirrored
    // transforms positive.
    return std::sqrt (std::abs (state.transform.getDeterminant()));
}

bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& r)
{
    // Returns whether any drawable area remains after clipping.
    state.clip.clipTo (toDevice (r.toFloat()));
    return ! state.clip.isEmpty();
}

bool RecordingContext::clipToRectangleList (const juce::RectangleList<int>& list)
{
    juce::RectangleList<int> device;

    for (auto& r : list)
        device.add (toDevice (r.toFloat()));

    state.clip.clipTo (device);
    return ! state.clip.isEmpty();
}

void RecordingContext::excludeClipRectangle (const juce::Rectangle<int>& r)
{
    state.clip.subtract (toDevice (r.toFloat()));
}

void RecordingContext::clipToPath (const juce::Path& p, const juce::AffineTransform& t)
{
    // A path clip is approximated by its transformed bounding box, so the clip can only be too
    // large, never too small.
    state.clip.clipTo (p.getBoundsTransformed (t.followedBy (state.transform)).getSmallestIntegerContainer());
}

void RecordingContext::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t)
{
    state.clip.clipTo (
        image.getBounds().toFloat().transformedBy (t.followedBy (state.transform)).getSmallestIntegerContainer());
}

bool RecordingContext::clipRegionIntersects (const juce::Rectangle<int>& r)
{
    return state.clip.intersectsRectangle (toDevice (r.toFloat()));
}

juce::Rectangle<int> RecordingContext::getClipBounds() const
{
    // With a translation of (10, 0), a device clip of (10, 0, 100, 50) reads back as (0, 0, 100,
    // 50).
    return state.clip.getBounds().toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

bool RecordingContext::isClipEmpty() const { return state.clip.isEmpty(); }

void RecordingContext::saveState() { savedStates.push_back (state); }

void RecordingContext::restoreState()
{
    // An unbalanced restore asserts in debug builds and otherwise leaves the state as it is.
    jassert (! savedStates.empty());

    if (! savedStates.empty())
    {
        state = savedStates.back();
        savedStates.pop_back();
    }
}

// A transparency layer only changes how the calls inside it are composited; they are logged as usual.
void RecordingContext::beginTransparencyLayer (float) { saveState(); }
void RecordingContext::endTransparencyLayer() { restoreState(); }

void RecordingContext::setFill (const juce::FillType& f) { state.fill = f; }
void RecordingContext::setOpacity (float o) { state.opacity = o; }
void RecordingContext::setInterpolationQuality (juce::Graphics::ResamplingQuality) {}

//==============================================================================
void RecordingContext::fillAll() { record (RecordedCall::Kind::fillAll).area = getClipBounds().toFloat(); }

void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents)
{
    auto& call = record (RecordedCall::Kind::fillRect);
    // Areas are stored in the caller's coordinates; contextTransform, stamped by record, maps them
    // to the device.
    call.area = r.toFloat();
    call.replaceExistingContents = replaceExistingContents;
}

void RecordingContext::fillRect (const juce::Rectangle<float>& r) { record (RecordedCall::Kind::fillRect).area = r; }

void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
{
    auto& call = record (RecordedCall::Kind::fillRectList);
    call.rectangles = list;
    call.area = list.getBounds();
}

void RecordingContext::fillPath (const juce::Path& p, const juce::AffineTransform& t)
{
    auto& call = record (RecordedCall::Kind::fillPath);
    call.path = p;
    call.transform = t;
    // The area is the path's own bounds, with neither t nor the context transform applied.
    call.area = p.getBounds();
}

void RecordingContext::drawRect (const juce::Rectangle<float>& r, float lineThickness)
{
    auto& call = record (RecordedCall::Kind::drawRect);
    call.area = r;
    call.thickness = lineThickness;
}

void RecordingContext::strokePath (const juce::Path& p, const juce::PathStrokeType& stroke,
                                   const juce::AffineTransform& t)
{
    auto& call = record (RecordedCall::Kind::strokePath);
    call.path = p;
    call.transform = t;
    call.area = p.getBounds();
    // Only the thickness of the stroke is kept; joints and end caps are not recorded.
    call.thickness = stroke.getStrokeThickness();
}

void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    auto& call = record (RecordedCall::Kind::drawImage);
    call.image = image;
    call.transform = t;
    // Unlike paths, the image's area does include t, but still not the context transform.
    call.area = image.getBounds().toFloat().transformedBy (t);
}

void RecordingContext::drawLine (const juce::Line<float>& l) { record (RecordedCall::Kind::drawLine).line = l; }

void RecordingContext::drawLineWithThickness (const juce::Line<float>& l, float lineThickness)
{
    auto& call = record (RecordedCall::Kind::drawLineWithThickness);
    call.line = l;
    call.thickness = lineThickness;
}

void RecordingContext::setFont (const juce::Font& f) { state.font = f; }
const juce::Font& RecordingContext::getFont() { return state.font; }

// No area is recorded for glyphs; tests read their positions and transform instead.
void RecordingContext::drawGlyphs (juce::Span<const uint16_t> glyphs, juce::Span<const juce::Point<float>> positions,
                                   const juce::AffineTransform& t)
{
    auto& call = record (RecordedCall::Kind::drawGlyphs);
    call.glyphs.assign (glyphs.begin(), glyphs.end());
    call.positions.assign (positions.begin(), positions.end());
    call.transform = t;
}

void RecordingContext::drawRoundedRectangle (const juce::Rectangle<float>& r, float cornerSize, float lineThickness)
{
    auto& call = record (RecordedCall::Kind::drawRoundedRectangle);
    call.area = r;
    call.cornerSize = cornerSize;
    call.thickness = lineThickness;
}

void RecordingContext::fillRoundedRectangle (const juce::Rectangle<float>& r, float cornerSize)
{
    auto& call = record (RecordedCall::Kind::fillRoundedRectangle);
    call.area = r;
    call.cornerSize = cornerSize;
}

void RecordingContext::drawEllipse (const juce::Rectangle<float>& r, float lineThickness)
{
    auto& call = record (RecordedCall::Kind::drawEllipse);
    call.area = r;
    call.thickness = lineThickness;
}

void RecordingContext::fillEllipse (const juce::Rectangle<float>& r)
{
    record (RecordedCall::Kind::fillEllipse).area = r;
}

} // namespace solvar::test
