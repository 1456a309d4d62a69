// The VAIVÉN strip on the instrument's own processor: where a press lands, the ferry's and the
// puck's values, the undo steps and gestures of a drag, the status texts, the shore menu's
// structure and ids, and what each menu answer writes, names and reports.

#include "SharedProcessorTest.h"
#include "ToolTestSupport.h"

#include "files/UserFolders.h"
#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "presets/FactoryBank.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/vaiven/VaivenStrip.h"

#include <cmath>
#include <limits>
#include <map>

using vyra::corvessa::ui::ShoreValues;
using vyra::corvessa::ui::VaivenStrip;
using vyra::test::mouseAt;
namespace pidx = vyra::pidx;

namespace
{
// The É is written as its two UTF-8 bytes and decoded through CharPointer_UTF8, because a plain
// char literal handed to juce::String is taken as ASCII. The hex escape ends at the N, which is no
// hex digit; a letter from A to F in that place would be read as part of the escape.
const juce::String vaiven = juce::String (juce::CharPointer_UTF8 ("VAIV\xc3\x89N"));
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

using vyra::test::menuRows;

/** The user preset folder emptied before and after a test. */
struct PresetFolderScope
{
    PresetFolderScope() { folder.deleteRecursively(); }
    ~PresetFolderScope() { folder.deleteRecursively(); }

    // Creates the parent directory first, because the constructor has just deleted the whole
    // folder and a path such as "Old/Deep.corvessa" needs a level of its own. The default text is
    // a bare root element, enough where a test looks at file names alone.
    juce::File write (const juce::String& relativePath, const juce::String& text = "<VYRA_CORVESSA/>") const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // Initialised before the constructor's body runs, so the path is already known when that body
    // deletes the folder.
    const juce::File folder = vyra::getUserPresetFolder();
};

// Fixture for the strip's behaviour. The processor is shared and outlives each test, so
// parameters, shores, the held preset name and the undo history are put back to a known state in
// SetUp, while the recorders below are members and start empty with every test's new fixture
// object.
class VaivenStripTest : public vyra::test::SharedProcessorTest
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < pidx::numParams; ++i)
        {
            auto& p = param (i);
            p.setValueNotifyingHost (p.getDefaultValue());
        }
        processor->setShores ({});
        processor->held = { "INIT", 0 };
        // Parameter changes reach the state tree late, so the resets above may still be pending
        // here. copyState() flushes them into the tree, and the history is cleared after that; in
        // the reverse order the resets could turn up later as an undo step of the test.
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
        for (int index : { pidx::vaivenPos, pidx::vaivenPadX, pidx::vaivenPadY })
            param (index).addListener (&gestures);
    }

    // The parameters belong to the shared processor and live on after this fixture, so the
    // recorder has to be detached before it is destroyed with the fixture. The list must match the
    // one in SetUp.
    void TearDown() override
    {
        for (int index : { pidx::vaivenPos, pidx::vaivenPadX, pidx::vaivenPadY })
            param (index).removeListener (&gestures);
    }

    /** A strip whose shore operations the test watches: each change is recorded and installed
        (as the processor's own shore change would, without its undo record). */
    std::unique_ptr<VaivenStrip> makeStrip (int width, int height)
    {
        vyra::corvessa::ui::ShoreOperations ops;
        // Installs the shores directly, with no undo step. Tests that use makeStrip therefore
        // judge a shore change by the recorded labels, not by the undo manager.
        ops.changeShores = [this] (const vyra::ShoreSlots& shores, const juce::String& label) {
            labels.add (label);
            processor->setShores (shores);
        };
        // Looks up the readFile member at each call rather than copying it, so a test can replace
        // that member before or after it makes the strip.
        ops.readPresetValues = [this] (const juce::File& file) { return readFile (file); };

        auto strip = std::make_unique<VaivenStrip> (*processor, std::move (ops));
        strip->setBounds (0, 0, width, height);
        strip->onStatus = [this] (const juce::String& text) { statuses.add (text); };
        return strip;
    }

    // JUCE reports gestures by the parameter's own index in the processor, so the pidx constant is
    // translated before the count is looked up.
    int begins (int index) { return gestures.begins[param (index).getParameterIndex()]; }
    int ends (int index) { return gestures.ends[param (index).getParameterIndex()]; }

    // Flushes pending parameter values into the tree first, so that they are part of the newest
    // undo step before its description is read and turned into the label.
    juce::String lastStepLabel()
    {
        processor->parameterState.copyState();
        return vyra::historyStepLabel (processor->undoManager.getUndoDescription());
    }

    vyra::test::ParameterGestures gestures;
    // labels fills only through the changeShores that makeStrip installs; a strip built directly
    // on other operations leaves it empty. statuses fills from whichever strip has its onStatus
    // pointed here.
    juce::StringArray labels, statuses;
    // By default no file can be read: the empty optional stands for a file that is no preset.
    // Tests that need values from a file assign their own reader.
    std::function<std::optional<ShoreValues> (const juce::File&)> readFile = [] (const juce::File&) { return std::optional<ShoreValues>(); };
};
} // namespace

