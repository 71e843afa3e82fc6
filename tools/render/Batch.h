// Rendering several files into one folder: each file in its own process, and so in its own
// plug-in instance, a number of them at a time; each file's outcome is reported as it ends.
#pragma once

#include "RenderOptions.h"
#include "hosting/PluginSearch.h"

namespace kelu::render
{

// Renders every input of `options` into its out-dir through the plug-in at `place` (every file
// through the same one); the exit code: 0 when every file was rendered, 1 when any failed, 2
// for arguments that fit no file.
int renderBatch (const Options& options, const kelu::hosting::PluginPlace& place);

} // namespace kelu::render
