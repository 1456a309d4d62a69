// The strip's gestures and its shore menu (its painting is in VaivenStripPaint.cpp).
#include "ui/views/vaiven/VaivenStrip.h"

#include "files/UserFolders.h"
#include "params/ParamIndex.h"
#include "presets/FactoryBank.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/ParamSetting.h"
#include "ui/views/look/Skin.h"
#include "ui/views/params/Heard.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::ui
{

namespace
{
juce::String vaivenWord()
{
    // The accented letter is two UTF-8 bytes, so the literal goes through CharPointer_UTF8; a
    // plain char pointer is taken as ASCII by juce::String.
    return juce::String (juce::CharPointer_UTF8 ("VAIV\xc3\x89N"));
}

const juce::String statusSeparator ("  |  ");
} // namespace

VaivenStrip::VaivenStrip (VyraCorvessaProcessor& p)
    : VaivenStrip (p, processorShoreOperations (p))
{
}

VaivenStrip::VaivenStrip (VyraCorvessaProcessor& p, ShoreOperations ops)
    : processor (p),
      operations (std::move (ops)),
      nameFont (juce::Font (10.0f).withExtraKerningFactor (0.04f))
{
    setTooltip (tooltipText());
}

// A strip closed in the middle of a drag leaves no parameter in a gesture that never ends: the
// held gestures end with it.
VaivenStrip::~VaivenStrip() = default;

juce::String VaivenStrip::tooltipText()
{
    return "THE SHORES. A is always the knobs. Click B .. H to take a preset (or the knobs as they are now) "
           "as a shore. Drag along the line to send the ferry between them: the sound crosses, the knobs "
           "never move. Shores live in the song, not in presets";
}

juce::String VaivenStrip::shoreLetter (int k)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + k));
}

juce::String VaivenStrip::cornerName (int k)
{
    static const char* const names[] = { "W", "X", "Y", "Z" };
    return names[juce::jlimit (0, 3, k)];
}

//==============================================================================
float VaivenStrip::raw (int index) const
{
    return rawValue (processor, index);
}

// Gathers 19 numbers in the same order on each call (the skin, 8 parameters, 3 heard values, 7
// shore flags) and compares names apart from them, because a name is no float. It stores what it
// saw as it goes, so a second call straight after a change reports nothing new: it suits one
// caller per tick.
bool VaivenStrip::shownChanged()
{
    inputs.begin();
    inputs.add ((float) currentSkin);
    for (const int index : { pidx::vaivenOn, pidx::vaivenPos, pidx::vaivenRoute, pidx::vaivenTide, pidx::vaivenTideShape, pidx::vaivenPad,
                             pidx::vaivenPadX, pidx::vaivenPadY })
        inputs.add (raw (index));
    inputs.add (processor.vaiven.heardPosition.load (std::memory_order_relaxed));
    inputs.add (processor.vaiven.heardPadX.load (std::memory_order_relaxed));
    inputs.add (processor.vaiven.heardPadY.load (std::memory_order_relaxed));

    bool namesDiffer = false;
    // Slot 0 is left out: key A shows a fixed text, whatever that slot holds.
    for (size_t k = 1; k < namesAtTick.size(); ++k)
    {
        const auto& shore = processor.shores[k];
        // The flag tells an empty slot from a shore whose name is empty, since both give the same
        // empty string below.
        inputs.add (shore.has_value() ? 1.0f : 0.0f);
        const auto name = shore.has_value() ? shore->name : juce::String();
        if (name != namesAtTick[k])
        {
            namesAtTick[k] = name;
            namesDiffer = true;
        }
    }
    return inputs.changed() || namesDiffer;
}

bool VaivenStrip::padMode() const
{
    return raw (pidx::vaivenPad) > 0.5f;
}

int VaivenStrip::routeLength() const
{
    // The raw float is truncated to a whole choice: 0 gives a route of 2 shores (A and B), 6 gives
    // all 8.
    return juce::jlimit (2, 8, (int) raw (pidx::vaivenRoute) + 2);
}

float VaivenStrip::padSide() const noexcept
{
    // One pixel less than the space it has, so that the square, drawn from 0.5, ends half a pixel
    // inside: height 132 gives a side of 131, from 0.5 to 131.5.
    return (float) std::min (132, getHeight()) - 1.0f;
}

juce::Rectangle<float> VaivenStrip::routeKey (int k) const noexcept
{
    const float p = keyPitch();
    // Two pixels are taken off each side of the pitch, which keeps the key's centre at (k + 0.5)
    // pitches, where the route's stops are. At width 800 key 3 runs from 302 to 398.
    return { 2.0f + (float) k * p, 0.0f, p - 4.0f, 30.0f };
}

