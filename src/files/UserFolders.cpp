/*
 * Builds two preset paths under the user's music folder that differ only in the product folder.
 */
#include "files/UserFolders.h"

namespace vyra
{

juce::File getUserPresetFolder()
{
    // May not exist yet; writeUserXmlFile creates a missing parent folder when saving.
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Ombrell")
        .getChildFile ("VYRA CORVESSA")
        .getChildFile ("Presets");
}

juce::File getSiblingPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Ombrell")
        .getChildFile ("VYRA TESSARIN")
        .getChildFile ("Presets");
}

} // namespace vyra
