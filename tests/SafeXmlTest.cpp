// Outside XML (state blobs, preset files): hostile documents are refused before the parser sees
// them, and everything this plug-in writes, or a hand-edited file may hold, still parses.
#include <gtest/gtest.h>

#include "SafeXml.h"

namespace
{

juce::String nested (int depth)
{
    return "<KELU_STATE>" + juce::String::repeatedString ("<a>", depth - 1)
         + juce::String::repeatedString ("</a>", depth - 1) + "</KELU_STATE>";
}

// The framework's envelope around a document, as a host hands it back.
juce::MemoryBlock envelope (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

struct Document
{
    const char* what;
    juce::String text;
    bool parses;
};

void PrintTo (const Document& d, std::ostream* os) { *os << d.what; }

class OutsideXml : public ::testing::TestWithParam<Document>
{
};

TEST_P (OutsideXml, IsParsedOnlyWhenSafe)
{
    const auto& doc = GetParam();
    EXPECT_EQ (kelu::parseExternalXml (doc.text) != nullptr, doc.parses);

    const auto blob = envelope (doc.text);
    EXPECT_EQ (kelu::parseStateEnvelope (blob.getData(), (int) blob.getSize()) != nullptr, doc.parses);
}

INSTANTIATE_TEST_SUITE_P (
    Documents, OutsideXml,
    ::testing::Values (
        // Refused: these overflow the stack or never finish inside the framework's parser.
        Document { "self-referring entity",
                   R"(<!DOCTYPE KELU_SOUND [<!ENTITY a "&xa;">]><KELU_SOUND name="&a;"/>)", false },
        Document { "entities expanding each other",
                   R"(<!DOCTYPE KELU_SOUND [<!ENTITY a "&xb;&xb;&xb;&xb;"> <!ENTITY b "&xc;&xc;&xc;&xc;">]>)"
                   R"(<KELU_SOUND name="&a;"/>)", false },
        Document { "any document type", "<!DOCTYPE KELU_STATE><KELU_STATE/>", false },
        Document { "processing instruction followed by text inside an element",
                   "<KELU_STATE><PARAM/><?x?>text</KELU_STATE>", false },
        Document { "unknown entity, which the parser skips past quotes and tags with",
                   R"(<KELU_STATE x="&y"><!-- ;">)" + juce::String::repeatedString ("<a>", 100000) + " -->", false },
        Document { "comment inside a tag hiding a quote",
                   R"(<KELU_STATE <!-- " --> >)" + juce::String::repeatedString ("<a>", 100000) + "\"", false },
        Document { "instruction that seems closed at once, hiding nesting",
                   "<?><!--?>" + juce::String::repeatedString ("<a>", 100000) + "-->", false },
        Document { "comment that seems closed at once, hiding an instruction before text",
                   "<KELU_STATE><!--><![CDATA[--><?p?>x]]></KELU_STATE>", false },
        Document { "stray '&' in a tag, which turns the rest of the tag into text",
                   "<KELU_STATE>" + juce::String::repeatedString ("<a><b &/></a>;", 100000), false },
        Document { "stray '&' in a tag before an instruction followed by text",
                   "<KELU_STATE><a &/><!-- ; <?p?>x --></KELU_STATE>", false },
        Document { "character reference beyond Unicode", "<KELU_STATE a=\"&#x110000;\"/>", false },
        Document { "reference to the NUL character", "<KELU_STATE>&#0;</KELU_STATE>", false },
        Document { "nesting past 32 levels", nested (33), false },
        Document { "nesting by the hundred thousand, never closed",
                   "<KELU_STATE>" + juce::String::repeatedString ("<a>", 100000), false },

        // Parsed: what the plug-in writes and what a hand-edited file may hold.
        Document { "nesting of 32 levels", nested (32), true },
        Document { "header, self-closing and empty elements",
                   R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n"
                   R"(<KELU_STATE schema="4"><PARAM id="drive" value="1"/><KELU_SOUND slot="0"></KELU_SOUND></KELU_STATE>)",
                   true },
        Document { "markup characters inside quoted values",
                   juce::CharPointer_UTF8 (R"(<KELU_SOUND name='a > b' note="&lt;x/&gt; &amp;&quot;&apos;&#233;&#xE9;" )"
                                           "other=\"/>\"\n\ttext=\"\xc3\xa9\"/>"), true },
        Document { "comments and character data holding tags",
                   "<KELU_STATE><!-- <!DOCTYPE x> " + juce::String::repeatedString ("<a>", 100) + " -->"
                   "<PARAM><![CDATA[ <!ENTITY b> " + juce::String::repeatedString ("<b>", 100) + " ]]></PARAM></KELU_STATE>",
                   true }));

TEST (OutsideXml, NulBytesInAnEnvelopeAreRefused)
{
    // A hex reference cut short by a NUL, and past the NUL a lead byte with nothing after it.
    const char text[] = "<r>    <a &#x\0\xf7>";
    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) sizeof (text) - 1);
    blob.write (text, sizeof (text) - 1);
    EXPECT_EQ (kelu::parseStateEnvelope (blob.getData(), (int) blob.getDataSize()), nullptr);
}

TEST (OutsideXmlFile, OverAMegabyteIsRefusedUnread)
{
    const auto file = juce::File::createTempFile (".kelupreset");
    const juce::String document = "<KELU_SOUND tone=\"1\"/>";
    file.replaceWithText (document);
    EXPECT_NE (kelu::parseXmlFile (file), nullptr);

    // The same document after a comment that takes it past 1 MiB.
    file.replaceWithText ("<!--" + juce::String::repeatedString (" ", 1 << 20) + "-->" + document);
    EXPECT_EQ (kelu::parseXmlFile (file), nullptr);
    file.deleteFile();
}

} // namespace
