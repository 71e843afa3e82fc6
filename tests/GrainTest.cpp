// The grain texture: its size, its greys and alpha, and the same pixels in every instance.
#include <gtest/gtest.h>

#include "Grain.h"

namespace
{

TEST (Grain, SeededGreysAtTwiceTheLayoutSize)
{
    const auto grain = kelu::makeGrain();
    ASSERT_EQ (grain.getWidth(), 2080);
    ASSERT_EQ (grain.getHeight(), 1520);

    juce::Random random (0x4B454C55);
    for (int x = 0; x < 64; ++x)
    {
        const auto v = (juce::uint8) (111 + random.nextInt (33));
        const auto pixel = grain.getPixelAt (x, 0);
        EXPECT_EQ (pixel.getAlpha(), 28);
        // Stored premultiplied: the grey comes back within the rounding of alpha 28.
        EXPECT_NEAR (pixel.getRed(), v, 5) << x;
        EXPECT_EQ (pixel.getRed(), pixel.getBlue());
    }

    const auto again = kelu::makeGrain();
    for (const auto& [x, y] : { std::pair { 0, 0 }, std::pair { 1039, 700 }, std::pair { 2079, 1519 } })
        EXPECT_EQ (grain.getPixelAt (x, y), again.getPixelAt (x, y));
}

} // namespace
