// Paints the look's gallery in each skin into PNG files: <out>/look-<skin>.png at design size,
// look-<skin>-x2.png at twice that, and close-ups of the keys, knobs and icons at three times
// (look-<skin>-<part>-x3.png), then the sheets of the VAIVÉN strip (vaiven-<skin>-*.png), of the
// credits page (credits-<skin>-*.png), of the RANDOM and RESET docks (dock-<skin>*.png), of the
// rack floor (floor-<skin>-*.png), of the pad panel (pad-<skin>-axes / -corners / -off, also
// at twice the size) and of the HISTORY panel (history-<skin>*.png), then the editor's window in
// each skin (editor-<skin>.png at design size, editor-<skin>-topbar-x2.png,
// editor-<skin>-lower-right-x2.png), a few of its states in ACERO (editor-acero-pad-rec.png,
// editor-acero-random-dock.png, editor-acero-history.png), THE TALVEN page while it plays
// (talven-<skin>.png, talven-<skin>-view-x2.png, talven-<skin>-keys-x2.png), the editor in each
// skin with the pad panel open (editor-<skin>-pad.png), and the winds' pages in each skin, front
// and floor (winds-<skin>-<wind>-front / -floor, the front also at twice the size).
// Usage: ui_snapshots [output folder].

#include "DockSheets.h"
#include "EditorPadSnapshots.h"
#include "EditorSnapshots.h"
#include "FloorSnapshots.h"
#include "HistorySheets.h"
#include "LookGallery.h"
#include "PadSnapshots.h"
#include "TalvenSnapshots.h"
#include "VaivenSheets.h"
#include "WindSnapshots.h"

#include "ui/views/look/LookAndFeel.h"
#include "ui/views/look/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "build/snapshots"));
    folder.createDirectory();

    const char* names[] = { "vyra", "noche", "acero", "rojo" };
    int failures = 0;
    for (int skin = 0; skin < 4; ++skin)
    {
        vyra::corvessa::currentSkin = skin;
        vyra::corvessa::LookAndFeel look;
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
        {
            vyra::snapshots::LookGallery gallery;
            for (float scale : { 1.0f, 2.0f })
            {
                const auto image = gallery.createComponentSnapshot (gallery.getLocalBounds(), true, scale);
                const auto file = folder.getChildFile (juce::String ("look-") + names[skin] + (scale > 1.0f ? "-x2" : "") + ".png");
                if (writePng (image, file))
                    std::cout << file.getFullPathName() << "\n";
                else
                    ++failures;
            }
            // Close-ups at three times the design size, where the small drawing rules show.
            const std::pair<const char*, juce::Rectangle<int>> closeUps[] = {
                { "keys", { 0, 40, 400, 104 } },
                { "knobs", { 0, 186, 340, 76 } },
                { "knobs2", { 330, 186, 340, 76 } },
                { "icons", { 0, 462, 400, 84 } },
            };
            for (const auto& [part, area] : closeUps)
            {
                const auto image = gallery.createComponentSnapshot (area, true, 3.0f);
                const auto file = folder.getChildFile (juce::String ("look-") + names[skin] + "-" + part + "-x3.png");
                if (writePng (image, file))
                    std::cout << file.getFullPathName() << "\n";
                else
                    ++failures;
            }
        }
        const vyra::snapshots::ImageWriter write = [&folder] (const juce::Image& image, const juce::String& name) {
            const auto file = folder.getChildFile (name + ".png");
            if (! writePng (image, file))
                return false;
            std::cout << file.getFullPathName() << "\n";
            return true;
        };
        failures += vyra::snapshots::writeVaivenSheets (names[skin], write);
        failures += vyra::snapshots::writeCreditsSheets (names[skin], write);
        failures += vyra::snapshots::writeDockSheets (names[skin], write);
        failures += vyra::snapshots::writeFloorSnapshots (names[skin], write);
        failures += vyra::snapshots::writePadSheets (names[skin], write);
        failures += vyra::snapshots::writeHistorySheets (names[skin], write);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    failures += vyra::snapshots::writeEditorSnapshots (folder, writePng);
    failures += vyra::snapshots::writeTalvenSnapshots (folder, writePng);
    failures += vyra::snapshots::writeEditorPadSnapshots (folder, writePng);
    failures += vyra::snapshots::writeWindSnapshots (folder, writePng);
    return failures == 0 ? 0 : 1;
}
