// Checks the built KELU.lv2 bundle from the outside: lv2info discovery, the description hosts
// read through liblilv, and the liblilv test host.
#include "KeluDSP.h"
#include "support/ExpectedLatency.h"
#include "support/Lv2Host.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef KELU_LV2_BUNDLE
    #error "KELU_LV2_BUNDLE must be the path of the built KELU.lv2 directory"
#endif

#ifndef KELU_LV2_URI
    #error "KELU_LV2_URI must be the plug-in's LV2 URI"
#endif

#ifndef KELU_LV2_CORE_BUNDLE
    #error "KELU_LV2_CORE_BUNDLE must be the path of the LV2 core bundle (lv2core)"
#endif

namespace
{

const std::string bundleDir = KELU_LV2_BUNDLE;
const std::string pluginUri = KELU_LV2_URI;
constexpr double sampleRate = 48000.0;

std::string shellQuote (const std::string& s)
{
    std::string quoted = "'";

    for (const char c : s)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);

    return quoted + "'";
}

struct CommandResult
{
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

CommandResult runCommand (const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen ((command + " 2>&1").c_str(), "r");

    if (pipe == nullptr)
    {
        result.output = "popen failed";
        return result;
    }

    std::array<char, 4096> chunk {};

    for (size_t n; (n = std::fread (chunk.data(), 1, chunk.size(), pipe)) > 0;)
        result.output.append (chunk.data(), n);

    const int status = pclose (pipe);
    result.exitCode = status != -1 && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return result;
}

// Two planar channels of equal length.
struct Stereo
{
    explicit Stereo (size_t numSamples) : left (numSamples, 0.0f), right (numSamples, 0.0f) {}

    size_t size() const { return left.size(); }

    std::vector<float> left, right;
};

// Deterministic noise in [-amplitude, amplitude) from xorshift32, the same on every platform.
Stereo makeNoise (size_t numSamples, float amplitude)
{
    Stereo noise (numSamples);
    uint32_t state = 0x2545f491u;

    const auto next = [&state, amplitude] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    };

    for (size_t i = 0; i < numSamples; ++i)
    {
        noise.left[i] = next();
        noise.right[i] = next();
    }

    return noise;
}

Stereo makeSine (size_t numSamples)
{
    Stereo sine (numSamples);
    const double twoPi = 2.0 * std::acos (-1.0);

    for (size_t i = 0; i < numSamples; ++i)
    {
        sine.left[i] = static_cast<float> (0.5 * std::sin (twoPi * 440.0 * (double) i / sampleRate));
        sine.right[i] = static_cast<float> (0.5 * std::sin (twoPi * 660.0 * (double) i / sampleRate));
    }

    return sine;
}

double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;

    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];

    return std::sqrt (sum / (double) (x.size() - from));
}

// Feeds the whole signal through the host in consecutive blocks of blockSize samples.
Stereo process (kelutest::Lv2Host& host, const Stereo& input, int blockSize)
{
    Stereo output (input.size());

    for (size_t pos = 0; pos < input.size(); pos += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, input.size() - pos);
        const float* in[] { input.left.data() + pos, input.right.data() + pos };
        float* out[] { output.left.data() + pos, output.right.data() + pos };
        host.run (in, out, n);
    }

    return output;
}

// The items of every discrete parameter by id, in order, from the tables the processor builds
// its parameters from; switches are Off and On.
std::map<std::string, std::vector<std::string>> discreteParameterItems()
{
    const auto split = [] (const std::string& joined) {
        std::vector<std::string> items;

        for (size_t start = 0;;)
        {
            const auto bar = joined.find ('|', start);
            items.push_back (joined.substr (start, bar - start));

            if (bar == std::string::npos)
                return items;

            start = bar + 1;
        }
    };

    std::map<std::string, std::vector<std::string>> items;

    for (const auto& row : kelu::parameterTable)
    {
        if (row.kind == kelu::Kind::toggle)
            items[row.id] = { "Off", "On" };
        else if (row.kind == kelu::Kind::choice)
            items[row.id] = split (row.choices);
    }

    return items;
}

} // namespace

