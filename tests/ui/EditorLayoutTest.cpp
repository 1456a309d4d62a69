// The layout record: the design's rectangles for the top bar, THE TALVEN page, the tabs, the
// layer pages and the panels; what moves with the title's width and VAIVÉN's PAD; the docks'
// growth; and the editor handing the rectangles to its components.

#include "EditorTestSupport.h"

#include "ui/editor/EditorLayout.h"
#include "ui/views/look/SkinFont.h"

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
// Pins the editor's layout to literal pixel rectangles. A test fills a LayoutInputs with the
// title's width, the pad state and the open docks, passes it to computeLayout, and compares the
// rectangles that come back through a list of labelled cases. The last test opens a real editor
// instead and checks that its components stand where the same arithmetic puts them, after
// applySkin for the title and after timerCallback for the pad.
struct Case
{
    const char* what;
    Rect actual, expected;
};

// EXPECT rather than ASSERT lets the loop run on after a mismatch, so one run lists all the
// rectangles that moved, with the label telling which row failed.
void expectAll (std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;
}
} // namespace

TEST (EditorLayout, TheDesignsRectanglesWithPadOff)
{
    LayoutInputs in;
    // The title's width feeds the left part of the top bar: with 150 the name spot is 150 + 8 =
    // 158 wide, and the save key starts at 150 + 342 = 492.
    in.titleWidth = 150;
    const auto l = computeLayout (in);
    const auto& t = l.talven;
    const auto& p = l.layer;
    // Array indices count from 0, so iconKeys[6] is the seventh key: 968 + 6 * 26 = 1124. An empty
    // rectangle is how the layout says that a control is hidden, as for padX here. The morph frame
    // is compared with another computed frame, not with numbers, which ties the two pages
    // together.
    expectAll ({
        { "name spot", l.topBar.nameSpot, { 20, 12, 158, 32 } },
        { "<", l.topBar.previousKey, { 188, 16, 24, 26 } },
        { "preset", l.topBar.presetKey, { 238, 14, 220, 30 } },
        { ">", l.topBar.nextKey, { 460, 16, 24, 26 } },
        { "save", l.topBar.saveKey, { 492, 17, 46, 24 } },
        { "random", l.topBar.iconKeys[0], { 968, 16, 26, 26 } },
        { "midi", l.topBar.iconKeys[6], { 1124, 16, 26, 26 } },
        { "view", l.topBar.viewKey, { 1151, 16, 26, 26 } },
        { "frame 6", l.talvenFrames[6], { 492, 540, 456, 144 } },
        { "frame 13", l.talvenFrames[13], { 24, 1032, 1152, 80 } },
        { "view", t.corvessaView, { 36, 142, 692, 290 } },
        { "lane dest", t.laneDest, { 84, 444, 128, 24 } },
        { "lane chance", t.laneChance, { 556, 440, 34, 34 } },
        { "rec", t.recKey, { 608, 445, 52, 22 } },
        { "hold", t.hold, { 666, 445, 60, 22 } },
        { "swing", t.swing, { 456, 484, 30, 30 } },
        { "osc 2 level", t.osc2[4], { 1000, 192, 34, 34 } },
        { "wave 3 table", t.wave3Table, { 792, 287, 92, 22 } },
        { "wave 4 level", t.wave4[3], { 1044, 334, 34, 34 } },
        { "ring", t.ring, { 1116, 334, 34, 34 } },
        { "key track", t.keyTrack, { 1004, 432, 34, 34 } },
        { "poles", t.poles, { 1066, 436, 90, 22 } },
        { "velocity", t.velocity, { 1004, 482, 34, 34 } },
        { "heat tone", t.heat[3], { 430, 610, 34, 34 } },
        { "env 3 release", t.envelopes[2][3], { 730, 644, 26, 26 } },
        { "env 3 dest", t.env3Dest, { 786, 570, 140, 22 } },
        { "env 3 amount", t.env3Amount, { 866, 602, 30, 30 } },
        { "wheel amount", t.voiceKnobs[4], { 1130, 604, 30, 30 } },
        { "tempo", t.tempo, { 972, 652, 26, 26 } },
        { "tap 3 time", t.tapTime[2], { 238, 760, 88, 22 } },
        { "echo level", t.echoLevel, { 506, 756, 34, 34 } },
        { "space level", t.spaceLevel, { 556, 846, 34, 34 } },
        { "out", t.out, { 738, 786, 50, 50 } },
        { "mix lock", t.mixLock, { 736, 864, 54, 22 } },
        { "strip", t.strip, { 852, 758, 310, 52 } },
        { "position", t.position, { 856, 822, 40, 40 } },
        { "tide rate", t.tideRate, { 1072, 830, 90, 24 } },
        { "tide shape", t.tideShape, { 1072, 860, 90, 24 } },
        { "pad x hidden", t.padX, {} },
        { "lfo 1 depth", t.lfos[0].depth, { 268, 958, 36, 36 } },
        { "lfo 4 scope", t.lfos[3].scope, { 1054, 984, 70, 22 } },
        { "step keys", t.stepKeys, { 38, 1054, 1124, 54 } },
        { "talven tab", l.tabs[0].tab, { 32, 72, 92, 26 } },
        { "norte level", l.tabs[1].level, { 394, 78, 64, 14 } },
        { "poniente tab", l.tabs[4].tab, { 960, 72, 84, 26 } },
        { "high knob", p.placeKnobs[3], { 1084, 236, 40, 40 } },
        { "colour", p.oscKnobs[7], { 460, 396, 42, 42 } },
        { "snow", p.snow, { 330, 350, 52, 22 } },
        { "layer resonance", p.resonance, { 622, 382, 56, 56 } },
        { "filter vel", p.filterKnobs[3], { 848, 350, 34, 34 } },
        { "bend", p.glideBend[1], { 988, 438, 34, 34 } },
        { "amp vel", p.ampEnvelope[4], { 504, 534, 38, 38 } },
        { "lfo amount", p.lfoAmount, { 796, 578, 44, 44 } },
        { "arp gate", p.arpGate, { 1000, 588, 44, 44 } },
        { "morph 8 source", p.morphSources[7], { 266, 810, 70, 20 } },
        { "clear", p.morphClear, { 108, 852, 64, 22 } },
        { "macro 2", p.macro2, { 298, 844, 30, 30 } },
        { "keys strip", p.keysStrip, { 38, 950, 1124, 68 } },
        { "variation 8", p.variationKeys[7], { 1025, 1058, 133, 40 } },
        { "morph frame", l.layerFrames[10], l.talvenFrames[8] },
        { "tab strip", l.tabStrip, { 24, 66, 1152, 38 } },
    });
    EXPECT_FALSE (l.padLaidOut);
    // No dock or panel was asked for in the inputs, so their rectangles stay empty.
    EXPECT_TRUE (l.panels.randomDock.isEmpty() && l.panels.history.isEmpty() && l.panels.padPanel.isEmpty());
}

