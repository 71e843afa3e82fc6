// Interface settings: sanitising, the effective text scale and the per-user settings file.
#include "support/ProcessorFixture.h"

namespace
{

using Ui = KeluAudioProcessor::UiSettings;

juce::File settingsFile()
{
    return juce::File ("~/Tarnwick Audio/Tarnwick Kelu.settings");
}

struct PersistGuard
{
    ~PersistGuard()
    {
        KeluAudioProcessor::persistUiDefaults = true;
        settingsFile().deleteFile();
    }
};

TEST (UiSettings, Sanitising)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto s = Ui { nan, inf, false }.sanitised();
    EXPECT_EQ (s.scale, 0.85f);
    EXPECT_EQ (s.textScale, 1.0f);
    EXPECT_FALSE (s.reverseLink);

    s = Ui { 0.3f, 2.0f, true }.sanitised();
    EXPECT_EQ (s.scale, 0.65f);
    EXPECT_EQ (s.textScale, 1.5f);
    EXPECT_TRUE (s.reverseLink);
}

TEST (UiSettings, EffectiveTextScale)
{
    struct Case
    {
        Ui settings;
        float expected;
    };
    const Case cases[] = {
        { { 0.85f, 1.0f, false }, 1.0f },
        { { 0.85f, 1.0f, true }, 1.297f },
        { { 1.0f, 1.3f, true }, 1.3f },
        { { 1.2f, 1.2f, true }, 0.896f },
        { { 0.75f, 0.9f, true }, 1.426f },
        { { 0.65f, 1.0f, true }, 1.7f },
        { { 0.2f, 1.0f, true }, 1.7f },
        { { 1.5f, 1.0f, true }, 0.8f },
        { { std::nanf (""), std::nanf (""), true }, 1.297f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (KeluAudioProcessor::effectiveTextScale (c.settings), c.expected, 0.001f)
            << c.settings.scale << " " << c.settings.textScale << " " << c.settings.reverseLink;
}

TEST (UiSettings, FileIsWrittenOnlyWhenAskedAndAllowed)
{
    PersistGuard guard;
    settingsFile().deleteFile();
    KeluAudioProcessor processor;

    processor.setUiSettings ({ 1.2f, 1.1f, false }, false);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (processor.getUiSettings().scale, 1.2f);

    KeluAudioProcessor::persistUiDefaults = false;
    processor.setUiSettings ({ 1.3f, 1.1f, false }, true);
    EXPECT_FALSE (settingsFile().exists());

    KeluAudioProcessor::persistUiDefaults = true;
    processor.setUiSettings ({ 7.0f, 1.1f, false }, true); // sanitised before it is stored
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (processor.getUiSettings().scale, 1.5f);
}

TEST (UiSettings, ProcessorsShareTheFile)
{
    PersistGuard guard;
    {
        KeluAudioProcessor first;
        first.setUiSettings ({ 1.1f, 1.25f, false }, true);
    }
    KeluAudioProcessor second;
    const auto s = second.getUiSettings();
    EXPECT_FLOAT_EQ (s.scale, 1.1f);
    EXPECT_FLOAT_EQ (s.textScale, 1.25f);
    EXPECT_FALSE (s.reverseLink);

    KeluAudioProcessor::persistUiDefaults = false;
    KeluAudioProcessor third;
    EXPECT_EQ (third.getUiSettings().scale, 0.85f);
    EXPECT_TRUE (third.getUiSettings().reverseLink);
}

// The settings file is outside text: hostile numbers come back as defaults or clamped values,
// never as an overflow (the framework's own readers overflow a signed int on long exponents).
TEST (UiSettings, HostileFileValues)
{
    PersistGuard guard;
    struct Case
    {
        const char *size, *text, *link;
        float scale, textScale;
        bool reverseLink;
    };
    const Case cases[] = {
        { "1e99999999999999999999", "-1e-99999999999999999999", "99999999999999999999", 0.85f, 0.9f, true },
        { "nan", "inf", "false", 0.85f, 1.0f, false },
        { "garbage", "1.2.3", "0", 0.65f, 1.2f, false },
        { "1.1", "1.3", "true", 1.1f, 1.3f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>")
                                        + "<VALUE name=\"uiSize\" val=\"" + c.size + "\"/>"
                                        + "<VALUE name=\"uiText\" val=\"" + c.text + "\"/>"
                                        + "<VALUE name=\"uiReverseLink\" val=\"" + c.link + "\"/></PROPERTIES>");
        KeluAudioProcessor processor;
        const auto s = processor.getUiSettings();
        EXPECT_FLOAT_EQ (s.scale, c.scale);
        EXPECT_FLOAT_EQ (s.textScale, c.textScale);
        EXPECT_EQ (s.reverseLink, c.reverseLink);
    }
}

} // namespace
