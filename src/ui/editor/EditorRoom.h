#pragma once
// The room the editor may take on screen, and the sizes that fit in it: the work area of the
// display it shows on (or will show on), less what the window around it takes (the standalone
// window's title bar and border, a host's frame). The stored scale opens only when it fits; the
// view menu offers the sizes that fit; the corner and the host are held within the room.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyra::corvessa::editor
{

struct EditorRoom
{
    /** The display's work area, in screen pixels; empty when no display is known (every size fits). */
    juce::Rectangle<int> workArea;
    /** What the window takes around the editor, in screen pixels. */
    juce::BorderSize<int> frame;
    /** Screen pixels per editor pixel (a host that scales its plug-in windows). */
    float scale = 1.0f;
};

/** True when an editor of `size`, with its window around it, lies within the work area. */
bool sizeFits (juce::Point<int> size, const EditorRoom& room);

/** The scale an editor opens at: the stored one when it fits, else the largest of the view
    menu's sizes that fits, else the smallest of them. */
float openingScale (float storedScale, const EditorRoom& room);

/** True when the view menu offers the size of `factor`: it fits, or it is the smallest (where
    the editor goes when nothing fits). */
bool sizeOffered (float factor, const EditorRoom& room);

/** The largest editor size at the design's aspect ratio that fits the room, within the
    editor's limits (840 x 786 .. 2100 x 1967): the minimum when nothing fits. */
juce::Point<int> largestEditorSize (const EditorRoom& room);

/** What the standalone shell's window adds around its editor: a title bar of 26 pixels and a
    resizable border of 4. */
juce::BorderSize<int> standaloneWindowFrame();

/** What a host's window is allowed to add around a plug-in editor, which the plug-in cannot
    see: a window title bar and the host's own strip above the editor. */
juce::BorderSize<int> hostWindowFrame();

/** The room of `editor` on screen. Before the editor shows on the screen: the main display's
    work area, with the frame of the window it will go into (the standalone's or a host's).
    Once it shows: the work area of the display holding its window, with that window's frame
    as measured (a host's frame still allowed for). */
EditorRoom measureRoomOnScreen (const juce::Component& editor, bool standalone);

/** How every editor of the process measures its room: measureRoomOnScreen unless replaced
    (tests stand in a display of their choosing). */
using RoomMeasure = std::function<EditorRoom (const juce::Component& editor, bool standalone)>;
RoomMeasure& roomMeasure();

/** The editor's size rules for the corner, the host and the standalone window: the design's
    aspect ratio, at least 840 x 786, at most 2100 x 1967 and never larger than the room, which
    it measures again for each check (the window may have moved to another display). */
class RoomConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    RoomConstrainer (const juce::Component& editor, bool standalone);

    /** Measures the room again and sets the largest size from it. */
    EditorRoom refresh();

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

private:
    const juce::Component& editor;
    const bool standalone;
};

} // namespace vyra::corvessa::editor
