// The view menu: its items and ticks, the sizes it sets, the skins it applies, and what it keeps
// in the settings file for the next editor.

#include "EditorTestSupport.h"

#include <functional>
#include <vector>

using namespace vyra;
using namespace vyra::corvessa::editor;
using namespace vyra::test;

namespace
{
juce::StringArray tickedItems (int skin, int width)
{
    juce::StringArray ticked;
    for (const auto& item : viewMenuItems (skin, width))
        if (item.ticked)
            ticked.add (item.text);
    return ticked;
}
} // namespace

TEST (ViewMenu, ItemsIdsAndTicks)
{
    const auto items = viewMenuItems (corvessa::ACERO, 1020);
    juce::StringArray shown;
    for (const auto& item : items)
        shown.add (juce::String (item.id) + " " + item.text);
    EXPECT_EQ (shown.joinIntoString (", "),
               "0 SKIN, 3 ACERO, 4 ROJO, 1 NOCHE, 2 VYRA, 0 SIZE  (or drag the bottom-right corner), "
               "10 70 %, 11 85 %, 12 100 %, 13 115 %, 14 130 %, 15 150 %, 16 175 %");

    EXPECT_EQ (tickedItems (corvessa::ACERO, 1020).joinIntoString ("|"), "ACERO|85 %");
    EXPECT_EQ (tickedItems (corvessa::NOCHE, 1100).joinIntoString ("|"), "NOCHE");
    EXPECT_EQ (tickedItems (corvessa::VYRA, 2100).joinIntoString ("|"), "VYRA|175 %");
}

TEST (ViewMenu, OnlyTheSizesThatFitTheDisplayAreEnabled)
{
    const auto enabledSizes = [] (const EditorRoom& room) {
        juce::StringArray enabled;
        for (const auto& item : viewMenuItems (corvessa::ACERO, 1020, room))
        {
            if (item.id >= 1 && item.id <= 4)
                EXPECT_TRUE (item.enabled) << item.text; // every skin, whatever the display
            else if (item.id >= 10 && item.enabled)
                enabled.add (item.text);
        }
        return enabled.joinIntoString ("|");
    };
    const auto frame = standaloneWindowFrame();
    EXPECT_EQ (enabledSizes ({}), "70 %|85 %|100 %|115 %|130 %|150 %|175 %");
    EXPECT_EQ (enabledSizes ({ { 0, 0, 3840, 2160 }, frame }), "70 %|85 %|100 %|115 %|130 %|150 %|175 %");
    EXPECT_EQ (enabledSizes ({ { 0, 0, 2560, 1440 }, frame }), "70 %|85 %|100 %|115 %");
    EXPECT_EQ (enabledSizes ({ { 0, 0, 1920, 1080 }, frame }), "70 %|85 %");
    // Where nothing fits, the smallest stays: the editor is there already.
    EXPECT_EQ (enabledSizes ({ { 0, 0, 1366, 768 }, frame }), "70 %");
}

TEST (ViewMenu, ResultsMeanSkinsAndSizes)
{
    const struct
    {
        int id, skin;
        float scale;
    } cases[] = {
        { 1, corvessa::NOCHE, 0.0f },
        { 2, corvessa::VYRA, 0.0f },
        { 3, corvessa::ACERO, 0.0f },
        { 4, corvessa::ROJO, 0.0f },
        { 10, -1, 0.7f },
        { 13, -1, 1.15f },
        { 16, -1, 1.75f },
        { 0, -1, 0.0f },
        { 5, -1, 0.0f },
        { 17, -1, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto choice = decodeViewMenuResult (c.id);
        EXPECT_EQ (choice.skin, c.skin) << c.id;
        EXPECT_FLOAT_EQ (choice.scale, c.scale) << c.id;
    }
}

TEST_F (EditorTest, ASizeIsSetAndKeptForTheNextEditor)
{
    auto& e = open();
    e.setTopLeftPosition (30, 40);
    e.viewMenuResult (13);
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (30, 40, 1380, 1293));
    EXPECT_EQ (e.settings->getValue ("scale"), "1.15");
    editor.reset();
    EXPECT_TRUE (editorSettingsFile().existsAsFile());

    auto& again = open();
    EXPECT_EQ (again.getWidth(), 1380);
    EXPECT_EQ (again.getHeight(), 1293);

    // A dragged size is not kept: the next editor opens at the size last chosen in the menu.
    again.setSize (1100, 1030);
    editor.reset();
    EXPECT_EQ (open().getWidth(), 1380);
}

