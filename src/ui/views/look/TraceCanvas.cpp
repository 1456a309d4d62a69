#include "ui/views/look/TraceCanvas.h"

#include "dsp/SimdLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace vyra::corvessa::ui
{

namespace
{
/** An index for a float that may lie far outside the canvas (or be NaN): -1 below, `limit`
    at or above `limit`, else the integer part of a floor, ceil or truncation done before. */
int toIndex (float v, int limit) noexcept
{
    if (! (v >= 0.0f))
        return v < 0.0f ? -1 : limit; // NaN counts as beyond the canvas
    return v >= (float) limit ? limit : (int) v;
}

/** True when all four floats of a pixel's light are zero (either sign), in one comparison. */
bool holdsNoLight (const float* s) noexcept
{
#if VYRA_HAVE_SSE2
    return all (vyra::simd::F4::load (s) == vyra::simd::F4::zero());
#else
    return s[3] == 0.0f && s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f;
#endif
}

/** The glow's blur of one cell (four floats, one vector where there is SSE2): `gain` times
    (2 centre + a + b), over 4, each channel rounded as the plain float arithmetic rounds it. */
void blurCell (float* out, const float* centre, const float* a, const float* b, float gain) noexcept
{
#if VYRA_HAVE_SSE2
    using vyra::simd::F4;
    const auto sum = F4::set (2.0f) * F4::load (centre) + F4::load (a) + F4::load (b);
    // A quarter is exact: the product rounds as the division by four does, bit for bit.
    (F4::set (gain) * sum * F4::set (0.25f)).store (out);
#else
    for (int ch = 0; ch < 4; ++ch)
        out[ch] = gain * (2.0f * centre[ch] + a[ch] + b[ch]) / 4.0f;
#endif
}

/** Adds a pixel's four floats of light into its glow cell. */
void addCell (float* cell, const float* p) noexcept
{
#if VYRA_HAVE_SSE2
    (vyra::simd::F4::load (cell) + vyra::simd::F4::load (p)).store (cell);
#else
    for (int ch = 0; ch < 4; ++ch)
        cell[ch] += p[ch];
#endif
}

/** Whether two runs of four floats hold the same bits (NaN and the signs of zero included). */
bool sameBits (const float* a, const float* b) noexcept
{
#if VYRA_HAVE_SSE2
    return all (vyra::simd::I4::load (a) == vyra::simd::I4::load (b));
#else
    return std::memcmp (a, b, 4 * sizeof (float)) == 0;
#endif
}

/** Whether four pixels in a row all hold `value`. */
bool holdsFour (const juce::PixelARGB* pixels, juce::PixelARGB value) noexcept
{
#if VYRA_HAVE_SSE2
    return all (vyra::simd::I4::load (pixels) == vyra::simd::I4::set ((int) value.getNativeARGB()));
#else
    for (int k = 0; k < 4; ++k)
        if (pixels[k].getNativeARGB() != value.getNativeARGB())
            return false;
    return true;
#endif
}

juce::uint8 toByte (float v) noexcept
{
    return (juce::uint8) std::clamp ((int) (v * 255.0f), 0, 255);
}

/** The software renderer keeps its transform to the device's pixels to itself; a class derived
    from it may name the saved-state stack, and a member pointer formed here reads it from any
    renderer. Never instantiated. */
struct RendererTransform : juce::LowLevelGraphicsSoftwareRenderer
{
    static std::optional<juce::AffineTransform> of (juce::LowLevelGraphicsContext& context)
    {
        auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context);
        if (renderer == nullptr)
            return std::nullopt;
        auto& states = renderer->*(&RendererTransform::stack);
        return states->transform.getTransform();
    }
};

constexpr float minScale = 0.5f, maxScale = 2.0f;
} // namespace

float TraceCanvas::begin (juce::LowLevelGraphicsContext& context, juce::Rectangle<float> newArea)
{
    const float scale = begin (context.getPhysicalPixelScaleFactor(), newArea);
    place (context);
    return scale;
}

