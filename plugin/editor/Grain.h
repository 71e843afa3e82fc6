// The panel's grain texture: fine grey noise at twice the content's layout size, the same in every
// instance.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kelu
{

juce::Image makeGrain();

} // namespace kelu
