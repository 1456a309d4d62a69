/*
 * Saves the current sound to a preset file and loads sounds from the factory bank or from the
 * user's folders. Saving runs in stages, from the dialog through an optional overwrite question to
 * writePreset, and the dialog and the question answer through callbacks. Loading goes through the
 * menu, whose ids index the bank or a file list kept with the callback, or through stepPreset. The
 * stages share processor.held.name, which proposes the file name and changes after a successful
 * write. Callbacks that can arrive late hold a weak reference, so they do nothing once this object
 * is gone.
 */
#include "ui/tools/PresetTools.h"

#include "files/UserFolders.h"
#include "presets/FactoryBank.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/state/PresetValues.h"
#include "rackmodel/RackTree.h"
#include "ui/tools/PresetFileName.h"
#include "ui/tools/ToolMenu.h"

namespace vyra::corvessa::ui
{

namespace
{
// Factory presets use ids from 1 to the bank's size, so the bank must stay below 1000 entries for
// file ids to be distinct.
constexpr int firstFileId = 1000;
// A reference and not a copy: the string is constructed in another source file, and a copy made
// during start-up could read it before it exists.
const juce::String& extension = presetExtension;

/** A bank category as the menu heads it: "INIT", "WINDS", "MORPH" and "PATCH" as they are,
    every other one with an "S" added (so BASS gives BASSS). */
juce::String categoryHeader (const juce::String& category)
{
    if (category == "INIT" || category == "WINDS" || category == "MORPH" || category == "PATCH")
        return category;
    return category + "S";
}

void launchWithTheFramework (juce::FileChooser& chooser, const PresetTools::SaveDialog& dialog,
                             std::function<void (const juce::File&)> done)
{
    // A cancelled dialog gives an empty File, which savePresetChosen takes as no choice.
    chooser.launchAsync (dialog.flags, [done = std::move (done)] (const juce::FileChooser& finished) { done (finished.getResult()); });
}

/** The framework's own overwrite question, the one its file dialog asks. */
void askWithTheFramework (const juce::File& file, std::function<void (bool)> answer)
{
    // Given a callback, the box does not wait for the user: this returns at once and the answer
    // comes later, 0 for Cancel.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, TRANS ("File already exists"),
                                        TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName())
                                            + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                                        TRANS ("Overwrite"), TRANS ("Cancel"), nullptr,
                                        juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result) { answer (result != 0); }));
}
} // namespace

PresetTools::PresetTools (VyraCorvessaProcessor& processorToUse, Host hostToUse)
    : processor (processorToUse), host (std::move (hostToUse))
{
    // The gaps are filled once here, so the save steps call these three without a check. The
    // status callback may stay empty and is tested in tell.
    if (host.chooser == nullptr)
        host.chooser = &ownChooser;
    if (host.launchChooser == nullptr)
        host.launchChooser = launchWithTheFramework;
    if (host.askOverwrite == nullptr)
        host.askOverwrite = askWithTheFramework;
}

PresetTools::~PresetTools() = default;

void PresetTools::tell (const juce::String& text) const
{
    if (host.status != nullptr)
        host.status (text);
}

//==============================================================================
PresetTools::SaveDialog PresetTools::saveDialog() const
{
    // The overwrite flag makes the dialog ask about the exact name it returns, which leaves
    // savePresetChosen to ask only when the extension changes that name.
    return { "Save these settings", proposedPresetFile (getUserPresetFolder(), processor.held.name), "*" + extension,
             juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                 | juce::FileBrowserComponent::warnAboutOverwriting };
}

void PresetTools::savePreset()
{
    getUserPresetFolder().createDirectory(); // a failure shows when the file is written

    const auto dialog = saveDialog();
    *host.chooser = std::make_unique<juce::FileChooser> (dialog.title, dialog.startingFile, dialog.pattern);
    // The dialog runs on after this function returns. The chooser therefore lives in the host's
    // slot and not in a local, and saving again replaces it.
    host.launchChooser (**host.chooser, dialog, [tools = juce::WeakReference<PresetTools> (this)] (const juce::File& chosen) {
        if (tools != nullptr)
            tools->savePresetChosen (chosen);
    });
}

void PresetTools::savePresetChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // A typed "Lead" becomes "Lead.corvessa" and differs from the chosen file; "Lead.CORVESSA"
    // stays as it is.
    const auto file = withPresetExtension (chosen);

    // The dialog asked about the file it returned; a name the extension changed may meet a
    // sound of the user's that nobody asked about. A lost sound cannot be undone: ask.
    if (file != chosen && file.exists())
    {
        // The file is captured by value because the answer may come after this call has ended. A
        // refusal writes nothing and gives no status.
        host.askOverwrite (file, [tools = juce::WeakReference<PresetTools> (this), file] (bool replace) {
            if (tools != nullptr && replace)
                tools->writePreset (file);
        });
        // Without this return the file would be overwritten before the user had answered.
        return;
    }

    writePreset (file);
}

