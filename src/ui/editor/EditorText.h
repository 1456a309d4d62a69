#pragma once
// Texts of the editor that hold letters beyond ASCII ("VAIVÉN", "LA FUNDICIÓN", "ECHO · SPACE"),
// spelled as UTF-8 escapes so no source file depends on its own encoding. Any thread.

#include <juce_core/juce_core.h>

namespace vyra::corvessa::editor
{

inline juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

inline juce::String vaivenWord() { return utf8 ("VAIV\xc3\x89N"); }

} // namespace vyra::corvessa::editor
