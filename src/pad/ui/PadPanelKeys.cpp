// What the pad panel's keys do: ON, AXES / CORNERS, HOLD, the corner directions, RESET,
// RANDOM, DRIVE, CLOSE, the DRIVE shape and rate pop-ups and the size slider. Each writes "PAD"
// through the engine (so through the undo manager, in whatever transaction the editor opened
// for the press) and refreshes the panel; only RESET and RANDOM speak on the status line.

#include "pad/ui/PadPanel.h"

#include "pad/PadState.h"

#include <algorithm>

namespace vyra::pad
{

namespace
{
// Builds an indexed property name: numbered ("d", 2) gives "d2". The letters used here are "t" for
// the targets in AXES mode, "c" for those in CORNERS mode and "d" for the corner directions.
juce::String numbered (const char* letter, int n)
{
    return juce::String (letter) + juce::String (n);
}
} // namespace

const char* driveRateName (int index)
{
    static const char* const names[] { "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };
    // The bound 5 is the last position of this six-entry table. A new rate also needs the count in
    // chooseDriveRate and the clamp in setDriveRate raised.
    return names[std::clamp (index, 0, 5)];
}

const char* driveShapeName (int index)
{
    static const char* const names[] { "CIRCLE", "FIGURE 8", "SWEEP", "BOUNCE", "SQUARE", "DRIFT" };
    return names[std::clamp (index, 0, 5)];
}

//==============================================================================
void Panel::togglePadOn()
{
    const bool on = readPadOn (engine.apvts);
    // The target gesture is ended before the switch is written. The mode, the corner directions
    // and RANDOM keep the same order.
    engine.endTargetGesture();
    engine.setPadProperty (padIds::on.toString(), ! on);
    refreshPadPanel();
}

void Panel::toggleCornersMode()
{
    const bool corners = readPadCorners (engine.apvts);
    engine.endTargetGesture();
    engine.setPadProperty (padIds::corners.toString(), ! corners);
    refreshPadPanel();
}

void Panel::togglePadHold()
{
    engine.setPadProperty (padIds::hold.toString(), ! readPadHold (engine.apvts));
    refreshPadPanel();
}

void Panel::toggleCornerDirection (int corner)
{
    const bool down = readCornerDown (engine.apvts, corner);
    engine.endTargetGesture();
    engine.setPadProperty (numbered ("d", corner), ! down);
    // An edited direction no longer matches the applied template, so its name is cleared and the
    // hint line falls back to the drag instructions alone.
    engine.setPadProperty (padIds::templateName.toString(), juce::String());
    refreshPadPanel();
}

void Panel::resetPad()
{
    // DRIVE goes off before the axes are written, so that it is not still running when the dot is
    // put in the middle.
    engine.setDrive (false);
    engine.endTargetGesture();
    // Normalised values in axis order X, Y, Z, W. An axis without a parameter is skipped below.
    const float middle[4] { 0.5f, 0.5f, 0.0f, 0.0f };
    for (size_t k = 0; k < 4; ++k)
        if (auto* p = engine.axisParam[k])
            p->setValueNotifyingHost (middle[k]);

    if (status)
        status ("PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");
    refreshPadPanel();
}

void Panel::randomPadTargets()
{
    juce::String chosen;
    const auto& targets = engine.setup.targetParams;

    // Candidates are positions in targetParams, not parameters. The limit of more than 16 steps
    // drops switches and short choice lists. When allowRandom is off the list stays empty, so the
    // block below writes nothing and no status is shown.
    std::vector<int> candidates;
    if (engine.setup.allowRandom)
        for (size_t p = 0; p < targets.size(); ++p)
            if (targets[p] != nullptr && targets[p]->getNumSteps() > 16)
                candidates.push_back ((int) p);

    if (candidates.size() >= 4)
    {
        // A Fisher-Yates shuffle: nextInt (j + 1) gives 0..j, so an entry may stay where it is.
        // Taking the first four afterwards gives four different positions without checking for
        // repeats.
        for (int j = (int) candidates.size() - 1; j >= 1; --j)
            std::swap (candidates[(size_t) j], candidates[(size_t) random.nextInt (j + 1)]);

        engine.endTargetGesture();
        const bool corners = readPadCorners (engine.apvts);
        juce::StringArray names;
        for (int j = 0; j < 4; ++j)
        {
            auto* parameter = targets[(size_t) candidates[(size_t) j]];
            // Only the current mode's targets are replaced: c0..c3 with random directions in
            // CORNERS, t0..t3 in AXES. The parameter's ID is stored rather than its position in
            // the list.
            engine.setPadProperty (numbered (corners ? "c" : "t", j), parameter->paramID);
            if (corners)
                engine.setPadProperty (numbered ("d", j), random.nextBool());
            names.add (parameter->getName (40).toUpperCase());
        }
        engine.setPadProperty (padIds::templateName.toString(), juce::String());
        chosen = names.joinIntoString (" / ");
    }

    if (status && chosen.isNotEmpty())
        status ("PAD  |  RANDOM  |  " + chosen);
    refreshPadPanel();
}

void Panel::toggleDrive()
{
    engine.setDrive (! readPadDrive (engine.apvts));
    refreshPadPanel();
}

void Panel::closePadPanel()
{
    // The key that called this is still inside its click handler, so onClose must not delete the
    // panel at once. PanelOpener answers it with closePadLater.
    if (onClose)
        onClose();
}

void Panel::chooseDriveShape()
{
    showChoice (shapeKey, "DRIVE SHAPE", readPadShape (engine.apvts), 6, driveShapeName,
                [this] (int index) { setDriveShape (index); });
}

void Panel::chooseDriveRate()
{
    showChoice (rateKey, "ONE TURN TAKES", readPadRate (engine.apvts), 6, driveRateName,
                [this] (int index) { setDriveRate (index); });
}

void Panel::setDriveShape (int index)
{
    engine.setPadProperty (padIds::shape.toString(), std::clamp (index, 0, 5));
    // The same shape chosen again still starts a new DRIFT walk.
    engine.driftStep = -1;
}

void Panel::setDriveRate (int index)
{
    engine.setPadProperty (padIds::rate.toString(), std::clamp (index, 0, 5));
}

void Panel::setDriveSize()
{
    const float v = (float) sizeSlider.getValue();
    engine.setPadProperty (padIds::size.toString(), std::clamp (v, 0.1f, 1.0f));
    // A repaint is enough here, because the size text and the DRIVE figure are both read from the
    // state in paint.
    repaint();
}

//==============================================================================
juce::PopupMenu Panel::buildChoiceMenu (const juce::String& title, int current, int count, const char* (*names) (int) )
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    for (int i = 0; i < count; ++i)
    {
        const char* name = names != nullptr ? names (i) : nullptr;
        // Ids start at 1 because a pop-up menu reports 0 when it is dismissed. Choice 0 has id 1,
        // and choiceMenuResult takes the 1 off again.
        menu.addItem (i + 1, name != nullptr ? juce::String (name) : juce::String(), true, i == current);
    }
    return menu;
}

void Panel::showChoice (juce::Button& key, const juce::String& title, int current, int count,
                        const char* (*names) (int), std::function<void (int)> onChoose)
{
    // The menu returns at once and answers later, when the panel may be gone. The callback
    // therefore holds a SafePointer and owns its copy of the choice function.
    buildChoiceMenu (title, current, count, names)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&key),
                        [safe = juce::Component::SafePointer<Panel> (this), choose = std::move (onChoose)] (int id) {
                            choiceMenuResult (safe, choose, id);
                        });
}

void Panel::choiceMenuResult (juce::Component::SafePointer<Panel> panel, const std::function<void (int)>& onChoose, int id)
{
    // The panel is checked before onChoose runs, because the functions passed by chooseDriveShape
    // and chooseDriveRate capture the panel's bare pointer.
    if (panel == nullptr || id <= 0)
        return;
    if (onChoose)
        onChoose (id - 1);
    panel->refreshPadPanel();
}

} // namespace vyra::pad