//==============================================================================
TEST_F (VaivenStripTest, PressesLandOnTheFerryThePuckAndTheKeys)
{
    using Hit = VaivenStrip::Hit;
    struct Case
    {
        const char* what;
        bool pad;
        int width, height;
        juce::Point<float> at;
        // An empty Hit means that the point belongs to no part. The ferry and the puck carry shore
        // -1, and the keys carry the index of their shore, with the knobs' key at 0.
        Hit hit;
    };
    // Route mode at 800 px: key pitch 100, key k spans 2 + 100k .. 98 + 100k, y 0..30.
    // Pad mode at 600 x 132: side 131, corner keys from x 160 at y 0, 21, 42, 63, 19 high.
    const Case cases[] = {
        { "route: key A", false, 800, 52, { 2, 0 }, { Hit::knobsKey, 0 } },
        { "route: key B's first pixel", false, 800, 52, { 102, 10 }, { Hit::shoreKey, 1 } },
        { "route: key B's last pixel", false, 800, 52, { 197.9f, 29.9f }, { Hit::shoreKey, 1 } },
        { "route: gap between B and C", false, 800, 52, { 199, 10 }, {} },
        { "route: key H", false, 800, 52, { 790, 15 }, { Hit::shoreKey, 7 } },
        { "route: left of key A", false, 800, 52, { 1, 10 }, {} },
        { "route: y 31, between keys and line", false, 800, 52, { 150, 31 }, {} },
        { "route: y 32 is the ferry's", false, 800, 52, { 150, 32 }, { Hit::ferry, -1 } },
        { "route: the ferry takes every x", false, 800, 52, { 799, 51 }, { Hit::ferry, -1 } },
        { "route: above the strip", false, 800, 52, { 150, -1 }, {} },
        { "pad: the square", true, 600, 132, { 60, 60 }, { Hit::puck, -1 } },
        { "pad: 3 px outside the square", true, 600, 132, { -3, 134 }, { Hit::puck, -1 } },
        { "pad: 4.5 px outside is too far", true, 600, 132, { 135.5f, 60 }, {} },
        { "pad: x 150 beside the square", true, 600, 132, { 150, 30 }, {} },
        { "pad: corner W", true, 600, 132, { 160, 0 }, { Hit::knobsKey, 0 } },
        { "pad: gap under W", true, 600, 132, { 300, 20 }, {} },
        { "pad: corner X", true, 600, 132, { 300, 21 }, { Hit::shoreKey, 1 } },
        { "pad: corner Y", true, 600, 132, { 599, 60.9f }, { Hit::shoreKey, 2 } },
        { "pad: corner Z", true, 600, 132, { 300, 63 }, { Hit::shoreKey, 3 } },
        { "pad: below Z", true, 600, 132, { 300, 82 }, {} },
        { "pad: right of the strip", true, 600, 132, { 600, 30 }, {} },
        { "pad: a 30 px strip has a side of 29", true, 600, 30, { 33.4f, 10 }, { Hit::puck, -1 } },
        { "pad: ... and ends 4.5 px beyond it", true, 600, 30, { 33.5f, 10 }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (pidx::vaivenPad, c.pad ? 1.0f : 0.0f);
        auto strip = makeStrip (c.width, c.height);
        // The cases pin half-open edges. Key B takes x 197.9 but x 199 is in the gap, and the
        // puck's margin ends just before side + 4.5: with side 131 a press at 135.5 misses, and
        // with side 29 a press at 33.4 lands while 33.5 does not.
        const auto hit = strip->hitAt (c.at);
        EXPECT_EQ (hit.part, c.hit.part);
        EXPECT_EQ (hit.shore, c.hit.shore);
    }
}

TEST_F (VaivenStripTest, TheFerryRunsFromKeyAToTheLastShoreOfTheRoute)
{
    struct Case
    {
        int width, route;
        float x, value;
    };
    // The expected values follow from a key pitch of width / 8 and n = route + 2 shores: the value
    // is (x - pitch / 2) / ((n - 1) x pitch), held within 0 to 1. For 800 px, route 3 and x 250
    // that is (250 - 50) / (4 x 100) = 0.5. At 1 px the pitch is 0.125 and the divisor is raised
    // to 1, which gives 0.3 - 0.0625 = 0.2375.
    const Case cases[] = {
        { 800, 0, 50, 0.0f },  // 2 SHORES: centre of A
        { 800, 0, 150, 1.0f }, //           centre of B
        { 800, 0, 100, 0.5f },
        { 800, 0, 10, 0.0f },  // left of A's centre
        { 800, 0, 400, 1.0f }, // right of B's centre
        { 800, 6, 750, 1.0f }, // 8 SHORES: centre of H
        { 800, 6, 400, 0.5f },
        { 800, 3, 250, 0.5f }, // 5 SHORES: A to E, 400 px
        { 4, 6, 3.75f, 1.0f }, // a strip 4 px wide: p 0.5, (n - 1) p = 3.5
        { 4, 6, 2.0f, 0.5f },
        { 1, 6, 0.3f, 0.2375f }, // 1 px wide: (n - 1) p = 0.875 is guarded by 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " px, route " + juce::String (c.route) + ", x " + juce::String (c.x));
        setPlain (pidx::vaivenRoute, (float) c.route);
        auto strip = makeStrip (c.width, 52);
        EXPECT_NEAR (strip->ferryValue (c.x), c.value, 1.0e-6f);

        // The press alone has to write the value, with no drag after it. y 40 lies in the ferry's
        // band, which starts at 32, so no x in the table can land on a key.
        strip->mouseDown (mouseAt (*strip, { c.x, 40 }, { c.x, 40 }));
        strip->mouseUp (mouseAt (*strip, { c.x, 40 }, { c.x, 40 }));
        EXPECT_NEAR (plain (pidx::vaivenPos), c.value, 1.0e-6f);
    }
}

TEST_F (VaivenStripTest, ThePuckTakesThePointYGrowingUpwards)
{
    struct Case
    {
        int height;
        juce::Point<float> at, value;
    };
    // The square starts at 0.5 and its side is the strip's height less 1, so x maps to (x - 0.5) /
    // side and y to 1 - (y - 0.5) / side, both held within 0 to 1. At (66, 66) with side 131 this
    // is 65.5 / 131 = 0.5 on both axes.
    const Case cases[] = {
        { 132, { 0.5f, 131.5f }, { 0, 0 } }, // bottom left corner
        { 132, { 131.5f, 0.5f }, { 1, 1 } }, // top right corner
        { 132, { 66, 66 }, { 65.5f / 131, 65.5f / 131 } },
        { 132, { -3, -3 }, { 0, 1 } }, // 3 px outside: the clamped edge
        { 132, { 134, 134 }, { 1, 0 } },
        { 30, { 15, 15 }, { 14.5f / 29, 14.5f / 29 } }, // side 29
    };
    setPlain (pidx::vaivenPad, 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.at.x) + ", " + juce::String (c.at.y));
        auto strip = makeStrip (600, c.height);
        strip->mouseDown (mouseAt (*strip, c.at, c.at));
        // Ends the test if the press missed the puck, since the parameters would then still hold
        // the previous case's values and the checks below would mislead.
        ASSERT_TRUE (strip->isPuckDragging());
        strip->mouseUp (mouseAt (*strip, c.at, c.at));
        EXPECT_NEAR (plain (pidx::vaivenPadX), c.value.x, 1.0e-6f);
        EXPECT_NEAR (plain (pidx::vaivenPadY), c.value.y, 1.0e-6f);
    }
}

