// Setting a parameter by its plain value, as the views and the processor's own operations do:
// one host gesture through the parameter's own range.

#include "processor/steps/ParamSetting.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include "common/StubProcessor.h"

namespace vyra
{
namespace
{

// A processor holding two host parameters, enough to watch what the setter tells the host.
struct TwoParameterProcessor : vyra::test::StubProcessor
{
    TwoParameterProcessor()
    {
        addParameter (level = new juce::AudioParameterFloat ("level", "LEVEL", { 20.0f, 16000.0f, 0.0f, 0.21955879f }, 1400.0f));
        addParameter (mode = new juce::AudioParameterChoice ("mode", "MODE", { "A", "B", "C" }, 0));
    }

    juce::AudioParameterFloat* level = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
};

struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("set " + juce::String (index) + " " + juce::String (value, 3));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

    juce::StringArray events;
};

TEST (SetWithinGesture, OneGestureThroughTheParametersOwnRange)
{
    TwoParameterProcessor processor;
    HostLog host;
    processor.addListener (&host);

    setWithinGesture (*processor.level, 700.0f);
    EXPECT_EQ (host.events, (juce::StringArray { "begin 0", "set 0 0.500", "end 0" }));
    EXPECT_NEAR (processor.level->get(), 700.0f, 0.05f);

    host.events.clear();
    setWithinGesture (*processor.level, 99999.0f);
    EXPECT_EQ (host.events, (juce::StringArray { "begin 0", "set 0 1.000", "end 0" }));

    host.events.clear();
    setWithinGesture (*processor.mode, 2.0f);
    EXPECT_EQ (host.events, (juce::StringArray { "begin 1", "set 1 1.000", "end 1" }));
    EXPECT_EQ (processor.mode->getIndex(), 2);

    processor.removeListener (&host);
}

} // namespace
} // namespace vyra
