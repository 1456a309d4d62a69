#pragma once
// An off-screen light table for live signal traces. A view's paint opens it over one rectangle
// (begin), adds thousands of anti-aliased line segments into a float buffer at device
// resolution, where overlapping traces add up like light (line), and then turns the buffer into
// one image, with an optional soft glow, drawn into the rectangle (draw). Where the paint's
// pixels are known (the software renderer, scaled without rotation by 0.5 to 2) the canvas lies
// on them and the image is copied straight onto the screen's pixels; elsewhere it is resampled
// into the rectangle.
//
// Between paints it keeps its buffers and image, and remembers which rows and 16-pixel tiles it
// touched and wrote (and which pixel rows of a tile hold light), so a frame clears, converts and
// draws only those and allocates nothing unless the pixel size changed. A view may also make a
// frame ahead of its paint, at the pixel scale its last paint had (begin with a scale, then
// convert): convert tells which pixels of the image came out different, so the view repaints
// only those, and the paint then places the finished image (place) and draws it
// (drawConverted). Message thread.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vyra::corvessa::ui
{

class TraceCanvas
{
public:
    /** Weight of the glow added back; the glow is on above 0.001. The owner sets it before
        every begin. */
    float glowStrength = 0.0f;

    /** Optional, set after begin: for each pixel column the first row at and below which line
        adds nothing. Must point at `width` floats while set; begin resets it. */
    const float* columnLimit = nullptr;

    /** Opens a frame over `area` (view coordinates) of the paint behind `context`: sizes the
        canvas at the context's pixel scale (clamped to 0.5..2) and clears what the last frame
        added. Returns the scale callers multiply their coordinates by before line. */
    float begin (juce::LowLevelGraphicsContext& context, juce::Rectangle<float> area);

    /** Opens a frame over `area` at a pixel scale of its own (clamped to 0.5..2), outside any
        paint: the image is resampled until place lays it on a paint's pixels. Returns the
        scale. */
    float begin (float pixelScale, juce::Rectangle<float> area);

    /** Lays the image made since the last begin on the pixels of the paint behind `context`
        when that paint scales (equally both ways, without rotation) by the canvas's own scale
        and moves; else the image will be resampled into the area. */
    void place (juce::LowLevelGraphicsContext& context);

    /** Adds one anti-aliased segment; end points in canvas pixels relative to the area's
        corner, colour premultiplied (r, g and b already times a). Below a scale of 1 the light
        is weakened by the scale, so that a trace gives the area as much light as one pixel of
        view width would. Pure arithmetic. */
    void line (float x0, float y0, float x1, float y1, float r, float g, float b, float a) noexcept;

    /** Converts the frame (with the glow when it is on) into the image and draws it into the
        area. `tint` is the ink of the monochrome and light-ground modes (its alpha ignored).
        Only after a begin in the same paint. */
    void draw (juce::Graphics& g, juce::Colour tint, bool monochrome, bool lightBackground);

    /** The first half of draw: converts the frame into the image and notes which of its pixels
        differ from what the image held (changedPixels). */
    void convert (juce::Colour tint, bool monochrome, bool lightBackground);

    /** The second half of draw: draws the image as the last convert left it into the area. */
    void drawConverted (juce::Graphics& g);

    /** The image's pixels the last convert changed, as one rectangle per row of tiles around
        the changed pixels in it (image pixels; empty when the image came out the same). */
    const std::vector<juce::Rectangle<int>>& changedPixels() const noexcept { return changed; }

    //==============================================================================
    // What the canvas holds, for tests.
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    /** Canvas pixels per view unit, as the last begin set it. */
    float getScale() const noexcept { return pixelScale; }
    juce::Rectangle<float> getArea() const noexcept { return area; }
    /** Accumulated channel c (0 red .. 3 alpha) of pixel (x, y). */
    float accumulated (int x, int y, int c) const noexcept { return buffer[(size_t) (((y * width) + x) * 4 + c)]; }
    int firstTouchedRow() const noexcept { return touchedFirst; }
    int lastTouchedRow() const noexcept { return touchedLast; }
    int firstWrittenRow() const noexcept { return writtenFirst; }
    int lastWrittenRow() const noexcept { return writtenLast; }
    const juce::Image& getImage() const noexcept { return image; }
    /** Where draw puts the image, in view coordinates: onto the paint's own pixels when the
        canvas lies on them, else stretched over the area. */
    juce::AffineTransform imageTransform() const noexcept;
    /** True when the last begin laid the canvas on the paint's pixels (draw copies, never
        resamples). */
    bool onDevicePixels() const noexcept { return devicePlaced; }

    static constexpr int tileShift = 4, tileSize = 1 << tileShift; // a whole number of glow cells

private:
    void add (int x, int y, float weight, float r, float g, float b, float a) noexcept;
    void makeGlow();
    /** Whether any glow cell of tile (tx, ty) is bright enough to show. */
    bool tileGlows (int tx, int ty) const noexcept;
    /** One pixel's light `s` (four floats) with its glow cell (null without glow) as it shows;
        `ink` is the tint's red, green and blue. */
    juce::PixelARGB convert (const float* s, const float* cell, const float* ink, bool monochrome, bool lightBackground) const noexcept;
    /** Converts (or, when `live` is false, clears) the pixels of one tile of the image. */
    void writeTile (juce::Image::BitmapData& pixels, int tx, int ty, bool live, bool glow, int first, int last, juce::Colour tint,
                    bool monochrome, bool lightBackground, juce::Rectangle<int>& changedInRow) noexcept;

    juce::Rectangle<float> area;
    int width = 0, height = 0;
    float lightWeight = 1.0f;
    float pixelScale = 1.0f; // canvas pixels per view unit
    bool devicePlaced = false;
    juce::AffineTransform deviceToView; // device pixels to view coordinates, while devicePlaced
    juce::Point<float> deviceCorner;    // the canvas's top-left pixel on the device
    std::vector<float> buffer;
    int touchedFirst = 0, touchedLast = -1;
    juce::Image image;
    int writtenFirst = 0, writtenLast = -1;
    int glowW = 0, glowH = 0;
    std::vector<float> glowGrid, blurGrid;
    int glowFirst = 0, glowLast = -1;        // the cell rows the glow worked (all others zero)
    std::vector<juce::PixelARGB> glowPixels; // per cell: a pixel without light, glow only
    int tilesX = 0, tilesY = 0;
    std::vector<juce::uint8> touchedTiles;       // light was added into the tile this frame
    std::vector<juce::uint8> writtenTiles;       // the image may hold visible pixels in the tile
    std::vector<juce::uint8> litRuns;            // per pixel row and tile column: light was added this frame
    juce::Path shownArea;                        // the bands of tile rows that show, in view coordinates
    std::vector<juce::Rectangle<int>> shownRows; // each tile row's showing span, for a canvas on device pixels
    std::vector<juce::Rectangle<int>> changed;   // what the last convert changed, by tile row
};

} // namespace vyra::corvessa::ui
