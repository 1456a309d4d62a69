/*
 * Turns a measurement of the screen into limits on the editor's size. measureRoomOnScreen, reached
 * through the replaceable roomMeasure, yields an EditorRoom, and the size functions work from that
 * record alone. They compare in screen pixels, so editor sizes are multiplied by the room's scale
 * and the window's frame is counted in. An empty work area means no limit from the screen.
 * RoomConstrainer measures anew before each bounds check, so its limits follow the window.
 */
#include "ui/editor/EditorRoom.h"

#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorSettings.h"

#include <algorithm>
#include <cmath>

namespace vyra::corvessa::editor
{

namespace
{
// The design size times 0.7 and 1.75. 1124 x 0.7 is 786.8, cut to 786 here, so the 787 that
// editorSizeForScale gives for the smallest size still passes.
constexpr juce::Point<int> minimumSize { 840, 786 }, maximumSize { 2100, 1967 };

// A scale that is zero, negative or not a number counts as 1, which also keeps largestEditorSize
// from dividing by zero.
float screenScale (const EditorRoom& room) { return room.scale > 0.0f ? room.scale : 1.0f; }
} // namespace

bool sizeFits (juce::Point<int> size, const EditorRoom& room)
{
    if (room.workArea.isEmpty())
        return true;
    const float scale = screenScale (room);
    // Rounded up, so a part of a pixel counts as a whole one: 955 high at scale 1.25 is 1193.75,
    // taken as 1194 before the frame is added.
    const int outerWidth = (int) std::ceil ((float) size.x * scale) + room.frame.getLeftAndRight();
    const int outerHeight = (int) std::ceil ((float) size.y * scale) + room.frame.getTopAndBottom();
    return outerWidth <= room.workArea.getWidth() && outerHeight <= room.workArea.getHeight();
}

float openingScale (float storedScale, const EditorRoom& room)
{
    if (sizeFits (editorSizeForScale (storedScale), room))
        return storedScale;
    // The factors are stored in rising order, so walking backwards finds the largest that fits.
    // With 1040 pixels of height and a frame of 34, a stored 1.5 falls to 0.85 (955 + 34 = 989),
    // since 1.0 would need 1158.
    for (auto factor = viewSizeFactors.rbegin(); factor != viewSizeFactors.rend(); ++factor)
        if (sizeFits (editorSizeForScale (*factor), room))
            return *factor;
    return viewSizeFactors.front();
}

bool sizeOffered (float factor, const EditorRoom& room)
{
    return factor <= viewSizeFactors.front() || sizeFits (editorSizeForScale (factor), room);
}

juce::Point<int> largestEditorSize (const EditorRoom& room)
{
    if (room.workArea.isEmpty())
        return maximumSize;
    const double scale = screenScale (room);
    const double width = (room.workArea.getWidth() - room.frame.getLeftAndRight()) / scale;
    const double height = (room.workArea.getHeight() - room.frame.getTopAndBottom()) / scale;
    // The tighter side decides. In 1920 x 1040 with the standalone frame at scale 1, width allows
    // 1912 / 1200 = 1.593 and height 1006 / 1124 = 0.895, so the result is 1074 x 1006.
    const double factor = std::min ({ width / designWidth, height / designHeight, (double) viewSizeFactors.back() });
    // The small allowance keeps a factor taken from one side from rounding below that side.
    const int w = (int) std::floor (designWidth * factor + 1.0e-6), h = (int) std::floor (designHeight * factor + 1.0e-6);
    // Falls back to 840 x 787 even where that overflows the room, so the maximum handed to
    // setSizeLimits never drops below the minimum.
    if (w < minimumSize.x || h < minimumSize.y)
        return editorSizeForScale (viewSizeFactors.front());
    return { std::min (w, maximumSize.x), std::min (h, maximumSize.y) };
}

juce::BorderSize<int> standaloneWindowFrame() { return { 26 + 4, 4, 4, 4 }; }

juce::BorderSize<int> hostWindowFrame() { return { 48, 0, 0, 0 }; }

EditorRoom measureRoomOnScreen (const juce::Component& editor, bool standalone)
{
    EditorRoom room;
    room.scale = juce::Component::getApproximateScaleFactorForComponent (&editor);
    if (! (room.scale > 0.0f))
        room.scale = 1.0f;
    room.frame = standalone ? standaloneWindowFrame() : hostWindowFrame();

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // A component without a parent is its own top level, so this is never null; its peer is null
    // until it is on the desktop.
    const auto* window = editor.getTopLevelComponent();
    auto* peer = window->getPeer();
    const auto* display = peer != nullptr ? displays.getDisplayForRect (window->getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return room; // no display known: nothing to hold the editor to
    room.workArea = display->userArea;

    // On the screen the window's frame can be measured; until then its place and size are not
    // settled, and the frame it will have stands in.
    if (peer != nullptr && editor.isShowing())
    {
        const auto outer = window->getScreenBounds(), inner = editor.getScreenBounds();
        // In the order top, left, bottom, right. An editor reaching past its window would give
        // negative borders, hence the floor of 0.
        room.frame = { std::max (0, inner.getY() - outer.getY()), std::max (0, inner.getX() - outer.getX()),
                       std::max (0, outer.getBottom() - inner.getBottom()), std::max (0, outer.getRight() - inner.getRight()) };
        // The window's screen bounds leave out a title bar drawn by the system, so that is added
        // when the peer knows it.
        if (const auto native = peer->getFrameSizeIfPresent())
            room.frame = room.frame.addedTo (*native);
        // A plug-in's window is the host's: its title bar and strip are not ours to see.
        if (! standalone)
            room.frame = room.frame.addedTo (hostWindowFrame());
    }
    return room;
}

RoomMeasure& roomMeasure()
{
    // One function shared by the process; assigning through the returned reference changes it for
    // later measurements.
    static RoomMeasure measure = measureRoomOnScreen;
    return measure;
}

//==============================================================================
RoomConstrainer::RoomConstrainer (const juce::Component& e, bool isStandalone) : editor (e), standalone (isStandalone)
{
    setSizeLimits (minimumSize.x, minimumSize.y, maximumSize.x, maximumSize.y);
}

EditorRoom RoomConstrainer::refresh()
{
    const auto& measure = roomMeasure();
    // An emptied measure gives a default room, whose empty work area leaves the full maximum in
    // force.
    const auto room = measure != nullptr ? measure (editor, standalone) : EditorRoom {};
    const auto largest = largestEditorSize (room);
    setSizeLimits (minimumSize.x, minimumSize.y, largest.x, largest.y);
    return room;
}

void RoomConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                                   bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    // Must come first: the base class checks against the limits that refresh sets.
    refresh();
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft, isStretchingBottom,
                                                   isStretchingRight);
}

} // namespace vyra::corvessa::editor
