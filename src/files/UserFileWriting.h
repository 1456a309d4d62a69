#pragma once
// Writing the XML files a user keeps (preset files, the MIDI map, the pad templates). The whole
// text goes to a temporary file beside the file, which then takes its place, so a write that
// fails half way leaves the old file whole. A file that is a symbolic link (one kept in a synced
// folder and linked here) has the file it points to replaced and keeps its link: the framework's
// own swap would put a plain file in place of the link and leave the linked file behind, old.
// Message thread (file I/O).

#include <juce_core/juce_core.h>

namespace vyra
{

/** The file a write of `file` replaces: the end of its chain of symbolic links (followed at most
    16 links deep), or `file` itself when it is no link. */
juce::File fileToReplace (const juce::File& file);

/** Writes `xml` in the framework's default text format (the declaration, lines wrapped at 60 and
    ended by "\r\n") over fileToReplace (file), creating that file's folder first. False when the
    folder or the file could not be written; an existing file is then left as it was. */
bool writeUserXmlFile (const juce::XmlElement& xml, const juce::File& file);

} // namespace vyra
