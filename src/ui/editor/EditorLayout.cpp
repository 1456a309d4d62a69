// The editor's layout as numbers. Every section is placed from its frame, so moving a frame
// moves its controls with it; the few absolute numbers are those of the design.
#include "ui/editor/EditorLayout.h"

#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
// The name and the keys up to saveKey shift with the title's width, while the icon keys stand
// still. saveKey ends at tw + 388 and the icons start at 968, so a title wider than 580 would push
// one into the other. The seventh icon ends at 1150, one pixel before viewKey.
void layoutTopBar (TopBarBounds& t, int tw)
{
    t.nameSpot = { 20, 12, tw + 8, 32 };
    t.previousKey = { tw + 38, 16, 24, 26 };
    t.presetKey = { tw + 88, 14, 220, 30 };
    t.nextKey = { tw + 310, 16, 24, 26 };
    t.saveKey = { tw + 342, 17, 46, 24 };
    for (int k = 0; k < 7; ++k)
        t.iconKeys[(size_t) k] = { 968 + 26 * k, 16, 26, 26 };
    t.viewKey = { 1151, 16, 26, 26 };
}

// The position in each array is what the other functions go by: computeLayout hands f[11] to
// layoutVaiven, for instance, so entries can be resized but not reordered alone. Rows run from x =
// 24 to 1176; in the second, 24 + 216 = 240 and the next frame starts 8 further on, at 248.
void layoutFrames (EditorLayout& l)
{
    l.talvenFrames = { {
        { 24, 112, 716, 420 },
        { 752, 112, 424, 136 },
        { 752, 254, 424, 136 },
        { 752, 396, 424, 136 },
        { 24, 540, 216, 144 },
        { 248, 540, 236, 144 },
        { 492, 540, 456, 144 },
        { 956, 540, 220, 144 },
        { 24, 692, 330, 224 },
        { 362, 692, 330, 224 },
        { 700, 692, 130, 224 },
        { 838, 692, 338, 224 },
        { 24, 924, 1152, 100 },
        { 24, 1032, 1152, 80 },
    } };

    for (int t = 0; t < 5; ++t)
        l.tabFrames[(size_t) t] = { 24 + 232 * t, 66, 224, 38 };
    l.tabStrip = { 24, 66, 1152, 38 };

    // The last three entries are copies of main page frames, so talvenFrames must be filled first.
    // A change to one of those frames moves the layer page's section as well.
    l.layerFrames = { {
        { 24, 112, 1152, 28 },
        { 24, 144, 800, 168 },
        { 832, 144, 344, 168 },
        { 24, 320, 500, 176 },
        { 532, 320, 372, 176 },
        { 912, 320, 264, 176 },
        { 24, 504, 240, 180 },
        { 272, 504, 300, 180 },
        { 580, 504, 300, 180 },
        { 888, 504, 288, 180 },
        l.talvenFrames[8],
        l.talvenFrames[12],
        l.talvenFrames[13],
    } };
}

// Columns are measured from the frame's left edge, but both rows hang from the bottom of
// corvessaView, here 142 + 290 = 432. Making the view taller pushes the controls down towards the
// frame's bottom at 532. hold alone is measured from the right edge: 24 + 716 - 74 = 666, just
// past recKey, which ends at 660.
void layoutLasVetas (TalvenBounds& t, Rect f0)
{
    t.corvessaView = { 36, 142, 692, 290 };
    const int c = t.corvessaView.getBottom();
    const int d = f0.getX();
    t.laneDest = { d + 60, c + 12, 128, 24 };
    t.laneAmount = { d + 200, c + 8, 34, 34 };
    t.laneLength = { d + 250, c + 8, 34, 34 };
    t.laneRate = { d + 298, c + 12, 70, 24 };
    t.laneDirection = { d + 376, c + 12, 92, 24 };
    t.laneMutate = { d + 482, c + 8, 34, 34 };
    t.laneChance = { d + 532, c + 8, 34, 34 };
    t.recKey = { d + 584, c + 13, 52, 22 };
    t.hold = { f0.getX() + f0.getWidth() - 74, c + 13, 60, 22 };
    t.seq = { d + 60, c + 58, 48, 22 };
    t.trig = { d + 116, c + 58, 96, 22 };
    t.scale = { d + 220, c + 58, 106, 22 };
    t.keyReset = { d + 334, c + 58, 82, 22 };
    t.swing = { d + 432, c + 52, 30, 30 };
}

