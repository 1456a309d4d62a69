#pragma once
// A test suite on one instrument processor for all its tests (making one per test would cost
// most of the suite's time), with its parameters by index and plain value, and a count of the
// change gestures each parameter sees. The strips' and the gesture zones' tests start from it;
// each test sets back in SetUp what it changes. Message thread.

#include "UiTestSupport.h"

#include "processor/VyraCorvessaProcessor.h"

#include <map>

namespace vyra::test
{

/** Counts the change gestures of the parameters it listens to, by parameter index. */
struct ParameterGestures : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int index, bool starting) override { (starting ? begins : ends)[index]++; }

    std::map<int, int> begins, ends;
};

class SharedProcessorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { processor = new VyraCorvessaProcessor(); }
    static void TearDownTestSuite()
    {
        delete processor;
        processor = nullptr;
    }

    static juce::RangedAudioParameter& param (int index) { return *processor->parameters[(size_t) index]; }
    static float plain (int index) { return processor->rawValues[(size_t) index]->load(); }
    static void setPlain (int index, float value) { param (index).setValueNotifyingHost (param (index).convertTo0to1 (value)); }

    static inline VyraCorvessaProcessor* processor = nullptr;
};

} // namespace vyra::test
