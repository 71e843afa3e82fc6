// Gives every test binary a JUCE message manager and a home folder of its own for the
// duration of the run, so that no test reads or writes the real user's settings or presets.
// In Debug builds it also turns every failed assertion into a failure of the running test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <juce_events/juce_events.h>

#include "support/Assertions.h"

namespace
{
// Receives what the framework logs; failed assertions are logged here when JUCE_LOG_ASSERTIONS
// is on. Anything else goes to the standard error as before.
class AssertionLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        if (message.startsWith ("JUCE Assertion failure"))
            kelutest::reportAssertion (message.toRawUTF8());
        else
            std::cerr << message << std::endl;
    }
};

class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = juce::File::createTempFile ("kelu-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::Logger::setCurrentLogger (&logger);
    }

    void TearDown() override
    {
        juce.reset();
        juce::Logger::setCurrentLogger (nullptr);
        home.deleteRecursively();
    }

private:
    juce::File home;
    AssertionLogger logger;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace
