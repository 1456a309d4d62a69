#include "rack/ProgramHandOver.h"

namespace vyra::tessarin
{

std::vector<std::unique_ptr<RackProgram>> ProgramHandOver::takeRetired()
{
    std::vector<std::unique_ptr<RackProgram>> retired;

    if (programs.size() <= 1)
        return retired;

    const auto* newest = programs.back().get();
    std::vector<std::unique_ptr<RackProgram>> kept;
    kept.reserve (2);

    for (auto& p : programs)
    {
        if (p.get() == liveProgram || p.get() == newest)
            kept.push_back (std::move (p));
        else
            retired.push_back (std::move (p));
    }

    programs = std::move (kept);
    return retired;
}

void ProgramHandOver::publish (std::unique_ptr<RackProgram> program)
{
    if (program == nullptr)
        return;

    std::vector<std::unique_ptr<RackProgram>> retired;
    programs.reserve (programs.size() + 1);

    {
        const juce::SpinLock::ScopedLockType hold (programLock);
        pendingProgram = program.get();
        programs.push_back (std::move (program));
        retired = takeRetired();
    }

    // Freed after the lock is released: nobody can reach a retired program any more.
}

void ProgramHandOver::pruneRetired()
{
    std::vector<std::unique_ptr<RackProgram>> retired;

    const juce::SpinLock::ScopedLockType hold (programLock);
    retired = takeRetired();
}

void ProgramHandOver::close()
{
    const juce::SpinLock::ScopedLockType hold (programLock);
    pendingProgram = nullptr;
}

bool ProgramHandOver::tryAdopt() noexcept
{
    const juce::SpinLock::ScopedTryLockType attempt (programLock);

    if (! attempt.isLocked() || pendingProgram == nullptr || pendingProgram == liveProgram)
        return false;

    liveProgram = pendingProgram;
    return true;
}

const RackProgram* ProgramHandOver::pending() const
{
    const juce::SpinLock::ScopedLockType hold (programLock);
    return pendingProgram;
}

int ProgramHandOver::size() const
{
    const juce::SpinLock::ScopedLockType hold (programLock);
    return (int) programs.size();
}

} // namespace vyra::tessarin