// A host offering a discrete parameter's list sets the chosen point's rdf:value, in the same
// real units as lv2:minimum and lv2:maximum: item k must be at minimum + k, under its own name.
TEST (KeluLv2, DiscreteParametersListEachItemAtItsRealValue)
{
    kelutest::Lv2Description description;
    std::string error;
    ASSERT_TRUE (kelutest::readLv2Description (bundleDir, pluginUri, description, error)) << error;
    ASSERT_EQ (description.parameters.size(), (size_t) numParameters);

    const auto expected = discreteParameterItems();
    const auto prefix = pluginUri + ":";
    std::set<std::string> described;

    for (const auto& parameter : description.parameters)
    {
        SCOPED_TRACE (parameter.uri);
        ASSERT_EQ (parameter.uri.rfind (prefix, 0), 0u);
        const auto id = parameter.uri.substr (prefix.size());

        for (const auto& point : parameter.scalePoints)
        {
            EXPECT_GE (point.value, parameter.minimum) << point.label;
            EXPECT_LE (point.value, parameter.maximum) << point.label;
        }

        const auto found = expected.find (id);

        if (found == expected.end())
        {
            EXPECT_TRUE (parameter.scalePoints.empty()) << "a continuous parameter lists scale points";
            continue;
        }

        described.insert (id);
        const auto& items = found->second;
        EXPECT_EQ (parameter.minimum, 0.0f);
        EXPECT_EQ (parameter.maximum, (float) items.size() - 1.0f);

        auto points = parameter.scalePoints;

        if (! std::all_of (points.begin(), points.end(), [] (const auto& p) { return std::isfinite (p.value); }))
        {
            ADD_FAILURE() << "a scale point has no numeric rdf:value";
            continue;
        }

        // RDF keeps no order among the points: put them in value order.
        std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.value < b.value; });

        EXPECT_EQ (points.size(), items.size());

        for (size_t k = 0; k < std::min (points.size(), items.size()); ++k)
        {
            EXPECT_EQ (points[k].value, parameter.minimum + (float) k) << "item " << k;
            EXPECT_EQ (points[k].label, items[k]) << "item " << k;
        }
    }

    for (const auto& entry : expected)
        EXPECT_EQ (described.count (entry.first), 1u) << entry.first << " is not described";
}

// An address without a scheme would resolve to a file inside the bundle.
TEST (KeluLv2, MaintainerMailboxIsAMailtoUri)
{
    kelutest::Lv2Description description;
    std::string error;
    ASSERT_TRUE (kelutest::readLv2Description (bundleDir, pluginUri, description, error)) << error;

    const auto& mailbox = description.authorEmail;
    EXPECT_EQ (mailbox.rfind ("mailto:", 0), 0u) << mailbox;
    EXPECT_NE (mailbox.find ('@'), std::string::npos) << mailbox;
}

// Hosts file a plug-in under the class lilv reports: one of the classes that match the VST3
// categories (Dynamics, Distortion, Modulation), each a kind of lv2:Plugin, which stays declared.
TEST (KeluLv2, DeclaresTheClassesOfItsVst3Categories)
{
    kelutest::Lv2Description description;
    std::string error;
    ASSERT_TRUE (kelutest::readLv2Description (bundleDir, pluginUri, description, error, KELU_LV2_CORE_BUNDLE)) << error;

    const std::string core = "http://lv2plug.in/ns/lv2core#";
    const std::set<std::string> expected { core + "DynamicsPlugin", core + "DistortionPlugin", core + "ModulatorPlugin" };

    std::set<std::string> declared;
    for (const auto& c : description.classes)
    {
        declared.insert (c.uri);
        if (expected.count (c.uri) != 0)
        {
            EXPECT_EQ (c.parentUri, core + "Plugin") << c.uri;
            EXPECT_FALSE (c.label.empty()) << c.uri;
        }
    }

    std::set<std::string> all = expected;
    all.insert (core + "Plugin");
    EXPECT_EQ (declared, all);

    EXPECT_EQ (expected.count (description.pluginClass.uri), 1u) << description.pluginClass.uri;
    EXPECT_EQ (description.pluginClass.parentUri, core + "Plugin");
}

TEST (KeluLv2, Lv2infoListsThePluginUnderItsUri)
{
    auto bundle = std::filesystem::path (bundleDir);

    if (! bundle.has_filename()) // a trailing slash leaves an empty last element
        bundle = bundle.parent_path();

    const auto result = runCommand ("LV2_PATH=" + shellQuote (bundle.parent_path().string())
                                    + " lv2info " + shellQuote (pluginUri));

    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_NE (result.output.find ("KELU"), std::string::npos) << result.output;
    EXPECT_NE (result.output.find (pluginUri), std::string::npos) << result.output;
}

