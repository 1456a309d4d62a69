/*
 * Reads the stored skin and scale into usable ranges and translates between the view menu's ids
 * and what they stand for. Readers accept a null file and fall back to defaults, so callers need
 * no check of their own. viewMenuItems and decodeViewMenuResult share one numbering, 1 to 4 for
 * skins and 10 upwards for sizes, and have to be changed together.
 */
#include "ui/editor/EditorSettings.h"

#include "ui/views/look/Skin.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::editor
{

juce::PropertiesFile::Options editorSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VYRA CORVESSA";
    options.folderName = "Ombrell";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

int readSkinSetting (const juce::PropertiesFile* settings)
{
    if (settings == nullptr)
        return ACERO;
    const int skin = settings->getIntValue ("skin", ACERO);
    return (skin >= 0 && skin <= 3) ? skin : (int) ACERO;
}

float readScaleSetting (const juce::PropertiesFile* settings)
{
    float scale = settings != nullptr ? (float) settings->getDoubleValue ("scale", 0.85) : 0.85f;
    // The framework reads "nan" as a number that is none, which no clamp catches: it counts as
    // any other text that is no number (0), or the editor would open at no size at all.
    if (std::isnan (scale))
        scale = 0.0f;
    // A stored 3 opens at 1.75, and text that reads as 0 opens at 0.7.
    return std::clamp (scale, 0.7f, 1.75f);
}

juce::Point<int> editorSizeForScale (float scale)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return { (int) std::nearbyint (1200.0f * scale), (int) std::nearbyint (1124.0f * scale) };
}

std::vector<ViewMenuItem> viewMenuItems (int currentSkin, int editorWidth, const EditorRoom& room)
{
    std::vector<ViewMenuItem> items;
    items.push_back ({ 0, "SKIN" });
    // Menu id first, then the skin's own value. The ids do not follow the order shown, so entries
    // can move without changing what they select.
    const std::pair<int, int> skins[] = { { 3, ACERO }, { 4, ROJO }, { 1, NOCHE }, { 2, VYRA } };
    const char* names[] = { "ACERO", "ROJO", "NOCHE", "VYRA" };
    for (size_t k = 0; k < 4; ++k)
        items.push_back ({ skins[k].first, names[k], currentSkin == skins[k].second });

    items.push_back ({ 0, "SIZE  (or drag the bottom-right corner)" });
    const float scale = (float) editorWidth / 1200.0f;
    for (int j = 0; j < (int) viewSizeFactors.size(); ++j)
    {
        const float factor = viewSizeFactors[(size_t) j];
        // A dragged width of 1000 is 0.833 and ticks 85 %, while 960 is 0.8 and ticks nothing. The
        // factors lie at least 0.15 apart, so two are never ticked together.
        items.push_back ({ 10 + j, juce::String (juce::roundToInt (factor * 100.0f)) + " %", std::abs (scale - factor) < 0.02f,
                           sizeOffered (factor, room) });
    }
    return items;
}

ViewChoice decodeViewMenuResult (int id)
{
    switch (id)
    {
        case 1: return { NOCHE, 0.0f };
        case 2: return { VYRA, 0.0f };
        case 3: return { ACERO, 0.0f };
        case 4: return { ROJO, 0.0f };
        default: break;
    }
    // The id less 10 indexes viewSizeFactors, so 13 gives 1.15. The upper bound is tied to its
    // seven entries. Other ids, including the 0 of a dismissed menu, ask for nothing.
    if (id >= 10 && id <= 16)
        return { -1, std::clamp (viewSizeFactors[(size_t) (id - 10)], 0.7f, 1.75f) };
    return {};
}

} // namespace vyra::corvessa::editor