void TraceCanvas::place (juce::LowLevelGraphicsContext& context)
{
    // Laid on the device's pixels when the paint only scales (equally both ways, by the
    // canvas's own scale) and moves: the canvas's corner is the device pixel nearest the area's,
    // so traces may sit up to half a device pixel off where a resampled image would put them.
    devicePlaced = false;
    if (context.getPhysicalPixelScaleFactor() != pixelScale)
        return;
    if (const auto toDevice = RendererTransform::of (context); toDevice.has_value())
        if (toDevice->mat01 == 0.0f && toDevice->mat10 == 0.0f && std::abs (toDevice->mat00 - toDevice->mat11) < 1.0e-4f * toDevice->mat00)
        {
            const auto corner = area.getTopLeft().transformedBy (*toDevice);
            if (std::isfinite (corner.x) && std::isfinite (corner.y) && std::abs (corner.x) < 1.0e6f && std::abs (corner.y) < 1.0e6f)
            {
                deviceCorner = { std::round (corner.x), std::round (corner.y) };
                deviceToView = toDevice->inverted();
                devicePlaced = true;
            }
        }
}

float TraceCanvas::begin (float requestedScale, juce::Rectangle<float> newArea)
{
    const float scale = std::clamp (requestedScale, minScale, maxScale);
    area = newArea;
    pixelScale = scale;
    lightWeight = std::min (1.0f, scale);
    devicePlaced = false;

    const int w = std::max (1, juce::roundToInt (newArea.getWidth() * scale));
    const int h = std::max (1, juce::roundToInt (newArea.getHeight() * scale));

    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && buffer.size() == (size_t) (w * h * 4))
    {
        // Only the rows of tiles the last frame added light into hold any.
        for (int y = touchedFirst; y <= touchedLast; ++y)
        {
            auto* runs = litRuns.data() + (size_t) (y * tilesX);
            for (int tx = 0; tx < tilesX; ++tx)
            {
                if (runs[tx] == 0)
                    continue;
                runs[tx] = 0;
                const int x0 = tx * tileSize, x1 = std::min (width, x0 + tileSize);
                auto* row = buffer.data() + ((size_t) y * (size_t) width + (size_t) x0) * 4;
                std::fill (row, row + (size_t) (x1 - x0) * 4, 0.0f);
            }
        }
    }
    else
    {
        width = w;
        height = h;
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        buffer.assign ((size_t) (w * h * 4), 0.0f);
        writtenFirst = h;
        writtenLast = -1;
        tilesX = (w + tileSize - 1) / tileSize;
        tilesY = (h + tileSize - 1) / tileSize;
        touchedTiles.assign ((size_t) (tilesX * tilesY), 0);
        writtenTiles.assign ((size_t) (tilesX * tilesY), 0);
        litRuns.assign ((size_t) (tilesX * h), 0);
    }
    std::fill (touchedTiles.begin(), touchedTiles.end(), (juce::uint8) 0);

    touchedFirst = height;
    touchedLast = -1;
    columnLimit = nullptr;
    return scale;
}

void TraceCanvas::add (int x, int y, float weight, float r, float g, float b, float a) noexcept
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    if (columnLimit != nullptr && ! ((float) y < columnLimit[x]))
        return;

    auto* p = buffer.data() + ((size_t) y * (size_t) width + (size_t) x) * 4;
    p[0] += weight * r;
    p[1] += weight * g;
    p[2] += weight * b;
    p[3] += weight * a;
    touchedFirst = std::min (touchedFirst, y);
    touchedLast = std::max (touchedLast, y);
    touchedTiles[(size_t) ((y >> tileShift) * tilesX + (x >> tileShift))] = 1;
    litRuns[(size_t) (y * tilesX + (x >> tileShift))] = 1;
}

