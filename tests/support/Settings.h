// Settings the tests share: every module neutral, and every stage at work.
#pragma once

#include "KeluDSP.h"

namespace kelutest
{

// Every module neutral, but at full warmth and mix, so the wet path runs and changes nothing.
inline kelu::Parameters neutral()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.tone = 0.0f;
    p.mix = 100.0f;
    p.output = 0.0f;
    p.motion = false;
    p.drive = 0.0f;
    p.lowGain = p.midGain = p.highGain = 0.0f;
    p.compression = 0.0f;
    p.makeup = 0.0f;
    p.ott = 0.0f;
    p.resonance = 0.0f;
    p.air = 0.0f;
    p.width = 100.0f;
    p.noise = 0.0f;
    p.safety = false;
    p.gainMatch = false;
    p.delta = false;
    p.driveFocus = 0.0f;
    p.lfoDepth = 0.0f;
    p.envDepth = 0.0f;
    return p;
}

// Every stage at work and both modulation sources moving.
inline kelu::Parameters everythingMoving()
{
    kelu::Parameters p;
    p.warmth = 100.0f;
    p.drive = 70.0f;
    p.compression = 60.0f;
    p.ott = 50.0f;
    p.resonance = 60.0f;
    p.air = 80.0f;
    p.motionAmount = 100.0f;
    p.noise = 100.0f;
    p.width = 140.0f;
    p.lfoShape = 6; // random: draws from the generator the hiss also uses
    p.lfoRate = 0;
    p.lfoDepth = 80.0f;
    p.lfoTarget = 6;
    p.envDepth = -60.0f;
    p.envTarget = 9;
    p.gainMatch = true;
    p.bpm = 174.0;
    return p;
}

} // namespace kelutest