juce::Rectangle<float> VaivenStrip::cornerKey (int k) const noexcept
{
    return { 160.0f, 21.0f * (float) k, (float) getWidth() - 160.0f, 19.0f };
}

float VaivenStrip::ferryValue (float x) const
{
    const float p = keyPitch();
    const int n = routeLength();
    // At width 800 with a route of 4 the pitch is 100 and the span 300: x = 50 gives 0, x = 200
    // gives 0.5 and x = 350 or beyond gives 1. The lower bound of 1 on the span avoids a division
    // by zero while the strip has no width.
    return juce::jlimit (0.0f, 1.0f, (x - 0.5f * p) / std::max ((float) (n - 1) * p, 1.0f));
}

juce::Point<float> VaivenStrip::puckValue (juce::Point<float> point) const noexcept
{
    const float s = padSide();
    // Pixel y grows downwards, so it is taken from the square's bottom edge: with a side of 131, y
    // = 131.5 gives 0 and y = 0.5 gives 1. The clamp lets a drag leave the square and hold its
    // edge.
    return { juce::jlimit (0.0f, 1.0f, (point.x - 0.5f) / s), juce::jlimit (0.0f, 1.0f, (0.5f + s - point.y) / s) };
}

//==============================================================================
void VaivenStrip::status (const juce::String& text) const
{
    if (onStatus != nullptr)
        onStatus (text);
}

void VaivenStrip::setParameter (int index, float value)
{
    dragGestures.set (processor.parameters[(size_t) index], value);
}

void VaivenStrip::flushParameterChanges()
{
    // The parameter state copies changes into its tree (and so into the undo history) lazily;
    // copying the state writes them now, into the transaction they were made in.
    processor.parameterState.copyState();
}

void VaivenStrip::beginStep (const juce::String& label)
{
    // Must come before the first value of a drag is set, or that value would belong to the step
    // before.
    openHistoryStep (processor.parameterState, processor.undoManager, label);
}

// Puts the point through the same geometry that the painting uses. A key's index is also its
// shore's slot in both layouts, so corner X and route key B both answer 1.
VaivenStrip::Hit VaivenStrip::hitAt (juce::Point<float> point) const
{
    const float x = point.x, y = point.y;

    if (padMode())
    {
        const float s = padSide();
        // The square spans 0.5 to s + 0.5, widened here by 4 pixels on each side. With the largest
        // side, 131, this ends at 135.5, short of the corner keys at 160.
        if (x >= -3.5f && y >= -3.5f && x < s + 4.5f && y < s + 4.5f)
            return { Hit::puck, -1 };

        // The corner keys go by y alone; the 2-pixel gaps between them take nothing.
        if (x < 160.0f || x >= (float) getWidth())
            return {};
        for (int k = 0; k < 4; ++k)
            if (y >= 21.0f * (float) k && y < 21.0f * (float) k + 19.0f)
                return { k == 0 ? Hit::knobsKey : Hit::shoreKey, k };
        return {};
    }

    // The whole width below the keys takes the ferry, even beyond the ends of the route, where
    // ferryValue clamps to 0 or 1. Rows 30 and 31 take nothing.
    if (y >= 32.0f)
        return { Hit::ferry, -1 };
    if (y < 0.0f || y >= 30.0f)
        return {};

    for (int k = 0; k < 8; ++k)
    {
        const auto key = routeKey (k);
        if (x >= key.getX() && x < key.getRight())
            return { k == 0 ? Hit::knobsKey : Hit::shoreKey, k };
    }
    return {};
}

void VaivenStrip::mouseDown (const juce::MouseEvent& e)
{
    // Leaves before a drag flag is set or a step is opened, so a right click alone changes no
    // parameter.
    if (e.mods.isRightButtonDown())
        return;

    const auto hit = hitAt (e.position);
    switch (hit.part)
    {
        case Hit::puck:
        {
            puckDragging = true;
            // The step is opened first, then both gestures, then the values: both axes are held
            // before either moves, and both changes fall into the one step.
            beginStep (vaivenWord() + "  THE PUCK");
            dragGestures.begin (processor.parameters[(size_t) pidx::vaivenPadX]);
            dragGestures.begin (processor.parameters[(size_t) pidx::vaivenPadY]);
            const auto v = puckValue (e.position);
            setParameter (pidx::vaivenPadX, v.x);
            setParameter (pidx::vaivenPadY, v.y);
            repaint();
            break;
        }
        case Hit::ferry:
            ferryDragging = true;
            beginStep (vaivenWord() + "  THE FERRY");
            // The press itself moves the ferry to the pointer, so a click with no drag is a
            // complete step too.
            setParameter (pidx::vaivenPos, ferryValue (e.position.x));
            repaint();
            break;
        case Hit::knobsKey:
            if (padMode())
                status ("CORNER W" + statusSeparator + "ALWAYS THE KNOBS" + statusSeparator + "TURN A KNOB AND W CHANGES");
            else
                status ("SHORE A" + statusSeparator + "ALWAYS THE KNOBS" + statusSeparator + "TURN A KNOB AND SHORE A CHANGES");
            break;
        case Hit::shoreKey:
            showShoreMenu (hit.shore);
            break;
        case Hit::nothing:
            break;
    }
}