TEST (EditorLayout, PadOnEnlargesTheStripAndShowsTheAxes)
{
    LayoutInputs in;
    in.pad = true;
    const auto l = computeLayout (in);
    const auto& t = l.talven;
    // With the pad on, the strip grows from 52 to 132 high and starts at 754 instead of 758. The
    // axes lie 2 pixels off the 132 by 132 square at its left: padX at 754 + 132 + 2 = 888, padY
    // at 852 + 132 + 2 = 986. The crossing and tide controls begin to the right of padY, at 1012
    // or beyond.
    expectAll ({
        { "strip", t.strip, { 852, 754, 310, 132 } },
        { "position hidden", t.position, {} },
        { "route hidden", t.route, {} },
        { "crossing", t.crossing, { 1012, 842, 70, 22 } },
        { "tide", t.tide, { 1088, 842, 74, 22 } },
        { "tide rate", t.tideRate, { 1012, 868, 74, 22 } },
        { "tide shape", t.tideShape, { 1090, 868, 72, 22 } },
        { "pad x", t.padX, { 852, 888, 132, 18 } },
        { "pad y", t.padY, { 986, 754, 18, 132 } },
        { "keep", t.keepKey, { 1110, 724, 52, 24 } },
    });
    EXPECT_TRUE (l.padLaidOut);
}