bool PresetTools::writePreset (const juce::File& file)
{
    // The file SAVE proposed for this sound keeps the sound's whole name (which the file name
    // may have had to change); a name the user typed in the dialog becomes the sound's.
    const auto proposed = proposedPresetFile (file.getParentDirectory(), processor.held.name);
    // A sound called "A/B" is proposed as "A_B.corvessa". Saved under that, it stays "A/B"; saved
    // as "Bass.corvessa", it becomes "Bass". The comparison uses the chosen file's own folder, so
    // it also holds outside the preset folder.
    const auto name = file == proposed ? processor.held.name : soundNameOf (file);

    // The file carries its new name; the sound takes the name only once the file holds it.
    auto state = processor.buildStateTree();
    // No undo manager is passed, so naming the file's state adds nothing to the undo history.
    state.setProperty ("presetName", name, nullptr);

    if (! writePresetFile (state, file))
    {
        tell ("NOT SAVED  |  " + name.toUpperCase() + "  |  THE FOLDER OR THE FILE CANNOT BE WRITTEN");
        return false;
    }

    processor.held.name = name;
    tell ("SAVED  |  " + name.toUpperCase() + "  |  MY PRESETS");
    return true;
}

//==============================================================================
PresetTools::PresetMenu PresetTools::buildPresetMenu() const
{
    const auto& bank = factoryBank();
    PresetMenu result;

    juce::StringArray categories;
    // Categories keep the order in which they first appear in the bank.
    for (const auto& preset : bank)
        categories.addIfNotAlreadyThere (preset.category);

    for (const auto& category : categories)
    {
        result.menu.addSectionHeader (categoryHeader (category));
        // The whole bank is scanned for each category, so presets of one category need not be
        // neighbours, and i remains the bank index that the id is made from.
        for (size_t i = 0; i < bank.size(); ++i)
        {
            const auto& preset = bank[i];
            if (preset.category != category)
                continue;
            // Both must match: saving under another name changes held.name but not held.program,
            // and the tick then goes away.
            const bool current = (int) i == processor.held.program && processor.held.name == preset.name;
            // Ids start at 1 because a popup menu reports 0 when it is dismissed.
            result.menu.addItem ((int) i + 1, preset.name + (preset.fromRackBank ? juce::String (juce::CharPointer_UTF8 ("   \xc2\xb7 VIENTOS")) : juce::String()),
                                 true, current);
        }
    }

    auto addFolder = [&result] (const juce::File& folder, const juce::String& pattern, const juce::String& title) {
        const auto files = folder.findChildFiles (juce::File::findFiles, false, pattern);
        // A folder without matching files gets no submenu at all.
        if (files.isEmpty())
            return;
        juce::PopupMenu sub;
        for (const auto& file : files)
        {
            // The id is taken before the file is added, so it equals 1000 plus the file's index.
            // The list runs on over both folders: after three user presets, the next folder starts
            // at 1003.
            sub.addItem (firstFileId + result.files.size(), file.getFileNameWithoutExtension());
            result.files.add (file);
        }
        result.menu.addSubMenu (title, sub);
    };
    addFolder (getUserPresetFolder(), "*" + extension, "MY PRESETS");
    addFolder (getSiblingPresetFolder(), "*.tessarin", "FROM VYRA TESSARIN");
    return result;
}

void PresetTools::showPresetMenu()
{
    auto built = buildPresetMenu();
    // The callback keeps the very list the ids were made from, so files added or removed while the
    // menu is open cannot shift a choice to another file.
    showToolMenu (std::move (built.menu), host.presetKey,
                  [tools = juce::WeakReference<PresetTools> (this), files = std::move (built.files)] (int id) {
                      if (tools != nullptr)
                          tools->presetMenuResult (id, files);
                  });
}

void PresetTools::presetMenuResult (int id, const juce::Array<juce::File>& files)
{
    if (id >= 1 && id <= (int) factoryBank().size())
    {
        processor.loadFactoryPreset (id - 1);
        // The name is read after loading, so it is the new preset's.
        tell ("PRESET  |  " + processor.held.name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
        return;
    }

    // Also catches 0 from a dismissed menu.
    if (id < firstFileId || id - firstFileId >= files.size())
        return;

    const auto& file = files.getReference (id - firstFileId);
    const auto name = file.getFileNameWithoutExtension().toUpperCase();
    tessarin::RackReadNotes notes;
    if (processor.loadPresetFile (file, &notes))
    {
        // A later version's modules or a module off the floor: say what did not come along.
        const auto leftOut = tessarin::rackReadText (notes);
        tell ("PRESET  |  " + name + (leftOut.isEmpty() ? juce::String() : "  |  " + leftOut));
    }
    else
        tell ("PRESET  |  " + name + "  |  NOT A PRESET CORVESSA CAN READ: NOTHING CHANGED");
}

void PresetTools::stepPreset (int delta)
{
    const int count = (int) factoryBank().size();
    // An empty bank would make the modulo below divide by zero.
    if (count == 0)
        return;
    // The remainder of a negative number is negative in C++, hence the added count. With 40
    // presets, stepping by -1 from 0 gives -1, then 39; stepping by 1 from 39 gives 0.
    const int index = ((processor.getCurrentProgram() + delta) % count + count) % count;
    processor.loadFactoryPreset (index);
    tell ("PRESET  |  " + processor.held.name.toUpperCase() + "  |  UNDO BRINGS BACK WHAT YOU HAD");
}

} // namespace vyra::corvessa::ui