void TraceCanvas::line (float x0, float y0, float x1, float y1, float r, float g, float b, float a) noexcept
{
    if (! (std::isfinite (x0) && std::isfinite (y0) && std::isfinite (x1) && std::isfinite (y1)))
        return;
    r *= lightWeight;
    g *= lightWeight;
    b *= lightWeight;
    a *= lightWeight;

    const float dx = x1 - x0, dy = y1 - y0;
    if (std::abs (dx) >= std::abs (dy))
    {
        if (dx < 0.0f)
        {
            std::swap (x0, x1);
            std::swap (y0, y1);
        }
        const float m = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0.0f;
        const float k = std::sqrt (1.0f + m * m);
        const int first = std::max (0, toIndex (std::ceil (x0), width));
        const int last = std::min (toIndex (std::trunc (x1), width), width - 1);
        if (columnLimit != nullptr)
        {
            for (int c = first; c <= last; ++c)
            {
                const float y = y0 + ((float) c - x0) * m;
                const float floorY = std::floor (y);
                if (floorY < -1.0f || floorY >= (float) height)
                    continue;
                const int row = (int) floorY;
                const float f = y - floorY;
                add (c, row, (1.0f - f) * k, r, g, b, a);
                add (c, row + 1, f * k, r, g, b, a);
            }
            return;
        }

        // A level line (each of THE MELT's silent traces is one) lies on the same two rows with
        // the same weights in every column: y is y0 exactly, so they are worked out once and each
        // column gets the sums the loop below would give it.
        if (m == 0.0f)
        {
            const float floorY = std::floor (y0);
            if (first > last || floorY < -1.0f || floorY >= (float) height)
                return;
            const int row = (int) floorY;
            const float f = y0 - floorY;
            const auto addRow = [&] (int y, float weight) {
                auto* p = buffer.data() + ((size_t) y * (size_t) width + (size_t) first) * 4;
                for (int c = first; c <= last; ++c, p += 4)
                {
                    p[0] += weight * r;
                    p[1] += weight * g;
                    p[2] += weight * b;
                    p[3] += weight * a;
                }
                const auto tiles = touchedTiles.begin() + (std::ptrdiff_t) ((y >> tileShift) * tilesX);
                std::fill (tiles + (first >> tileShift), tiles + (last >> tileShift) + 1, (juce::uint8) 1);
                const auto runs = litRuns.begin() + (std::ptrdiff_t) (y * tilesX);
                std::fill (runs + (first >> tileShift), runs + (last >> tileShift) + 1, (juce::uint8) 1);
            };
            if (row >= 0)
                addRow (row, (1.0f - f) * k);
            if (row + 1 < height)
                addRow (row + 1, f * k);
            touchedFirst = std::min (touchedFirst, row >= 0 ? row : row + 1);
            touchedLast = std::max (touchedLast, row + 1 < height ? row + 1 : row);
            return;
        }

        // The columns lie inside the canvas: only the two rows are checked, and the touched rows
        // and tiles are noted once per column (the sums are add's, in its order).
        for (int c = first; c <= last; ++c)
        {
            const float y = y0 + ((float) c - x0) * m;
            const float floorY = std::floor (y);
            if (floorY < -1.0f || floorY >= (float) height)
                continue;
            const int row = (int) floorY;
            const float f = y - floorY;
            const float upper = (1.0f - f) * k, lower = f * k;
            const auto tile = (size_t) (c >> tileShift);
            if (row >= 0)
            {
                auto* p = buffer.data() + ((size_t) row * (size_t) width + (size_t) c) * 4;
                p[0] += upper * r;
                p[1] += upper * g;
                p[2] += upper * b;
                p[3] += upper * a;
                touchedTiles[(size_t) ((row >> tileShift) * tilesX) + tile] = 1;
                litRuns[(size_t) (row * tilesX) + tile] = 1;
            }
            if (row + 1 < height)
            {
                auto* q = buffer.data() + ((size_t) (row + 1) * (size_t) width + (size_t) c) * 4;
                q[0] += lower * r;
                q[1] += lower * g;
                q[2] += lower * b;
                q[3] += lower * a;
                touchedTiles[(size_t) (((row + 1) >> tileShift) * tilesX) + tile] = 1;
                litRuns[(size_t) ((row + 1) * tilesX) + tile] = 1;
            }
            touchedFirst = std::min (touchedFirst, row >= 0 ? row : row + 1);
            touchedLast = std::max (touchedLast, row + 1 < height ? row + 1 : row);
        }
        return;
    }

    if (dy < 0.0f)
    {
        std::swap (x0, x1);
        std::swap (y0, y1);
    }
    const float m = (x1 - x0) / (y1 - y0);
    const float k = std::sqrt (1.0f + m * m);
    const int first = std::max (0, toIndex (std::ceil (y0), height));
    const int last = std::min (toIndex (std::trunc (y1), height), height - 1);
    for (int row = first; row <= last; ++row)
    {
        const float x = x0 + ((float) row - y0) * m;
        const float floorX = std::floor (x);
        if (floorX < -1.0f || floorX >= (float) width)
            continue;
        const int column = (int) floorX;
        const float f = x - floorX;
        add (column, row, (1.0f - f) * k, r, g, b, a);
        add (column + 1, row, f * k, r, g, b, a);
    }
}

