// The pad panel's keys: where they sit in the 700 x 300 panel in both modes and without RANDOM,
// and what the refresh writes on them from "PAD".
#include "PadPanelTestRig.h"

using namespace vyra;
using namespace vyra::pad;
using namespace vyra::padtest;

namespace
{
// One row of the expected layout. The name serves only as the failure message, and the bounds are
// relative to the component's parent, as getBounds() gives them.
struct Placed
{
    const char* what;
    juce::Rectangle<int> bounds;
};

// Pairs each control with the rectangle it must have in the given mode. The rectangles are literal
// numbers rather than results of the panel's own layout, so a shift there shows as a failure. The
// component pointers are borrowed from the panel and must not outlive it.
std::vector<std::pair<Placed, juce::Component*>> placedKeys (Panel& p, bool corners)
{
    // These rows hold in both modes. The small keys are 47 wide with a gap of 2 (13 + 47 + 2 =
    // 62), so their row ends at 160 + 47 = 207, the same right edge as RANDOM below it (111 + 96).
    std::vector<std::pair<Placed, juce::Component*>> rows {
        { { "close", { 624, 13, 64, 22 } }, &p.closeKey },
        { { "on", { 13, 164, 47, 22 } }, &p.onKey },
        { { "mode", { 62, 164, 47, 22 } }, &p.modeKey },
        { { "hold", { 111, 164, 47, 22 } }, &p.holdKey },
        { { "reset", { 160, 164, 47, 22 } }, &p.resetKey },
        { { "templates", { 13, 190, 96, 22 } }, &p.templatesKey },
        { { "random", { 111, 190, 96, 22 } }, &p.randomKey },
        { { "drive", { 560, 42, 128, 30 } }, &p.driveKey },
        { { "shape", { 560, 78, 128, 24 } }, &p.shapeKey },
        { { "rate", { 560, 106, 128, 24 } }, &p.rateKey },
        { { "size", { 560, 152, 128, 22 } }, &p.sizeSlider },
    };
    // The four target rows are 28 apart: 24 of key and 4 of gap.
    const int y[4] { 44, 72, 100, 128 };
    for (size_t i = 0; i < 4; ++i)
    {
        // CORNERS narrows the target key to make room for the direction key: 12 + 168 = 180, a gap
        // of 3, then 183 + 25 = 208. That is the same right edge as the full-width key in AXES, 12
        // + 196.
        rows.push_back ({ { "target", { 12, y[i], corners ? 168 : 196, 24 } }, &p.targetKeys[i] });
        if (corners)
            rows.push_back ({ { "corner", { 183, y[i], 25, 24 } }, &p.directionKeys[i] });
    }
    return rows;
}
} // namespace

TEST (PadPanelLayout, EveryKeyAndThePadSitWhereTheDesignPutsThem)
{
    PanelRig rig;
    auto& p = *rig.panel;

    // AXES comes round a second time to show that leaving CORNERS widens the target keys again and
    // hides the direction keys.
    for (const bool corners : { false, true, false })
    {
        SCOPED_TRACE (corners ? "CORNERS" : "AXES");
        // The mode changes elsewhere (the host, undo); the panel's next refresh lays it out again.
        rig.store ("corners", corners);
        p.refreshPadPanel();

        // The pad spans x 218 to 550, which leaves 10 to the target keys' edge at 208 and 10 to
        // the drive column at 560.
        EXPECT_EQ (p.padArea, juce::Rectangle<int> (218, 42, 332, 246));
        for (const auto& [placed, component] : placedKeys (p, corners))
            EXPECT_EQ (component->getBounds(), placed.bounds) << placed.what;
        for (auto& key : p.directionKeys)
            EXPECT_EQ (key.isVisible(), corners);
        EXPECT_TRUE (p.randomKey.isVisible());
        EXPECT_EQ (p.modeKey.getButtonText(), corners ? "CORNERS" : "AXES");
    }
}