// The oscillator knobs and their neighbours are absolute and do not follow a frame; the two
// sections after them are placed from f2 and f3. The fifth oscillator knob sits at 792 + 208 =
// 1000 and ends at 1034, before sync at 1062.
void layoutSources (TalvenBounds& t, Rect f2, Rect f3)
{
    for (int j = 0; j < 5; ++j)
    {
        t.osc1[(size_t) j] = { 792 + 52 * j, 140, 34, 34 };
        t.osc2[(size_t) j] = { 792 + 52 * j, 192, 34, 34 };
    }
    t.sync = { 1062, 146, 54, 22 };
    t.slop = { 1062, 192, 34, 34 };
    t.noise = { 1114, 192, 34, 34 };

    const int g = f2.getX(), h = f2.getY();
    t.wave3Table = { g + 40, h + 33, 92, 22 };
    t.wave4Table = { g + 40, h + 85, 92, 22 };
    for (int j = 0; j < 4; ++j)
    {
        t.wave3[(size_t) j] = { g + 142 + 50 * j, h + 28, 34, 34 };
        t.wave4[(size_t) j] = { g + 142 + 50 * j, h + 80, 34, 34 };
    }
    t.wavesSwitch = { g + 350, h + 34, 66, 22 };
    t.ring = { g + 364, h + 80, 34, 34 };

    const int l = f3.getX(), m = f3.getY();
    // Knobs of different sizes share a centre line: 28 + 25 and 36 + 17 both give m + 53. Resizing
    // one means shifting its y by half the difference.
    t.cutoff = { l + 18, m + 28, 50, 50 };
    t.resonance = { l + 80, m + 28, 50, 50 };
    t.drive = { l + 148, m + 36, 34, 34 };
    t.envAmount = { l + 200, m + 36, 34, 34 };
    t.keyTrack = { l + 252, m + 36, 34, 34 };
    t.poles = { l + 314, m + 40, 90, 22 };
    t.split = { l + 148, m + 86, 34, 34 };
    t.highPass = { l + 200, m + 86, 34, 34 };
    t.velocity = { l + 252, m + 86, 34, 34 };
}

void layoutMiddleRow (TalvenBounds& t, Rect f5, Rect f6, Rect f7)
{
    // These four are absolute, 14 in and 30 down from talvenFrames[4] for the switch, so a move of
    // that frame has to be repeated here.
    t.feedbackSwitch = { 38, 570, 84, 22 };
    t.fbTune = { 46, 610, 34, 34 };
    t.fbAmount = { 110, 610, 34, 34 };
    t.fbDamp = { 174, 610, 34, 34 };

    t.heatSwitch = { f5.getX() + 14, f5.getY() + 30, 70, 22 };
    for (int j = 0; j < 4; ++j)
        t.heat[(size_t) j] = { f5.getX() + 20 + 54 * j, f5.getY() + 70, 34, 34 };

    // r is the row and k the knob within it. The last row starts at 28 + 76 = 104 and ends at 130
    // in a frame 144 high; the fourth knob ends at 106 + 132 + 26 = 264, which leaves the space
    // from 294 to the third envelope's own controls.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            t.envelopes[(size_t) r][(size_t) k] = { f6.getX() + 106 + 44 * k, f6.getY() + 28 + 38 * r, 26, 26 };
    t.env3Switch = { f6.getX() + 294, f6.getY() + 106, 60, 22 };
    t.env3Dest = { f6.getX() + 294, f6.getY() + 30, 140, 22 };
    t.env3Amount = { f6.getX() + 374, f6.getY() + 62, 30, 30 };

    t.voicesBox = { f7.getX() + 14, f7.getY() + 30, 96, 22 };
    t.wheelDest = { f7.getX() + 118, f7.getY() + 30, 88, 22 };
    for (int j = 0; j < 5; ++j)
        t.voiceKnobs[(size_t) j] = { f7.getX() + 14 + 40 * j, f7.getY() + 64, 30, 30 };
    t.tempo = { f7.getX() + 16, f7.getY() + 112, 26, 26 };
}

