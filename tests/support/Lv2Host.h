// A minimal liblilv-based LV2 host that loads one plug-in from one bundle and runs audio through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kelutest
{

class Lv2Host
{
public:
    Lv2Host();
    ~Lv2Host();

    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    // Loads the bundle directory (only that bundle), instantiates the plug-in with the
    // given URI, connects every port and activates it. On failure returns false and
    // lastError() says why; a host that failed to load stays empty and safe to destroy.
    bool load (const std::string& bundleDir, const std::string& uri, double sampleRate, int maxBlock);

    const std::string& lastError() const { return error; }

    int numAudioInputs() const;
    int numAudioOutputs() const;
    std::string pluginName() const;

    // Drives the lv2:enabled port; false asks the plug-in to bypass itself.
    void setEnabled (bool shouldBeEnabled);

    // Queues a patch:Set of the parameter property (a URI such as "<plugin uri>:output") to
    // the given plain value; it is delivered at frame 0 of the next run's input sequence.
    void setParameter (const std::string& propertyUri, float value);

    // Last value the plug-in wrote to its latency output port (0 if it has none).
    float latency() const;

    // in must hold numAudioInputs() channel pointers and out numAudioOutputs(); a null
    // channel reads as silence / is discarded. Longer calls are split into maxBlock chunks.
    void run (const float* const* in, float* const* out, int numSamples);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string error;
};

// What the bundle's data says about the plug-in, read through lilv without instantiating it.
struct Lv2ScalePoint
{
    float value = 0.0f; // NaN when rdf:value is missing or not a number
    std::string label;
};

struct Lv2Parameter
{
    std::string uri;
    float minimum = 0.0f, maximum = 0.0f;   // NaN when missing or not a number
    std::vector<Lv2ScalePoint> scalePoints; // in no particular order (RDF gives them none)
};

// A plug-in class as lilv knows it from the LV2 bundles loaded with the plug-in.
struct Lv2Class
{
    std::string uri;
    std::string parentUri; // empty for a class lilv does not know
    std::string label;
};

struct Lv2Description
{
    std::string authorEmail;              // the maintainer's foaf:mbox URI; empty if none
    std::vector<Lv2Parameter> parameters; // the patch:writable parameters, in no particular order
    Lv2Class pluginClass;                 // the one class lilv reports (what hosts file it under)
    std::vector<Lv2Class> classes;        // every rdf:type of the plug-in, in no particular order
};

// Loads the bundle directory (only that bundle, and the LV2 core bundle, lv2core, when
// coreBundleDir is given, so that lilv knows the plug-in classes) and reads the description of
// the plug-in with the given URI. On failure returns false and says why in error.
bool readLv2Description (const std::string& bundleDir, const std::string& uri,
                         Lv2Description& description, std::string& error,
                         const std::string& coreBundleDir = {});

} // namespace kelutest
