// The glow of a trace: the stroke's stretch in each sampled column, its coverage of each pixel,
// and the layers over one another in one image, placed band by band.
#include "TraceGlow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kelu
{
namespace
{

    // Columns sampled across each pixel for a layer: a pixel that a steep edge crosses is covered
    // in steps of one over that, off by half a step at most; at the layer's alpha that stays under
    // about 1.5 % of the full step from what lies under it to the colour (a couple of levels of a
    // pixel), with 4 to 16 columns.
    int columnsPerPixel (float alpha)
    {
        return std::clamp ((int) std::ceil (alpha * 32.0f), 4, 16);
    }

    using Points = std::vector<juce::Point<float>>;

    // The points of one open run of straight pieces going strictly rightwards, or nothing.
    std::optional<Points> tracePoints (const juce::Path& path)
    {
        Points points;
        juce::Path::Iterator element (path);
        while (element.next())
        {
            const bool start = element.elementType == juce::Path::Iterator::startNewSubPath;
            if (! (start ? points.empty() : element.elementType == juce::Path::Iterator::lineTo && ! points.empty()))
                return std::nullopt;
            const juce::Point<float> point { element.x1, element.y1 };
            if (! std::isfinite (point.x) || ! std::isfinite (point.y) || (! points.empty() && ! (point.x > points.back().x)))
                return std::nullopt;
            points.push_back (point);
        }
        if (points.size() < 2)
            return std::nullopt;
        return points;
    }

    // Whether the trace climbs and falls on average at least twice as far as it goes across: then
    // a stroke overlaps itself on most of its scanlines, which the renderer pays for dearly, while
    // a gentler curve costs the renderer less than these columns do.
    bool turnsSharply (const Points& points)
    {
        float climb = 0.0f;
        for (size_t i = 1; i < points.size(); ++i)
            climb += std::abs (points[i].y - points[i - 1].y);
        return climb >= 2.0f * (points.back().x - points.front().x);
    }

    // The sampled columns of a strip of pixels: column j lies at x = (first + j + 1/2) * spacing,
    // the same place for the same pixel whatever part of the trace is painted.
    struct Columns
    {
        int first, count;
        float perUnit; // sampled columns per unit of the path's space
        float spacing = 1.0f / perUnit;

        float x (int j) const { return ((float) (first + j) + 0.5f) * spacing; }
        // The columns from `from` to `to`, as a range of j.
        std::pair<int, int> between (float from, float to) const
        {
            const auto index = [this] (float x) {
                const float at = x * perUnit - 0.5f;
                const int below = (int) at; // rounded to zero, then up: std::ceil is a library call on plain x86-64
                return std::clamp (below + (at > (float) below ? 1 : 0) - first, 0, count);
            };
            return { index (from), index (to) };
        }
    };

    // The highest and the lowest point of a stroke of radius r in each column (nothing reached:
    // top above bottom). The stroke is the union of each piece's capsule, whose edge is the circle
    // around each end and the piece moved out by r to either side: a column's ends are the highest
    // and the lowest point where it meets any of those. (The loops are plain so that the compiler
    // can do several columns at once.)
    void strokeExtents (const Points& points, float r, const Columns& columns, std::vector<float>& highest, std::vector<float>& lowest)
    {
        highest.assign ((size_t) columns.count, std::numeric_limits<float>::infinity());
        lowest.assign ((size_t) columns.count, -std::numeric_limits<float>::infinity());
        float* const __restrict top = highest.data();
        float* const __restrict bottom = lowest.data();
        for (const auto centre : points)
        {
            const auto [from, to] = columns.between (centre.x - r, centre.x + r);
            for (int j = from; j < to; ++j)
            {
                const float dx = columns.x (j) - centre.x;
                const float half = std::sqrt (std::fabs (r * r - dx * dx)); // below zero only by rounding, at the very ends
                top[j] = std::min (top[j], centre.y - half);
                bottom[j] = std::max (bottom[j], centre.y + half);
            }
        }
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const auto p = points[i], d = points[i + 1] - p;
            const float slope = d.y / d.x, length = std::hypot (d.x, d.y);
            const juce::Point<float> out { -d.y / length * r, d.x / length * r };
            for (const auto side : { p + out, p - out }) // each side runs rightwards from there, d.x long
            {
                const auto [from, to] = columns.between (side.x, side.x + d.x);
                for (int j = from; j < to; ++j)
                {
                    const float y = side.y + (columns.x (j) - side.x) * slope;
                    top[j] = std::min (top[j], y);
                    bottom[j] = std::max (bottom[j], y);
                }
            }
        }
    }

    // A strip of pixels and what each lets through of what lies under it, layer by layer, a pixel
    // column at a time (column-major); and the rows of each column that any layer reaches.
    struct Strip
    {
        int left, top, width, height;
        std::vector<float> through = std::vector<float> ((size_t) (width * height), 1.0f);
        std::vector<int> firstRow = std::vector<int> ((size_t) width, height), endRow = std::vector<int> ((size_t) width, 0);
    };

    // Lays one layer over the strip: where its stroke's stretches cover a share of a pixel, the
    // pixel lets through that much less by the layer's alpha.
    void cover (Strip& strip, const Points& points, GlowLayer layer)
    {
        const int perPixel = columnsPerPixel (layer.alpha);
        const Columns columns { strip.left * perPixel, strip.width * perPixel, (float) perPixel };
        std::vector<float> highest, lowest;
        strokeExtents (points, layer.width / 2.0f, columns, highest, lowest);

        // A stretch from t to b covers the rows from floor (t) to floor (b) whole, less t's part of
        // its first row, plus b's part of its last: counted at the ends alone, and summed down the
        // column once per pixel. An empty stretch (a column the stroke misses) counts nothing.
        const int height = strip.height;
        const float top = (float) strip.top, perSample = 1.0f / (float) perPixel;
        std::vector<float> edges ((size_t) height + 1, 0.0f), runs ((size_t) height + 1, 0.0f);
        float* const __restrict edge = edges.data();
        float* const __restrict run = runs.data();
        for (int x = 0; x < strip.width; ++x)
        {
            int rowFrom = height, rowEnd = 0;
            for (int j = x * perPixel; j < (x + 1) * perPixel; ++j)
            {
                const float t = std::clamp (highest[(size_t) j] - top, 0.0f, (float) height);
                const float b = std::clamp (lowest[(size_t) j] - top, t, (float) height);
                const int r0 = (int) t, r1 = (int) b; // both at most height
                run[r0] += 1.0f;
                run[r1] -= 1.0f;
                edge[r0] -= t - (float) r0;
                edge[r1] += b - (float) r1;
                rowFrom = std::min (rowFrom, r0);
                rowEnd = std::max (rowEnd, r1 + 1);
            }
            rowEnd = std::min (rowEnd, height);
            float* const __restrict column = strip.through.data() + (size_t) x * (size_t) height;
            float whole = 0.0f;
            for (int r = rowFrom; r < rowEnd; ++r)
            {
                whole += run[r];
                column[r] *= 1.0f - layer.alpha * std::clamp ((whole + edge[r]) * perSample, 0.0f, 1.0f);
                run[r] = edge[r] = 0.0f; // ready for the next column
            }
            run[rowEnd] = edge[rowEnd] = 0.0f; // a stretch ending at the strip's foot counts there
            if (rowFrom < rowEnd)
            {
                strip.firstRow[(size_t) x] = std::min (strip.firstRow[(size_t) x], rowFrom);
                strip.endRow[(size_t) x] = std::max (strip.endRow[(size_t) x], rowEnd);
            }
        }
    }

    // The strip as an image of the colour, opaque as far as the layers cover it.
    juce::Image stripImage (const Strip& strip, juce::Colour colour)
    {
        // The colour at each opacity, premultiplied as the image keeps it.
        std::array<juce::PixelARGB, 256> shades;
        for (int alpha = 0; alpha < 256; ++alpha)
        {
            const auto premultiplied = [alpha] (juce::uint8 c) { return (juce::uint8) ((c * alpha + 127) / 255); };
            shades[(size_t) alpha] = { (juce::uint8) alpha, premultiplied (colour.getRed()), premultiplied (colour.getGreen()), premultiplied (colour.getBlue()) };
        }
        juce::Image image (juce::Image::ARGB, strip.width, strip.height, true);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int x = 0; x < strip.width; ++x)
        {
            const float* through = strip.through.data() + (size_t) x * (size_t) strip.height;
            for (int y = strip.firstRow[(size_t) x]; y < strip.endRow[(size_t) x]; ++y)
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = shades[(size_t) (255.0f - through[y] * 255.0f + 0.5f)];
        }
        return image;
    }

    // Draws the strip's image in bands of columns, each band only as tall as its columns' covered
    // rows: the renderer pays for every pixel of an image it is given, and most of the box around
    // a jagged trace is empty. A band grows while what it would copy in vain stays below what a
    // draw of its own costs, about as much as copying `drawCost` pixels.
    void drawCovered (juce::Graphics& g, const juce::Image& image, const Strip& strip, const juce::AffineTransform& toPixels)
    {
        constexpr int drawCost = 1000;
        const auto fromPixels = toPixels.inverted();
        const auto rows = [&] (int x) { return std::max (0, strip.endRow[(size_t) x] - strip.firstRow[(size_t) x]); };
        for (int x0 = 0; x0 < strip.width;)
        {
            if (rows (x0) == 0)
            {
                ++x0;
                continue;
            }
            int first = strip.firstRow[(size_t) x0], end = strip.endRow[(size_t) x0], covered = rows (x0), x = x0 + 1;
            for (; x < strip.width && rows (x) > 0; ++x)
            {
                const int wider = std::min (first, strip.firstRow[(size_t) x]), deeper = std::max (end, strip.endRow[(size_t) x]);
                if ((x + 1 - x0) * (deeper - wider) - (covered + rows (x)) > drawCost)
                    break;
                first = wider;
                end = deeper;
                covered += rows (x);
            }
            const juce::Rectangle<int> band { x0, first, x - x0, end - first };
            const juce::Graphics::ScopedSaveState state (g);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.setOpacity (1.0f); // an image is drawn at the current colour's opacity
            g.drawImageTransformed (image.getClippedImage (band), juce::AffineTransform::translation ((float) (strip.left + x0), (float) (strip.top + first))
                                                                      .followedBy (fromPixels));
            x0 = x;
        }
    }

    // The transform from the space painted in to the window's pixels, when it is a plain scale
    // and shift and the renderer is the software one, which keeps it (unpublished) in its state.
    std::optional<juce::AffineTransform> pixelTransform (juce::Graphics& g)
    {
        struct Peek : juce::LowLevelGraphicsSoftwareRenderer
        {
            static auto stackOf() { return &Peek::stack; }
        };
        auto* software = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
        if (software == nullptr)
            return std::nullopt;
        const auto t = ((*software).*Peek::stackOf())->transform.getTransform();
        if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 != t.mat11 || ! (t.mat00 > 0.0f))
            return std::nullopt;
        return t;
    }

} // namespace

