// Factory presets, A/B compare, Vary and undo on the processor.
#include "FactoryPresets.h"
#include "support/ProcessorFixture.h"

namespace
{

using Presets = kelutest::ProcessorFixture;

TEST_F (Presets, TableShape)
{
    const auto names = KeluAudioProcessor::presetNames();
    ASSERT_EQ (names.size(), 62);
    EXPECT_EQ (names[0], "Soft Focus");
    EXPECT_EQ (names[61], "Bar Swell");
    // An index outside the table still gets a category: -4 that of the first group, 500 that of
    // the last.
    EXPECT_EQ (KeluAudioProcessor::presetCategory (-4), "Colour");
    EXPECT_EQ (KeluAudioProcessor::presetCategory (500), "Motion");

    for (int i = 0; i < 62; ++i)
    {
        const auto& p = kelu::factoryPresets()[i].params;
        SCOPED_TRACE (kelu::factoryPresets()[i].name);
        // These five switches hold the same state in every preset, so stepping through presets
        // never bypasses the plug-in or leaves it on delta.
        EXPECT_FALSE (p.bypass);
        EXPECT_TRUE (p.motion);
        EXPECT_TRUE (p.safety);
        EXPECT_FALSE (p.gainMatch);
        EXPECT_FALSE (p.delta);
        const auto values = kelu::realValues (p);
        for (int k = 0; k < numParameters; ++k)
        {
            auto* param = processor.apvts.getParameter (ids[k]);
            const auto& range = param->getNormalisableRange();
            if (k != kelu::param::palette)
            {
                // A preset value has to lie on its parameter's own grid, or applying it would
                // store a different number. With a 0.01 interval, 12.345 would move by 0.005 and
                // fail. The palette is left out because the engine's snapshot holds no value for
                // it.
                EXPECT_NEAR (range.snapToLegalValue (values[(size_t) k]), values[(size_t) k], 1e-4f) << ids[k];
            }
        }
        // Each preset is compared with the earlier ones only, which still covers every pair once.
        for (int j = 0; j < i; ++j)
            EXPECT_NE (values, kelu::realValues (kelu::factoryPresets()[j].params))
                << "same as " << kelu::factoryPresets()[j].name;
    }
}

// Program 0 is only the name shown at first: the parameters stand at their own defaults, warmth 35
// where Soft Focus has 67.5, hence the modified state without any edit.
TEST_F (Presets, NewInstanceIsSoftFocusAndModified)
{
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.currentPresetName(), "Soft Focus");
    EXPECT_TRUE (processor.isPresetModified());
    EXPECT_EQ (processor.getNumPrograms(), 62);
    EXPECT_EQ (processor.getProgramName (99), "Bar Swell");
}

TEST_F (Presets, ApplyingSetsEveryPresetParameter)
{
    processor.applyPreset (4); // "Clean Slate"
    EXPECT_FALSE (processor.isPresetModified());
    EXPECT_EQ (real ("warmth"), 0.0f);
    EXPECT_EQ (real ("width"), 100.0f);

    // Applied on top of the first preset without a reset between them, so values left over from it
    // would show here.
    processor.applyPreset (52); // "Lo-Fi Cassette"
    EXPECT_EQ (processor.currentPresetName(), "Lo-Fi Cassette");
    EXPECT_FLOAT_EQ (real ("tone"), -40.0f);
    EXPECT_EQ (real ("character"), 2.0f);
    EXPECT_FLOAT_EQ (real ("midFreq"), 1200.0f);
    EXPECT_FALSE (processor.isPresetModified());
}

TEST_F (Presets, WhatCountsAsAModification)
{
    // Palette, gain match and delta are set after the preset and are ignored by the comparison.
    processor.applyPreset (13);
    setReal ("palette", 2.0f);
    setReal ("gainMatch", 0.0f);
    setReal ("delta", 1.0f);
    EXPECT_FALSE (processor.isPresetModified());

    // The distance is taken from the preset's stored value, not from the last edit: 0.02 is still
    // within tolerance, and a further 0.01 makes 0.03, which is not.
    setReal ("drive", real ("drive") + 0.02f);
    EXPECT_FALSE (processor.isPresetModified());
    setReal ("drive", real ("drive") + 0.01f); // 0.03 away now
    EXPECT_TRUE (processor.isPresetModified());

    // Applying the preset again clears the drive edit, so bypass alone accounts for the modified
    // state that follows.
    processor.applyPreset (13);
    setReal ("bypass", 1.0f);
    EXPECT_TRUE (processor.isPresetModified());
}