void layoutEffects (TalvenBounds& t, Rect f9, Rect f10)
{
    t.tapsSwitch = { 38, 724, 64, 22 };
    // Each level knob is centred under its time box: (88 - 34) / 2 = 27, and 38 + 27 = 65. The
    // taps are absolute, so they do not follow talvenFrames[8].
    for (int j = 0; j < 3; ++j)
    {
        t.tapTime[(size_t) j] = { 38 + 100 * j, 760, 88, 22 };
        t.tapLevel[(size_t) j] = { 65 + 100 * j, 790, 34, 34 };
    }
    t.tapsFeedback = { 98, 848, 34, 34 };
    t.tapsTone = { 206, 848, 34, 34 };

    const int v = f9.getX(), w = f9.getY();
    t.echoSwitch = { v + 14, w + 32, 64, 22 };
    t.echoType = { v + 86, w + 32, 92, 22 };
    t.echoTime = { v + 186, w + 32, 72, 22 };
    t.echoFeedback = { v + 74, w + 64, 34, 34 };
    t.echoLevel = { v + 144, w + 64, 34, 34 };
    t.spaceSwitch = { v + 14, w + 122, 64, 22 };
    t.spaceType = { v + 86, w + 122, 92, 22 };
    t.spaceSize = { v + 54, w + 154, 34, 34 };
    t.spaceDecay = { v + 124, w + 154, 34, 34 };
    t.spaceLevel = { v + 194, w + 154, 34, 34 };

    t.spread = { f10.getX() + 18, f10.getY() + 32, 36, 36 };
    t.width = { f10.getX() + 70, f10.getY() + 32, 36, 36 };
    t.out = { f10.getX() + 38, f10.getY() + 94, 50, 50 };
    t.mixLock = { f10.getX() + 36, f10.getY() + 172, 54, 22 };
}

// Lays out one of two arrangements in the same frame. A control that the chosen one has no place
// for gets an empty rectangle: route and position with the pad, padX and padY without it. Every
// field is assigned on both paths.
void layoutVaiven (TalvenBounds& t, Rect f11, bool pad)
{
    const int b = f11.getX(), c = f11.getY(), d = f11.getWidth();
    t.vaivenSwitch = { b + 14, c + 32, 84, 24 };
    t.route = pad ? Rect() : Rect (b + 106, c + 32, 96, 24);
    t.padSwitch = { b + 210, c + 32, 48, 24 };
    t.keepKey = { b + d - 66, c + 32, 52, 24 };

    if (! pad)
    {
        // Widths written as d minus a number end 14 before the frame's right edge, like the strip:
        // with d = 338, tideRate is 90 wide and runs from b + 234 to b + 324.
        t.strip = { b + 14, c + 66, d - 28, 52 };
        t.position = { b + 18, c + 130, 40, 40 };
        t.crossing = { b + 74, c + 138, 86, 24 };
        t.tide = { b + 172, c + 138, 56, 24 };
        t.tideRate = { b + 234, c + 138, d - 248, 24 };
        t.tideShape = { b + 234, c + 168, d - 248, 24 };
        t.padX = {};
        t.padY = {};
    }
    else
    {
        // The strip's first 132 pixels form a square with its height; padX lies 2 below that
        // square and padY 2 to its right. The strip's rectangle runs on to the right margin, so it
        // also lies under padY and the keys from b + 174.
        t.strip = { b + 14, c + 62, d - 28, 132 };
        t.position = {};
        t.crossing = { b + 174, c + 150, 70, 22 };
        t.tide = { b + 250, c + 150, d - 264, 22 };
        t.tideRate = { b + 174, c + 176, 74, 22 };
        t.tideShape = { b + 252, c + 176, d - 266, 22 };
        t.padX = { b + 14, c + 196, 132, 18 };
        t.padY = { b + 148, c + 62, 18, 132 };
    }
}

void layoutLfosAndSteps (TalvenBounds& t, Rect f12)
{
    // The four blocks are 288 wide and fill the frame exactly, 4 * 288 = 1152. A change to the
    // frame's width needs a new step here.
    for (int k = 0; k < 4; ++k)
    {
        const int g = f12.getX() + 288 * k, h = f12.getY();
        auto& lfo = t.lfos[(size_t) k];
        lfo.onSwitch = { g + 14, h + 30, 54, 22 };
        lfo.wave = { g + 74, h + 30, 86, 22 };
        lfo.rate = { g + 166, h + 30, 70, 22 };
        lfo.target = { g + 14, h + 60, 146, 22 };
        lfo.scope = { g + 166, h + 60, 70, 22 };
        lfo.depth = { g + 244, h + 34, 36, 36 };
    }
    t.stepKeys = { 38, 1054, 1124, 54 };
}

