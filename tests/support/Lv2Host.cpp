/*
 * Runs one LV2 plug-in inside the test process through lilv, and can also read a plug-in's
 * description from its bundle data without instantiating it. load() builds the world, port
 * buffers, options and instance in a separate Impl and installs that Impl only after activation,
 * so a failed load leaves the host empty with the reason in error. run() then cuts the audio into
 * blocks and copies it through buffers whose addresses the plug-in received at load time.
 * Parameter changes wait in a queue and go out as events with the next block, while the enabled
 * switch and the latency are plain floats shared with control ports.
 */
#include "Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace kelutest
{

namespace
{
    // Owns a LilvNode for the duration of a scope.
    struct Node
    {
        // Takes ownership of the node. A null node is accepted, since lilv_node_free ignores null,
        // so failed look-ups can be wrapped and tested afterwards.
        explicit Node (LilvNode* n) : node (n) {}
        ~Node() { lilv_node_free (node); }
        // A copy would free the same node twice.
        Node (const Node&) = delete;
        Node& operator= (const Node&) = delete;
        LilvNode* node;
    };

    // The floor for each atom buffer. A port that asks for more through its minimumSize property
    // raises the size for all of them.
    constexpr uint32_t minimumAtomBufferBytes = 65536;

    // Loads the bundle directory, and only it, into the world. Returns why it could not, or
    // an empty string.
    std::string loadBundle (LilvWorld* world, const std::string& bundleDir)
    {
        // The error_code overloads report a file system failure as a value, so a bad path ends in
        // a returned reason instead of an exception.
        std::error_code ec;
        const auto dir = std::filesystem::absolute (bundleDir, ec);

        if (ec || ! std::filesystem::is_directory (dir, ec))
            return "bundle directory does not exist: " + bundleDir;

        auto dirString = dir.string();

        // An LV2 bundle URI has to end in a slash. Without it, relative references in the manifest
        // would resolve against the parent directory.
        if (dirString.back() != '/')
            dirString += '/';

        Node bundleUri { lilv_new_file_uri (world, nullptr, dirString.c_str()) };

        if (bundleUri.node == nullptr)
            return "cannot make a file URI from " + dirString;

        // This call returns nothing, so a bundle with no usable manifest shows up only later, when
        // the plug-in's URI is not found.
        lilv_world_load_bundle (world, bundleUri.node);
        return {};
    }

    // A number node's value; NaN for a missing node or one that is not a number.
    float numberOf (const LilvNode* node)
    {
        // Integers are accepted too, because a bound written as 1 in the data is an integer node,
        // and lilv_node_as_float converts it.
        return node != nullptr && (lilv_node_is_float (node) || lilv_node_is_int (node))
                   ? lilv_node_as_float (node)
                   : std::numeric_limits<float>::quiet_NaN();
    }

    // Adding 7 and clearing the low three bits gives the next multiple of 8: 65536 stays 65536,
    // and 65537 becomes 65544.
    uint32_t roundUpTo8 (uint32_t bytes) { return (bytes + 7u) & ~7u; }
} // namespace

// Everything that belongs to one loaded plug-in. It must stay at one address for its whole life,
// because the feature structs and options hold pointers to it and into its fields.
struct Lv2Host::Impl
{
    Impl()
    {
        // lilv and the plug-in call plain C functions, so the lambdas capture nothing and find
        // this object again through the handle.
        mapData.handle = this;
        mapData.map = [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<Impl*> (h)->map (uri); };
        unmapData.handle = this;
        unmapData.unmap = [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<Impl*> (h)->unmap (id); };
    }

    ~Impl()
    {
        // The instance goes before the world, since the plug-in data it was made from belongs to
        // the world. Either may be null when load() gave up early.
        if (instance != nullptr)
        {
            // Deactivation is the counterpart of activation, so an instance that was not activated
            // is only freed.
            if (active)
                lilv_instance_deactivate (instance);

            lilv_instance_free (instance);
        }

        if (world != nullptr)
            lilv_world_free (world);
    }

    // Returns the same id for the same string for as long as this Impl lives. Ids count up from 1,
    // because 0 means "no URID" in LV2 and is the answer for a null string.
    LV2_URID map (const char* uri)
    {
        if (uri == nullptr)
            return 0;

        // One lock covers both containers, so that no other thread sees an id in one that the
        // other lacks.
        const std::lock_guard<std::mutex> lock (uridLock);
        // The candidate id is the list size plus one: the first URI gets 1 and lands in uris[0].
        // For a known URI emplace inserts nothing and the iterator points at the existing entry.
        const auto [it, inserted] = ids.emplace (uri, static_cast<LV2_URID> (uris.size() + 1));

        if (inserted)
            uris.push_back (&it->first);

        return it->second;
    }

    // The reverse of map(): id 1 reads uris[0]. Zero and ids not handed out yet give null.
    const char* unmap (LV2_URID id)
    {
        const std::lock_guard<std::mutex> lock (uridLock);
        return id >= 1 && id <= uris.size() ? uris[id - 1]->c_str() : nullptr;
    }

    // Writes the queued patch:Set messages into the first input sequence and clears the queue.
    void writePendingParameters()
    {
        // With nothing queued, the input keeps the empty sequence that resetAtomBuffers() has just
        // written.
        if (atomIn.empty() || pendingParameters.empty())
            return;

        auto& buffer = atomIn.front();
        // The forge starts again at the beginning of the buffer, replacing the empty sequence
        // there. It counts in bytes, hence the conversion from 64-bit words.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (buffer.data()), buffer.size() * sizeof (uint64_t));

        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        for (const auto& [property, value] : pendingParameters)
        {
            LV2_Atom_Forge_Frame object;
            // Every change is stamped with frame 0, so all take effect at the start of the block.
            // They keep the order of the calls, so the later of two values for one property comes
            // last.
            lv2_atom_forge_frame_time (&forge, 0);
            // Each event is a patch:Set object with two keys, the property's URID and its new
            // value as a float. The id 0 leaves the object itself unnamed.
            lv2_atom_forge_object (&forge, &object, 0, patchSet);
            lv2_atom_forge_key (&forge, patchProperty);
            lv2_atom_forge_urid (&forge, property);
            lv2_atom_forge_key (&forge, patchValue);
            lv2_atom_forge_float (&forge, value);
            // Frames nest, so the object must be closed before the next event begins and before
            // the sequence is closed.
            lv2_atom_forge_pop (&forge, &object);
        }

        lv2_atom_forge_pop (&forge, &sequence);
        pendingParameters.clear();
    }

    // Has to run before every block, because the plug-in replaces the header of an output sequence
    // with the size of what it wrote.
    void resetAtomBuffers()
    {
        for (auto& buffer : atomIn)
        {
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (buffer.data());
            // An atom's size leaves out its own header, so an empty sequence has the size of its
            // body struct, 8 bytes, and not 0.
            seq->atom.size = sizeof (LV2_Atom_Sequence_Body);
            seq->atom.type = sequenceType;
            seq->body.unit = 0;
            seq->body.pad = 0;
        }

        // An output sequence announces its capacity to the plug-in through atom.size.
        for (auto& buffer : atomOut)
        {
            auto* atom = reinterpret_cast<LV2_Atom*> (buffer.data());
            // The capacity also excludes the atom header: a buffer of 65536 bytes announces 65528.
            atom->size = static_cast<uint32_t> (buffer.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
            atom->type = chunkType;
        }
    }

    // The URID map: the keys of 'ids' own the strings and 'uris[id - 1]' points at them
    // (std::map nodes never move, so the pointers handed out by unmap stay valid).
    std::mutex uridLock;
    std::map<std::string, LV2_URID> ids;
    std::vector<const std::string*> uris;

    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};

    // The options array stores the addresses of these values, not copies, so they live here beside
    // the instance instead of in load().
    int32_t maxBlockLength = 0;
    int32_t minBlockLength = 1;
    int32_t nominalBlockLength = 0;
    int32_t sequenceSize = 0;
    float sampleRateOption = 0.0f;
    std::vector<LV2_Options_Option> options;

    // The data pointers are filled in by load() once the structs they refer to are ready. The
    // bounded block length feature is a bare promise and keeps its null.
    LV2_Feature mapFeature { LV2_URID__map, nullptr };
    LV2_Feature unmapFeature { LV2_URID__unmap, nullptr };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedBlockFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::vector<const LV2_Feature*> features;

    LilvWorld* world = nullptr;
    // Borrowed from the world, which frees it.
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;

    std::string name;
    std::vector<float> controls; // one slot per port index
    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<std::vector<uint64_t>> atomIn, atomOut; // uint64_t keeps sequences 8-byte aligned
    // Port indices; -1 means the plug-in has no such port, and the accessors check for it.
    int enabledPort = -1;
    int latencyPort = -1;
    LV2_URID sequenceType = 0;
    LV2_URID chunkType = 0;

    LV2_Atom_Forge forge {};
    LV2_URID patchSet = 0, patchProperty = 0, patchValue = 0;
    // Filled by setParameter() and emptied by writePendingParameters(), in call order.
    std::vector<std::pair<LV2_URID, float>> pendingParameters;
};

Lv2Host::Lv2Host() = default;
Lv2Host::~Lv2Host() = default;

// Drops any plug-in loaded earlier before anything else, so after a failure the host is empty and
// does not fall back to the old one.
bool Lv2Host::load (const std::string& bundleDir, const std::string& uri, double sampleRate, int maxBlock)
{
    impl.reset();
    error.clear();

    const auto fail = [this] (std::string reason) {
        error = std::move (reason);
        return false;
    };

    if (maxBlock <= 0)
        return fail ("maxBlock must be positive");

    // Written as a negation so that NaN is refused as well.
    if (! (sampleRate > 0.0))
        return fail ("sampleRate must be positive");

    auto host = std::make_unique<Impl>();
    host->world = lilv_world_new();

    if (host->world == nullptr)
        return fail ("lilv_world_new failed");

    LilvWorld* const world = host->world;

    if (auto reason = loadBundle (world, bundleDir); ! reason.empty())
        return fail (std::move (reason));

    // The nodes in this function are declared after host, so on an early return they are freed
    // before the world they came from.
    Node pluginUri { lilv_new_uri (world, uri.c_str()) };
    host->plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.node);

    if (host->plugin == nullptr)
        return fail ("plug-in <" + uri + "> not found in " + bundleDir);

    const LilvPlugin* const plugin = host->plugin;

    if (Node nameNode { lilv_plugin_get_name (plugin) }; nameNode.node != nullptr)
        host->name = lilv_node_as_string (nameNode.node);

    // Refuse to instantiate a plug-in that needs a feature this host does not offer.
    {
        // Must name the same features as host->features below: one listed only here would let a
        // plug-in start without something it requires.
        const std::set<std::string> provided { LV2_URID__map, LV2_URID__unmap, LV2_OPTIONS__options,
                                               LV2_BUF_SIZE__boundedBlockLength };
        std::string missing;
        LilvNodes* required = lilv_plugin_get_required_features (plugin);

        LILV_FOREACH (nodes, i, required)
        {
            const std::string feature = lilv_node_as_uri (lilv_nodes_get (required, i));

            if (provided.count (feature) == 0)
                missing += (missing.empty() ? "" : ", ") + feature;
        }

        // Freed here by hand, ahead of the early return that follows.
        lilv_nodes_free (required);

        if (! missing.empty())
            return fail ("plug-in requires unsupported features: " + missing);
    }

    Node inputClass { lilv_new_uri (world, LV2_CORE__InputPort) };
    Node outputClass { lilv_new_uri (world, LV2_CORE__OutputPort) };
    Node audioClass { lilv_new_uri (world, LV2_CORE__AudioPort) };
    Node controlClass { lilv_new_uri (world, LV2_CORE__ControlPort) };
    Node atomClass { lilv_new_uri (world, LV2_ATOM__AtomPort) };
    Node connectionOptional { lilv_new_uri (world, LV2_CORE__connectionOptional) };
    Node enabledDesignation { lilv_new_uri (world, LV2_CORE__enabled) };
    Node freeWheelingDesignation { lilv_new_uri (world, LV2_CORE__freeWheeling) };
    Node minimumSize { lilv_new_uri (world, LV2_RESIZE_PORT__minimumSize) };

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> mins (numPorts), maxs (numPorts), defaults (numPorts);
    // Ports that state no minimum, maximum or default get NaN in that place.
    lilv_plugin_get_port_ranges_float (plugin, mins.data(), maxs.data(), defaults.data());

    // Allocate every port's buffer before connecting anything, so no pointer moves later.
    host->controls.assign (numPorts, 0.0f);
    // One address per port index. An entry still null at the end belongs to an optional port of a
    // type not handled here, and is connected as null.
    std::vector<void*> portData (numPorts, nullptr);
    uint32_t atomBytes = minimumAtomBufferBytes;

    // A first pass settles one size for all atom buffers, the largest any atom port asks for,
    // since the second pass allocates them. A negative request counts as 0.
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);

        if (lilv_port_is_a (plugin, port, atomClass.node))
            if (Node size { lilv_port_get (plugin, port, minimumSize.node) }; size.node != nullptr && lilv_node_is_int (size.node))
                atomBytes = std::max (atomBytes, static_cast<uint32_t> (std::max (0, lilv_node_as_int (size.node))));
    }

    atomBytes = roundUpTo8 (atomBytes);

    // (port index, position in the matching buffer list) for each audio and atom port.
    std::vector<std::pair<uint32_t, size_t>> audioInPorts, audioOutPorts, atomInPorts, atomOutPorts;

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass.node);
        const bool isOutput = lilv_port_is_a (plugin, port, outputClass.node);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

        // Equal flags mean that the port is neither an input nor an output, or claims to be both.
        if (isInput == isOutput)
            return fail ("port " + symbol + " is neither a plain input nor a plain output");

        if (lilv_port_is_a (plugin, port, audioClass.node))
        {
            auto& list = isInput ? host->audioIn : host->audioOut;
            list.emplace_back (static_cast<size_t> (maxBlock), 0.0f);
            (isInput ? audioInPorts : audioOutPorts).emplace_back (p, list.size() - 1);
        }
        else if (lilv_port_is_a (plugin, port, controlClass.node))
        {
            float value = defaults[p];

            // Falls back from the default to the minimum and then to 0: a port with no default and
            // a minimum of -12 starts at -12.
            if (std::isnan (value))
                value = std::isnan (mins[p]) ? 0.0f : mins[p];

            host->controls[p] = value;
            // This address can be taken at once because controls already has its final size. The
            // other buffer lists still grow in this loop, so their addresses are collected after
            // it.
            portData[p] = &host->controls[p];
        }
        else if (lilv_port_is_a (plugin, port, atomClass.node))
        {
            auto& list = isInput ? host->atomIn : host->atomOut;
            list.emplace_back (atomBytes / sizeof (uint64_t), uint64_t { 0 });
            (isInput ? atomInPorts : atomOutPorts).emplace_back (p, list.size() - 1);
        }
        else if (! lilv_port_has_property (plugin, port, connectionOptional.node))
        {
            return fail ("port " + symbol + " has a type this host cannot connect");
        }
    }

    for (const auto& [p, i] : audioInPorts)
        portData[p] = host->audioIn[i].data();
    for (const auto& [p, i] : audioOutPorts)
        portData[p] = host->audioOut[i].data();
    for (const auto& [p, i] : atomInPorts)
        portData[p] = host->atomIn[i].data();
    for (const auto& [p, i] : atomOutPorts)
        portData[p] = host->atomOut[i].data();

    // Starts the plug-in enabled whatever default the port declares. setEnabled() later writes to
    // the same float.
    if (const LilvPort* port = lilv_plugin_get_port_by_designation (plugin, inputClass.node, enabledDesignation.node))
    {
        host->enabledPort = static_cast<int> (lilv_port_get_index (plugin, port));
        host->controls[(size_t) host->enabledPort] = 1.0f;
    }

    if (const LilvPort* port = lilv_plugin_get_port_by_designation (plugin, inputClass.node, freeWheelingDesignation.node))
        host->controls[lilv_port_get_index (plugin, port)] = 0.0f;

    // lilv's own latency look-up comes first, then a port whose symbol is "latency". If neither
    // exists, latencyPort stays -1 and latency() returns 0.
    if (lilv_plugin_has_latency (plugin))
    {
        host->latencyPort = static_cast<int> (lilv_plugin_get_latency_port_index (plugin));
    }
    else
    {
        Node latencySymbol { lilv_new_string (world, "latency") };

        if (const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, latencySymbol.node))
            host->latencyPort = static_cast<int> (lilv_port_get_index (plugin, port));
    }

    // Features: URID map/unmap, bounded block length and the block-size options.
    host->sequenceType = host->map (LV2_ATOM__Sequence);
    // These ids come from the same map that the plug-in is given, so both sides use the same
    // numbers for the same types.
    host->chunkType = host->map (LV2_ATOM__Chunk);
    host->patchSet = host->map (LV2_PATCH__Set);
    host->patchProperty = host->map (LV2_PATCH__property);
    host->patchValue = host->map (LV2_PATCH__value);
    lv2_atom_forge_init (&host->forge, &host->mapData);
    host->maxBlockLength = maxBlock;
    host->nominalBlockLength = maxBlock;
    host->sequenceSize = static_cast<int32_t> (atomBytes);
    host->sampleRateOption = static_cast<float> (sampleRate);

    const LV2_URID intType = host->map (LV2_ATOM__Int);
    const LV2_URID floatType = host->map (LV2_ATOM__Float);
    // Only the address of the value is stored, so the value must be a field of Impl and not a
    // local variable.
    const auto option = [&] (const char* key, LV2_URID type, uint32_t size, const void* value) {
        return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, host->map (key), size, type, value };
    };

    host->options = {
        option (LV2_BUF_SIZE__maxBlockLength, intType, sizeof (int32_t), &host->maxBlockLength),
        option (LV2_BUF_SIZE__minBlockLength, intType, sizeof (int32_t), &host->minBlockLength),
        option (LV2_BUF_SIZE__nominalBlockLength, intType, sizeof (int32_t), &host->nominalBlockLength),
        option (LV2_BUF_SIZE__sequenceSize, intType, sizeof (int32_t), &host->sequenceSize),
        option (LV2_PARAMETERS__sampleRate, floatType, sizeof (float), &host->sampleRateOption),
        LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    host->mapFeature.data = &host->mapData;
    host->unmapFeature.data = &host->unmapData;
    // Taken after the list is complete; changing options later could move the array under the
    // plug-in.
    host->optionsFeature.data = host->options.data();
    host->features = { &host->mapFeature, &host->unmapFeature, &host->optionsFeature,
                       &host->boundedBlockFeature, nullptr };

    // Loads the plug-in's library and creates the instance, which is null on failure. The feature
    // list ends in a null pointer, as LV2 requires.
    host->instance = lilv_plugin_instantiate (plugin, sampleRate, host->features.data());

    if (host->instance == nullptr)
        return fail ("instantiation of <" + uri + "> failed");

    // All ports are connected before activation, and the same addresses serve every later run.
    for (uint32_t p = 0; p < numPorts; ++p)
        lilv_instance_connect_port (host->instance, p, portData[p]);

    host->resetAtomBuffers();
    lilv_instance_activate (host->instance);
    host->active = true;

    impl = std::move (host);
    return true;
}

