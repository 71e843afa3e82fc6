// The grain texture: a seeded generator fills every pixel, row by row, with a light grey at
// alpha 28.
#include "Grain.h"

#include "PanelLayout.h"

namespace kelu
{

juce::Image makeGrain()
{
    // Twice the layout, for sharp grain at large sizes.
    constexpr int width = 2 * panel::layoutWidth, height = 2 * panel::layoutHeight;
    juce::Image grain (juce::Image::ARGB, width, height, true);
    juce::Random random (0x4B454C55); // "KELU" read as a big-endian integer
    juce::Image::BitmapData pixels (grain, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto v = (juce::uint8) (111 + random.nextInt (33)); // 111 ... 143
            pixels.setPixelColour (x, y, juce::Colour (v, v, v, (juce::uint8) 28));
        }
    }
    return grain;
}

} // namespace kelu