void VaivenStrip::mouseDrag (const juce::MouseEvent& e)
{
    // The flag set at the press decides, not the present layout: if PAD changes during a drag, the
    // drag keeps writing the parameters it took hold of.
    if (puckDragging)
    {
        const auto v = puckValue (e.position);
        setParameter (pidx::vaivenPadX, v.x);
        setParameter (pidx::vaivenPadY, v.y);
    }
    else if (ferryDragging)
    {
        setParameter (pidx::vaivenPos, ferryValue (e.position.x));
    }
    else
    {
        return;
    }
    repaint();
}

void VaivenStrip::mouseUp (const juce::MouseEvent&)
{
    if (puckDragging)
    {
        puckDragging = false;
        // The gestures end first, then the flush brings the last values of the drag into the
        // history while the step opened at the press is still the current one.
        dragGestures.endAll();
        flushParameterChanges();
        // A drag works while the crossing is off and its values are kept; the text explains why
        // nothing was heard.
        if (raw (pidx::vaivenOn) < 0.5f)
            status (vaivenWord() + " IS OFF" + statusSeparator + "TURN IT ON TO HEAR THE PAD");
    }
    else if (ferryDragging)
    {
        ferryDragging = false;
        dragGestures.endAll();
        flushParameterChanges();
        if (raw (pidx::vaivenOn) < 0.5f)
            status (vaivenWord() + " IS OFF" + statusSeparator + "TURN IT ON TO HEAR THE CROSSING");
    }
}

//==============================================================================
VaivenStrip::ShoreMenu VaivenStrip::buildShoreMenu (int shore) const
{
    ShoreMenu result;
    auto& menu = result.menu;
    const auto letter = shoreLetter (shore);

    menu.addSectionHeader (padMode() ? "CORNER " + cornerName (std::min (shore, 3)) + "  (SHORE " + letter + ")"
                                     : "SHORE " + letter);
    menu.addItem (1, "THE KNOBS NOW  (" + processor.held.name.toUpperCase() + ")");

    // The bank in order, one submenu per run of a category (a category met again later gets
    // another submenu of the same title).
    juce::PopupMenu factory, run;
    juce::String runCategory;
    const auto& bank = factoryBank();
    // Hangs the collected run under its category and starts a new one. Entries of PAD, PAD, LEAD
    // give PADS with two items, then LEADS with one. The first call finds an empty run and adds
    // nothing.
    auto closeRun = [&] {
        if (run.getNumItems() > 0)
            factory.addSubMenu (runCategory == "INIT" ? runCategory : runCategory + "S", run);
        run = {};
    };
    for (int i = 0; i < (int) bank.size(); ++i)
    {
        const auto& preset = bank[(size_t) i];
        if (i == 0 || preset.category != runCategory)
        {
            closeRun();
            runCategory = preset.category;
        }
        run.addItem (100 + i, preset.name);
    }
    // No change of category follows the last run, so it is closed here.
    closeRun();
    menu.addSubMenu ("A FACTORY PRESET", factory);

    // The list is handed back with the menu because ids are positions in it: a second scan at
    // answer time could give the same id another file if the folder had changed. Subfolders are
    // not searched.
    result.files = getUserPresetFolder().findChildFiles (juce::File::findFiles, false, "*.corvessa");
    if (! result.files.isEmpty())
    {
        juce::PopupMenu mine;
        for (int j = 0; j < result.files.size(); ++j)
            mine.addItem (1000 + j, result.files.getReference (j).getFileNameWithoutExtension());
        menu.addSubMenu ("MY PRESETS", mine);
    }

    menu.addSeparator();
    const bool exists = shore >= 0 && shore < numShores && processor.shores[(size_t) shore].has_value();
    // Listed even for an empty slot, but then disabled.
    menu.addItem (2, "EMPTY", exists);
    return result;
}

