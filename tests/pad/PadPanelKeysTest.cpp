// The pad panel's keys: what each writes into "PAD", which close the targets' gesture, which
// keep or clear the template's name, RESET and RANDOM with their status texts, DRIVE, and the
// shape and rate pop-ups with the size slider; a right click presses none of them.
#include "PadPanelTestRig.h"

using namespace vyra;
using namespace vyra::pad;
using namespace vyra::padtest;

namespace
{
/** Opens the targets' gesture as a hand move would. */
void openGesture (PanelRig& rig)
{
    rig.setAxis (0, rig.axisValue (0) < 0.5f ? 0.8f : 0.2f);
    rig.tick();
    ASSERT_TRUE (rig.engine->gestureActive);
}
} // namespace

TEST (PadPanelKeys, EachKeyFlipsItsPropertyClosesOrKeepsTheGestureAndTheTemplateName)
{
    struct Case
    {
        const char* what;
        std::function<void (Panel&)> press;
        const char* property;
        bool closesGesture;
        bool clearsTemplate;
    };
    const Case cases[] = {
        { "ON", [] (Panel& p) { p.togglePadOn(); }, "on", true, false },
        { "AXES / CORNERS", [] (Panel& p) { p.toggleCornersMode(); }, "corners", true, false },
        { "HOLD", [] (Panel& p) { p.togglePadHold(); }, "hold", false, false },
        { "corner 2", [] (Panel& p) { p.toggleCornerDirection (2); }, "d2", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PanelRig rig;
        const bool before = (bool) rig.pad().getProperty (c.property, juce::String (c.property) == "on");
        openGesture (rig);
        const int targetEnds = rig.gestures.totalEnds();
        const int steps = rig.undo.getNumActionsInCurrentTransaction();

        c.press (*rig.panel);
        EXPECT_EQ ((bool) rig.property (c.property), ! before);
        EXPECT_EQ (rig.engine->gestureActive, ! c.closesGesture);
        EXPECT_EQ (rig.gestures.totalEnds() > targetEnds, c.closesGesture);
        EXPECT_EQ (rig.property ("template").toString(), c.clearsTemplate ? "" : "THE MELT");
        EXPECT_GT (rig.undo.getNumActionsInCurrentTransaction(), steps); // through the undo history
        EXPECT_TRUE (rig.statuses.isEmpty());

        // Twice flips it back; the keys show it at once.
        c.press (*rig.panel);
        EXPECT_EQ ((bool) rig.property (c.property), before);
    }
}

TEST (PadPanelKeys, ARightClickOnAKeyChangesNothingWhereALeftClickActs)
{
    PanelRig rig;
    rig.store ("corners", true); // the corner keys show
    rig.panel->refreshPadPanel();
    int closes = 0;
    rig.panel->onClose = [&closes] { ++closes; };
    for (int k = 0; k < 4; ++k)
        rig.setAxis (k, 0.9f);
    rig.tick();

    // Everything the panel's keys can change, in one line.
    const auto state = [&] {
        juce::String s;
        for (int k = 0; k < 4; ++k)
            s << rig.axisValue (k) << " ";
        return s + rig.pad().toXmlString() + " undo " + juce::String (rig.undo.getNumActionsInCurrentTransaction()) + "/"
               + rig.undo.getUndoDescriptions().joinIntoString ("/") + " statuses " + rig.statuses.joinIntoString ("/")
               + " closes " + juce::String (closes);
    };

    auto& p = *rig.panel;
    const struct
    {
        const char* what;
        juce::Button& key;
    } keys[] = {
        { "corner 3", p.directionKeys[2] }, // before AXES / CORNERS, whose left click hides it
        { "ON", p.onKey },
        { "AXES / CORNERS", p.modeKey },
        { "HOLD", p.holdKey },
        { "RESET", p.resetKey },
        { "RANDOM", p.randomKey },
        { "DRIVE", p.driveKey },
        { "CLOSE", p.closeKey },
    };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.what);
        ASSERT_TRUE (k.key.isVisible());
        const auto before = state();
        const bool lit = k.key.getToggleState();
        const auto centre = k.key.getLocalBounds().getCentre().toFloat();
        juce::Component& key = k.key;
        key.mouseDown (test::mouseAt (key, centre, centre, right));
        key.mouseUp (test::mouseAt (key, centre, centre, right));
        EXPECT_EQ (state(), before);
        EXPECT_EQ (k.key.getToggleState(), lit);

        key.mouseDown (test::mouseAt (key, centre, centre));
        key.mouseUp (test::mouseAt (key, centre, centre));
        EXPECT_NE (state(), before);
    }
}