// Counts audio ports, one per channel. The pointer arrays passed to run() need this many entries.
int Lv2Host::numAudioInputs() const { return impl != nullptr ? static_cast<int> (impl->audioIn.size()) : 0; }
int Lv2Host::numAudioOutputs() const { return impl != nullptr ? static_cast<int> (impl->audioOut.size()) : 0; }
std::string Lv2Host::pluginName() const { return impl != nullptr ? impl->name : std::string(); }

// Writes straight to the control port, so the plug-in sees it at its next block. Without a loaded
// plug-in or an enabled port it does nothing.
void Lv2Host::setEnabled (bool shouldBeEnabled)
{
    if (impl != nullptr && impl->enabledPort >= 0)
        impl->controls[(size_t) impl->enabledPort] = shouldBeEnabled ? 1.0f : 0.0f;
}

// Queues the value as given, without clamping it or merging it with an earlier one for the same
// property. Calls made before a successful load are dropped.
void Lv2Host::setParameter (const std::string& propertyUri, float value)
{
    if (impl != nullptr)
        impl->pendingParameters.emplace_back (impl->map (propertyUri.c_str()), value);
}

// Reads what the plug-in last wrote to its port. Until it writes there, this is the starting value
// chosen by load().
float Lv2Host::latency() const
{
    return impl != nullptr && impl->latencyPort >= 0 ? impl->controls[(size_t) impl->latencyPort] : 0.0f;
}

