// Files the renderer writes: each is written under a temporary name beside its target, every
// write is checked (the last one too, at close), and only a complete file is renamed into
// place. A failed or interrupted render leaves nothing behind.
#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

namespace kelu::render
{

class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);
    ~OutputFile(); // removes the temporary file unless it was committed

    // False, with the reason in `error()`, when the temporary file cannot be created.
    bool open();

    // A stream into the temporary file, for a writer to own; failures are kept here.
    std::unique_ptr<juce::OutputStream> createStream();
    bool write (const void* data, size_t size);

    // Flushes to the disk and closes the temporary file; false when anything failed.
    bool finish();
    // Moves the finished file onto the target.
    bool commit();

    const juce::File& target() const { return targetFile; }
    juce::String error() const; // what went wrong, e.g. "No space left on device"

private:
    class Stream;
    bool fail (int errorNumber);
    bool flushBuffer();
    bool writeThrough (const char* bytes, size_t size);

    static constexpr size_t bufferSize = 64 * 1024;
    std::vector<char> buffered;
    juce::File targetFile, tempFile;
    int fd = -1;
    int firstError = 0;
    bool committed = false;
};

// Whether a path can be written as a render's output: nothing there yet, or a regular file that
// is none of `inputs`. Otherwise the reason ("is a folder", "is the input file" ...).
juce::String outputProblem (const juce::File& output, const std::vector<juce::File>& inputs);

// True when both paths name the same existing file.
bool sameFile (const juce::File& a, const juce::File& b);

// Temporary files are removed when the process is interrupted or terminated; writes past a
// file-size limit fail with an error instead of ending the process.
void installSignalHandling();

// Names the child process running in a slot (0 for none), to be stopped with this one.
void registerChild (int slot, int pid);

} // namespace kelu::render