void TraceCanvas::makeGlow()
{
    const int newW = (width + 3) / 4, newH = (height + 3) / 4;
    const auto cells = (size_t) (newW * newH * 4);
    if (newW != glowW || newH != glowH || glowGrid.size() != cells)
    {
        glowW = newW;
        glowH = newH;
        glowGrid.assign (cells, 0.0f);
        blurGrid.assign (cells, 0.0f);
        glowPixels.assign ((size_t) (glowW * glowH), juce::PixelARGB (0, 0, 0, 0));
        glowFirst = 0;
        glowLast = -1;
    }
    const auto rowFloats = (size_t) glowW * 4;

    // Only cell rows with light, and the two either side the blur reaches, hold anything: the
    // rest of the grid stays zero, so the last frame's rows are cleared and only these worked.
    if (glowLast >= glowFirst)
        std::fill (glowGrid.begin() + (std::ptrdiff_t) ((size_t) glowFirst * rowFloats),
                   glowGrid.begin() + (std::ptrdiff_t) ((size_t) (glowLast + 1) * rowFloats), 0.0f);
    glowFirst = std::max (0, touchedFirst / 4 - 2);
    glowLast = std::min (glowH - 1, touchedLast / 4 + 2);
    if (glowLast < glowFirst)
        return;

    // Untouched tiles hold no light; within a cell the sum still runs row by row, left to right.
    for (int y = touchedFirst; y <= touchedLast; ++y)
    {
        const float* row = buffer.data() + (size_t) y * (size_t) width * 4;
        float* cellRow = glowGrid.data() + (size_t) (y / 4) * rowFloats;
        const auto* runs = litRuns.data() + (size_t) (y * tilesX);
        for (int x = 0; x < width; ++x)
        {
            if (runs[x >> tileShift] == 0)
            {
                x = ((x >> tileShift) + 1) * tileSize - 1;
                continue;
            }
            const float* p = row + (size_t) x * 4;
            if (p[3] > 0.0f)
                addCell (cellRow + (size_t) (x >> 2) * 4, p);
        }
    }
    for (auto v = glowGrid.begin() + (std::ptrdiff_t) ((size_t) glowFirst * rowFloats),
              end = glowGrid.begin() + (std::ptrdiff_t) ((size_t) (glowLast + 1) * rowFloats);
         v != end; ++v)
        *v *= 1.0f / 16.0f;

    // Two passes of a 1-2-1 blur across, then down. A row above or below the worked ones holds
    // zero; the grid's own edges repeat their last row or column.
    const int lastColumn = glowW - 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int cy = glowFirst; cy <= glowLast; ++cy)
        {
            const float* in = glowGrid.data() + (size_t) cy * rowFloats;
            float* out = blurGrid.data() + (size_t) cy * rowFloats;
            for (int cx = 0; cx < glowW; ++cx)
                blurCell (out + cx * 4, in + cx * 4, in + (size_t) std::max (cx - 1, 0) * 4, in + (size_t) std::min (cx + 1, lastColumn) * 4, 1.0f);
        }
        static const float zeros[4] = {};
        for (int cy = glowFirst; cy <= glowLast; ++cy)
        {
            const float* in = blurGrid.data() + (size_t) cy * rowFloats;
            const float* up = cy == 0 ? in : (cy - 1 >= glowFirst ? in - rowFloats : nullptr);
            const float* down = cy == glowH - 1 ? in : (cy + 1 <= glowLast ? in + rowFloats : nullptr);
            float* out = glowGrid.data() + (size_t) cy * rowFloats;
            for (int cx = 0; cx < glowW; ++cx)
                blurCell (out + cx * 4, in + cx * 4, up != nullptr ? up + cx * 4 : zeros, down != nullptr ? down + cx * 4 : zeros, 1.6f);
        }
    }
}