TEST_F (VaivenStripTest, AFerryDragIsOneNamedStepWithOneGesture)
{
    auto strip = makeStrip (800, 52);
    setPlain (pidx::vaivenRoute, 0.0f);

    // A knob turned just before: the parameter tree has not taken it into the history yet.
    setPlain (pidx::cutoff, 1234.0f);

    // The press has to close off the pending cutoff change before the ferry writes anything;
    // otherwise both would share a step and the undo below would take the knob back too. x 50 is
    // the centre of key A, so the ferry starts at 0.
    strip->mouseDown (mouseAt (*strip, { 50, 40 }, { 50, 40 }));
    EXPECT_TRUE (strip->isFerryDragging());
    strip->mouseDrag (mouseAt (*strip, { 100, 45 }, { 50, 40 }));
    EXPECT_NEAR (plain (pidx::vaivenPos), 0.5f, 1.0e-6f);

    // ROUTE is read again on every drag.
    setPlain (pidx::vaivenRoute, 6.0f);
    // With 8 shores the line is 700 px long, so x 400 gives (400 - 50) / 700 = 0.5. Had the route
    // of the press been kept, the same x would lie past B's centre and give 1.
    strip->mouseDrag (mouseAt (*strip, { 400, 45 }, { 50, 40 }));
    EXPECT_NEAR (plain (pidx::vaivenPos), 0.5f, 1.0e-6f);
    // The press and both drags so far belong to one open gesture, which the host must not see end
    // before the release.
    EXPECT_EQ (begins (pidx::vaivenPos), 1);
    EXPECT_EQ (ends (pidx::vaivenPos), 0);

    strip->mouseUp (mouseAt (*strip, { 400, 45 }, { 50, 40 }));
    EXPECT_FALSE (strip->isFerryDragging());
    EXPECT_EQ (ends (pidx::vaivenPos), 1);
    EXPECT_EQ (lastStepLabel(), vaiven + "  THE FERRY");

    // Undo takes back the ferry alone; the knob turned before belongs to the step before.
    processor->undoManager.undo();
    // One undo leads back to 0, the value before the press, and not to a position the drag passed
    // through. The cutoff check is looser because the value passes through the parameter's
    // normalised range.
    EXPECT_NEAR (plain (pidx::vaivenPos), 0.0f, 1.0e-6f);
    EXPECT_NEAR (plain (pidx::cutoff), 1234.0f, 0.5f);

    // A drag after the release moves nothing.
    strip->mouseDrag (mouseAt (*strip, { 700, 45 }, { 50, 40 }));
    // The release cleared the dragging flag, so a stray drag event is ignored even though its
    // press position lies on the ferry.
    EXPECT_NEAR (plain (pidx::vaivenPos), 0.0f, 1.0e-6f);
}