TEST (PadPanelKeys, ResetTurnsDriveOffThenPutsTheDotInTheMiddle)
{
    PanelRig rig;
    auto& e = *rig.engine;
    for (int k = 0; k < 4; ++k)
        rig.setAxis (k, 0.9f);
    rig.tick();
    e.setDrive (true);
    rig.panel->refreshPadPanel();
    ASSERT_EQ (rig.panel->driveKey.getButtonText(), "DRIVE ON");

    // RESET with DRIVE on: DRIVE is off before the axes move, so the drive does not take them.
    bool driveWhenXMoved = true;
    struct Watch final : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> onChange;
        void parameterValueChanged (int, float) override { onChange(); }
        void parameterGestureChanged (int, bool) override {}
    } watch;
    watch.onChange = [&] { driveWhenXMoved = readPadDrive (e.apvts); };
    rig.axis (0).addListener (&watch);
    rig.panel->resetPad();
    rig.axis (0).removeListener (&watch);

    EXPECT_FALSE (driveWhenXMoved);
    EXPECT_FALSE ((bool) rig.property ("drive"));
    EXPECT_FALSE (e.gestureActive);
    const float expected[4] { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (rig.axisValue (k), expected[k]);
    EXPECT_EQ (rig.panel->driveKey.getButtonText(), "DRIVE");
    EXPECT_EQ (rig.gestures.begins[rig.axis (0).getParameterIndex()], 0); // no gesture on the axes

    // Sent even when nothing changed.
    rig.panel->resetPad();
    EXPECT_EQ (rig.statuses, juce::StringArray ({ "PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF",
                                                  "PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF" }));
}

TEST (PadPanelKeys, RandomPicksFourDifferentPlayableTargetsForTheMode)
{
    for (const bool corners : { false, true })
    {
        SCOPED_TRACE (corners ? "CORNERS" : "AXES");
        PanelRig rig;
        auto& e = *rig.engine;
        rig.panel->random.setSeed (7);
        rig.store ("corners", corners);
        const auto before = rig.pad().createCopy();
        int downs = 0;

        for (int round = 0; round < 40; ++round)
        {
            openGesture (rig);
            rig.statuses.clear();
            rig.panel->randomPadTargets();
            EXPECT_FALSE (e.gestureActive);

            juce::StringArray names;
            std::vector<int> chosen;
            for (int i = 0; i < 4; ++i)
            {
                const int t = corners ? e.readCornerTarget (i) : e.readAxisTarget (i);
                ASSERT_GE (t, 0);
                chosen.push_back (t);
                EXPECT_GT (e.setup.targetParams[(size_t) t]->getNumSteps(), 16);
                names.add (e.setup.targetParams[(size_t) t]->getName (40).toUpperCase());
            }
            std::sort (chosen.begin(), chosen.end());
            EXPECT_EQ (std::unique (chosen.begin(), chosen.end()), chosen.end());
            EXPECT_EQ (rig.property ("template").toString(), "");
            EXPECT_EQ (rig.statuses, juce::StringArray ("PAD  |  RANDOM  |  " + names.joinIntoString (" / ")));
            EXPECT_EQ (rig.panel->targetKeys[0].getButtonText(), juce::String (corners ? "W" : "X") + "   " + names[0]);

            // The other mode's targets stay, and AXES leaves the directions alone.
            for (int i = 0; i < 4; ++i)
            {
                const auto other = (corners ? "t" : "c") + juce::String (i);
                EXPECT_EQ (rig.property (other), before.getProperty (other));
                if (! corners)
                {
                    EXPECT_EQ (rig.property ("d" + juce::String (i)), before.getProperty ("d" + juce::String (i)));
                }
                downs += readCornerDown (e.apvts, i) ? 1 : 0;
            }
        }
        if (corners)
        {
            EXPECT_GT (downs, 0); // the directions are drawn, not fixed
            EXPECT_LT (downs, 160);
        }
    }
}

