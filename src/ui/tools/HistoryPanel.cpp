#include "ui/tools/HistoryPanel.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/views/look/Contrast.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinChip.h"

namespace vyra::corvessa::ui
{

namespace
{
const juce::String nowPrefix ("NOW   ");

juce::Font rowFont()
{
    return juce::Font (14.0f).withExtraKerningFactor (0.06f);
}

/** The time a step name carries after its separator, as the clock shows it; empty when the
    name has none (or no positive number there). */
juce::String stepTime (const juce::String& name)
{
    const int separator = name.indexOfChar (historyStepSeparator);
    if (separator < 0)
        return {};
    const auto millis = name.substring (separator + 1).getLargeIntValue();
    return millis > 0 ? juce::Time (millis).formatted ("%H:%M:%S") : juce::String();
}

juce::String stepsText (int n)
{
    return juce::String (n) + (n == 1 ? " STEP" : " STEPS");
}
} // namespace

//==============================================================================
HistoryPanel::HistoryPanel (juce::UndoManager& undoManagerToUse)
    : undoManager (undoManagerToUse)
{
    setWantsKeyboardFocus (true);

    list.setModel (this);
    list.setRowHeight (24);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);

    closeButton.setButtonText ("CLOSE");
    closeButton.getProperties().set ("style", "pill");
    closeButton.setTooltip ("Close HISTORY (ESC)");
    // A right click on CLOSE, or a press on it let go elsewhere, leaves the panel open; the key
    // must not keep the keyboard focus then, or a later Return would close the panel unasked.
    closeButton.setWantsKeyboardFocus (false);
    closeButton.onClick = [this] {
        if (onClose != nullptr)
            onClose();
    };
    addAndMakeVisible (closeButton);
}

HistoryPanel::~HistoryPanel()
{
    list.setModel (nullptr);
}

//==============================================================================
void HistoryPanel::refreshHistory()
{
    if (flushPendingChanges != nullptr)
        flushPendingChanges();

    const auto undos = undoManager.getUndoDescriptions();
    const auto redos = undoManager.getRedoDescriptions();
    if (undos == undoNames && redos == redoNames)
        return;

    undoNames = undos;
    redoNames = redos;
    list.updateContent();
    showCurrentRow();
    list.repaint();
}

void HistoryPanel::showCurrentRow()
{
    // Worked out here rather than by the list's own scrolling, which goes by the rows it saw on
    // screen at its last layout: before the panel has its size it saw none, and scrolled a long
    // history so far down that the NOW row stayed out of sight once the panel was laid out.
    auto* view = list.getViewport();
    const int height = view->getViewHeight();
    if (height <= 0)
        return; // not laid out yet: resized() brings the row into view

    const int rowHeight = list.getRowHeight();
    const int top = currentRow() * rowHeight, bottom = top + rowHeight;
    const int viewTop = view->getViewPositionY();
    if (top < viewTop)
        view->setViewPosition (view->getViewPositionX(), top);
    else if (bottom > viewTop + height)
        view->setViewPosition (view->getViewPositionX(), bottom - height);
}

void HistoryPanel::timerCallback()
{
    if (sharedWork == nullptr)
    {
        refreshHistory();
        return;
    }
    const juce::ScopedTryLock hold (*sharedWork);
    if (hold.isLocked())
        refreshHistory();
}

HistoryPanel::Row HistoryPanel::describeRow (int row) const
{
    const int r = redoNames.size(), u = undoNames.size();
    auto stepRow = [] (Row::Kind kind, const juce::String& name, const juce::String& prefix) {
        return Row { kind, prefix + historyStepLabel (name).toUpperCase(), stepTime (name) };
    };

    if (row < r)
        return stepRow (Row::redo, redoNames[r - 1 - row], {});
    if (row == r + u)
        return Row { u == 0 ? Row::current : Row::older, (u == 0 ? nowPrefix : juce::String()) + "OPENED", {} };
    if (row == r)
        return stepRow (Row::current, undoNames[0], nowPrefix);
    return stepRow (Row::older, undoNames[row - r], {});
}

int HistoryPanel::getNumRows()
{
    return redoNames.size() + undoNames.size() + 1;
}

