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
        KeluAudioProcessor::persistUiDefaults = false;
        processor.setUiSettings ({ 1.0f, 1.0f, false }, false);
        editor = std::make_unique<KeluAudioProcessorEditor> (processor, [] { return 0.0; });
        editor->stopTimer();
    }
    void TearDown() override
    {
        editor.reset();
        KeluAudioProcessor::persistUiDefaults = true;
    }

    KeluAudioProcessorEditor::Content& content() { return editor->getContent(); }

    KeluAudioProcessor processor;
    std::unique_ptr<KeluAudioProcessorEditor> editor;
};

} // namespace kelu::test