TEST (KeluLv2, HostLoadsStereoPluginAndReportsItsLatency)
{
    kelutest::Lv2Host host;
    ASSERT_TRUE (host.load (bundleDir, pluginUri, sampleRate, 512)) << host.lastError();

    EXPECT_EQ (host.numAudioInputs(), 2);
    EXPECT_EQ (host.numAudioOutputs(), 2);
    EXPECT_EQ (host.pluginName(), "KELU");

    const auto output = process (host, makeSine (12 * 512), 512);

    EXPECT_EQ (host.latency(), (float) kelutest::expectedLatency (sampleRate, 512));

    bool allFinite = true;
    float peak = 0.0f;

    for (const auto* channel : { &output.left, &output.right })
    {
        for (const float x : *channel)
        {
            allFinite = allFinite && std::isfinite (x);
            peak = std::max (peak, std::abs (x));
        }
    }

    EXPECT_TRUE (allFinite);
    EXPECT_GT (peak, 1.0e-3f);
}

// The bypass test below relies on this: a patch:Set from the host reaches the plug-in, and
// Output at +12 dB makes the enabled output clearly differ from the input.
TEST (KeluLv2, OutputParameterSetByHostRaisesLevelBy12dB)
{
    const auto input = makeNoise ((size_t) sampleRate, 0.05f);
    const auto settled = (size_t) (0.1 * sampleRate);
    double level[2] {};

    for (const float outputDb : { 0.0f, 12.0f })
    {
        kelutest::Lv2Host host;
        ASSERT_TRUE (host.load (bundleDir, pluginUri, sampleRate, 512)) << host.lastError();
        host.setParameter (pluginUri + ":output", outputDb);

        const auto output = process (host, input, 512);
        level[outputDb > 0.0f ? 1 : 0] = rms (output.left, settled) + rms (output.right, settled);
    }

    ASSERT_GT (level[0], 0.0);
    EXPECT_NEAR (20.0 * std::log10 (level[1] / level[0]), 12.0, 0.5);
}

// With lv2:enabled at 0 the plug-in must pass its input through, delayed by exactly the
// latency it reports, even with Output at +12 dB. maxBlock 512 run in blocks of 100 covers
// hosts that run short blocks.
TEST (KeluLv2, BypassOutputIsInputDelayedByReportedLatency)
{
    struct Case
    {
        int maxBlock;
        int blockSize;
    };
    const Case cases[] { { 512, 512 }, { 100, 100 }, { 512, 100 } };

    const auto input = makeNoise ((size_t) (3.0 * sampleRate), 0.5f);
    const auto settled = (size_t) (0.1 * sampleRate); // well past the 25 ms bypass ramp

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("maxBlock " + std::to_string (c.maxBlock) + ", blocks of " + std::to_string (c.blockSize));

        kelutest::Lv2Host host;
        ASSERT_TRUE (host.load (bundleDir, pluginUri, sampleRate, c.maxBlock)) << host.lastError();
        host.setParameter (pluginUri + ":output", 12.0f);
        host.setEnabled (false);

        const auto output = process (host, input, c.blockSize);

        ASSERT_EQ (host.latency(), (float) kelutest::expectedLatency (sampleRate, c.maxBlock));
        const auto delay = (size_t) std::lround (host.latency());
        ASSERT_LT (delay, settled);

        const std::vector<float>* channels[][2] { { &input.left, &output.left }, { &input.right, &output.right } };

        for (const auto& [in, out] : channels)
        {
            size_t mismatches = 0, first = 0;

            for (size_t i = settled; i < input.size(); ++i)
                if (std::abs ((*out)[i] - (*in)[i - delay]) > 1.0e-6f && mismatches++ == 0)
                    first = i;

            EXPECT_EQ (mismatches, 0u) << "first at sample " << first << ": got " << (*out)[first]
                                       << ", expected " << (*in)[first - delay];
        }
    }
}

TEST (KeluLv2, LoadFailsCleanlyForMissingBundleOrUnknownUri)
{
    struct Case
    {
        std::string bundle;
        std::string uri;
    };
    const Case cases[] {
        { bundleDir + "-does-not-exist", pluginUri },
        { bundleDir, pluginUri + "-unknown" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bundle + " " + c.uri);

        kelutest::Lv2Host host;
        EXPECT_FALSE (host.load (c.bundle, c.uri, sampleRate, 512));
        EXPECT_FALSE (host.lastError().empty());
        EXPECT_EQ (host.numAudioOutputs(), 0);
    }
}
