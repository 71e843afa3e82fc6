// The parameter table: each row carries its own snapshot member and frame member, so a row
// that is added, moved or copied carelessly shows here rather than as a misaligned value.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "KeluDSP.h"

namespace
{

// Setting one parameter's real value changes its own entry of the snapshot, and no other.
TEST (ParameterTable, EachRowOwnsOneSnapshotMember)
{
    const auto defaults = kelu::realValues (kelu::Parameters {});
    for (int k = 0; k < kelu::numParameters; ++k)
    {
        const auto& row = kelu::parameterTable[k];
        SCOPED_TRACE (row.id);
        if (row.member.real == nullptr && row.member.choice == nullptr && row.member.toggle == nullptr)
            continue; // the palette: the engine never sees it

        kelu::Parameters p;
        const float value = row.kind == kelu::Kind::real ? row.min + 0.37f * (row.max - row.min)
                                                         : (defaults[(size_t) k] > 0.0f ? 0.0f : 1.0f);
        kelu::setRealValue (p, k, value);
        const auto values = kelu::realValues (p);
        for (int other = 0; other < kelu::numParameters; ++other)
            EXPECT_EQ (values[(size_t) other], other == k ? value : defaults[(size_t) other]) << ids[(size_t) other];
    }
}

// Ids are unique.
TEST (ParameterTable, IdsAreUnique)
{
    std::set<std::string> seen;
    for (const auto* id : ids)
        EXPECT_TRUE (seen.insert (id).second) << id;
}

// A row's smoothed frame member takes its value clamped to the row's range, or the row's
// default when it is not finite, and no two rows share a frame member.
TEST (ParameterTable, SmoothedMembersTakeTheirOwnClampedValue)
{
    std::vector<float kelu::Frame::*> members;
    for (const auto& row : kelu::parameterTable)
    {
        if (row.smoothed == nullptr)
            continue;
        SCOPED_TRACE (row.id);
        EXPECT_EQ (std::find (members.begin(), members.end(), row.smoothed), members.end());
        members.push_back (row.smoothed);

        for (const auto& [set, expected] : { std::pair { row.max + 1000.0f, row.max },
                                             std::pair { row.min - 1000.0f, row.min },
                                             std::pair { std::numeric_limits<float>::quiet_NaN(), row.defaultValue } })
        {
            kelu::Parameters p;
            p.*row.member.real = set;
            kelu::Engine engine;
            engine.prepare (48000.0, 64, p);
            EXPECT_EQ (engine.targetFrame().*row.smoothed, expected);
        }
    }
}

} // namespace
