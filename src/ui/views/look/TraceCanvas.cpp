#include "ui/views/look/TraceCanvas.h"

#include <algorithm>
#include <cmath>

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

juce::uint8 toByte (float v) noexcept
{
    return (juce::uint8) std::clamp ((int) (v * 255.0f), 0, 255);
}
} // namespace

float TraceCanvas::begin (juce::LowLevelGraphicsContext& context, juce::Rectangle<float> newArea)
{
    const float scale = std::clamp (context.getPhysicalPixelScaleFactor(), 1.0f, 2.0f);
    area = newArea;
    const int w = std::max (1, juce::roundToInt (newArea.getWidth() * scale));
    const int h = std::max (1, juce::roundToInt (newArea.getHeight() * scale));

    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && buffer.size() == (size_t) (w * h * 4))
    {
        // Only the tiles the last frame added light into hold any.
        for (int ty = 0; ty < tilesY; ++ty)
            for (int tx = 0; tx < tilesX; ++tx)
            {
                if (touchedTiles[(size_t) (ty * tilesX + tx)] == 0)
                    continue;
                const int x0 = tx * tileSize, x1 = std::min (width, x0 + tileSize);
                for (int y = ty * tileSize; y < std::min (height, (ty + 1) * tileSize); ++y)
                {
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
}

void TraceCanvas::line (float x0, float y0, float x1, float y1, float r, float g, float b, float a) noexcept
{
    if (! (std::isfinite (x0) && std::isfinite (y0) && std::isfinite (x1) && std::isfinite (y1)))
        return;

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
    glowW = (width + 3) / 4;
    glowH = (height + 3) / 4;
    const auto cells = (size_t) (glowW * glowH * 4);
    glowGrid.assign (cells, 0.0f);
    blurGrid.resize (cells);

    // Untouched tiles hold no light; within a cell the sum still runs row by row, left to right.
    for (int y = touchedFirst; y <= touchedLast; ++y)
    {
        const float* row = buffer.data() + (size_t) y * (size_t) width * 4;
        float* cellRow = glowGrid.data() + (size_t) (y / 4) * (size_t) glowW * 4;
        const auto* tiles = touchedTiles.data() + (size_t) ((y >> tileShift) * tilesX);
        for (int x = 0; x < width; ++x)
        {
            if (tiles[x >> tileShift] == 0)
            {
                x = ((x >> tileShift) + 1) * tileSize - 1;
                continue;
            }
            const float* p = row + (size_t) x * 4;
            if (p[3] > 0.0f)
            {
                float* cell = cellRow + (size_t) (x / 4) * 4;
                cell[0] += p[0];
                cell[1] += p[1];
                cell[2] += p[2];
                cell[3] += p[3];
            }
        }
    }
    for (auto& v : glowGrid)
        v *= 1.0f / 16.0f;

    const auto at = [this] (std::vector<float>& grid, int cx, int cy, int ch) -> float& {
        return grid[(size_t) ((cy * glowW + cx) * 4 + ch)];
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int cy = 0; cy < glowH; ++cy)
            for (int cx = 0; cx < glowW; ++cx)
                for (int ch = 0; ch < 4; ++ch)
                    at (blurGrid, cx, cy, ch) = (2.0f * at (glowGrid, cx, cy, ch) + at (glowGrid, std::max (cx - 1, 0), cy, ch)
                                                 + at (glowGrid, std::min (cx + 1, glowW - 1), cy, ch))
                                                / 4.0f;
        for (int cy = 0; cy < glowH; ++cy)
            for (int cx = 0; cx < glowW; ++cx)
                for (int ch = 0; ch < 4; ++ch)
                    at (glowGrid, cx, cy, ch) = 1.6f * (2.0f * at (blurGrid, cx, cy, ch) + at (blurGrid, cx, std::max (cy - 1, 0), ch) + at (blurGrid, cx, std::min (cy + 1, glowH - 1), ch)) / 4.0f;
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

void TraceCanvas::writeTile (juce::Image::BitmapData& pixels, int tx, int ty, bool live, bool glow, int first, int last, juce::Colour tint,
                             bool monochrome, bool lightBackground) noexcept
{
    const int x0 = tx * tileSize, x1 = std::min (width, x0 + tileSize);
    const float tintR = tint.getFloatRed(), tintG = tint.getFloatGreen(), tintB = tint.getFloatBlue();
    for (int y = ty * tileSize; y < std::min (height, (ty + 1) * tileSize); ++y)
    {
        if (! live || y < first || y > last)
        {
            for (int x = x0; x < x1; ++x)
                reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->setARGB (0, 0, 0, 0);
            continue;
        }

        const float* row = buffer.data() + (size_t) y * (size_t) width * 4;
        const float* glowRow = glow ? glowGrid.data() + (size_t) (y / 4) * (size_t) glowW * 4 : nullptr;
        for (int x = x0; x < x1; ++x)
        {
            auto* out = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const float* s = row + (size_t) x * 4;
            const float* cell = glow ? glowRow + (size_t) (x / 4) * 4 : nullptr;
            const float gr = cell != nullptr ? cell[0] : 0.0f, gg = cell != nullptr ? cell[1] : 0.0f;
            const float gb = cell != nullptr ? cell[2] : 0.0f, ga = cell != nullptr ? cell[3] : 0.0f;

            if (s[3] <= 0.002f && (! glow || ga <= 0.004f))
            {
                out->setARGB (0, 0, 0, 0);
                continue;
            }

            if (! lightBackground)
            {
                const float r = std::min (1.0f, s[0] + glowStrength * gr);
                const float gn = std::min (1.0f, s[1] + glowStrength * gg);
                const float b = std::min (1.0f, s[2] + glowStrength * gb);
                const float v = std::max ({ r, gn, b });
                if (v <= 0.002f)
                    out->setARGB (0, 0, 0, 0);
                else if (monochrome)
                    out->setARGB (toByte (v), toByte (tintR * v), toByte (tintG * v), toByte (tintB * v));
                else
                    out->setARGB (toByte (v), toByte (r), toByte (gn), toByte (b));
                continue;
            }

            if (monochrome)
            {
                const float a = std::min (1.0f, s[3] + glowStrength * ga);
                if (a <= 0.002f)
                    out->setARGB (0, 0, 0, 0);
                else
                    out->setARGB (toByte (a), toByte (tintR * a), toByte (tintG * a), toByte (tintB * a));
                continue;
            }

            const float qr = s[0] + glowStrength * gr, qg = s[1] + glowStrength * gg;
            const float qb = s[2] + glowStrength * gb, qa = s[3] + glowStrength * ga;
            const float a = std::min (1.0f, qa);
            if (a <= 0.002f)
            {
                out->setARGB (0, 0, 0, 0);
                continue;
            }
            const float inverse = 1.0f / std::max (qa, 0.0001f);
            out->setARGB (toByte (a), toByte (std::min (1.0f, qr * inverse) * a), toByte (std::min (1.0f, qg * inverse) * a),
                          toByte (std::min (1.0f, qb * inverse) * a));
        }
    }
}

void TraceCanvas::draw (juce::Graphics& g, juce::Colour tint, bool monochrome, bool lightBackground)
{
    if (! image.isValid())
        return;

    const bool glow = glowStrength > 0.001f && touchedLast >= touchedFirst;
    if (glow)
        makeGlow();

    const int margin = glow ? 12 : 0;
    int first = height, last = -1;
    if (touchedLast >= touchedFirst)
    {
        first = std::max (0, touchedFirst - margin);
        last = std::min (height - 1, touchedLast + margin);
    }

    // A tile shows something only where light was added or the glow reaches; every other pixel
    // converts to transparent, so such a tile is cleared once and then left alone. The image is
    // drawn only over the bands of tile rows that show, as a transparent pixel leaves what lies
    // under it as it is. Each band spans the whole width, so every row the image is drawn on is
    // one span as without the clip (the resampling steps along a span, and a split span would
    // step differently); the band's soft edges lie wider of its tiles than the resampling
    // reaches, where the image is transparent.
    const float toAreaX = area.getWidth() / (float) width, toAreaY = area.getHeight() / (float) height;
    shownArea.clear();
    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        int bandStart = -1;
        for (int ty = 0; ty <= tilesY; ++ty)
        {
            bool bandLive = false;
            for (int tx = 0; ty < tilesY && tx < tilesX; ++tx)
            {
                const auto t = (size_t) (ty * tilesX + tx);
                const bool rowsInRange = ty * tileSize <= last && (ty + 1) * tileSize - 1 >= first;
                const bool live = rowsInRange && (touchedTiles[t] != 0 || (glow && tileGlows (tx, ty)));
                if (live || writtenTiles[t] != 0)
                    writeTile (pixels, tx, ty, live, glow, first, last, tint, monochrome, lightBackground);
                writtenTiles[t] = live ? 1 : 0;
                bandLive = bandLive || live;
            }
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

    if (shownArea.isEmpty() || g.getClipBounds().isEmpty())
        return;
    const juce::Graphics::ScopedSaveState clipped (g);
    if (g.reduceClipRegion (shownArea))
        g.drawImageTransformed (image,
                                juce::AffineTransform::scale (area.getWidth() / (float) width, area.getHeight() / (float) height)
                                    .translated (area.getX(), area.getY()));
}

} // namespace vyra::corvessa::ui
