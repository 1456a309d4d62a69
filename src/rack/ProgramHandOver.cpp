/*
 * Ownership stays in `kept` on the message thread, while the lock guards only the raw pending and
 * live pointers that tell the threads which program is next and which is playing. Publishing
 * appends and prunes in one locked step, so an adoption cannot slip between choosing what to
 * retire and removing it.
 */
#include "rack/ProgramHandOver.h"

namespace vyra::tessarin
{

std::vector<std::unique_ptr<RackProgram>> ProgramHandOver::takeRetired (const RackProgram* live)
{
    std::vector<std::unique_ptr<RackProgram>> retired;

    if (kept.size() <= 1)
        return retired;

    const auto* newest = kept.back().get();
    std::vector<std::unique_ptr<RackProgram>> stay;
    stay.reserve (2);

    for (auto& program : kept)
    {
        // With A, B, C kept and A live, B retires; A and C stay in order, so the newest remains
        // last.
        if (program.get() == live || program.get() == newest)
            stay.push_back (std::move (program));
        else
            retired.push_back (std::move (program));
    }

    kept = std::move (stay);
    return retired;
}

void ProgramHandOver::publish (std::unique_ptr<RackProgram> program)
{
    if (program == nullptr)
        return;

    // Growing here keeps the push_back under the lock from reallocating.
    kept.reserve (kept.size() + 1);

    // Freed after the lock is released: nobody can reach a retired program any more.
    const auto retired = shared.access ([this, &program] (Shared& s) {
        // Read the pointer before the move below empties `program`.
        s.pending = program.get();
        kept.push_back (std::move (program));
        return takeRetired (s.live);
    });
}

void ProgramHandOver::pruneRetired()
{
    if (kept.size() <= 1)
        return;

    const auto retired = shared.access ([this] (const Shared& s) { return takeRetired (s.live); });
}

void ProgramHandOver::close()
{
    // `kept` is untouched, so a live program stays valid.
    shared.access ([] (Shared& s) { s.pending = nullptr; });
}

bool ProgramHandOver::tryAdopt() noexcept
{
    bool adopted = false;

    shared.tryAccess ([this, &adopted] (Shared& s) {
        // Adoption leaves `pending` set, so equality with `live` means already taken.
        if (s.pending == nullptr || s.pending == s.live)
            return;

        s.live = s.pending;
        liveProgram = s.live;
        adopted = true;
    });

    return adopted;
}

const RackProgram* ProgramHandOver::pending() const
{
    return shared.access ([] (const Shared& s) -> const RackProgram* { return s.pending; });
}

int ProgramHandOver::size() const
{
    return (int) kept.size();
}

} // namespace vyra::tessarin
