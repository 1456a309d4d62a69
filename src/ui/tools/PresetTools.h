#pragma once
// The editor's tools for whole sounds saved as presets: SAVE writes the current sound to a user
// preset file, the PRESETS key's menu offers the factory bank by category, the user's files
// under MY PRESETS and the sibling product's under FROM VYRA TESSARIN, and the two arrow keys
// step through the factory bank. Every load is one undo step of the processor's history, every
// finished action (or failure) is announced through the status callback.
//
// The editor keeps one PresetTools and reaches it from the SAVE, PRESETS, "<" and ">" keys. The
// file dialog, the overwrite question and the menu are reached through replaceable functions, so
// a test answers them itself (dialogs and pop-ups need a window manager). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VyraCorvessaProcessor;

namespace vyra::corvessa::ui
{

class PresetTools
{
public:
    /** What the save dialog is opened with. */
    struct SaveDialog
    {
        juce::String title;
        juce::File startingFile;
        juce::String pattern;
        int flags = 0;
    };

    /** Launches `chooser` as `dialog` says and hands its result (an empty File when cancelled)
        to `done` once, later. */
    using ChooserLauncher = std::function<void (juce::FileChooser& chooser, const SaveDialog& dialog,
                                                std::function<void (const juce::File&)> done)>;

    /** Asks whether `file`, which exists, may be replaced; `answer` gets true to replace it. */
    using OverwriteAsker = std::function<void (const juce::File& file, std::function<void (bool)> answer)>;

    /** What the tools use of the editor. Empty functions are skipped; defaults are filled in. */
    struct Host
    {
        std::function<void (const juce::String&)> status;      // the status line
        juce::Component* presetKey = nullptr;                  // the preset menu hangs from it
        std::unique_ptr<juce::FileChooser>* chooser = nullptr; // the editor's one chooser, shared with a
                                                               // wind's LOAD; none: the tools keep their own
        ChooserLauncher launchChooser;                         // default: the framework's launchAsync
        OverwriteAsker askOverwrite;                           // default: the framework's alert window
    };

    PresetTools (VyraCorvessaProcessor& processor, Host host);
    ~PresetTools();

    //==============================================================================
    // SAVE

    /** The dialog SAVE opens: "Save these settings", at the file made from the preset's name
        (proposedPresetFile: always inside the user preset folder), pattern "*.corvessa", save mode with the framework's overwrite warning. */
    SaveDialog saveDialog() const;

    /** Creates the user preset folder and opens the save dialog (replacing any open chooser). */
    void savePreset();

    /** The dialog's answer: an empty file does nothing; otherwise the file with ".corvessa"
        added (unless its name ends with it) is written, after asking first when that changed name meets a file the
        dialog never warned about. */
    void savePresetChosen (const juce::File& chosen);

    /** Writes the current sound into `file`; only once it is written does the status say
        "SAVED" and the preset take the file's name, unless `file` is the one proposed for the
        sound's own name, which the sound then keeps whole. */
    bool writePreset (const juce::File& file);

    //==============================================================================
    // The preset menu

    struct PresetMenu
    {
        juce::PopupMenu menu;
        juce::Array<juce::File> files; // item 1000 + k is files[k]: the user's, then the sibling's
    };

    /** The menu as it would open now (the folders listed anew). */
    PresetMenu buildPresetMenu() const;

    /** Builds the menu and shows it hanging from the PRESETS key. */
    void showPresetMenu();

    /** Carries out the menu's choice, with the file list the menu was built with. */
    void presetMenuResult (int id, const juce::Array<juce::File>& files);

    /** Loads the factory preset `delta` places from the current program, wrapping round. */
    void stepPreset (int delta);

private:
    void tell (const juce::String& text) const;

    VyraCorvessaProcessor& processor;
    Host host;
    std::unique_ptr<juce::FileChooser> ownChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetTools)
    JUCE_DECLARE_NON_COPYABLE (PresetTools)
};

} // namespace vyra::corvessa::ui
