// The parameter snapshot the editor's scopes draw from, read on the message thread.
#pragma once

#include "KeluDSP.h"

class KeluAudioProcessor;

namespace kelu
{

// The parameters' raw values by id, as the processor's snapshot holds them: floats as they
// are, choices truncated toward zero, switches on above 0.5. A parameter that cannot be found
// keeps its default; tempo, position and transport keep theirs.
Parameters uiParameters (const KeluAudioProcessor& processor);

} // namespace kelu
