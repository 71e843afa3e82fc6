// Audio files read through a stream that notices short reads, with the header's length checked
// before anything is rendered.
#include "InputAudio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosting/DemoMaterial.h"

namespace kelu::render
{

namespace
{
    // A FLAC file's STREAMINFO total sample count: 36 bits from byte 21 of the file.
    constexpr juce::int64 flacLengthStart = 21, flacLengthEnd = 26;

    // Reads a file descriptor it owns, remembering any read that came back short or failed.
    // For FLAC it can hide the total sample count of the stream information, so that the
    // framework's reader counts the samples the file really holds.
    class CheckedInput : public juce::InputStream
    {
    public:
        CheckedInput (int descriptor, juce::int64 size, bool hideLength) : fd (descriptor), total (size), hideFlacLength (hideLength) {}
        ~CheckedInput() override { ::close (fd); }

        juce::int64 getTotalLength() override { return total; }
        bool isExhausted() override { return position >= total; }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64 newPosition) override
        {
            position = std::max<juce::int64> (0, newPosition);
            return true;
        }

        int read (void* destination, int bytes) override
        {
            if (bytes <= 0)
                return 0;
            auto* out = static_cast<char*> (destination);
            const auto start = position;
            int got = 0;
            while (got < bytes)
            {
                const auto n = ::pread (fd, out + got, (size_t) (bytes - got), (off_t) (position));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    failed = true;
                if (n <= 0)
                    break;
                got += (int) n;
                position += n;
            }
            if (got < bytes)
                shortRead = true;
            if (hideFlacLength)
                for (auto p = std::max (start, flacLengthStart); p < std::min (start + got, flacLengthEnd); ++p)
                    out[p - start] = (char) (p == flacLengthStart ? (out[p - start] & 0xf0) : 0);
            return got;
        }

        bool shortRead = false, failed = false;

    private:
        int fd;
        juce::int64 total, position = 0;
        bool hideFlacLength;
    };

    class FileSource : public Source
    {
    public:
        FileSource (std::unique_ptr<juce::AudioFormatReader> r, CheckedInput& in, const juce::File& f, bool directReads)
            : reader (std::move (r)), input (in), file (f), readsAreExact (directReads)
        {
        }
        juce::String name() const override { return file.getFullPathName(); }
        int numChannels() const override { return (int) reader->numChannels; }
        double sampleRate() const override { return reader->sampleRate; }
        juce::int64 length() const override { return reader->lengthInSamples; }
        int bitDepth() const override { return reader->usesFloatingPointData ? 32 : (int) reader->bitsPerSample; }
        bool read (juce::AudioBuffer<float>& buffer, juce::int64 position, int n) override
        {
            // WAV and AIFF read exactly the samples asked for, so a short read means the file
            // has shrunk since it was opened; FLAC's decoder reads ahead to the end.
            input.shortRead = false;
            return reader->read (&buffer, 0, n, position, true, true) && ! input.failed && ! (readsAreExact && input.shortRead);
        }

    private:
        std::unique_ptr<juce::AudioFormatReader> reader;
        CheckedInput& input; // owned by the reader
        juce::File file;
        bool readsAreExact;
    };

    class BufferSource : public Source
    {
    public:
        BufferSource (juce::AudioBuffer<float> b, double sampleRateHz) : audio (std::move (b)), rate (sampleRateHz) {}
        int numChannels() const override { return audio.getNumChannels(); }
        double sampleRate() const override { return rate; }
        juce::int64 length() const override { return audio.getNumSamples(); }
        int bitDepth() const override { return 24; }
        juce::String name() const override { return "the demo"; }
        bool read (juce::AudioBuffer<float>& buffer, juce::int64 position, int n) override
        {
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, audio, ch, (int) position, n);
            return true;
        }

    private:
        juce::AudioBuffer<float> audio;
        double rate;
    };

    // The total sample count a FLAC file's stream information gives, or 0 when unknown.
    juce::int64 flacHeaderLength (int fd)
    {
        unsigned char head[26] {};
        if (::pread (fd, head, sizeof (head), 0) != (ssize_t) sizeof (head) || std::memcmp (head, "fLaC", 4) != 0
            || (head[4] & 0x7f) != 0)
            return 0;
        juce::int64 n = head[21] & 0x0f;
        for (int i = 22; i < 26; ++i)
            n = (n << 8) | head[i];
        return n;
    }

} // namespace

std::unique_ptr<juce::AudioFormat> audioFormatFor (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (ext == ".aif" || ext == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (ext == ".flac")
        return std::make_unique<juce::FlacAudioFormat>();
    return nullptr;
}

std::unique_ptr<Source> openFile (const juce::File& file, Failure& failure)
{
    const auto path = file.getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0 || ::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        const bool missing = fd < 0 && errno == ENOENT;
        if (fd >= 0)
            ::close (fd);
        failure = { missing ? "no input file " + path
                            : (fd < 0 ? "cannot open " + path : path + " is not a regular file") };
        return nullptr;
    }

    // The format by content, as the format manager would find it, trying the name's format first.
    std::vector<std::unique_ptr<juce::AudioFormat>> formats;
    if (auto named = audioFormatFor (file))
        formats.push_back (std::move (named));
    formats.push_back (std::make_unique<juce::WavAudioFormat>());
    formats.push_back (std::make_unique<juce::AiffAudioFormat>());
    formats.push_back (std::make_unique<juce::FlacAudioFormat>());

    for (auto& format : formats)
    {
        const bool flac = dynamic_cast<juce::FlacAudioFormat*> (format.get()) != nullptr;
        const auto claimed = flac ? flacHeaderLength (fd) : 0;
        const int copy = ::dup (fd);
        if (copy < 0)
            break;
        auto* input = new CheckedInput (copy, (juce::int64) info.st_size, claimed > 0);
        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (input, true));
        if (reader == nullptr)
            continue; // the format deleted the stream

        const auto length = reader->lengthInSamples;
        if (flac)
        {
            // The reader counted the samples itself; the header's count must not be more.
            if (claimed > length)
            {
                ::close (fd);
                failure = { path + " is cut short or damaged: its header gives " + juce::String (claimed)
                            + " samples, it holds " + juce::String (length) };
                return nullptr;
            }
        }
        else if (length > 0)
        {
            // The last frame the header promises must be there to read.
            juce::AudioBuffer<float> probe ((int) reader->numChannels, 1);
            input->shortRead = false;
            reader->read (&probe, 0, 1, length - 1, true, true);
            if (input->shortRead || input->failed)
            {
                ::close (fd);
                failure = { path + " is cut short: its header gives " + juce::String (length)
                            + " samples, more than the file holds" };
                return nullptr;
            }
        }
        ::close (fd);
        return std::make_unique<FileSource> (std::move (reader), *input, file, ! flac);
    }
    ::close (fd);
    failure = { "cannot read " + path + " as WAV, AIFF or FLAC audio" };
    return nullptr;
}

std::unique_ptr<Source> demoSource()
{
    constexpr double rate = 48000.0;
    return std::make_unique<BufferSource> (kelu::hosting::demoMix (rate, 8.0), rate);
}

} // namespace kelu::render