TEST_F (VaivenStripTest, APuckDragIsOneNamedStepWithBothGestures)
{
    setPlain (pidx::vaivenPad, 1.0f);
    // Turning PAD on is a parameter change as well. It is flushed and cleared away here so that
    // the step count at the end covers the drag alone.
    processor->parameterState.copyState();
    processor->undoManager.clearUndoHistory();
    auto strip = makeStrip (600, 132);
    strip->mouseDown (mouseAt (*strip, { 10, 10 }, { 10, 10 }));
    // From (100.5, 31.5), x gives (100.5 - 0.5) / 131 and y gives 1 - (31.5 - 0.5) / 131, which
    // are both 100 / 131.
    strip->mouseDrag (mouseAt (*strip, { 100.5f, 31.5f }, { 10, 10 }));
    EXPECT_NEAR (plain (pidx::vaivenPadX), 100.0f / 131, 1.0e-6f);
    EXPECT_NEAR (plain (pidx::vaivenPadY), 100.0f / 131, 1.0e-6f);

    // A drag continues by its flag even when PAD turns off meanwhile.
    setPlain (pidx::vaivenPad, 0.0f);
    strip->mouseDrag (mouseAt (*strip, { 0.5f, 131.5f }, { 10, 10 }));
    EXPECT_NEAR (plain (pidx::vaivenPadX), 0.0f, 1.0e-6f);
    strip->mouseUp (mouseAt (*strip, { 0.5f, 131.5f }, { 10, 10 }));

    for (int index : { pidx::vaivenPadX, pidx::vaivenPadY })
    {
        EXPECT_EQ (begins (index), 1);
        EXPECT_EQ (ends (index), 1);
    }
    // The puck writes two parameters, each with its own gesture, yet the user gets a single step
    // to undo.
    EXPECT_EQ (processor->undoManager.getUndoDescriptions().size(), 1);
    EXPECT_EQ (lastStepLabel(), vaiven + "  THE PUCK");
}

