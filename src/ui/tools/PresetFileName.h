#pragma once
// The file a sound is saved to. A sound's name comes from wherever the sound came from (a host
// project, a preset file, a typed name) and may hold anything: dots that are no extension, path
// separators, "..", characters no file system takes. SAVE proposes a file made from it that
// always lies directly inside the user's preset folder, while the sound keeps its full name.
// Pure functions; any thread.

#include <juce_core/juce_core.h>

namespace vyra::corvessa::ui
{

/** The extension of this instrument's preset files, ".corvessa". */
extern const juce::String presetExtension;

/** A file name made from a sound's name: every path separator and every character a file name
    cannot hold (control characters and  \ / : * ? " < > |) becomes "_", leading dots and blanks
    and trailing dots and blanks go, a name the system keeps for a device (CON, NUL, COM1 ..) or one
    that begins with "~" (a home folder to the file system) is prefixed "_", the base is kept to 100 characters and an empty result reads "PRESET". Then
    ".corvessa" is added unless the name already ends with it (in any case), so "Lead v1.2"
    gives "Lead v1.2.corvessa" and never a file of "Lead v1". */
juce::String presetFileNameFor (const juce::String& soundName);

/** The file SAVE proposes for a sound: presetFileNameFor inside `folder`, never anywhere else. */
juce::File proposedPresetFile (const juce::File& folder, const juce::String& soundName);

/** A file the save dialog returned, with ".corvessa" added unless its name ends with it: a
    typed "Name.txt" becomes "Name.txt.corvessa" (a dot in a name is no extension to replace). */
juce::File withPresetExtension (const juce::File& chosen);

/** The sound name a preset file stands for: its file name without a trailing ".corvessa" (or
    without its extension, for another product's file). */
juce::String soundNameOf (const juce::File& file);

} // namespace vyra::corvessa::ui
