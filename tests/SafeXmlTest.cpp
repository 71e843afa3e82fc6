// Outside XML (state blobs, preset files): hostile documents are refused before the parser sees
// them, everything this plug-in writes, or a hand-edited file may hold, still parses, and the
// numbers in them are read without overflow.
#include <gtest/gtest.h>

#include <cmath>

#include "Numbers.h"
#include "SafeXml.h"

namespace
{

std::string times (int n, const std::string& s)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string nested (int depth)
{
    return "<KELU_STATE>" + times (depth - 1, "<a>") + times (depth - 1, "</a>") + "</KELU_STATE>";
}

// The framework's envelope around a document, as a host hands it back.
juce::MemoryBlock envelope (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::XmlElement> parsedAsFile (const std::string& bytes)
{
    const auto file = juce::File::createTempFile (".kelupreset");
    file.replaceWithData (bytes.data(), bytes.size());
    auto xml = kelu::parseXmlFile (file);
    file.deleteFile();
    return xml;
}

struct Document
{
    const char* what;
    std::string bytes;
    bool parses;
};

void PrintTo (const Document& d, std::ostream* os) { *os << d.what; }

class OutsideXml : public ::testing::TestWithParam<Document>
{
};

// Both ways in: a state blob from the host and a preset file.
TEST_P (OutsideXml, IsParsedOnlyWhenSafe)
{
    const auto& doc = GetParam();
    const auto blob = envelope (doc.bytes);
    EXPECT_EQ (kelu::parseStateEnvelope (blob.getData(), (int) blob.getSize()) != nullptr, doc.parses);
    EXPECT_EQ (parsedAsFile (doc.bytes) != nullptr, doc.parses);
}

// '<', '>' and '&' written in overlong UTF-8, which the framework's decoder accepts.
const std::string lt = "\xc0\xbc", gt = "\xc0\xbe", amp = "\xc0\xa6";

INSTANTIATE_TEST_SUITE_P (
    Documents, OutsideXml,
    ::testing::Values (
        // Refused: each of these overflows the stack, never finishes, reads out of bounds or
        // takes time that grows with the square of its size inside the framework's parser.
        Document { "self-referring entity",
                   R"(<!DOCTYPE KELU_SOUND [<!ENTITY a "&xa;">]><KELU_SOUND name="&a;"/>)", false },
        Document { "entities expanding each other",
                   R"(<!DOCTYPE KELU_SOUND [<!ENTITY a "&xb;&xb;&xb;&xb;"> <!ENTITY b "&xc;&xc;&xc;&xc;">]>)"
                   R"(<KELU_SOUND name="&a;"/>)",
                   false },
        Document { "any document type", "<!DOCTYPE KELU_STATE><KELU_STATE/>", false },
        Document { "processing instruction followed by text inside an element",
                   "<KELU_STATE><PARAM/><?x?>text</KELU_STATE>", false },
        Document { "unknown entity, which the parser skips past quotes and tags with",
                   R"(<KELU_STATE x="&y"><!-- ;">)" + times (100000, "<a>") + " -->", false },
        Document { "comment inside a tag hiding a quote",
                   R"(<KELU_STATE <!-- " --> >)" + times (100000, "<a>") + "\"", false },
        Document { "instruction that seems closed at once, hiding nesting",
                   "<?><!--?>" + times (100000, "<a>") + "-->", false },
        Document { "comment that seems closed at once, hiding an instruction before text",
                   "<KELU_STATE><!--><![CDATA[--><?p?>x]]></KELU_STATE>", false },
        Document { "stray '&' in a tag, which turns the rest of the tag into text",
                   "<KELU_STATE>" + times (100000, "<a><b &/></a>;"), false },
        Document { "stray '&' in a tag before an instruction followed by text",
                   "<KELU_STATE><a &/><!-- ; <?p?>x --></KELU_STATE>", false },
        Document { "overlong UTF-8 markup hiding nesting", "<a>" + times (100000, lt + "a" + gt), false },
        Document { "overlong UTF-8 markup hiding an instruction before text",
                   "<a>" + lt + "?p?>x</a>", false },
        Document { "overlong UTF-8 '&' starting a reference cut short", "<a>" + amp + "#x", false },
        Document { "attribute name with a prefix that makes the value tree decode its value",
                   "<KELU_SOUND base64:a=\"-1.\"/>", false },
        Document { "thousands of text and character-data nodes",
                   "<KELU_SOUND>" + times (5000, "x<![CDATA[]]>") + "</KELU_SOUND>", false },
        Document { "reference beyond Unicode", "<KELU_STATE a=\"&#x110000;\"/>", false },
        Document { "reference to the NUL character", "<KELU_STATE>&#0;</KELU_STATE>", false },
        Document { "nesting past 32 levels", nested (33), false },
        Document { "nesting by the hundred thousand, never closed", "<KELU_STATE>" + times (100000, "<a>"), false },
        Document { "a value of many references", "<a b=\"" + times (5000, "&lt;") + "\"/>", false },
        Document { "thousands of elements", "<KELU_STATE>" + times (5000, "<a/>") + "</KELU_STATE>", false },
        Document { "thousands of attributes", "<KELU_STATE" + times (5000, " a=\"\"") + "/>", false },

        // Parsed: what the plug-in writes and what a hand-edited file may hold.
        Document { "nesting of 32 levels", nested (32), true },
        Document { "a lone surrogate in a name, as the framework's writer escapes it",
                   "<KELU_STATE userPreset=\"a&#55296;b\"/>", true },
        Document { "header, self-closing and empty elements",
                   R"(<?xml version="1.0" encoding="UTF-8"?>)"
                   "\r\n"
                   R"(<KELU_STATE schema="4"><PARAM id="drive" value="1"/><KELU_SOUND slot="0"></KELU_SOUND></KELU_STATE>)",
                   true },
        Document { "markup characters, references and UTF-8 inside quoted values",
                   R"(<KELU_SOUND name='a > b' note="&lt;x/&gt; &amp;&quot;&apos;&#233;&#xE9;&#1114111;" )"
                   "other=\"/>\"\n\ttext=\"\xc3\xa9\xf0\x9f\x8e\xb8\"/>",
                   true },
        Document { "comments and character data holding tags",
                   "<KELU_STATE><!-- <!DOCTYPE x> " + times (100, "<a>") + " -->"
                                                                           "<PARAM><![CDATA[ <!ENTITY b> "
                       + times (100, "<b>") + " ]]></PARAM></KELU_STATE>",
                   true }));

// The envelope's length covers the text, so the parser must never stop early at a NUL inside it.
TEST (OutsideXml, NulBytesInAnEnvelopeAreRefused)
{
    // A hex reference cut short by a NUL, and past the NUL a lead byte with nothing after it.
    const auto blob = envelope (std::string ("<r>    <a &#x\0\xf7>", 16));
    EXPECT_EQ (kelu::parseStateEnvelope (blob.getData(), (int) blob.getSize()), nullptr);
}

TEST (OutsideXmlFile, OverAMegabyteIsRefusedUnread)
{
    const std::string document = "<KELU_SOUND tone=\"1\"/>";
    EXPECT_NE (parsedAsFile (document), nullptr);

    // The same document after a comment that takes it past 1 MiB.
    EXPECT_EQ (parsedAsFile ("<!--" + std::string (1 << 20, ' ') + "-->" + document), nullptr);
}

TEST (OutsideNumbers, ReadAsTheCLocaleReadsThem)
{
    const std::pair<const char*, double> cases[] = {
        { "90.0", 90.0 },
        { " -26.5", -26.5 },
        { "+4", 4.0 },
        { "2e3", 2000.0 },
        { "1.5x", 1.5 },
        { "abc", 0.0 },
        { "", 0.0 },
        { "1e999", INFINITY },
        { "-1e999", -INFINITY },
        { "1e-999", 0.0 },
        // exponents with more digits than an int holds
        { "90.0000000000000000000000E000000008000000000000", INFINITY },
        { "5e-80000000000000", 0.0 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (kelu::parseNumber (text), expected) << text;

    EXPECT_TRUE (std::isnan (kelu::parseNumber ("nan")));
    EXPECT_EQ (kelu::toNumber (juce::var ("0.25")), 0.25);
    EXPECT_EQ (kelu::toNumber (juce::var (3)), 3.0);
}

} // namespace
