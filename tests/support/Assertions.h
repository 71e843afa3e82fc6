// In Debug builds (JUCE_DEBUG with JUCE_LOG_ASSERTIONS) every failed jassert, ours or the
// framework's, fails the test that was running; a test that provokes one on purpose counts it
// with ExpectedAssertions instead.
#pragma once

#include <atomic>

namespace kelutest
{
// Whether failed assertions are compiled into this build at all.
bool assertionsCompiledIn();

// While one exists, failed assertions are counted here instead of failing the test.
class ExpectedAssertions
{
public:
    ExpectedAssertions();
    ~ExpectedAssertions();
    ExpectedAssertions (const ExpectedAssertions&) = delete;
    ExpectedAssertions& operator= (const ExpectedAssertions&) = delete;

    int count() const { return seen.load(); }

private:
    friend void reportAssertion (const char* message);
    std::atomic<int> seen { 0 };
};

// Called by the environment's logger for each failed assertion.
void reportAssertion (const char* message);
} // namespace kelutest
