#include "processor/ProcessorFixture.h"

#include "params/ParamTable.h"

using namespace vyra;

namespace
{
std::array<float, numParams> defaults()
{
    std::array<float, numParams> d {};
    copyParamDefaults (d.data());
    return d;
}
} // namespace

TEST_F (ProcessorTest, PresetValuesComeFromEitherProductsFiles)
{
    const auto folder = home.home.getChildFile ("presets");
    folder.createDirectory();
    auto file = [&] (const char* name, const juce::String& text) {
        auto f = folder.getChildFile (name);
        f.replaceWithText (text);
        return f;
    };

    // Ours: every child with an id and a value counts, whatever its type; values out of range
    // come back as they are, values that are no finite number are ignored (an earlier one stays).
    const auto ours = readPresetValues (file ("a.corvessa",
                                              "<VYRA_CORVESSA presetName=\"A\"><PARAM id=\"cutoff\" value=\"99999\"/><X id=\"resonance\" value=\"0.25\"/>"
                                              "<PARAM id=\"osc1Level\" value=\"0.5\"/><PARAM id=\"osc1Level\" value=\"nan\"/><PARAM id=\"osc2Level\" value=\"-inf\"/>"
                                              "<PARAM id=\"heat\" value=\"1e39\"/><PARAM id=\"unknown\" value=\"3\"/><PARAM id=\"drive\"/></VYRA_CORVESSA>"));
    ASSERT_TRUE (ours.has_value());
    auto expected = defaults();
    expected[pidx::cutoff] = 99999.0f;
    expected[pidx::resonance] = 0.25f;
    expected[pidx::osc1Level] = 0.5f;
    expected[pidx::heat] = std::numeric_limits<float>::max();
    EXPECT_EQ (*ours, expected);

    // The sibling's: THE TALVEN is off and what the file does not name keeps its default.
    const auto theirs = readPresetValues (file ("b.tessarin", "<VYRA_TESSARIN><PARAM id=\"l1On\" value=\"1\"/></VYRA_TESSARIN>"));
    ASSERT_TRUE (theirs.has_value());
    expected = defaults();
    expected[pidx::talvenOn] = 0.0f;
    expected[pidx::windBase (0)] = 1.0f;
    EXPECT_EQ (*theirs, expected);

    for (const auto& refused : { file ("c.corvessa", "<OTHER><PARAM id=\"cutoff\" value=\"100\"/></OTHER>"),
                                 file ("d.corvessa", "not xml at all"),
                                 file ("e.corvessa", juce::String::repeatedString ("<A>", 100000)),
                                 folder.getChildFile ("missing.corvessa"), folder })
        EXPECT_FALSE (readPresetValues (refused).has_value()) << refused.getFileName();
}