bool TraceCanvas::tileGlows (int tx, int ty) const noexcept
{
    constexpr int cellsPerTile = tileSize / 4;
    for (int cy = ty * cellsPerTile; cy < std::min (glowH, (ty + 1) * cellsPerTile); ++cy)
        for (int cx = tx * cellsPerTile; cx < std::min (glowW, (tx + 1) * cellsPerTile); ++cx)
            if (glowGrid[(size_t) ((cy * glowW + cx) * 4 + 3)] > 0.004f)
                return true;
    return false;
}

juce::PixelARGB TraceCanvas::convert (const float* s, const float* cell, const float* ink, bool monochrome, bool lightBackground) const noexcept
{
    const bool glow = cell != nullptr;
    const float gr = glow ? cell[0] : 0.0f, gg = glow ? cell[1] : 0.0f;
    const float gb = glow ? cell[2] : 0.0f, ga = glow ? cell[3] : 0.0f;
    const juce::PixelARGB clear (0, 0, 0, 0);

    if (s[3] <= 0.002f && (! glow || ga <= 0.004f))
        return clear;

    const float tintR = ink[0], tintG = ink[1], tintB = ink[2];
    if (! lightBackground)
    {
        const float r = std::min (1.0f, s[0] + glowStrength * gr);
        const float gn = std::min (1.0f, s[1] + glowStrength * gg);
        const float b = std::min (1.0f, s[2] + glowStrength * gb);
        const float v = std::max ({ r, gn, b });
        if (v <= 0.002f)
            return clear;
        if (monochrome)
            return { toByte (v), toByte (tintR * v), toByte (tintG * v), toByte (tintB * v) };
        return { toByte (v), toByte (r), toByte (gn), toByte (b) };
    }

    if (monochrome)
    {
        const float a = std::min (1.0f, s[3] + glowStrength * ga);
        if (a <= 0.002f)
            return clear;
        return { toByte (a), toByte (tintR * a), toByte (tintG * a), toByte (tintB * a) };
    }

    const float qr = s[0] + glowStrength * gr, qg = s[1] + glowStrength * gg;
    const float qb = s[2] + glowStrength * gb, qa = s[3] + glowStrength * ga;
    const float a = std::min (1.0f, qa);
    if (a <= 0.002f)
        return clear;
    const float inverse = 1.0f / std::max (qa, 0.0001f);
    return { toByte (a), toByte (std::min (1.0f, qr * inverse) * a), toByte (std::min (1.0f, qg * inverse) * a),
             toByte (std::min (1.0f, qb * inverse) * a) };
}

