// Interface settings: sanitising, the effective text scale and the per-user settings file.
#include <sys/stat.h>
#include <unistd.h>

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
    ~PersistGuard() { settingsFile().deleteFile(); }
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

TEST (UiSettings, FileIsWrittenOnlyWhenAskedAndOnlyTheOneHandedIn)
{
    PersistGuard guard;
    settingsFile().deleteFile();
    KeluAudioProcessor processor;

    processor.setUiSettings ({ 1.2f, 1.1f, false }, false);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (processor.getUiSettings().scale, 1.2f);

    kelu::UiSettingsInMemory memory;
    KeluAudioProcessor inMemory (memory);
    inMemory.setUiSettings ({ 1.3f, 1.1f, false }, true);
    EXPECT_FALSE (settingsFile().exists());
    EXPECT_EQ (memory.load().scale, 1.3f);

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

    kelu::UiSettingsInMemory memory; // a tool's processor reads nothing of the user's file
    KeluAudioProcessor third (memory);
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

// A settings document with uiSize 1.1, then other entries, then uiSize `size`.
juce::String settingsDocument (int otherEntries, const char* size)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"uiSize\" val=\"1.1\"/>\n";
    for (int i = 0; i < otherEntries; ++i)
        text << "  <VALUE name=\"entry" << i << "\" val=\"1\"/>\n";
    text << "  <VALUE name=\"uiSize\" val=\"" << size << "\"/>\n</PROPERTIES>\n";
    return text.toString();
}

// The file is read in one pass up to a limit, and only when it is a regular file: a huge file, a
// FIFO or an endless device gives the defaults at once instead of holding up the host's thread
// that creates the plug-in. (Before the limit, 100,000 entries took over half a minute here.)
TEST (UiSettings, LargeOrSpecialFilesGiveTheDefaultsAtOnce)
{
    PersistGuard guard;
    const auto file = settingsFile();
    const auto path = file.getFullPathName();
    struct Case
    {
        const char* what;
        std::function<void()> make;
        float scale;
    };
    const Case cases[] = {
        { "many entries within the limit, the last value taken",
          [&] { file.replaceWithText (settingsDocument (1500, "1.2")); }, 1.2f },
        { "100,000 entries", [&] { file.replaceWithText (settingsDocument (100000, "1.2")); }, 0.85f },
        { "50 MB", [&] {
             file.replaceWithText (settingsDocument (0, "1.2"));
             ASSERT_EQ (::truncate (path.toRawUTF8(), 50 << 20), 0);
         },
          0.85f },
        { "a FIFO", [&] { ASSERT_EQ (::mkfifo (path.toRawUTF8(), 0644), 0); }, 0.85f },
        { "a link to /dev/zero", [&] { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true)); }, 0.85f },
        { "a folder", [&] { file.createDirectory(); }, 0.85f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.getParentDirectory().createDirectory();
        c.make();

        const auto start = juce::Time::getMillisecondCounterHiRes();
        KeluAudioProcessor processor;
        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        EXPECT_FLOAT_EQ (processor.getUiSettings().scale, c.scale);
        EXPECT_TRUE (processor.getUiSettings().reverseLink);
        EXPECT_LT (seconds, 5.0); // a wide margin: the quadratic read took far longer
        file.deleteRecursively();
    }
}

// Saving replaces whatever stands at the path with the document the framework's file reads.
TEST (UiSettings, SavingWritesThePropertiesDocument)
{
    PersistGuard guard;
    settingsFile().getParentDirectory().createDirectory();
    settingsFile().replaceWithText (settingsDocument (100000, "1.2"));
    kelu::UiSettingsFile::user().save ({ 1.1f, 1.25f, false });

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    EXPECT_EQ (xml->getNumChildElements(), 3);

    juce::PropertiesFile::Options options;
    options.applicationName = "Tarnwick Kelu";
    options.filenameSuffix = ".settings";
    options.folderName = "Tarnwick Audio";
    juce::PropertiesFile framework (options);
    EXPECT_FLOAT_EQ ((float) framework.getDoubleValue ("uiSize"), 1.1f);
    EXPECT_FLOAT_EQ ((float) framework.getDoubleValue ("uiText"), 1.25f);
    EXPECT_FALSE (framework.getBoolValue ("uiReverseLink", true));
}

} // namespace