TEST_F (EditorTest, ASkinIsAppliedEverywhereAndKept)
{
    auto& e = open();
    e.viewMenuResult (4);
    EXPECT_EQ (corvessa::currentSkin, corvessa::ROJO);
    EXPECT_EQ (e.settings->getIntValue ("skin", -1), corvessa::ROJO);
    EXPECT_EQ (e.lookAndFeel.findColour (juce::PopupMenu::backgroundColourId),
               corvessa::LookAndFeel().findColour (juce::PopupMenu::backgroundColourId));

    // The same skin again applies again, and the menu's 0 (dismissed) does nothing.
    e.viewMenuResult (4);
    e.viewMenuResult (0);
    EXPECT_EQ (corvessa::currentSkin, corvessa::ROJO);
    editor.reset();

    corvessa::currentSkin = corvessa::ACERO;
    open();
    EXPECT_EQ (corvessa::currentSkin, corvessa::ROJO);
}

TEST_F (EditorTest, AChoiceIsKeptWhenTheEditorOfAnotherInstanceWritesItsSettingsLater)
{
    // Two instances of the instrument in one host, both editors open: each read the settings
    // file when it opened. What one chooses must outlive what the other writes afterwards.
    const struct
    {
        const char* what;
        int firstChoice;                                  // a view menu result in the first editor
        std::function<void (VyraCorvessaEditor&)> second; // what the other editor does after it
        int skin, width;                                  // what the next editor opens with
    } cases[] = {
        { "a skin, then a size in the other", 4, [] (VyraCorvessaEditor& e) { e.viewMenuResult (12); }, corvessa::ROJO, 1200 },
        { "a size, then a skin in the other", 13, [] (VyraCorvessaEditor& e) { e.viewMenuResult (1); }, corvessa::NOCHE, 1380 },
        { "a skin, then the other's RANDOM dock opened and closed", 2,
          [] (VyraCorvessaEditor& e) {
              e.toggleRandomDock();
              e.toggleRandomDock();
          },
          corvessa::VYRA, 1020 },
    };
    for (const auto& c : cases)
    {
        editorSettingsFile().deleteFile();
        VyraCorvessaProcessor otherProcessor;
        auto& first = open();
        auto other = std::make_unique<VyraCorvessaEditor> (otherProcessor);

        first.viewMenuResult (c.firstChoice);
        c.second (*other);
        other.reset();
        editor.reset();

        corvessa::currentSkin = corvessa::ACERO;
        auto& next = open();
        EXPECT_EQ (corvessa::currentSkin, c.skin) << c.what;
        EXPECT_EQ (next.getWidth(), c.width) << c.what;
        editor.reset();
    }
}

TEST_F (EditorTest, ASkinChangeGivesEveryChoiceBoxTheNewSkinsInk)
{
    auto& e = open();
    std::vector<juce::ComboBox*> boxes;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
            boxes.push_back (box);
        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (e);
    ASSERT_FALSE (boxes.empty());

    const auto inkOf = [] (juce::ComboBox& box) {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->findColour (juce::Label::textColourId);
        return juce::Colour();
    };

    // ACERO inks its boxes with colour 9, the other skins with colour 8.
    for (const auto skin : { corvessa::NOCHE, corvessa::ACERO, corvessa::VYRA })
    {
        e.applySkin (skin);
        const auto& palette = corvessa::skinPalette (skin);
        const auto ink = palette.hardFrames ? palette.colour (9) : palette.colour (8);
        for (auto* box : boxes)
            EXPECT_EQ (inkOf (*box), ink) << "skin " << skin << ", box " << box->getName();
    }
}

TEST_F (EditorTest, WithThePadPanelOpenASkinChangeReopensItInTheNewSkin)
{
    auto& e = open();
    e.toggleVyraPad();
    ASSERT_TRUE (e.padOpener->isOpen());
    const juce::Component::SafePointer<juce::Component> first (e.padOpener->getPanel());

    e.applySkin (corvessa::NOCHE);
    ASSERT_TRUE (e.padOpener->isOpen());
    EXPECT_EQ (first, nullptr); // a new panel, not the old one recoloured
    const auto& palette = corvessa::skinPalette (corvessa::NOCHE);
    EXPECT_EQ (e.padOpener->getPanel()->style.background, palette.colour (0));
    EXPECT_EQ (e.padOpener->getPanel()->style.accent, palette.colour (8));
    EXPECT_EQ (e.padOpener->getPanel()->getBounds(), juce::Rectangle<int> (250, 800, 700, 300));
    EXPECT_EQ (e.content.getChildren().getLast(), e.padOpener->getPanel());
    EXPECT_TRUE (e.padKey.getToggleState());

    // The panel's ground is painted in the new skin's colour, not the old one's.
    const auto ground = e.content.createComponentSnapshot ({ 250, 800, 700, 300 }, true, 1.0f).getPixelAt (100, 290);
    const auto old = corvessa::skinPalette (corvessa::ACERO).colour (0);
    EXPECT_LT (channelDistance (ground, palette.colour (0)), 12);
    EXPECT_GT (channelDistance (ground, old), 12);

    // A skin chosen while the panel is closed opens nothing.
    e.toggleVyraPad();
    e.applySkin (corvessa::ROJO);
    EXPECT_FALSE (e.padOpener->isOpen());
    EXPECT_FALSE (e.padKey.getToggleState());
}