bool paintTraceGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, std::initializer_list<GlowLayer> layers)
{
    const auto points = tracePoints (path);
    if (! points || ! turnsSharply (*points))
        return false;
    float reach = 0.0f;
    for (const auto& layer : layers)
        reach = std::max (reach, layer.width / 2.0f);
    if (! (reach > 0.0f) || ! std::isfinite (reach))
        return false;

    // The trace in the window's pixels, where the glow is found and placed pixel for pixel; only
    // under a plain scale and shift (the software renderer's, as the editor paints).
    const auto toPixels = pixelTransform (g);
    if (! toPixels)
        return false;
    auto pixels = *points;
    for (auto& point : pixels)
        point.applyTransform (*toPixels);
    reach *= toPixels->mat00;
    const auto [low, high] = std::minmax_element (pixels.begin(), pixels.end(), [] (auto a, auto b) { return a.y < b.y; });
    const auto extent = juce::Rectangle<float>::leftTopRightBottom (pixels.front().x, low->y, pixels.back().x, high->y)
                            .expanded (reach + 1.0f)
                            .getIntersection (g.getClipBounds().toFloat().transformedBy (*toPixels));
    if (extent.isEmpty())
        return true;
    const int left = (int) std::floor (extent.getX()), top = (int) std::floor (extent.getY());
    const int width = (int) std::ceil (extent.getRight()) - left, height = (int) std::ceil (extent.getBottom()) - top;

    Strip strip { left, top, width, height };
    for (const auto& layer : layers)
        cover (strip, pixels, { layer.width * toPixels->mat00, layer.alpha });
    drawCovered (g, stripImage (strip, colour), strip, *toPixels);
    return true;
}

} // namespace kelu