void TraceCanvas::writeTile (juce::Image::BitmapData& pixels, int tx, int ty, bool live, bool glow, int first, int last, juce::Colour tint,
                             bool monochrome, bool lightBackground, juce::Rectangle<int>& changedInRow) noexcept
{
    // A pixel without light takes its glow cell's colour alone, the same for every such pixel
    // of the cell: glowPixels holds it, made once per frame.
    const int x0 = tx * tileSize, x1 = std::min (width, x0 + tileSize);
    // Each pixel is compared with what it held, so the owner learns what the frame changed.
    const float ink[3] = { tint.getFloatRed(), tint.getFloatGreen(), tint.getFloatBlue() };
    int changedLeft = x1, changedRight = x0 - 1, changedTop = -1, changedBottom = -1;
    const auto put = [&] (juce::PixelARGB* out, juce::PixelARGB value, int x, int y) {
        if (out->getNativeARGB() == value.getNativeARGB())
            return;
        *out = value;
        changedLeft = std::min (changedLeft, x);
        changedRight = std::max (changedRight, x);
        if (changedTop < 0)
            changedTop = y;
        changedBottom = y;
    };
    for (int y = ty * tileSize; y < std::min (height, (ty + 1) * tileSize); ++y)
    {
        auto* out = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x0, y));
        if (! live || y < first || y > last)
        {
            for (int x = x0; x < x1; ++x, ++out)
                put (out, juce::PixelARGB (0, 0, 0, 0), x, y);
            continue;
        }

        const auto* glowOnly = glow ? glowPixels.data() + (size_t) (y / 4) * (size_t) glowW : nullptr;
        if (litRuns[(size_t) (y * tilesX + tx)] == 0)
        {
            // No light in this row of the tile: its glow alone, read from no buffer, each cell's
            // four pixels checked at once.
            int x = x0;
            for (; x + 4 <= x1; x += 4, out += 4)
            {
                const auto value = glow ? glowOnly[x / 4] : juce::PixelARGB (0, 0, 0, 0);
                if (holdsFour (out, value))
                    continue;
                for (int k = 0; k < 4; ++k)
                    put (out + k, value, x + k, y);
            }
            for (; x < x1; ++x, ++out)
                put (out, glow ? glowOnly[x / 4] : juce::PixelARGB (0, 0, 0, 0), x, y);
            continue;
        }

        // A level trace lights a row alike across its width, so a pixel often holds the light
        // and glow cell of the one before it: it takes that pixel's colour without converting.
        const float* s = buffer.data() + ((size_t) y * (size_t) width + (size_t) x0) * 4;
        const float* glowRow = glow ? glowGrid.data() + (size_t) (y / 4) * (size_t) glowW * 4 : nullptr;
        const float* lastS = nullptr;
        const float* lastCell = nullptr;
        juce::PixelARGB lastValue;
        for (int x = x0; x < x1; ++x, ++out, s += 4)
        {
            if (holdsNoLight (s))
            {
                put (out, glow ? glowOnly[x / 4] : juce::PixelARGB (0, 0, 0, 0), x, y);
                continue;
            }
            const float* cell = glow ? glowRow + (size_t) (x / 4) * 4 : nullptr;
            if (lastS == nullptr || ! sameBits (s, lastS) || (glow && cell != lastCell && ! sameBits (cell, lastCell)))
                lastValue = convert (s, cell, ink, monochrome, lightBackground);
            lastS = s;
            lastCell = cell;
            put (out, lastValue, x, y);
        }
    }
    if (changedTop >= 0)
        changedInRow = changedInRow.getUnion (juce::Rectangle<int>::leftTopRightBottom (changedLeft, changedTop, changedRight + 1, changedBottom + 1));
}

juce::AffineTransform TraceCanvas::imageTransform() const noexcept
{
    if (devicePlaced)
        return juce::AffineTransform::translation (deviceCorner).followedBy (deviceToView);
    return juce::AffineTransform::scale (area.getWidth() / (float) width, area.getHeight() / (float) height).translated (area.getX(), area.getY());
}

void TraceCanvas::draw (juce::Graphics& g, juce::Colour tint, bool monochrome, bool lightBackground)
{
    if (! image.isValid())
        return;
    convert (tint, monochrome, lightBackground);
    drawConverted (g);
}