TEST_F (Presets, IndicesAreClamped)
{
    processor.applyPreset (-3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (real ("warmth"), 67.5f);
    processor.setCurrentProgram (500);
    // The clamped index is reported at once, before the preset's values are applied. Code that
    // reads parameters right after a host's program change has to let handleHostRequests run
    // first.
    EXPECT_EQ (processor.getCurrentProgram(), 61);
    processor.handleHostRequests(); // a host's program change is applied on the message thread
    EXPECT_EQ (processor.currentPresetName(), "Bar Swell");
    EXPECT_EQ (real ("lfoShape"), 2.0f);
}

TEST_F (Presets, OneUndoRestoresTheWholePreset)
{
    // An edit made before the preset. Undo has to bring back -3 dB and not the default, so the
    // preset must be an undo step of its own.
    setReal ("output", -3.0f);
    const auto before = allValues();
    processor.applyPreset (22); // "Vocal Shine": changes many parameters
    ASSERT_NE (allValues(), before);
    EXPECT_EQ (processor.getUndoDescription(), "Preset");

    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (allValues(), before);
}

using Compare = kelutest::ProcessorFixture;

TEST_F (Compare, FirstSwitchKeepsTheSoundAndFillsBothSlots)
{
    const auto before = allValues();
    processor.switchAB();
    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (processor.getActiveSlot(), 1);
    // Validity comes first because two invalid trees also count as equivalent, which would let
    // empty slots pass.
    ASSERT_TRUE (processor.getSlot (0).isValid() && processor.getSlot (1).isValid());
    EXPECT_TRUE (processor.getSlot (0).isEquivalentTo (processor.getSlot (1)));
}

// A holds drive at its default of 35 and B holds 80. Each switch stores the sound being left
// before it loads the other, so both values survive the round trip, while bypass keeps its current
// state across slots.
TEST_F (Compare, SwitchingBringsBackEachSlot)
{
    processor.switchAB(); // on B now
    setReal ("drive", 80.0f);
    setReal ("bypass", 1.0f);
    processor.switchAB(); // back on A
    EXPECT_FLOAT_EQ (real ("drive"), 35.0f);
    EXPECT_EQ (real ("bypass"), 1.0f); // not part of a sound
    processor.switchAB();
    EXPECT_FLOAT_EQ (real ("drive"), 80.0f);
    EXPECT_EQ (processor.getUndoDescription(), "A/B");
}

// The copy puts the edited sound into the inactive slot, so the switch that follows recalls the
// same values, tone 33 included.
TEST_F (Compare, CopyThenSwitchChangesNothing)
{
    setReal ("tone", 33.0f);
    processor.copyActiveToOther();
    const auto before = allValues();
    processor.switchAB();
    EXPECT_EQ (allValues(), before);
}

TEST_F (Compare, ApplyingASoundUsesDefaultsForMissingAndBadValuesAndClampsTheRest)
{
    // All four start away from their defaults, so the checks below can tell a value that was kept
    // from one that was reset: palette and gain match stay, drive and tone go back.
    setReal ("palette", 1.0f);
    setReal ("gainMatch", 0.0f);
    setReal ("drive", 70.0f);
    setReal ("tone", 50.0f);

    // One property for each case: drive is not a number and takes its default, mix is clamped from
    // 1000 to 100, output is in range and kept, bypass is ignored. Tone is absent and takes its
    // default.
    juce::ValueTree sound ("KELU_SOUND");
    sound.setProperty ("drive", "nan", nullptr);
    sound.setProperty ("mix", 1000.0, nullptr);
    sound.setProperty ("output", -3.5, nullptr);
    sound.setProperty ("bypass", 1.0, nullptr);
    processor.applySound (sound);

    EXPECT_FLOAT_EQ (real ("drive"), 35.0f);
    EXPECT_FLOAT_EQ (real ("tone"), 0.0f);
    EXPECT_FLOAT_EQ (real ("mix"), 100.0f);
    EXPECT_FLOAT_EQ (real ("output"), -3.5f);
    EXPECT_EQ (real ("bypass"), 0.0f);
    EXPECT_EQ (real ("palette"), 1.0f);
    EXPECT_EQ (real ("gainMatch"), 0.0f);

    // Had this empty tree been read as a sound, every missing value would have gone to its default
    // and output would have lost its -3.5.
    processor.applySound (juce::ValueTree ("KELU_STATE")); // another type: ignored
    EXPECT_FLOAT_EQ (real ("output"), -3.5f);
}

using Vary = kelutest::ProcessorFixture;

// The ids that varySound must leave alone at any seed. A parameter that Vary should start to
// change has to leave this list.
const char* const neverVaried[] = { "bypass", "palette", "mix", "output", "gainMatch", "delta", "motion", "safety",
                                    "ratio", "makeup", "ottLow", "ottMid", "ottHigh", "resSensitivity", "resMaxCut",
                                    "resAttack", "resRelease", "noise", "ceiling", "lfoShape", "lfoRate", "lfoTarget",
                                    "envAttack", "envRelease", "envSensitivity", "envTarget" };

TEST_F (Vary, AmountZeroChangesNothing)
{
    const auto before = allValues();
    for (juce::uint32 seed : { 1u, 2u, 77u, 0xffffffffu })
        processor.varySound (0.0f, seed);
    EXPECT_EQ (allValues(), before);
}

// The result depends on the starting sound as well as the seed. The undo in the middle restores
// that start, so the second run with 1234 can be compared value for value with the first.
TEST_F (Vary, IsDeterministicBySeedAndUndoneInOneStep)
{
    setReal ("compression", 60.0f);
    const auto start = allValues();
    processor.varySound (0.3f, 1234u);
    const auto varied = allValues();
    EXPECT_NE (varied, start);
    EXPECT_EQ (processor.getUndoDescription(), "Vary");

    ASSERT_TRUE (processor.undo());
    EXPECT_EQ (allValues(), start);

    processor.varySound (0.3f, 1234u);
    EXPECT_EQ (allValues(), varied);
}

TEST_F (Vary, TouchesOnlyItsParametersAndActiveOnes)
{
    // An amount parameter close to zero counts as unused and is not varied, so Vary does not
    // switch on a stage the user left off: compression at 0.3 stays, ott at 0.6 moves. A depth of
    // -40 is active too, although it is negative.
    setReal ("compression", 0.3f); // below the activity threshold
    setReal ("ott", 0.6f);         // above it
    setReal ("lfoDepth", -40.0f);
    setReal ("palette", 2.0f);
    const auto before = allValues();
    // Each run starts from the result of the one before, so a single change to a protected
    // parameter in any of the twenty is likely to remain visible at the end.
    for (juce::uint32 seed = 1; seed <= 20; ++seed)
        processor.varySound (1.0f, seed);

    // The inner search turns an id into its index in allValues. It compares text through
    // juce::String, since comparing the char pointers would compare addresses. Every name in
    // neverVaried has to be present in ids.
    for (const auto* id : neverVaried)
        EXPECT_EQ (real (id), before[(size_t) std::distance (ids.begin(), std::find_if (ids.begin(), ids.end(), [&] (auto* s) { return juce::String (s) == id; }))])
            << id;
    EXPECT_EQ (real ("compression"), before[kelu::param::compression]);
    EXPECT_NE (real ("ott"), 0.6f);
    EXPECT_NE (real ("lfoDepth"), -40.0f);
}

TEST_F (Vary, FullAmountAlwaysChangesTheCharacter)
{
    for (juce::uint32 seed = 1; seed <= 30; ++seed)
    {
        // Read again on each pass: the character has to differ from the one just before this call,
        // not merely from the default.
        const float before = real ("character");
        processor.varySound (1.0f, seed * 7919u);
        EXPECT_NE (real ("character"), before) << seed;
    }
}

} // namespace