// Either array, or a single entry in it, may be null: a null input is fed as silence and a null
// output is discarded.
void Lv2Host::run (const float* const* in, float* const* out, int numSamples)
{
    if (impl == nullptr || impl->instance == nullptr)
        return;

    // With a maximum of 512, a call for 1200 samples runs blocks of 512, 512 and 176. A length of
    // 0 runs nothing and leaves queued parameters waiting.
    for (int offset = 0; offset < numSamples;)
    {
        const int n = std::min (impl->maxBlockLength, numSamples - offset);

        for (size_t ch = 0; ch < impl->audioIn.size(); ++ch)
        {
            auto& buffer = impl->audioIn[ch];

            if (in != nullptr && in[ch] != nullptr)
                std::copy (in[ch] + offset, in[ch] + offset + n, buffer.begin());
            else
                std::fill (buffer.begin(), buffer.begin() + n, 0.0f);
        }

        // The reset must precede the queued parameters, which it would otherwise wipe out. As the
        // queue is then cleared, only the first block of a split call carries them.
        impl->resetAtomBuffers();
        impl->writePendingParameters();
        lilv_instance_run (impl->instance, static_cast<uint32_t> (n));

        // Only the first n samples belong to this block; the rest of the buffer may hold older
        // output.
        for (size_t ch = 0; ch < impl->audioOut.size(); ++ch)
            if (out != nullptr && out[ch] != nullptr)
                std::copy (impl->audioOut[ch].begin(), impl->audioOut[ch].begin() + n, out[ch] + offset);

        offset += n;
    }
}