void layoutTabs (EditorLayout& l)
{
    // The first tab has its own numbers: its first part is 92 wide instead of 84, which moves the
    // second 8 to the right and takes 8 from the third. Both forms still end 202 after the tab's
    // left edge.
    l.tabs[0] = { { 32, 72, 92, 26 }, { 128, 75, 38, 20 }, { 170, 78, 56, 14 } };
    for (int t = 1; t < 5; ++t)
    {
        const int x = l.tabFrames[(size_t) t].getX();
        l.tabs[(size_t) t] = { { x + 8, 72, 84, 26 }, { x + 96, 75, 38, 20 }, { x + 138, 78, 64, 14 } };
    }
}

void layoutLayers (LayerBounds& p, const std::array<Rect, 13>& f)
{
    p.frontKey = { 24, 112, 84, 26 };
    p.floorKey = { 112, 112, 100, 26 };
    p.front = { 24, 144, 800, 168 };
    for (int i = 0; i < 4; ++i)
        p.placeKnobs[(size_t) i] = { f[2].getX() + 30 + 74 * i, f[2].getY() + 92, 40, 40 };
    // Covers the area of the front's frames, from y = 144 to the 684 where the row at 504 ends,
    // since floor and front take turns on the same space.
    p.floorViewport = { 24, 144, 1152, 540 };

    const int m = f[3].getX(), n = f[3].getY();
    p.oscMode = { m + 14, n + 30, 100, 22 };
    p.oscWave = { m + 122, n + 30, 116, 22 };
    p.load = { m + 248, n + 30, 52, 22 };
    p.snow = { m + 306, n + 30, 52, 22 };
    for (int i = 0; i < 8; ++i)
        p.oscKnobs[(size_t) i] = { m + 16 + 60 * i, n + 76, 42, 42 };

    // Only x comes from f[4]; the filter's heights use n, the top of f[3]. The two frames must
    // therefore keep the same y, or the filter's controls leave their frame.
    const int o = f[4].getX();
    p.filterType = { o + 14, n + 30, 104, 22 };
    p.cutoff = { o + 16, n + 62, 56, 56 };
    p.resonance = { o + 90, n + 62, 56, 56 };
    for (int i = 0; i < 4; ++i)
        p.filterKnobs[(size_t) i] = { o + 178 + 46 * i, n + 30, 34, 34 };

    const int q = f[5].getX(), r = f[5].getY();
    p.voice = { q + 14, r + 30, 104, 22 };
    for (int i = 0; i < 3; ++i)
        p.voiceKnobs[(size_t) i] = { q + 20 + 56 * i, r + 62, 34, 34 };
    for (int i = 0; i < 2; ++i)
        p.glideBend[(size_t) i] = { q + 20 + 56 * i, r + 118, 34, 34 };

    for (int i = 0; i < 4; ++i)
        p.filterEnvelope[(size_t) i] = { f[6].getX() + 16 + 54 * i, f[6].getY() + 30, 38, 38 };
    for (int i = 0; i < 5; ++i)
        p.ampEnvelope[(size_t) i] = { f[7].getX() + 16 + 54 * i, f[7].getY() + 30, 38, 38 };

    const int w = f[8].getX(), x = f[8].getY();
    p.lfoWave = { w + 14, x + 30, 100, 22 };
    p.lfoSync = { w + 122, x + 30, 80, 22 };
    p.lfoDest = { w + 210, x + 30, 76, 22 };
    p.lfoRate = { w + 150, x + 74, 44, 44 };
    p.lfoAmount = { w + 216, x + 74, 44, 44 };

    const int y = f[9].getX(), z = f[9].getY();
    p.arp = { y + 14, z + 30, 56, 22 };
    p.arpMode = { y + 78, z + 30, 104, 22 };
    p.arpRate = { y + 190, z + 30, 80, 22 };
    p.arpOctaves = { y + 40, z + 84, 44, 44 };
    p.arpGate = { y + 112, z + 84, 44, 44 };

    const auto morph = f[10];
    // Two rows of four: j = 5 is column 1, row 1, so its key is at x = 24 + 14 + 76 = 114 and y =
    // 692 + 30 + 62 = 784, with its source 26 lower. The second row ends 138 below the frame's
    // top, clear of the keys at 160.
    for (int j = 0; j < 8; ++j)
    {
        const Rect key { morph.getX() + 14 + 76 * (j % 4), morph.getY() + 30 + 62 * (j / 4), 70, 22 };
        p.morphKeys[(size_t) j] = key;
        p.morphSources[(size_t) j] = { key.getX(), key.getY() + 26, 70, 20 };
    }
    p.morphEdit = { morph.getX() + 14, morph.getY() + 160, 64, 22 };
    p.morphClear = { morph.getX() + 84, morph.getY() + 160, 64, 22 };
    p.macro1 = { morph.getRight() - 112, morph.getY() + 152, 30, 30 };
    p.macro2 = { morph.getRight() - 56, morph.getY() + 152, 30, 30 };

    const auto keys = f[11];
    p.keysStrip = { keys.getX() + 14, keys.getY() + 26, keys.getWidth() - 28, keys.getHeight() - 32 };

    const auto variations = f[12];
    // Keys are 133 wide with a gap of 8, hence the step of 141; the eighth ends at 14 + 987 + 133
    // = 1134 within a frame of 1152.
    for (int k = 0; k < 8; ++k)
        p.variationKeys[(size_t) k] = { variations.getX() + 14 + 141 * k, variations.getY() + 26, 133, 40 };
}
} // namespace