void HistoryPanel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The list reports a right click as a click too; a row has no menu, and a player looking for
    // one must not be sent back through the history.
    if (e.mods.isRightButtonDown())
        return;

    if (flushPendingChanges != nullptr)
        flushPendingChanges();

    const int r = currentRow();
    juce::String status;
    if (row < r)
    {
        // A step that cannot be redone just does nothing; the text names the steps asked for.
        const int n = r - row;
        for (int i = 0; i < n; ++i)
            undoManager.redo();
        status = "REDO  |  FORWARD " + stepsText (n);
    }
    else if (row > r)
    {
        const int n = row - r;
        for (int i = 0; i < n; ++i)
            undoManager.undo();
        status = "UNDO  |  BACK " + stepsText (n);
    }

    refreshHistory();
    if (status.isNotEmpty() && onStatus != nullptr)
        onStatus (status);
}

//==============================================================================
void HistoryPanel::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool)
{
    const auto& palette = currentPalette();
    const auto c1 = palette.colour (1);
    const auto row = describeRow (rowNumber);

    if (row.kind == Row::current)
    {
        const auto accent = palette.colour (9);
        g.setColour (accent.withAlpha ((juce::uint8) (palette.ownTypeface ? 0x29 : 0x38)));
        g.fillRoundedRectangle (2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f, 3.0f);
        g.setColour (accent);
        g.fillRect (2, 5, 2, height - 10);
    }

    const auto redoInk = ensureContrast (palette.colour (7).interpolatedWith (c1, 0.35f), c1, 3.0f);
    const auto labelInk = row.kind == Row::current ? palette.colour (8)
                          : row.kind == Row::redo  ? redoInk
                                                   : palette.colour (8).withAlpha ((juce::uint8) 0xcc);
    const auto timeInk = row.kind == Row::redo ? redoInk : ensureContrast (palette.colour (7), c1, 5.0f);

    g.setFont (rowFont());
    g.setColour (labelInk);
    g.drawText (row.label, juce::Rectangle<int> (12, 1, std::max (0, width - 88), height - 2), juce::Justification::centredLeft, true);

    if (row.time.isNotEmpty())
    {
        g.setColour (timeInk);
        g.drawText (row.time, juce::Rectangle<int> (10, 1, std::max (0, width - 20), height - 2), juce::Justification::centredRight, false);
    }
}

void HistoryPanel::paint (juce::Graphics& g)
{
    const auto& palette = currentPalette();
    const auto area = getLocalBounds().toFloat();

    g.setColour (palette.colour (0).withAlpha ((juce::uint8) 0xf5));
    g.fillRoundedRectangle (area, 3.0f);
    drawSkinChip (g, area, "HISTORY", true);

    g.setFont (rowFont());
    g.setColour (ensureContrast (palette.colour (7), palette.colour (1), 5.0f));
    g.drawText ("CLICK A STEP TO GO THERE", juce::Rectangle<int> (16, getHeight() - 36, std::max (0, getWidth() - 120), 24),
                juce::Justification::centredLeft, true);
}

void HistoryPanel::resized()
{
    list.setBounds (12, 40, std::max (0, getWidth() - 24), std::max (0, getHeight() - 84));
    closeButton.setBounds (getWidth() - 92, getHeight() - 36, 76, 24);
    showCurrentRow();
}

bool HistoryPanel::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        if (onClose != nullptr)
            onClose();
        return true;
    }
    return false;
}

//==============================================================================
std::unique_ptr<HistoryPanel> makeHistoryPanel (VyraCorvessaProcessor& processor, std::function<void()> onClose,
                                                std::function<void (const juce::String&)> onStatus)
{
    auto panel = std::make_unique<HistoryPanel> (processor.undoManager);
    panel->flushPendingChanges = [&processor] { processor.parameterState.copyState(); };
    panel->sharedWork = &processor.messageWork;
    panel->onClose = std::move (onClose);
    panel->onStatus = std::move (onStatus);
    panel->refreshHistory();
    panel->startTimer (200);
    return panel;
}

} // namespace vyra::corvessa::ui