// Reads the bundle's data files only. On failure it returns false with the reason in error. The
// optional core bundle supplies the labels and parents of the plug-in classes.
bool readLv2Description (const std::string& bundleDir, const std::string& uri,
                         Lv2Description& description, std::string& error,
                         const std::string& coreBundleDir)
{
    description = {};
    error.clear();

    // Declared before every Node here, so the world is freed after them on each way out.
    const std::unique_ptr<LilvWorld, void (*) (LilvWorld*)> owner { lilv_world_new(), lilv_world_free };
    LilvWorld* const world = owner.get();

    if (world == nullptr)
    {
        error = "lilv_world_new failed";
        return false;
    }

    error = loadBundle (world, bundleDir);

    if (error.empty() && ! coreBundleDir.empty())
    {
        error = loadBundle (world, coreBundleDir);

        // What lilv_world_load_all does after loading every bundle, for a host that loads its own.
        lilv_world_load_specifications (world);
        // The classes are read from the specification data, so this has to follow the call that
        // loads it.
        lilv_world_load_plugin_classes (world);
    }

    if (! error.empty())
        return false;

    Node pluginUri { lilv_new_uri (world, uri.c_str()) };
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.node);

    if (plugin == nullptr)
    {
        error = "plug-in <" + uri + "> not found in " + bundleDir;
        return false;
    }

    // A class the world does not know keeps just its URI, with the label and parent left at their
    // defaults.
    const auto describeClass = [world] (const LilvNode* classUri) {
        Lv2Class described;
        described.uri = lilv_node_as_uri (classUri);

        if (const auto* known = lilv_plugin_classes_get_by_uri (lilv_world_get_plugin_classes (world), classUri))
        {
            if (const auto* parent = lilv_plugin_class_get_parent_uri (known))
                described.parentUri = lilv_node_as_uri (parent);

            if (const auto* label = lilv_plugin_class_get_label (known))
                described.label = lilv_node_as_string (label);
        }

        return described;
    };

    description.pluginClass = describeClass (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin)));

    {
        // lilv_plugin_get_class names a single class, while a plug-in may state several types, so
        // the whole list is read from the data itself.
        Node type { lilv_new_uri (world, LILV_NS_RDF "type") };

        if (LilvNodes* types = lilv_plugin_get_value (plugin, type.node); types != nullptr)
        {
            LILV_FOREACH (nodes, i, types)
            if (lilv_node_is_uri (lilv_nodes_get (types, i)))
                description.classes.push_back (describeClass (lilv_nodes_get (types, i)));

            lilv_nodes_free (types);
        }
    }

    // Asking the plug-in for anything loads its data files into the world, where the
    // parameters' own statements are then found.
    if (Node email { lilv_plugin_get_author_email (plugin) }; email.node != nullptr)
        description.authorEmail = lilv_node_as_string (email.node);

    Node writable { lilv_new_uri (world, LV2_PATCH__writable) };
    Node minimum { lilv_new_uri (world, LV2_CORE__minimum) };
    Node maximum { lilv_new_uri (world, LV2_CORE__maximum) };
    Node scalePoint { lilv_new_uri (world, LV2_CORE__scalePoint) };
    Node value { lilv_new_uri (world, LILV_NS_RDF "value") };
    Node label { lilv_new_uri (world, LILV_NS_RDFS "label") };

    LilvNodes* parameters = lilv_plugin_get_value (plugin, writable.node);

    // A plug-in without writable parameters is still a valid result, with an empty parameter list.
    if (parameters == nullptr)
        return true;

    LILV_FOREACH (nodes, i, parameters)
    {
        const LilvNode* subject = lilv_nodes_get (parameters, i);
        Lv2Parameter parameter;
        parameter.uri = lilv_node_as_string (subject);

        {
            // The null in the object position is a wildcard: it asks for whatever value the
            // parameter has for this property. A missing bound becomes NaN in numberOf().
            Node low { lilv_world_get (world, subject, minimum.node, nullptr) };
            Node high { lilv_world_get (world, subject, maximum.node, nullptr) };
            parameter.minimum = numberOf (low.node);
            parameter.maximum = numberOf (high.node);
        }

        if (LilvNodes* points = lilv_world_find_nodes (world, subject, scalePoint.node, nullptr); points != nullptr)
        {
            LILV_FOREACH (nodes, j, points)
            {
                const LilvNode* point = lilv_nodes_get (points, j);
                // A scale point is a node of its own, so its value and label take a second look-up
                // with the point as the subject. A missing value becomes NaN and a missing label
                // an empty string.
                Node pointValue { lilv_world_get (world, point, value.node, nullptr) };
                Node pointLabel { lilv_world_get (world, point, label.node, nullptr) };
                parameter.scalePoints.push_back ({ numberOf (pointValue.node),
                                                   pointLabel.node != nullptr ? lilv_node_as_string (pointLabel.node) : "" });
            }

            lilv_nodes_free (points);
        }
        description.parameters.push_back (std::move (parameter));
    }

    lilv_nodes_free (parameters);
    return true;
}

} // namespace kelutest
