#pragma once
// The editor's settings file and the rules for what it holds: the skin and the window's scale,
// read when an editor opens, written by the view menu. Also the view menu's items and the
// meaning of its results, so the menu can be checked without opening it. Message thread.

#include "ui/editor/EditorRoom.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vyra::corvessa::editor
{

/** The properties file's options: "VYRA CORVESSA" in the folder "Ombrell", suffix "settings",
    XML, saved 3000 ms after a change, per user, no process lock. */
juce::PropertiesFile::Options editorSettingsOptions();

/** "skin": missing gives ACERO (2), a text that is no whole number reads as 0, anything
    outside 0..3 gives 2. No file gives 2. */
int readSkinSetting (const juce::PropertiesFile* settings);

/** "scale": missing gives 0.85, a text that is no number (also "nan") reads as 0; clamped to 0.7 .. 1.75.
    No file gives 0.85. */
float readScaleSetting (const juce::PropertiesFile* settings);

/** The editor's size for a stored scale: 1200 s by 1124 s in single precision, each rounded
    to the nearest whole number, halves to even. */
juce::Point<int> editorSizeForScale (float scale);

/** The view menu's seven sizes, as factors of the design size. */
inline constexpr std::array<float, 7> viewSizeFactors { 0.7f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f, 1.75f };

/** One entry of the view menu: a section header (id 0) or an item. */
struct ViewMenuItem
{
    int id = 0;
    juce::String text;
    bool ticked = false;
    bool enabled = true;
};

/** The view menu for the current skin and the editor's width: "SKIN" then ACERO (3), ROJO (4),
    NOCHE (1), VYRA (2); "SIZE  (or drag the bottom-right corner)" then 70 % .. 175 % (10..16),
    a size ticked when width / 1200 is within 0.02 of it, and enabled when `room` offers it
    (sizeOffered; an empty room offers every size). */
std::vector<ViewMenuItem> viewMenuItems (int currentSkin, int editorWidth, const EditorRoom& room = {});

/** What a view menu result asks for: a skin (-1 when none) or a scale (0 when none). */
struct ViewChoice
{
    int skin = -1;
    float scale = 0.0f;
};

ViewChoice decodeViewMenuResult (int id);

} // namespace vyra::corvessa::editor