TEST (EditorLayout, DocksGrowUpwardsByRowsOfEightChips)
{
    // The counts sit on both sides of the row limits. A dock is 146 high with one row and gains 30
    // for another, while its bottom stays at 1100: 17 chips need three rows, so the height is 146
    // + 2 * 30 = 206 and the top is 1100 - 206 = 894.
    const std::pair<int, Rect> cases[] = {
        { 1, { 24, 954, 716, 146 } },
        { 8, { 24, 954, 716, 146 } },
        { 9, { 24, 924, 716, 176 } },
        { 15, { 24, 924, 716, 176 } },
        { 16, { 24, 924, 716, 176 } },
        { 17, { 24, 894, 716, 206 } },
        { 24, { 24, 894, 716, 206 } },
    };
    for (const auto& [chips, bounds] : cases)
        EXPECT_EQ (dockBounds (chips), bounds) << chips;

    LayoutInputs in;
    // Just the reset dock gets a chip count; the random dock keeps its default and must come back
    // empty.
    in.resetDockChips = 17;
    in.historyOpen = true;
    in.padPanelOpen = true;
    const auto l = computeLayout (in);
    EXPECT_EQ (l.panels.resetDock, Rect (24, 894, 716, 206));
    EXPECT_EQ (l.panels.history, Rect (856, 112, 320, 400));
    EXPECT_EQ (l.panels.padPanel, Rect (250, 800, 700, 300));
    EXPECT_TRUE (l.panels.randomDock.isEmpty());
}

TEST (EditorLayout, AWiderTitleMovesTheNameSpotAndThePresetKeysOnly)
{
    LayoutInputs narrow, wide;
    narrow.titleWidth = 140;
    wide.titleWidth = 171;
    const auto a = computeLayout (narrow), b = computeLayout (wide);
    // The name spot is measured at its right edge because it widens instead of moving: 20 + 140 +
    // 8 = 168 against 20 + 171 + 8 = 199, which is 31 apart.
    EXPECT_EQ (b.topBar.nameSpot.getRight() - a.topBar.nameSpot.getRight(), 31);
    // Pointers to members let one loop check the four keys that shift as a whole by the same 31.
    for (auto key : { &TopBarBounds::previousKey, &TopBarBounds::presetKey, &TopBarBounds::nextKey, &TopBarBounds::saveKey })
        EXPECT_EQ ((b.topBar.*key).getX() - (a.topBar.*key).getX(), 31);
    EXPECT_EQ (a.topBar.iconKeys, b.topBar.iconKeys);
    EXPECT_EQ (a.topBar.viewKey, b.topBar.viewKey);
}

TEST (EditorLayout, TheFloorKeepsAtLeastItsOwnHeight)
{
    // The result starts at 0, 0 whatever the area's position, and its height is the larger of the
    // area's and 434: 540 is kept, 300 is raised to 434.
    EXPECT_EQ (floorViewSize ({ 24, 144, 1152, 540 }), Rect (0, 0, 1152, 540));
    EXPECT_EQ (floorViewSize ({ 24, 144, 1152, 300 }), Rect (0, 0, 1152, 434));
}

TEST_F (EditorTest, TheEditorPlacesItsKeysFromTheSkinsTitleAndPadAtExactlyHalfIsOff)
{
    auto& e = open();
    for (int skin : { 0, 1, 2, 3 })
    {
        e.applySkin (skin);
        // skinFont is given a size but no skin, so the title has to be measured after applySkin;
        // measured earlier, the width could belong to the skin before.
        const int tw = titleWidth (corvessa::skinFont (24.0f));
        EXPECT_EQ (e.nameSpot.getBounds(), Rect (20, 12, tw + 8, 32)) << skin;
        EXPECT_EQ (e.saveKey.getBounds(), Rect (tw + 342, 17, 46, 24)) << skin;
        EXPECT_EQ (e.viewKey.getBounds(), Rect (1151, 16, 26, 26)) << skin;
        EXPECT_EQ (e.recKey.getBounds(), Rect (608, 445, 52, 22)) << skin;
    }

    // The raw value is stored directly, and the tick after it is what makes the editor look at it.
    // The pad counts as on above 0.5, not at 0.5.
    processor.rawValues[(size_t) pidx::vaivenPad]->store (0.5f);
    e.timerCallback();
    EXPECT_FALSE (e.padLaidOut);
    processor.rawValues[(size_t) pidx::vaivenPad]->store (1.0f);
    e.timerCallback();
    EXPECT_TRUE (e.padLaidOut);
    // The same strip as computeLayout gives with pad set, so the tick has replaced the whole
    // layout record and not just the flag.
    EXPECT_EQ (e.layout.talven.strip, Rect (852, 754, 310, 132));
}