TEST (PadPanelKeys, RandomNeedsFourCandidatesOfMoreThanSixteenSteps)
{
    // A whole-number parameter over 0..15 has 16 steps and is never chosen; one over 0..16 has
    // 17 and can be.
    struct Case
    {
        const char* what;
        bool allowRandom;
        int wholeTop; // the range's top of the three whole-number targets
        bool chooses;
    };
    const Case cases[] = {
        { "16 steps", true, 15, false },
        { "17 steps", true, 16, true },
        { "RANDOM not offered", false, 16, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test::StubProcessor processor;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> ("padX", "PAD X", 0.0f, 1.0f, 0.5f));
        layout.add (std::make_unique<juce::AudioParameterFloat> ("padY", "PAD Y", 0.0f, 1.0f, 0.5f));
        layout.add (std::make_unique<juce::AudioParameterFloat> ("f", "F", 0.0f, 1.0f, 0.5f));
        for (const char* id : { "a", "b", "c" })
            layout.add (std::make_unique<juce::AudioParameterInt> (id, juce::String (id).toUpperCase(), 0, c.wholeTop, 0));
        juce::UndoManager undo;
        juce::AudioProcessorValueTreeState state (processor, &undo, "T", std::move (layout));

        PadSetup setup;
        for (const char* id : { "f", "a", "b", "c" })
            setup.targetParams.push_back (state.getParameter (id));
        setup.allowRandom = c.allowRandom;
        Engine engine (state, std::move (setup), {}, 0);
        engine.setPadProperty ("t0", "f");
        engine.setPadProperty ("template", "MINE");

        test::LookScope look (corvessa::ACERO);
        juce::StringArray statuses;
        Panel panel (engine, {}, {}, [&statuses] (const juce::String& s) { statuses.add (s); });
        panel.stopTimer();
        panel.randomPadTargets();

        EXPECT_EQ (statuses.size(), c.chooses ? 1 : 0);
        EXPECT_EQ (padTree (state).getProperty ("template").toString(), c.chooses ? "" : "MINE");
        if (c.chooses)
        {
            EXPECT_TRUE (statuses[0].startsWith ("PAD  |  RANDOM  |  ")) << statuses[0];
        }
        else
        {
            EXPECT_EQ (padTree (state).getProperty ("t1").toString(), "");
        }
    }
}

TEST (PadPanelKeys, DriveKeyAndTheShapeRateAndSizeControls)
{
    PanelRig rig;
    auto& p = *rig.panel;
    auto& e = *rig.engine;

    rig.setAxis (0, 0.3f);
    rig.setAxis (1, 0.8f);
    rig.tick();
    p.toggleDrive();
    EXPECT_TRUE ((bool) rig.property ("drive"));
    EXPECT_FLOAT_EQ (e.driveCentreX, 0.3f); // the drive starts from the dot
    EXPECT_FLOAT_EQ (e.driveCentreY, 0.8f);
    EXPECT_EQ (p.driveKey.getButtonText(), "DRIVE ON");
    p.toggleDrive();
    EXPECT_FALSE ((bool) rig.property ("drive"));

    // The shape's choice restarts a DRIFT walk, even for the shape already chosen.
    for (const int index : { 5, 5, -4, 12 })
    {
        e.driftStep = 9;
        p.setDriveShape (index);
        EXPECT_EQ ((int) rig.property ("shape"), std::clamp (index, 0, 5));
        EXPECT_EQ (e.driftStep, -1);
    }
    for (const int index : { 3, -1, 99 })
    {
        p.setDriveRate (index);
        EXPECT_EQ ((int) rig.property ("rate"), std::clamp (index, 0, 5));
    }

    // The slider writes every move, kept to 0.1 .. 1 whatever its own range.
    p.sizeSlider.setRange (-1.0, 2.0, 0.0);
    for (const auto& [moved, stored] : { std::pair { 0.45, 0.45 }, { -0.5, 0.1 }, { 0.05, 0.1 }, { 1.7, 1.0 } })
    {
        p.sizeSlider.setValue (moved, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ ((double) rig.property ("size"), (double) (float) stored);
    }
    EXPECT_TRUE (rig.statuses.isEmpty());
}

TEST (PadPanelKeys, ChoicePopUpsTickTheStoredChoiceAndIgnoreADismissal)
{
    PanelRig rig;
    const auto menu = Panel::buildChoiceMenu ("DRIVE SHAPE", 3, 6, driveShapeName);
    const auto items = menuItems (menu);
    ASSERT_EQ (items.size(), 7u);
    EXPECT_TRUE (items[0].isSectionHeader);
    EXPECT_EQ (items[0].text, "DRIVE SHAPE");
    const char* shapes[6] { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
    const char* rates[6] { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (items[(size_t) i + 1].itemID, i + 1);
        EXPECT_EQ (items[(size_t) i + 1].text, shapes[i]);
        EXPECT_EQ (items[(size_t) i + 1].isTicked, i == 3);
        EXPECT_EQ (driveRateName (i), juce::String (rates[i]));
    }
    // A stored choice out of range ticks nothing.
    for (const auto& item : menuItems (Panel::buildChoiceMenu ("ONE TURN TAKES", 8, 6, driveRateName)))
        EXPECT_FALSE (item.isTicked);

    int chosen = -1;
    const auto choose = [&chosen] (int i) { chosen = i; };
    const juce::Component::SafePointer<Panel> alive (rig.panel.get());
    rig.store ("t0", "resonance"); // a change the panel has not shown yet
    Panel::choiceMenuResult (alive, choose, 0);
    EXPECT_EQ (chosen, -1);
    EXPECT_EQ (rig.panel->targetKeys[0].getButtonText(), "X   CUTOFF"); // dismissed: no refresh
    Panel::choiceMenuResult (alive, choose, 4);
    EXPECT_EQ (chosen, 3);
    EXPECT_EQ (rig.panel->targetKeys[0].getButtonText(), "X   RESONANCE");
    Panel::choiceMenuResult (nullptr, choose, 2); // the panel closed meanwhile
    EXPECT_EQ (chosen, 3);
}

TEST (PadPanelKeys, MenuKeysOpenTheirPopUpsAtThemselves)
{
    ignoreXErrors();
    PanelRig rig;
    auto& p = *rig.panel;
    p.addToDesktop (0);
    p.setVisible (true);
    // A pop-up menu closes itself once it finds the application without focus for 10 ms, and
    // on a display without a window manager the panel's window takes the focus only after the
    // server has mapped it: the first menu must not race that on a loaded machine.
    p.toFront (true);
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 5000));
    for (auto* key : { &p.shapeKey, &p.rateKey, &p.templatesKey, &p.targetKeys[1] })
    {
        SCOPED_TRACE (key->getButtonText());
        key->triggerClick();
        // A pop-up menu is modal while it is up.
        EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 5000));
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        pumpMessages (30);
    }
    p.removeFromDesktop();
}

