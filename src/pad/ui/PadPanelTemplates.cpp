// The TEMPLATES key's menu: apply a built-in template or one of the user's, delete one of the
// user's, or save the pad as a template of the user's under a name asked in "SAVE THE PAD".
// The user's templates live in "Pad Templates.xml"; a write that fails (among them any write
// over a file that could not be read, which is never replaced) is reported as the failure it is.

#include "pad/ui/PadPanel.h"

#include "pad/PadState.h"
#include "pad/UserPadTemplates.h"

#include <algorithm>

namespace vyra::pad
{

namespace
{
using Ids = Panel::TemplateIds;

void removeNamed (std::vector<PadTemplate>& list, const juce::String& name)
{
    list.erase (std::remove_if (list.begin(), list.end(), [&name] (const PadTemplate& t) { return t.name == name; }),
                list.end());
}

/** The pad as a template: the mode, both sets of targets as stored (empty where missing) and
    the corner directions. */
PadTemplate padAsTemplate (juce::AudioProcessorValueTreeState& state, const juce::String& name)
{
    const auto pad = padTree (state);
    PadTemplate t;
    t.name = name;
    t.corners = readPadCorners (state);
    for (int i = 0; i < 4; ++i)
    {
        t.t[(size_t) i] = pad.getProperty (axisTargetKey (i)).toString();
        t.c[(size_t) i] = pad.getProperty (cornerTargetKey (i)).toString();
        t.d[(size_t) i] = readCornerDown (state, i);
    }
    return t;
}
} // namespace

juce::PopupMenu Panel::buildTemplatesMenu (const std::vector<PadTemplate>& userTemplates) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("PAD TEMPLATES");
    const auto current = readPadTemplateName (engine.apvts);

    const auto& builtIns = engine.setup.builtInTemplates;
    const int builtInCount = std::min ((int) builtIns.size(), Ids::builtInLast - Ids::builtInFirst + 1);
    for (int k = 0; k < builtInCount; ++k)
    {
        const auto& t = builtIns[(size_t) k];
        menu.addItem (Ids::builtInFirst + k, t.corners ? t.name + "   (CORNERS)" : t.name, true, t.name == current);
    }

    if (! userTemplates.empty())
    {
        menu.addSectionHeader ("YOURS");
        juce::PopupMenu deleteMenu;
        const int userCount = (int) std::min (userTemplates.size(), (size_t) Ids::rangeSize);
        for (int j = 0; j < userCount; ++j)
        {
            const auto& name = userTemplates[(size_t) j].name;
            menu.addItem (Ids::applyFirst + j, name, true, name == current);
            deleteMenu.addItem (Ids::deleteFirst + j, name);
        }
        menu.addSubMenu ("DELETE ONE OF YOURS", deleteMenu);
    }

    menu.addSeparator();
    menu.addItem (Ids::save, "SAVE THIS PAD AS A TEMPLATE...");
    return menu;
}

void Panel::showTemplates()
{
    auto userTemplates = readUserPadTemplates (engine);
    buildTemplatesMenu (userTemplates)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&templatesKey),
                        [safe = juce::Component::SafePointer<Panel> (this), kept = std::move (userTemplates)] (int id) {
                            templateMenuResult (safe, kept, id);
                        });
}

void Panel::templateMenuResult (juce::Component::SafePointer<Panel> panel, const std::vector<PadTemplate>& userTemplates, int id)
{
    if (panel == nullptr || id <= 0)
        return;

    auto& self = *panel;
    auto& engine = self.engine;
    const auto say = [&self] (const juce::String& text) {
        if (self.status)
            self.status (text);
    };
    const auto apply = [&] (const PadTemplate& t) {
        engine.applyPadTemplate (t, true);
        say ("PAD  |  " + readPadTemplateName (engine.apvts));
    };

    const auto& builtIns = engine.setup.builtInTemplates;
    if (id >= Ids::builtInFirst && id <= Ids::builtInLast)
    {
        if (const auto k = (size_t) (id - Ids::builtInFirst); k < builtIns.size())
            apply (builtIns[k]);
    }
    else if (id >= Ids::applyFirst && id < Ids::applyFirst + Ids::rangeSize)
    {
        if (const auto j = (size_t) (id - Ids::applyFirst); j < userTemplates.size())
            apply (userTemplates[j]);
    }
    else if (id >= Ids::deleteFirst && id < Ids::deleteFirst + Ids::rangeSize)
    {
        if (const auto j = (size_t) (id - Ids::deleteFirst); j < userTemplates.size())
        {
            // By name, in the file as it is now: it may have changed since the menu opened.
            auto list = readUserPadTemplates (engine);
            removeNamed (list, userTemplates[j].name);
            const auto written = writeUserPadTemplates (engine, list);
            say (written.wasOk() ? juce::String ("PAD  |  TEMPLATE DELETED") : written.getErrorMessage());
        }
    }
    else if (id >= Ids::save)
    {
        self.askTemplateName();
    }

    self.refreshPadPanel();
}

void Panel::askTemplateName()
{
    auto* prompt = new juce::AlertWindow ("SAVE THE PAD", "A name for this pad template", juce::MessageBoxIconType::NoIcon, this);
    prompt->addTextEditor ("name", "MY PAD", {});
    prompt->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    const juce::Component::SafePointer<juce::AlertWindow> window (prompt);
    prompt->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<Panel> (this), window] (int result) {
                                 saveTemplateAs (safe, result, window != nullptr ? window->getTextEditorContents ("name") : juce::String());
                             }),
                             true);
}

void Panel::saveTemplateAs (juce::Component::SafePointer<Panel> panel, int result, const juce::String& typedName)
{
    const auto name = typedName.trim().toUpperCase();
    if (panel == nullptr || result != 1 || name.isEmpty())
        return;

    auto& self = *panel;
    auto& engine = self.engine;

    auto list = readUserPadTemplates (engine);
    removeNamed (list, name);
    list.push_back (padAsTemplate (engine.apvts, name));
    const auto written = writeUserPadTemplates (engine, list);

    if (written.wasOk())
    {
        engine.setPadProperty (padIds::templateName.toString(), name);
        if (self.status)
            self.status ("PAD  |  SAVED AS " + name);
    }
    else if (self.status)
    {
        // Nothing was saved, so the pad goes on naming what it named.
        self.status (written.getErrorMessage());
    }

    self.refreshPadPanel();
}

} // namespace vyra::pad