TEST_F (VaivenStripTest, KeysRightClicksAndReleasesSayWhatTheyShould)
{
    struct Case
    {
        const char* what;
        bool pad, vaivenOn;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        juce::String status; // empty: none
        bool step;           // an undo step results
    };
    // The shared start of the two release notices; a case adds CROSSING for the ferry or PAD for
    // the puck. They are expected only while VAIVÉN is off, when the control moves without being
    // heard.
    const juce::String off = vaiven + " IS OFF  |  TURN IT ON TO HEAR THE ";
    const Case cases[] = {
        { "key A", false, false, { 50, 10 }, left, "SHORE A  |  ALWAYS THE KNOBS  |  TURN A KNOB AND SHORE A CHANGES", false },
        { "corner W", true, false, { 300, 10 }, left, "CORNER W  |  ALWAYS THE KNOBS  |  TURN A KNOB AND W CHANGES", false },
        { "ferry released, VAIVEN off", false, false, { 50, 40 }, left, off + "CROSSING", true },
        { "ferry released, VAIVEN on", false, true, { 50, 40 }, left, {}, true },
        { "puck released, VAIVEN off", true, false, { 20, 40 }, left, off + "PAD", true },
        { "puck released, VAIVEN on", true, true, { 20, 40 }, left, {}, true },
        { "right click on key A", false, false, { 50, 10 }, right, {}, false },
        { "right click on the ferry", false, false, { 50, 40 }, right, {}, false },
        { "right click on the pad", true, false, { 20, 40 }, right, {}, false },
        { "gap between keys", false, false, { 99, 10 }, left, {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setPlain (pidx::vaivenPad, c.pad ? 1.0f : 0.0f);
        setPlain (pidx::vaivenOn, c.vaivenOn ? 1.0f : 0.0f);
        // 0.7 is a value that none of the presses below produces: the ferry at x 50 gives 0, and
        // the puck at (20, 40) gives about 0.15 and 0.70 before rounding, so X shows plainly
        // whether a press wrote anything.
        setPlain (pidx::vaivenPos, 0.7f);
        setPlain (pidx::vaivenPadX, 0.7f);
        setPlain (pidx::vaivenPadY, 0.7f);
        // Flushes and clears the case's own setup, so that canUndo() below can be true only
        // through the press and release.
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
        statuses.clear();

        auto strip = makeStrip (800, c.pad ? 132 : 52);
        strip->mouseDown (mouseAt (*strip, c.at, c.at, c.mods));
        strip->mouseUp (mouseAt (*strip, c.at, c.at, c.mods));

        EXPECT_EQ (statuses, c.status.isEmpty() ? juce::StringArray() : juce::StringArray (c.status));
        // A value written by the press may not have reached the tree yet. Without this flush
        // canUndo() could miss a step that is due, or pass a case that should make none.
        processor->parameterState.copyState();
        EXPECT_EQ (processor->undoManager.canUndo(), c.step);
        // The value set stays, heard or not.
        EXPECT_EQ (plain (pidx::vaivenPos) != 0.7f, c.step && ! c.pad);
        // The puck may move in pad mode only, and a press that makes no step must leave X exactly
        // where it was.
        EXPECT_EQ (plain (pidx::vaivenPadX) != 0.7f, c.step && c.pad);
    }
}

TEST_F (VaivenStripTest, AShoreKeyOpensItsMenuAndNothingElse)
{
    /** Notes the menus a press opens instead of showing them. */
    struct WatchedStrip : VaivenStrip
    {
        using VaivenStrip::VaivenStrip;
        // The strip calls this virtual function when a shore key is pressed. Recording the index
        // keeps a real popup menu, which would wait for an answer, out of the test.
        void showShoreMenu (int shore) override { opened.push_back (shore); }
        std::vector<int> opened;
    };

    struct Case
    {
        bool pad;
        juce::Point<float> at;
        int shore; // -1: no menu
    };
    const Case cases[] = {
        { false, { 150, 10 }, 1 },
        { false, { 750, 29 }, 7 },
        { false, { 50, 10 }, -1 },
        { false, { 150, 40 }, -1 },
        { true, { 300, 25 }, 1 },
        { true, { 300, 45 }, 2 },
        { true, { 300, 70 }, 3 },
        { true, { 300, 5 }, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pad ? "pad " : "route ") + juce::String (c.at.x) + ", " + juce::String (c.at.y));
        setPlain (pidx::vaivenPad, c.pad ? 1.0f : 0.0f);
        // Choosing the mode is an undoable change too, so it is flushed and cleared, and the
        // gesture counts are emptied, before the press is judged.
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
        gestures.begins.clear();
        WatchedStrip strip (*processor, {});
        strip.setBounds (0, 0, 800, c.pad ? 132 : 52);
        strip.mouseDown (mouseAt (strip, c.at, c.at));
        strip.mouseUp (mouseAt (strip, c.at, c.at));
        EXPECT_EQ (strip.opened, c.shore < 0 ? std::vector<int>() : std::vector<int> { c.shore });
        if (c.shore >= 0)
        {
            // Opening the menu must neither start a step nor touch a control; a change comes only
            // with the menu's answer.
            EXPECT_FALSE (processor->undoManager.canUndo());
            EXPECT_EQ (begins (pidx::vaivenPos) + begins (pidx::vaivenPadX), 0);
        }
    }

    // The answer of a menu whose strip has gone is ignored.
    auto strip = makeStrip (800, 52);
    // A menu answers later, by which time its strip may have been deleted. The SafePointer turns
    // null when the strip goes, and result 1, which would otherwise put the knobs in shore B, must
    // then do nothing at all.
    juce::Component::SafePointer<VaivenStrip> gone (strip.get());
    strip.reset();
    VaivenStrip::shoreMenuResult (gone, 1, {}, 1);
    EXPECT_TRUE (labels.isEmpty());
    EXPECT_TRUE (statuses.isEmpty());
}

//==============================================================================
TEST_F (VaivenStripTest, TheShoreMenuListsTheKnobsTheBankInCategoryRunsAndEmpty)
{
    PresetFolderScope presets;
    processor->held = { "Glass Pad", 7 };
    auto strip = makeStrip (800, 52);

    const auto built = strip->buildShoreMenu (3); // the rows point into its submenus
    const auto rows = menuRows (built.menu);
    // The rows are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "SHORE D");
    EXPECT_EQ (rows[1].id, 1);
    EXPECT_EQ (rows[1].text, "THE KNOBS NOW  (GLASS PAD)");
    EXPECT_EQ (rows[2].text, "A FACTORY PRESET");
    ASSERT_NE (rows[2].subMenu, nullptr);
    EXPECT_TRUE (rows[3].separator); // no MY PRESETS without files
    EXPECT_EQ (rows[4].id, 2);
    EXPECT_EQ (rows[4].text, "EMPTY");
    EXPECT_FALSE (rows[4].enabled);
    for (const auto& row : rows)
        EXPECT_FALSE (row.ticked);

    // The bank in order: every entry once, id 100 + its index, in a submenu per run of its
    // category, titled with an S added (INIT alone keeps its name).
    const auto& bank = vyra::factoryBank();
    // Runs on across all submenus, so it is always the bank index that the next item should show.
    // It ties each item's id, name and category to one entry and shows up gaps, repeats and a
    // wrong order.
    int next = 0;
    for (const auto& run : menuRows (*rows[2].subMenu))
    {
        ASSERT_NE (run.subMenu, nullptr);
        const auto items = menuRows (*run.subMenu);
        ASSERT_FALSE (items.empty());
        // The first entry of the run sets the category that the title and all the run's other
        // items must match.
        const auto& category = bank[(size_t) next].category;
        EXPECT_EQ (run.text, category == "INIT" ? category : category + "S");
        for (const auto& item : items)
        {
            ASSERT_LT (next, (int) bank.size());
            EXPECT_EQ (bank[(size_t) next].category, category);
            EXPECT_EQ (item.id, 100 + next);
            EXPECT_EQ (item.text, bank[(size_t) next].name);
            EXPECT_TRUE (item.enabled);
            EXPECT_FALSE (item.ticked);
            ++next;
        }
        // A run ends where the category changes.
        if (next < (int) bank.size())
        {
            // The next entry must differ in category, so a run cannot be split over two
            // neighbouring submenus.
            EXPECT_NE (bank[(size_t) next].category, category);
        }
    }
    // Catches entries missing at the end of the bank, which the loop over the existing rows would
    // not notice.
    EXPECT_EQ (next, (int) bank.size());

    // EMPTY is offered once the shore exists; pad mode titles the menu by its corner.
    vyra::ShoreSlots shores;
    // Slot 3 is shore D, as the letters count from A at index 0. In pad mode the same slot is
    // corner Z.
    shores[3] = vyra::Shore { "Drone", {} };
    processor->setShores (shores);
    setPlain (pidx::vaivenPad, 1.0f);
    const auto padMenu = strip->buildShoreMenu (3);
    const auto padRows = menuRows (padMenu.menu);
    EXPECT_EQ (padRows[0].text, "CORNER Z  (SHORE D)");
    EXPECT_TRUE (padRows.back().enabled);
    // The menu is a temporary that lives until the end of this statement. That is enough here
    // because only the text of a top row is read and no submenu pointer is kept.
    EXPECT_EQ (menuRows (strip->buildShoreMenu (2).menu)[0].text, "CORNER Y  (SHORE C)");
}

TEST_F (VaivenStripTest, MyPresetsListsTheFolderFilesOnly)
{
    PresetFolderScope presets;
    // Two files should be listed. The others each break one condition: a different extension, a
    // file in a subfolder, and a directory whose name ends like a preset's.
    presets.write ("Dark Pad.corvessa");
    presets.write ("Bells.corvessa");
    presets.write ("notes.txt");
    presets.write ("Old/Deep.corvessa");
    presets.folder.getChildFile ("Folder.corvessa").createDirectory();

    auto strip = makeStrip (800, 52);
    const auto menu = strip->buildShoreMenu (1);
    const auto rows = menuRows (menu.menu);
    // One row more than without files: MY PRESETS takes index 3, and the separator and EMPTY move
    // down by one.
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_EQ (rows[3].text, "MY PRESETS");
    ASSERT_NE (rows[3].subMenu, nullptr);

    const auto items = menuRows (*rows[3].subMenu);
    ASSERT_EQ (items.size(), 2u);
    // The files travel with the menu because an item's id, 1000 + j, is only an index into this
    // list. Both must keep the same order, or an answer would load a different file from the one
    // shown.
    ASSERT_EQ (menu.files.size(), 2);
    juce::StringArray names;
    for (int j = 0; j < 2; ++j)
    {
        EXPECT_EQ (items[(size_t) j].id, 1000 + j);
        EXPECT_EQ (items[(size_t) j].text, menu.files[j].getFileNameWithoutExtension());
        names.add (items[(size_t) j].text);
    }
    // Sorted before comparing, so the test does not depend on the order in which the folder is
    // listed.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ("Bells", "Dark Pad"));
}

TEST_F (VaivenStripTest, EachAnswerMakesAtMostOneStepAndSaysWhatTheShoreHolds)
{
    PresetFolderScope presets;
    const auto readable = presets.write ("My Sound.corvessa");
    const auto broken = presets.write ("Broken.corvessa", "not a preset");
    const juce::Array<juce::File> files { readable, broken };

    ShoreValues fromFile {};
    vyra::copyParamDefaults (fromFile.data());
    fromFile[pidx::cutoff] = 2000.0f;
    // This reader stands in for parsing: which file counts as readable is decided by its path, and
    // the text written into the two files plays no part here.
    readFile = [&] (const juce::File& f) { return f == readable ? std::optional<ShoreValues> (fromFile) : std::nullopt; };

    const auto& bank = vyra::factoryBank();
    const int bankSize = (int) bank.size();

    struct Case
    {
        const char* what;
        int shore;
        bool filled; // the shore holds "Old" before the answer
        int result;
        const char* label;  // the step's label, nullptr: no step
        const char* status; // nullptr: no status at all
        const char* name;   // the shore's name after, nullptr: empty
    };
    const juce::String factoryName = bank[5].name;
    // Case holds bare char pointers, so these strings are kept as locals that outlive the table;
    // c_str() on a temporary would dangle.
    const auto factoryLabel = ("SHORE C  " + factoryName).toStdString();
    const auto factoryStatus = ("SHORE C  |  " + factoryName.toUpperCase() + "  |  UNDO TAKES IT BACK").toStdString();
    const auto factoryShore = factoryName.toStdString();
    // The answer's id picks the action: 0 is a dismissed menu, 1 the knobs, 2 EMPTY, 100 + i bank
    // entry i, and 1000 + j file j. With two files, 1002 is past the list. An id that fits nothing
    // makes no step, but the status still tells what the shore holds; only a dismissal stays
    // silent.
    const Case cases[] = {
        { "dismissed", 1, false, 0, nullptr, nullptr, nullptr },
        { "the knobs on B", 1, false, 1, "SHORE B  Glass pad (THE KNOBS)", "SHORE B  |  GLASS PAD  |  UNDO TAKES IT BACK", "Glass pad" },
        { "the knobs over a filled shore", 4, true, 1, "SHORE E  Glass pad (THE KNOBS)", "SHORE E  |  GLASS PAD  |  UNDO TAKES IT BACK", "Glass pad" },
        { "empty a filled D", 3, true, 2, "SHORE D  EMPTY", "SHORE D  |  EMPTY  |  UNDO TAKES IT BACK", nullptr },
        { "empty an empty D", 3, false, 2, nullptr, "SHORE D  |  EMPTY", nullptr },
        { "factory preset 5 on C", 2, false, 105, factoryLabel.c_str(), factoryStatus.c_str(), factoryShore.c_str() },
        { "past the bank's end", 2, true, 100 + bankSize, nullptr, "SHORE C  |  OLD", "Old" },
        { "a readable user preset", 1, false, 1000, "SHORE B  My Sound", "SHORE B  |  MY SOUND  |  UNDO TAKES IT BACK", "My Sound" },
        { "an unreadable user preset", 1, true, 1001,
          nullptr, "SHORE B  |  THAT FILE IS NOT A PRESET CORVESSA CAN READ  |  NOTHING CHANGED", "Old" },
        { "past the file list", 1, false, 1002, nullptr, "SHORE B  |  EMPTY", nullptr },
        { "an id no item has", 1, false, 50, nullptr, "SHORE B  |  EMPTY", nullptr },
        { "shore A is never written", 0, false, 1, nullptr, "SHORE A  |  EMPTY", nullptr },
        { "shore 8 does not exist", 8, false, 105, nullptr, "SHORE I  |  EMPTY", nullptr },
    };

    setPlain (pidx::cutoff, 3000.0f);
    processor->held = { "Glass pad", 3 };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vyra::ShoreSlots before;
        // The case for shore 8 lies past the last slot, so the slot is touched only when the index
        // exists; the same guard stands before the check below.
        if (c.filled && c.shore < vyra::numShores)
            before[(size_t) c.shore] = vyra::Shore { "Old", {} };
        // No case targets slot 6, so this shore shows whether an answer disturbs a slot other than
        // its own.
        before[6] = vyra::Shore { "Neighbour", {} };
        processor->setShores (before);
        labels.clear();
        statuses.clear();

        auto strip = makeStrip (800, 52);
        juce::Component::SafePointer<VaivenStrip> safe (strip.get());
        VaivenStrip::shoreMenuResult (safe, c.shore, files, c.result);

        EXPECT_EQ (labels, c.label == nullptr ? juce::StringArray() : juce::StringArray (juce::String (c.label)));
        EXPECT_EQ (statuses, c.status == nullptr ? juce::StringArray() : juce::StringArray (juce::String (c.status)));
        if (c.shore < vyra::numShores)
        {
            const auto& slot = processor->shores[(size_t) c.shore];
            EXPECT_EQ (slot.has_value(), c.name != nullptr);
            if (slot.has_value() && c.name != nullptr)
            {
                EXPECT_EQ (slot->name, juce::String (c.name));
            }
        }
        // The other shores stay as they were.
        ASSERT_TRUE (processor->shores[6].has_value());
        EXPECT_EQ (processor->shores[6]->name, "Neighbour");
    }

    // What each kind of answer puts in the shore: the knobs' plain values, the preset's values.
    processor->setShores ({});
    auto strip = makeStrip (800, 52);
    strip->applyShoreChoice (1, files, 1);
    // The knobs' value is read back from the parameter's normalised form, hence the tolerance. The
    // bank's and the file's values below are compared exactly, as both must arrive unaltered.
    EXPECT_NEAR (processor->shores[1]->values[pidx::cutoff], 3000.0f, 0.5f);
    strip->applyShoreChoice (2, files, 105);
    EXPECT_EQ (processor->shores[2]->values, bank[5].values);
    strip->applyShoreChoice (3, files, 1000);
    EXPECT_EQ (processor->shores[3]->values, fromFile);
}

