#pragma once

/*  A juce::LowLevelGraphicsContext that draws nothing and logs every drawing call, so that tests
    can check a paint routine's exact geometry and colours.

    JUCE 8's juce::Graphics hands ellipses, rounded rectangles, thick lines and rectangle outlines
    to the context as calls of their own, so each is logged as its own Kind with the rectangle or
    line it was given, in the coordinates of the juce::Graphics (before `transform`). Text arrives
    as glyph runs (drawGlyphs) with the font and the glyph positions.

    Usage:

        RecordingGraphics rec;                 // clip 0, 0, 4096, 4096 unless given
        lookAndFeel.drawComboBox (rec.g, ...);
        for (auto& call : rec.calls) ...       // or rec.callsOf (RecordedCall::Kind::fillPath)

    Each RecordedCall carries the state at the time of the call: the fill (colour or gradient) with
    the opacity, the font, the context's transform (setOrigin and addTransform) and the clip bounds
    in device pixels. Clipping is tracked as a rectangle list in device pixels; clipping to a path
    or an image alpha narrows it to that shape's bounds.
*/

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace solvar::test
{

struct RecordedCall
{
    enum class Kind
    {
        fillAll,
        fillRect,              // area; replaceExistingContents for the int variant
        fillRectList,          // rectangles
        fillPath,              // path, transform, area = path bounds before the transform
        strokePath,            // path, transform, thickness, area = path bounds
        drawRect,              // area, thickness
        fillRoundedRectangle,  // area, cornerSize
        drawRoundedRectangle,  // area, cornerSize, thickness
        fillEllipse,           // area
        drawEllipse,           // area, thickness
        drawLine,              // line (one pixel wide)
        drawLineWithThickness, // line, thickness
        drawImage,             // image, transform, area = image bounds after the transform
        drawGlyphs             // font, glyphs, positions, transform
    };

    Kind kind;
    juce::Rectangle<float> area;
    juce::RectangleList<float> rectangles;
    juce::Line<float> line;
    float thickness = 0.0f;
    float cornerSize = 0.0f;
    bool replaceExistingContents = false;
    juce::Path path;
    juce::AffineTransform transform;
    juce::Image image;
    std::vector<uint16_t> glyphs;
    std::vector<juce::Point<float>> positions;

    // State at the time of the call.
    juce::FillType fill;
    float opacity = 1.0f;
    juce::Font font { juce::FontOptions {} };
    juce::AffineTransform contextTransform;
    juce::Rectangle<int> clipBounds;

    /** The plain fill colour, or transparent black when the fill is a gradient or an image. */
    juce::Colour colour() const { return fill.isColour() ? fill.colour : juce::Colour(); }
};

/** The calls of one kind, in order. */
std::vector<RecordedCall> callsOf (const std::vector<RecordedCall>& calls, RecordedCall::Kind kind);

/** The recording context itself; RecordingGraphics below pairs it with a juce::Graphics. */
class RecordingContext final : public juce::LowLevelGraphicsContext
{
public:
    explicit RecordingContext (juce::Rectangle<int> deviceBounds = { 0, 0, 4096, 4096 });

    std::vector<RecordedCall> calls;

    /** The calls of one kind, in order. */
    std::vector<RecordedCall> callsOf (RecordedCall::Kind kind) const;

    //==============================================================================
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() const override;

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;

    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;

    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override;

    void fillAll() override;
    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawRect (const juce::Rectangle<float>&, float lineThickness) override;
    void strokePath (const juce::Path&, const juce::PathStrokeType&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;
    void drawLineWithThickness (const juce::Line<float>&, float lineThickness) override;

    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyphs (juce::Span<const uint16_t>, juce::Span<const juce::Point<float>>,
                     const juce::AffineTransform&) override;

    void drawRoundedRectangle (const juce::Rectangle<float>&, float cornerSize, float lineThickness) override;
    void fillRoundedRectangle (const juce::Rectangle<float>&, float cornerSize) override;
    void drawEllipse (const juce::Rectangle<float>&, float lineThickness) override;
    void fillEllipse (const juce::Rectangle<float>&) override;

    uint64_t getFrameId() const override { return 0; }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::RectangleList<int> clip; // device pixels
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font { juce::FontOptions {} };
    };

    RecordedCall& record (RecordedCall::Kind);
    juce::Rectangle<int> toDevice (juce::Rectangle<float>) const;

    State state;
    std::vector<State> savedStates;

    JUCE_DECLARE_NON_COPYABLE (RecordingContext)
};

/** A recording context with a juce::Graphics on it: draw through `g`, then read `calls`. */
struct RecordingGraphics
{
    explicit RecordingGraphics (juce::Rectangle<int> deviceBounds = { 0, 0, 4096, 4096 }) : context (deviceBounds) {}

    std::vector<RecordedCall> callsOf (RecordedCall::Kind kind) const { return context.callsOf (kind); }

    RecordingContext context;
    std::vector<RecordedCall>& calls = context.calls;
    juce::Graphics g { context };
};

} // namespace solvar::test