void TraceCanvas::convert (juce::Colour tint, bool monochrome, bool lightBackground)
{
    changed.clear();
    if (! image.isValid())
        return;

    const bool glow = glowStrength > 0.001f && touchedLast >= touchedFirst;
    const int margin = glow ? 12 : 0;
    int first = height, last = -1;
    if (touchedLast >= touchedFirst)
    {
        first = std::max (0, touchedFirst - margin);
        last = std::min (height - 1, touchedLast + margin);
    }
    if (glow)
    {
        makeGlow();
        static const float dark[4] = {};
        const float ink[3] = { tint.getFloatRed(), tint.getFloatGreen(), tint.getFloatBlue() };
        // Along a level trace neighbouring cells glow alike: such a cell takes its neighbour's colour.
        for (int cy = first / 4; cy <= last / 4; ++cy)
        {
            const float* cells = glowGrid.data() + (size_t) (cy * glowW) * 4;
            auto* out = glowPixels.data() + (size_t) (cy * glowW);
            for (int cx = 0; cx < glowW; ++cx)
                out[cx] = cx > 0 && sameBits (cells + cx * 4, cells + (cx - 1) * 4) ? out[cx - 1]
                                                                                    : convert (dark, cells + cx * 4, ink, monochrome, lightBackground);
        }
    }

    // A tile shows something only where light was added or the glow reaches; every other pixel
    // converts to transparent, so such a tile is cleared once and then left alone, and the image
    // is drawn only where tiles show, as a transparent pixel leaves what lies under it as it is.
    // On the device's pixels each row of tiles is copied from its first to its last showing tile.
    // Resampled, the image is drawn over bands of tile rows that show, each band the whole width,
    // so every row the image is drawn on is one span as without the clip (the resampling steps
    // along a span, and a split span would step differently); the band's soft edges lie wider of
    // its tiles than the resampling reaches, where the image is transparent.
    const float toAreaX = area.getWidth() / (float) width, toAreaY = area.getHeight() / (float) height;
    shownArea.clear();
    shownRows.clear();
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        int bandStart = -1;
        for (int ty = 0; ty <= tilesY; ++ty)
        {
            int firstLive = tilesX, lastLive = -1;
            juce::Rectangle<int> changedInRow;
            for (int tx = 0; ty < tilesY && tx < tilesX; ++tx)
            {
                const auto t = (size_t) (ty * tilesX + tx);
                const bool rowsInRange = ty * tileSize <= last && (ty + 1) * tileSize - 1 >= first;
                const bool live = rowsInRange && (touchedTiles[t] != 0 || (glow && tileGlows (tx, ty)));
                if (live || writtenTiles[t] != 0)
                    writeTile (pixels, tx, ty, live, glow, first, last, tint, monochrome, lightBackground, changedInRow);
                writtenTiles[t] = live ? 1 : 0;
                if (live)
                {
                    firstLive = std::min (firstLive, tx);
                    lastLive = tx;
                }
            }
            if (! changedInRow.isEmpty())
                changed.push_back (changedInRow);
            const bool bandLive = lastLive >= 0;
            if (bandLive)
                shownRows.push_back (juce::Rectangle<int> (firstLive * tileSize, ty * tileSize, (lastLive + 1 - firstLive) * tileSize, tileSize)
                                         .getIntersection ({ 0, 0, width, height }));
            if (bandLive && bandStart < 0)
                bandStart = ty;
            if (! bandLive && bandStart >= 0)
            {
                constexpr float reach = 4.0f;
                const float top = (float) (bandStart * tileSize) - reach, bottom = (float) (ty * tileSize) + reach;
                shownArea.addRectangle (area.getX() - reach * toAreaX, area.getY() + top * toAreaY, area.getWidth() + 2.0f * reach * toAreaX,
                                        (bottom - top) * toAreaY);
                bandStart = -1;
            }
        }
        writtenFirst = first;
        writtenLast = last;
    }
}

void TraceCanvas::drawConverted (juce::Graphics& g)
{
    if (shownArea.isEmpty() || g.getClipBounds().isEmpty())
        return;
    const juce::Graphics::ScopedSaveState clipped (g);
    if (devicePlaced)
    {
        // Pure whole-pixel moves: the renderer copies, and the low quality rounds away the
        // float noise of going to the view and back.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        const auto placed = imageTransform();
        for (const auto& row : shownRows)
            g.drawImageTransformed (image.getClippedImage (row), juce::AffineTransform::translation (row.getPosition().toFloat()).followedBy (placed));
        return;
    }
    if (g.reduceClipRegion (shownArea))
        g.drawImageTransformed (image, imageTransform());
}

} // namespace vyra::corvessa::ui
