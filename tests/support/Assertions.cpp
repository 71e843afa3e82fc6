// Failed jasserts as test failures: see Assertions.h.
#include "support/Assertions.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace kelutest
{
namespace
{
    // Null sends failures to gtest; otherwise they are counted in the object pointed to, which
    // must outlive its registration.
    std::atomic<ExpectedAssertions*> expected { nullptr };
}

ExpectedAssertions::ExpectedAssertions() { expected.store (this); }
ExpectedAssertions::~ExpectedAssertions() { expected.store (nullptr); }

bool assertionsCompiledIn()
{
#if JUCE_DEBUG && JUCE_LOG_ASSERTIONS
    return true;
#else
    return false;
#endif
}

void reportAssertion (const char* message)
{
    // Loaded once, so the null test and the increment use the same pointer.
    if (auto* e = expected.load())
        ++e->seen;
    else
        ADD_FAILURE() << message;
}
} // namespace kelutest
