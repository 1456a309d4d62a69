/*
 * Resolves symbolic links first, then saves XML at the path they lead to.
 */
#include "files/UserFileWriting.h"

namespace vyra
{

juce::File fileToReplace (const juce::File& file)
{
    auto target = file;
    // The cap ends a circular chain, whose result is then still a link.
    for (int depth = 0; depth < 16 && target.isSymbolicLink(); ++depth)
        target = target.getLinkedTarget();
    return target;
}

bool writeUserXmlFile (const juce::XmlElement& xml, const juce::File& file)
{
    const auto target = fileToReplace (file);
    return target.getParentDirectory().createDirectory().wasOk() && xml.writeTo (target, juce::XmlElement::TextFormat());
}

} // namespace vyra
