#pragma once

// Readable failure messages for rack values in the rack model tests: a rack prints as its stored tree.

#include "rackmodel/RackTree.h"

#include <ostream>

namespace vyra::tessarin
{

inline void PrintTo (const Rack& rack, std::ostream* os)
{
    *os << "\n"
        << writeRackTree (rack).toXmlString().toStdString();
}

inline void PrintTo (const Patch& patch, std::ostream* os)
{
    Rack rack;
    rack.patches[0] = patch;
    *os << "\n"
        << writeRackTree (rack).getChild (0).toXmlString().toStdString();
}

} // namespace vyra::tessarin
