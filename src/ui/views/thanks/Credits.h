#pragma once
// What the credits page says: a fixed list of entries (a featured line, four headed sections of
// names and a closing line), in the order the page lays them out. The entries name roles and
// kinds of things, never a person. Immutable; any thread.

#include <vector>

namespace vyra::thanks
{

struct Credit
{
    enum Kind : int
    {
        heading,
        name,
        featured, // a name and a line about it
        closing   // a line of thanks and a line under it
    };

    Kind kind = name;
    const char* text = "";
    const char* second = "";
};

/** The page's 80 entries: the featured entry; "FAMILY" and 32 names; "FRIENDS" and 20;
    "COMMUNITY" and 3; "INSPIRATION" and 19; the closing entry. */
const std::vector<Credit>& creditsTable();

} // namespace vyra::thanks