TEST (PadPanelLayout, WithoutRandomTemplatesTakesTheWholeRow)
{
    PanelRig rig;
    rig.remakeWithSetup ([] (PadSetup& s) { s.allowRandom = false; });
    // Taken after the remake, so that it refers to the panel built with the changed setup.
    auto& p = *rig.panel;
    // The width is that of both keys and the gap between them: 96 + 2 + 96 = 194.
    EXPECT_EQ (p.templatesKey.getBounds(), juce::Rectangle<int> (13, 190, 194, 22));
    EXPECT_FALSE (p.randomKey.isVisible());
    // The key has no parent at all, so it is left out of the panel and not merely hidden in it.
    EXPECT_EQ (p.randomKey.getParentComponent(), nullptr);
}

TEST (PadPanelLayout, RefreshWritesTextsTogglesAndTooltipsFromThePadState)
{
    PanelRig rig;
    auto& p = *rig.panel;

    // The default template: AXES over CUTOFF, RESONANCE, DRIVE, ENV AMOUNT; Z set to nothing.
    rig.store ("t2", "");
    p.refreshPadPanel();
    // An empty target id is written as a dash after the axis letter.
    const char* axesTexts[4] { "X   CUTOFF", "Y   RESONANCE", "Z   -", "W   ENV AMOUNT" };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (p.targetKeys[i].getButtonText(), axesTexts[i]);
    EXPECT_EQ (p.targetKeys[3].getTooltip(), "What W moves (click to choose; MIDI LEARN is in the same menu)");
    EXPECT_EQ (p.onKey.getButtonText(), "ON");
    EXPECT_TRUE (p.onKey.getToggleState());
    EXPECT_EQ (p.driveKey.getButtonText(), "DRIVE");
    EXPECT_EQ (p.shapeKey.getButtonText(), "CIRCLE");
    EXPECT_EQ (p.rateKey.getButtonText(), "1 BAR");
    // The expected value is the float 0.7 widened to double, which is not the double 0.7;
    // comparing with the latter would fail.
    EXPECT_DOUBLE_EQ (p.sizeSlider.getValue(), (double) 0.7f);

    // CORNERS, with an id that names no target, one corner pulling down; the pad off, HOLD and
    // DRIVE on, shape and rate stored out of range, a size from elsewhere.
    rig.engine->applyPadTemplate (rig.engine->setup.builtInTemplates[9], false); // INTO THE CAVE
    // Stored after the template, which fills the corner targets itself and would overwrite it. An
    // unknown id is shown with the same dash as an empty one.
    rig.store ("c2", "noSuchParameter");
    // clang-format off
    for (const auto& [key, value] : { std::pair<const char*, juce::var> { "on", false }, { "hold", true }, { "drive", true },
                                      { "shape", 9 }, { "rate", -3 }, { "size", 0.25 } })
        // clang-format on
        rig.store (key, value);
    // Counted after the stores above and before the refresh, so only a write made by the refresh
    // itself could raise it.
    const int undoSteps = rig.undo.getNumActionsInCurrentTransaction();
    p.refreshPadPanel();

    // The letters start at W in CORNERS but at X in AXES, so the same key index carries another
    // letter in each mode: W is key 0 here and key 3 above.
    const char* cornerTexts[4] { "W   CUTOFF", "X   FB AMOUNT", "Y   -", "Z   FB DAMP" };
    const char* directions[4] { "-", "+", "+", "+" };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (p.targetKeys[i].getButtonText(), cornerTexts[i]);
        EXPECT_EQ (p.directionKeys[i].getButtonText(), directions[i]);
    }
    EXPECT_EQ (p.targetKeys[0].getTooltip(), "What W moves (click to choose; MIDI LEARN is in the same menu)");
    EXPECT_EQ (p.onKey.getButtonText(), "OFF");
    EXPECT_FALSE (p.onKey.getToggleState());
    EXPECT_TRUE (p.holdKey.getToggleState());
    EXPECT_EQ (p.holdKey.getButtonText(), "HOLD");
    EXPECT_EQ (p.driveKey.getButtonText(), "DRIVE ON");
    EXPECT_TRUE (p.driveKey.getToggleState());
    // Out-of-range choices are shown as the nearest valid one: shape 9 becomes 5, DRIFT, and rate
    // -3 becomes 0, 1/4.
    EXPECT_EQ (p.shapeKey.getButtonText(), "DRIFT");
    EXPECT_EQ (p.rateKey.getButtonText(), "1/4");
    EXPECT_DOUBLE_EQ (p.sizeSlider.getValue(), 0.25);
    // Setting the slider wrote nothing back.
    EXPECT_EQ (rig.undo.getNumActionsInCurrentTransaction(), undoSteps);
    EXPECT_EQ ((double) rig.property ("size"), 0.25);
}