TEST (PadPanelKeys, OnScreenReturnAfterAClickPressesNoKeyAgain)
{
    // On screen a press gives the keyboard focus to what was pressed, and a focused key takes
    // Return as a press of itself: after ON, Return would turn the pad off again, after RANDOM
    // roll new targets, after a right click on a target key open its menu. The keys leave the
    // focus with the panel, so Escape still closes it.
    ignoreXErrors();
    PanelRig rig;
    rig.store ("corners", true); // the corner keys show
    rig.panel->refreshPadPanel();
    auto& p = *rig.panel;
    p.addToDesktop (0);
    p.setVisible (true);
    auto* peer = p.getPeer();
    ASSERT_NE (peer, nullptr);
    int closes = 0;
    p.onClose = [&closes] { ++closes; };

    const auto pointer = [&] (juce::Component& key, juce::ModifierKeys buttons) {
        test::pointerThroughPeer (*peer, p.getLocalPoint (&key, key.getLocalBounds().getCentre()).toFloat(), buttons);
    };

    // Each key counts its presses instead of acting, so that no menu opens and no key hides another.
    std::vector<juce::Button*> keys { &p.onKey, &p.modeKey, &p.holdKey, &p.resetKey, &p.templatesKey, &p.randomKey,
                                      &p.closeKey, &p.driveKey, &p.shapeKey, &p.rateKey };
    for (size_t k = 0; k < 4; ++k)
        keys.insert (keys.end(), { &p.targetKeys[k], &p.directionKeys[k] });
    std::map<juce::Button*, int> presses;
    for (auto* key : keys)
        key->onClick = [&presses, key] { ++presses[key]; };

    for (const auto buttons : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        for (auto* key : keys)
        {
            SCOPED_TRACE ((key->getButtonText() + (buttons == juce::ModifierKeys::leftButtonModifier ? " left" : " right")).toStdString());
            ASSERT_TRUE (key->isShowing());
            const int before = presses[key];
            pointer (*key, buttons);
            pointer (*key, {});
            const int clicked = presses[key];
            EXPECT_EQ (clicked, before + (buttons == juce::ModifierKeys::leftButtonModifier ? 1 : 0));

            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
            pumpMessages (20);
            EXPECT_EQ (presses[key], clicked);
        }
    }

    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    p.removeFromDesktop();
}
