// The advanced page's cards: value texts, what a typed text gives, and the grid's rows.
#include <gtest/gtest.h>

#include "Cards.h"
#include "PanelLayout.h"

namespace
{

// Each case pairs a number and unit with the text a card shows, and the signed flag adds a plus to
// positive percentages: 25 with the flag reads "+25%".
TEST (Cards, ValueTexts)
{
    struct Case
    {
        double value;
        const char* unit;
        bool signedPercent;
        const char* expected;
    };
    // The rows sit where the format changes. 999 Hz stays whole while 1000 Hz turns into kHz with
    // two decimals, so 9999 Hz rounds up to "10.00 kHz" before 10000 Hz drops to one decimal. A
    // value that rounds to zero must lose its sign: -0.04 dB gives "0.0 dB".
    const Case cases[] = {
        { 35.0, "%", false, "35%" },
        { -3.46, "dB", false, "-3.5 dB" },
        { 2.0, ":1", false, "2.0:1" },
        { 5.0, "ms", false, "5.0 ms" },
        { 120.0, "ms", false, "120 ms" },
        { 25.0, "%", true, "+25%" },
        { 300.0, "Hz", false, "300 Hz" },
        { 999.0, "Hz", false, "999 Hz" },
        { 1000.0, "Hz", false, "1.00 kHz" },
        { 9999.0, "Hz", false, "10.00 kHz" },
        { 10000.0, "Hz", false, "10.0 kHz" },
        { 12000.0, "Hz", false, "12.0 kHz" },
        { -0.04, "dB", false, "0.0 dB" },
        { 0.04, "%", true, "0%" },
        { 0.06, "%", true, "+0.06%" },
        { -40.0, "%", true, "-40%" },
        { 12.34, "%", false, "12.34%" },
        { 0.5, "", false, "0.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kelu::cardValueText (c.value, c.unit, c.signedPercent), juce::String::fromUTF8 (c.expected))
            << c.value << " " << c.unit;
}

TEST (Cards, TypedValues)
{
    struct Case
    {
        const char* typed;
        const char* unit;
        std::optional<double> expected; // nothing: the value stays as it was
    };
    // A comma followed by three digits groups thousands in "1,200 Hz" but is a decimal point after
    // a leading zero, as in "0,125". The k multiplies by 1000 for Hz and is ignored for dB, so
    // "1.2k" stays 1.2.
    const Case cases[] = {
        { "2.5k", "Hz", 2500.0 },
        { "2.5 kHz", "Hz", 2500.0 },
        { "2500", "Hz", 2500.0 },
        { "1.2k", "dB", 1.2 },
        { " -3 dB ", "dB", -3.0 },
        { "-3", "dB", -3.0 },
        { "4,5", "dB", 4.5 },
        { "250 %", "%", 250.0 },
        { ".5", "ms", 0.5 },
        { "", "dB", std::nullopt },
        { "abc", "dB", std::nullopt },
        { "-", "%", std::nullopt },
        { "k", "Hz", std::nullopt },
        { "--5", "dB", std::nullopt },
        { "+-5", "dB", std::nullopt },
        { "1,200 Hz", "Hz", 1200.0 },
        { "0,125", "dB", 0.125 },
        { "-0,250", "dB", -0.25 },
        { ",5", "dB", 0.5 },
        { "1,5k", "Hz", 1500.0 },
        { "-0,25", "dB", -0.25 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kelu::parseCardValue (c.typed, c.unit), c.expected) << "'" << c.typed << "' " << c.unit;
}

TEST (Cards, GroupsAndRows)
{
    // Group numbers outside the range, here 6 and -1, must give an empty list.
    const std::pair<int, size_t> counts[] = { { 0, 6 }, { 1, 6 }, { 2, 6 }, { 3, 8 }, { 4, 4 }, { 5, 9 }, { 6, 0 }, { -1, 0 } };
    for (const auto& [group, count] : counts)
        EXPECT_EQ (kelu::cardsForGroup (group).size(), count) << group;

    // The MOD group: four popups among five sliders.
    std::vector<bool> choices;
    for (const auto card : kelu::cardsForGroup (5))
        choices.push_back (kelu::isChoiceCard (card));
    // The order counts as well as the number, because the vectors are compared element by element.
    EXPECT_EQ (choices, (std::vector<bool> { true, true, true, false, false, true, false, false, false }));

    // Rows are bottom-aligned; an empty group is one row, and the scope takes what is left.
    for (const auto& [cards, rows, scopeHeight] : { std::tuple { 0, 1, 296 }, { 3, 1, 296 }, { 4, 2, 226 }, { 9, 3, 156 }, { 12, 3, 156 } })
    {
        // Twelve cards would fill four rows of three, but the count stops at three.
        EXPECT_EQ (kelu::panel::cardRows (cards), rows) << cards;
        EXPECT_EQ (kelu::panel::scopeBounds (rows).h, scopeHeight);
        // With three columns, 3 * rows - 1 is the last cell: index 2, 5 or 8.
        EXPECT_EQ (kelu::panel::cardBounds (3 * rows - 1, rows).y, 562) << "the last row";
    }
}

} // namespace
