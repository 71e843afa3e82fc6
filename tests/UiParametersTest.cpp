// The editor's parameter snapshot agrees with the processor's own, field for field.
#include <gtest/gtest.h>

#include "UiParameters.h"
#include "support/ProcessorFixture.h"

namespace
{

class UiParameters : public kelutest::ProcessorFixture
{
};

TEST_F (UiParameters, MatchTheProcessorsSnapshot)
{
    EXPECT_EQ (kelu::realValues (kelu::uiParameters (processor)), kelu::realValues (processor.parameters()));

    setReal ("warmth", 72.5f);
    setReal ("lfoShape", 6.0f);
    setReal ("motion", 0.0f);
    setReal ("envDepth", -40.0f);
    const auto snapshot = kelu::uiParameters (processor);
    EXPECT_EQ (kelu::realValues (snapshot), kelu::realValues (processor.parameters()));
    EXPECT_EQ (snapshot.warmth, 72.5f);
    EXPECT_EQ (snapshot.lfoShape, 6);
    EXPECT_FALSE (snapshot.motion);
    EXPECT_TRUE (snapshot.gainMatch); // the parameter's default, unlike a bare snapshot
    EXPECT_EQ (snapshot.bpm, 120.0);
    EXPECT_EQ (snapshot.ppqPosition, -1.0);
}

} // namespace
