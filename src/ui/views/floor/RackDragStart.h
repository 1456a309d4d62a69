#pragma once
// The rack a drag's undo step starts from. A drag on the rack (a module carried, a floor knob
// turned, a MORPH reach drawn) sets the rack without a step at every move and files one step at
// its release, from the rack it started from to the rack then. Whatever moves the rack under the
// drag meanwhile (an UNDO or REDO, a preset loaded from MIDI or by the host) leaves a rack that
// is not the one the drag left: the drag then starts again from that rack, so its step holds
// only the drag's own change, and a drag that changes nothing after it files no step at all.
// Message thread.

#include "rackmodel/Rack.h"

namespace vyra::tessarin::ui
{

class RackDragStart
{
public:
    /** At the press: the drag starts from the current rack. */
    void press (const Rack& current)
    {
        start = current;
        left = current;
    }

    /** Before the drag reads the rack to change it, and at its release: when the rack is not
        the one the drag left, something else moved it, and the drag starts again from it. */
    void follow (const Rack& current)
    {
        if (! (current == left))
            press (current);
    }

    /** After the drag set the rack: this is the rack it left. */
    void leave (const Rack& current) { left = current; }

    /** The rack the drag's step starts from. */
    const Rack& before() const noexcept { return start; }

private:
    Rack start, left;
};

} // namespace vyra::tessarin::ui