void VaivenStrip::showShoreMenu (int shore)
{
    auto built = buildShoreMenu (shore);

    // The menu hangs from route-mode key k in both layouts.
    const auto key = routeKey (shore);
    const juce::Rectangle<int> area ((int) std::nearbyint (key.getX()), 0, (int) std::nearbyint (key.getWidth()), 30);

    // The call returns at once and the answer comes later, when the strip may be gone; the
    // SafePointer is null by then. The callback owns the file list, so it needs nothing from this
    // function's locals.
    built.menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (area)),
                              [strip = juce::Component::SafePointer<VaivenStrip> (this), shore,
                               files = std::move (built.files)] (int result) { shoreMenuResult (strip, shore, files, result); });
}

void VaivenStrip::shoreMenuResult (juce::Component::SafePointer<VaivenStrip> strip, int shore,
                                   const juce::Array<juce::File>& files, int result)
{
    if (strip == nullptr || result == 0)
        return;
    strip->applyShoreChoice (shore, files, result);
}

// Decodes the item id, builds at most one new shore and hands it to `change`, then reports. An id
// that fits no branch, or a slot that may not be written, makes no step but still reports what the
// slot holds.
void VaivenStrip::applyShoreChoice (int shore, const juce::Array<juce::File>& files, int result)
{
    if (result == 0)
        return;

    const auto letter = shoreLetter (shore);
    // Slot 0 stands for the knobs, so each branch that changes a shore asks for this first.
    const bool writable = shore >= 1 && shore < numShores;
    juce::String failure;
    bool stepMade = false;

    // Takes `newShore` (or empties the slot when it is absent) as one undo step.
    auto change = [&] (std::optional<Shore> newShore, const juce::String& label) {
        if (operations.changeShores == nullptr)
        {
            failure = "SHORES CANNOT CHANGE HERE";
            return;
        }
        // The operation takes the full set of slots, so a copy is made and one entry replaced; the
        // processor's own slots are not touched here.
        auto slots = processor.shores;
        slots[(size_t) shore] = std::move (newShore);
        operations.changeShores (slots, "SHORE " + letter + "  " + label);
        stepMade = true;
    };

    if (result == 1 && writable)
    {
        Shore knobs;
        knobs.name = processor.held.name;
        for (int i = 0; i < pidx::numParams; ++i)
        {
            const auto* parameter = processor.parameters[(size_t) i];
            // getValue is normalised to 0..1, whereas a shore holds plain values in the
            // parameter's own range.
            knobs.values[(size_t) i] = parameter->convertFrom0to1 (parameter->getValue());
        }
        // Copied before the move: the order in which the call's arguments are built is not fixed,
        // so reading knobs.name there could find it already emptied.
        const auto name = knobs.name;
        change (std::move (knobs), name + " (THE KNOBS)");
    }
    else if (result == 2 && writable && processor.shores[(size_t) shore].has_value())
    {
        change (std::nullopt, "EMPTY");
    }
    else if (result >= 1000 && result - 1000 < files.size())
    {
        const auto& file = files.getReference (result - 1000);
        // With no reader installed the result is absent, which ends in the same message as an
        // unreadable file.
        const auto values = operations.readPresetValues != nullptr ? operations.readPresetValues (file)
                                                                   : std::optional<ShoreValues>();
        if (! values.has_value())
        {
            failure = "THAT FILE IS NOT A PRESET CORVESSA CAN READ";
        }
        else if (writable)
        {
            Shore fromFile;
            fromFile.name = file.getFileNameWithoutExtension();
            fromFile.values = shoreValuesFromPreset (*values);
            const auto name = fromFile.name;
            change (std::move (fromFile), name);
        }
    }
    else if (result >= 100 && result <= 999 && writable && result - 100 < (int) factoryBank().size())
    {
        // The inverse of the 100 + i given in buildShoreMenu: answer 105 is bank entry 5.
        const auto& preset = factoryBank()[(size_t) (result - 100)];
        change (Shore { preset.name, preset.values }, preset.name);
    }

    // Read after the change, so the text names what the shore holds now.
    const bool exists = shore >= 0 && shore < numShores && processor.shores[(size_t) shore].has_value();
    const auto topic = "SHORE " + letter + statusSeparator;
    // A failure replaces the shore's name in the text. The undo hint is added only if a step was
    // made, so emptying a slot that is already empty reports just EMPTY.
    if (failure.isNotEmpty())
        status (topic + failure + statusSeparator + "NOTHING CHANGED");
    else
        status (topic + (exists ? processor.shores[(size_t) shore]->name.toUpperCase() : juce::String ("EMPTY"))
                + (stepMade ? statusSeparator + "UNDO TAKES IT BACK" : juce::String()));
    repaint();
}

} // namespace vyra::corvessa::ui