TEST_F (VaivenStripTest, AUserPresetsValuesAreRefusedWhenNotNumbersAndClampedToTheirRanges)
{
    const auto& table = vyra::paramTable();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int index;
        float given, expected;
    };
    // Infinity counts as no number and gives the default, just as NaN does, while a finite value
    // that is too large goes to the nearest limit: 1.0e9 for the cutoff becomes 16000, but
    // infinity becomes the default.
    const Case cases[] = {
        { pidx::cutoff, nan, table[pidx::cutoff].defaultValue },
        { pidx::cutoff, inf, table[pidx::cutoff].defaultValue },
        { pidx::cutoff, -inf, table[pidx::cutoff].defaultValue },
        { pidx::cutoff, 1.0e9f, 16000.0f },
        { pidx::cutoff, -5.0f, 20.0f },
        { pidx::cutoff, 700.0f, 700.0f },
        { pidx::voiceMode, 99.0f, table[pidx::voiceMode].maximum },
        { pidx::vaivenPos, -0.5f, 0.0f },
        { pidx::talvenKeyHigh, 200.0f, 127.0f },
        { pidx::numParams - 1, std::numeric_limits<float>::max(), table[pidx::numParams - 1].maximum },
    };

    ShoreValues given {};
    vyra::copyParamDefaults (given.data());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // Starts from the defaults each time, so only the one value under test is out of the
        // ordinary.
        auto values = given;
        values[(size_t) c.index] = c.given;
        EXPECT_EQ (vyra::corvessa::ui::shoreValuesFromPreset (values)[(size_t) c.index], c.expected);
    }

    // Through the menu: a file that gives every kind of bad value yields a shore within range.
    PresetFolderScope presets;
    const auto file = presets.write ("Hostile.corvessa");
    // Spreads three kinds of bad value over all parameters by index: 0 gets NaN, 1 gets 1.0e30, 2
    // gets -1.0e30, 3 gets NaN again, and so on.
    readFile = [&] (const juce::File&) {
        auto values = given;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (i % 3 == 0) ? nan : (i % 3 == 1 ? 1.0e30f : -1.0e30f);
        return std::optional<ShoreValues> (values);
    };
    auto strip = makeStrip (800, 52);
    strip->applyShoreChoice (5, { file }, 1000);
    ASSERT_TRUE (processor->shores[5].has_value());
    for (size_t i = 0; i < table.size(); ++i)
    {
        const float v = processor->shores[5]->values[i];
        ASSERT_TRUE (std::isfinite (v)) << i;
        ASSERT_GE (v, table[i].minimum) << i;
        ASSERT_LE (v, table[i].maximum) << i;
    }
}

