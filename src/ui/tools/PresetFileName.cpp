#include "ui/tools/PresetFileName.h"

namespace vyra::corvessa::ui
{

const juce::String presetExtension (".corvessa");

namespace
{
constexpr int longestBase = 100;

bool endsWithExtension (const juce::String& name)
{
    return name.endsWithIgnoreCase (presetExtension);
}

bool cannotStandInAFileName (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f || juce::String ("\\/:*?\"<>|").containsChar (c);
}

/** Names Windows keeps for devices, whatever extension follows them. */
bool isDeviceName (const juce::String& base)
{
    const auto stem = base.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                             "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6",
                                             "LPT7", "LPT8", "LPT9" };
    return devices.contains (stem);
}

/** Blanks and dots off the ends: a leading dot hides a file, a trailing one Windows drops. */
juce::String trimmedOfDotsAndBlanks (const juce::String& text)
{
    const auto dotOrBlank = [] (juce::juce_wchar c) { return c == '.' || juce::CharacterFunctions::isWhitespace (c); };
    int start = 0, end = text.length();
    while (start < end && dotOrBlank (text[start]))
        ++start;
    while (end > start && dotOrBlank (text[end - 1]))
        --end;
    return text.substring (start, end);
}
} // namespace

juce::String presetFileNameFor (const juce::String& soundName)
{
    const auto named = endsWithExtension (soundName) ? soundName.dropLastCharacters (presetExtension.length()) : soundName;

    juce::String base;
    for (auto p = named.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        base += cannotStandInAFileName (c) ? juce::juce_wchar ('_') : c;
    }

    base = trimmedOfDotsAndBlanks (trimmedOfDotsAndBlanks (base).substring (0, longestBase));
    if (base.isEmpty())
        base = "PRESET";
    if (isDeviceName (base) || base.startsWithChar ('~')) // "~name" reads as a home folder
        base = "_" + base;
    return base + presetExtension;
}

juce::File proposedPresetFile (const juce::File& folder, const juce::String& soundName)
{
    // getChildFile reads "..", separators, a leading slash or "~" as a path; the name made
    // above holds none of them, so the file is the folder's own child.
    const auto file = folder.getChildFile (presetFileNameFor (soundName));
    jassert (file.getParentDirectory() == folder);
    return file;
}

juce::File withPresetExtension (const juce::File& chosen)
{
    if (endsWithExtension (chosen.getFileName()))
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + presetExtension);
}

juce::String soundNameOf (const juce::File& file)
{
    const auto name = file.getFileName();
    return endsWithExtension (name) ? name.dropLastCharacters (presetExtension.length()) : file.getFileNameWithoutExtension();
}

} // namespace vyra::corvessa::ui
