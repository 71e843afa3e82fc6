// kelu::Parameters: the plain snapshot of every sound-relevant parameter, the only form in
// which parameter values reach the engine. Its defaults are the parameters' defaults (checked
// against the parameter table), which factory preset rows start from.
#pragma once

namespace kelu
{

struct Parameters
{
    float warmth = 35.0f;
    float tone = 0.0f;
    float mix = 100.0f;
    float output = 0.0f;
    int character = 0;
    bool bypass = false;
    bool motion = true;

    float drive = 35.0f;
    float lowGain = 0.0f;
    float midGain = 2.0f;
    float midFreq = 1500.0f;
    float highGain = 0.0f;
    float compression = 0.0f;
    float threshold = -18.0f;
    float ratio = 2.0f;
    float attack = 10.0f;
    float release = 120.0f;
    float makeup = 0.0f;
    float ott = 0.0f;
    float ottTime = 100.0f;
    float ottUp = 50.0f;
    float ottLow = 100.0f;
    float ottMid = 100.0f;
    float ottHigh = 100.0f;
    float resonance = 0.0f;
    float resFocus = 3500.0f;
    float resSensitivity = 50.0f;
    float resMaxCut = 6.0f;
    float resAttack = 6.0f;
    float resRelease = 90.0f;
    float air = 0.0f;
    float airFreq = 8000.0f;
    float motionAmount = 15.0f;
    float width = 108.0f;
    float noise = 3.0f;
    float ceiling = -1.0f;

    bool safety = true;
    bool gainMatch = false; // the parameter defaults to on; a snapshot always overwrites this
    bool delta = false;

    float driveFocus = 0.0f;
    int lfoShape = 5;
    int lfoRate = 3;
    int lfoTarget = 9;
    int envTarget = 0;
    float lfoDepth = 0.0f;
    float envAttack = 5.0f;
    float envRelease = 150.0f;
    float envSensitivity = 50.0f;
    float envDepth = 0.0f;

    double bpm = 120.0;
    double ppqPosition = -1.0; // -1: the host gave no position
    bool playing = false;
};

} // namespace kelu