TEST_F (VaivenStripTest, WithoutTheProcessorsShoreChangeNothingChangesAndTheStatusSaysSo)
{
    // Empty braces leave both shore operations unset. Calling an empty std::function throws, so
    // the strip has to test for it before it tries to change a shore.
    VaivenStrip strip (*processor, {});
    strip.setBounds (0, 0, 800, 52);
    strip.onStatus = [this] (const juce::String& text) { statuses.add (text); };
    // 105 is a valid factory choice for an empty shore, so the missing operation is the one reason
    // for the refusal.
    strip.applyShoreChoice (1, {}, 105);
    EXPECT_FALSE (processor->shores[1].has_value());
    EXPECT_EQ (statuses, juce::StringArray ("SHORE B  |  SHORES CANNOT CHANGE HERE  |  NOTHING CHANGED"));

    // A strip without a status callback still works.
    strip.onStatus = nullptr;
    // A press on key A normally reports a status, so this reaches the place where the callback is
    // used.
    strip.mouseDown (mouseAt (strip, { 50, 10 }, { 50, 10 }));
}

//==============================================================================
TEST_F (VaivenStripTest, OnTheProcessorsOwnShoreStepsEachAnswerIsOneUndoableStep)
{
    PresetFolderScope presets;
    // Unlike the tests with a substitute reader, this one has the text itself parsed. The three
    // parameters cover a number far too large, a NaN and a value below the range.
    const auto hostile = presets.write ("Hostile.corvessa", "<VYRA_CORVESSA presetName=\"Hostile\">"
                                                            "<PARAM id=\"cutoff\" value=\"1e30\"/>"
                                                            "<PARAM id=\"resonance\" value=\"nan\"/>"
                                                            "<PARAM id=\"talvenKeyHigh\" value=\"-40\"/>"
                                                            "</VYRA_CORVESSA>");
    const auto broken = presets.write ("Broken.corvessa", "<NOT_A_PRESET/>");
    const juce::Array<juce::File> files { hostile, broken };
    const auto& table = vyra::paramTable();
    auto& undo = processor->undoManager;

    // Built without operations of its own, the strip changes shores through the processor, so here
    // the real undo history can be checked instead of recorded labels.
    VaivenStrip strip (*processor);
    strip.setBounds (0, 0, 800, 52);
    strip.onStatus = [this] (const juce::String& text) { statuses.add (text); };
    processor->held = { "Glass pad", 3 };

    strip.applyShoreChoice (1, files, 1);
    ASSERT_TRUE (processor->shores[1].has_value());
    EXPECT_EQ (lastStepLabel(), "SHORE B  Glass pad (THE KNOBS)");
    EXPECT_EQ (statuses.strings.getLast(), "SHORE B  |  GLASS PAD  |  UNDO TAKES IT BACK");

    // A user preset's values arrive refused where they are no numbers and clamped elsewhere.
    strip.applyShoreChoice (2, files, 1000);
    ASSERT_TRUE (processor->shores[2].has_value());
    EXPECT_EQ (lastStepLabel(), "SHORE C  Hostile");
    EXPECT_EQ (processor->shores[2]->values[pidx::cutoff], table[pidx::cutoff].maximum);
    EXPECT_EQ (processor->shores[2]->values[pidx::resonance], table[pidx::resonance].defaultValue);
    EXPECT_EQ (processor->shores[2]->values[pidx::talvenKeyHigh], 0.0f);

    // A file that is no preset makes no step and says so.
    const int steps = undo.getUndoDescriptions().size();
    strip.applyShoreChoice (3, files, 1001);
    EXPECT_FALSE (processor->shores[3].has_value());
    EXPECT_EQ (undo.getUndoDescriptions().size(), steps);
    EXPECT_EQ (statuses.strings.getLast(), "SHORE D  |  THAT FILE IS NOT A PRESET CORVESSA CAN READ  |  NOTHING CHANGED");

    // Undo takes each step back in turn.
    undo.undo();
    // Steps come back in reverse order: C's preset goes first, then B's knobs. The single redo
    // after that restores B alone, with its name.
    EXPECT_FALSE (processor->shores[2].has_value());
    undo.undo();
    EXPECT_FALSE (processor->shores[1].has_value());
    undo.redo();
    ASSERT_TRUE (processor->shores[1].has_value());
    EXPECT_EQ (processor->shores[1]->name, "Glass pad");
}