// Eight chips make a row, rounded up, with at least one row. The dock grows upwards, since y loses
// the 30 per row that the height gains: nine chips give two rows, y = 924 and height 176, and the
// bottom stays at 1100.
Rect dockBounds (int chips)
{
    const int rows = (std::max (1, chips) + 7) / 8;
    return { 24, 984 - 30 * rows, 716, 116 + 30 * rows };
}

// Starts at 0, 0 because it is the size of the content inside the viewport. A viewport lower than
// 434 leaves the content taller than itself, to be scrolled; at 540 the content just fills it.
Rect floorViewSize (Rect viewport)
{
    return { 0, 0, viewport.getWidth(), std::max (viewport.getHeight(), 434) };
}

// The words are measured apart, with a gap of 0.45 of the font's height between them. The cast
// drops the fraction, which the 8 pixels added to nameSpot more than cover.
int titleWidth (const juce::Font& titleFont)
{
    return (int) (titleFont.getStringWidthFloat ("VYRA") + 0.45f * titleFont.getHeight()
                  + titleFont.getStringWidthFloat ("CORVESSA"));
}

// Builds the whole layout afresh from the inputs and remembers nothing between calls. layoutFrames
// must come before the sections and tabs, which read the frames it fills.
EditorLayout computeLayout (const LayoutInputs& inputs)
{
    EditorLayout l;
    layoutTopBar (l.topBar, inputs.titleWidth);
    layoutFrames (l);

    auto& t = l.talven;
    const auto& f = l.talvenFrames;
    layoutLasVetas (t, f[0]);
    layoutSources (t, f[2], f[3]);
    layoutMiddleRow (t, f[5], f[6], f[7]);
    layoutEffects (t, f[9], f[10]);
    // Kept with the result so that a reader can tell which of layoutVaiven's two arrangements the
    // rectangles belong to.
    l.padLaidOut = inputs.pad;
    layoutVaiven (t, f[11], inputs.pad);
    layoutLfosAndSteps (t, f[12]);

    layoutTabs (l);
    layoutLayers (l.layer, l.layerFrames);

    // A panel that is closed, or a dock without chips, keeps its default bounds. Both docks use
    // the same place and grow by their own chip count.
    if (inputs.randomDockChips > 0)
        l.panels.randomDock = dockBounds (inputs.randomDockChips);
    if (inputs.resetDockChips > 0)
        l.panels.resetDock = dockBounds (inputs.resetDockChips);
    if (inputs.historyOpen)
        l.panels.history = { 856, 112, 320, 400 };
    if (inputs.padPanelOpen)
        l.panels.padPanel = { 250, 800, 700, 300 };
    return l;
}

} // namespace vyra::corvessa::editor