TEST (PadPanelLayout, TheSizeSliderShowsTheSizeThePadDrives)
{
    // A size from a damaged or hand-edited state: the slider shows what DRIVE plays and the size
    // text says (a size that is no number plays as the default), and writes nothing back.
    PanelRig rig;
    auto& p = *rig.panel;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Infinities and too large values end at the slider's limits, 0.1 and 1, while NaN has no
    // nearest limit and takes the default 0.7. The 0.4 in between shows that a valid size passes
    // unchanged.
    for (const auto& [stored, shown] : { std::pair { nan, 0.7 }, { 0.4, 0.4 }, { inf, 1.0 }, { 3.0, 1.0 }, { -inf, 0.1 } })
    {
        SCOPED_TRACE (stored);
        rig.store ("size", stored);
        p.refreshPadPanel();
        // A tolerance is needed because the default is a float, which differs slightly from the
        // double 0.7.
        EXPECT_NEAR (p.sizeSlider.getValue(), shown, 1.0e-6);
        const double kept = rig.property ("size");
        // NaN compares unequal even to itself, so an untouched NaN needs its own test.
        EXPECT_TRUE (kept == stored || (std::isnan (kept) && std::isnan (stored)));
    }
}

TEST (PadPanelLayout, KeysCarryTheirTooltipsAndNeverFlipThemselves)
{
    PanelRig rig;
    auto& p = *rig.panel;
    const std::pair<juce::Button*, const char*> tips[] = {
        { &p.onKey, "The pad ON / OFF (OFF: moving it changes nothing; every setting stays)" },
        { &p.modeKey, "AXES: X, Y, Z and W each move one control.  CORNERS: W X Y Z are four corners; the dot blends them" },
        { &p.holdKey, "HOLD off: let go and the controls spring back.  On: they stay where you leave them" },
        { &p.resetKey, "RESET: the dot back to the middle, Z and W to 0, DRIVE off (the targets stay; UNDO takes it back)" },
        { &p.templatesKey, "TEMPLATES: ready-made pad setups, and yours (SAVE THIS PAD AS A TEMPLATE)" },
        { &p.randomKey, "RANDOM: four new targets for the pad (UNDO takes them back)" },
        { &p.closeKey, "Close the pad (ESC). It keeps working: MIDI and the DAW still move it" },
        { &p.driveKey, "DRIVE: the dot moves by itself in a shape, in time with the song. Touch the pad: your hand takes over; let go and the drive carries on from there" },
        { &p.shapeKey, "The shape the dot draws: CIRCLE, FIGURE 8, SWEEP, BOUNCE, SQUARE (corner to corner), DRIFT (wanders)" },
        { &p.rateKey, "How long one turn of the shape takes, in time with the tempo: 1/4 note .. 8 bars" },
        { &p.directionKeys[2], "+ pulls this corner's control up as the dot comes near, - pulls it down" },
    };
    for (const auto& [key, tip] : tips)
    {
        EXPECT_EQ (key->getTooltip(), tip) << key->getButtonText();
        // A key that toggled itself on a click would hold a second copy of the state, which could
        // disagree with "PAD".
        EXPECT_FALSE (key->getClickingTogglesState()) << key->getButtonText();
    }
    EXPECT_EQ (p.sizeSlider.getTooltip(), "DRIVE SIZE: how far the shape reaches from where the dot was");
    EXPECT_EQ (p.sizeSlider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (p.sizeSlider.getMinimum(), 0.1);
    EXPECT_EQ (p.sizeSlider.getMaximum(), 1.0);
    // An interval of 0 means the slider moves continuously, without snapping to steps.
    EXPECT_EQ (p.sizeSlider.getInterval(), 0.0);
    EXPECT_TRUE (p.getWantsKeyboardFocus());

    // HOLD clicked: the state flips in "PAD"; the key's toggle follows only through the refresh.
    p.holdKey.triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before the result can be
    // checked.
    pumpMessages (20);
    EXPECT_TRUE ((bool) rig.property ("hold"));
    EXPECT_TRUE (p.holdKey.getToggleState());
}
