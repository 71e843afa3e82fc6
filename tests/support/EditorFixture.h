// An editor on a processor of its own, at size 1.0 and text scale 1.0 with the reverse link off,
// its timer stopped so that the test alone drives it; nothing is written to the settings file.
#pragma once

#include <gtest/gtest.h>

#include "Content.h"
#include "PluginProcessor.h"

namespace kelu::test
{

class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setUiSettings ({ 1.0f, 1.0f, false }, false);
        editor = std::make_unique<KeluAudioProcessorEditor> (processor, [] { return 0.0; });
        editor->stopTimer();
    }
    void TearDown() override
    {
        editor.reset();
    }

    KeluAudioProcessorEditor::Content& content() { return editor->getContent(); }
    float raw (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    void set (const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    kelu::UiSettingsInMemory settingsFile;
    KeluAudioProcessor processor { settingsFile };
    std::unique_ptr<KeluAudioProcessorEditor> editor;
};

} // namespace kelu::test
