#pragma once
// The user's own pad templates, kept in "Pad Templates.xml": root "PADTEMPLATES", one
// "TEMPLATE" per template with "name", "corners", then "t", "c", "d" for 0..3.
//
// A file that is there but cannot be read is never written over: it may hold templates that
// only a later fix (or the user) can recover, so saving or deleting then fails and says so.
// Message thread (file I/O).

#include "pad/PadTemplate.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vyra::pad
{

class Engine;

/** What the template file held. */
struct UserPadTemplateFile
{
    std::vector<PadTemplate> templates;
    /** False when the file exists but could not be read or parsed: it then counts as
        holding no templates, and is not to be written over. A missing or empty file is
        readable and holds none. */
    bool readable = true;
};

/** Reads the templates of `file`: every child element of the root, in document order,
    whatever the tags are. */
UserPadTemplateFile readUserPadTemplateFile (const juce::File& file);

/** Replaces the content of `file` by `list`, creating its folder when missing. Fails,
    leaving the file as it was, when the file exists but cannot be read, when the folder
    cannot be made or when the file cannot be written; the failure's message is a status
    text for the user. */
juce::Result writeUserPadTemplateFile (const juce::File& file, const std::vector<PadTemplate>& list);

/** The templates of the engine's user template file (none when it cannot be read). */
std::vector<PadTemplate> readUserPadTemplates (const Engine& engine);

/** writeUserPadTemplateFile on the engine's user template file. */
juce::Result writeUserPadTemplates (const Engine& engine, const std::vector<PadTemplate>& list);

} // namespace vyra::pad
