// What the tests of the finishing stages, modulation and whole chain share.
#pragma once

#include <cmath>

#include "KeluDSP.h"
#include "support/Settings.h"
#include "support/Signals.h"

namespace kelutest
{

// A gain in decibels.
inline float db (float gain) { return 20.0f * std::log10 (gain); }

} // namespace kelutest
