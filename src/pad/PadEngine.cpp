#include "pad/PadEngine.h"

#include "dsp/ClockReach.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vyra::pad
{

namespace
{
constexpr const char* axisLetters[4] { "X", "Y", "Z", "W" };

static_assert (std::atomic<double>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
               "the audio thread hands the song over through these without a lock");

float clampUnit (float v) noexcept
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}
} // namespace

Clock Clock::system()
{
    return { [] { return juce::Time::getMillisecondCounter(); },
             [] { return juce::Time::getMillisecondCounterHiRes(); } };
}

//==============================================================================
Engine::Engine (juce::AudioProcessorValueTreeState& state, PadSetup setupToUse, Clock clockToUse, int tickIntervalMs)
    : apvts (state), setup (std::move (setupToUse)), clock (std::move (clockToUse)), tickMs (std::max (0, tickIntervalMs))
{
    const auto system = Clock::system();
    if (! clock.milliseconds)
        clock.milliseconds = system.milliseconds;
    if (! clock.hiResMilliseconds)
        clock.hiResMilliseconds = system.hiResMilliseconds;

    driftRandom.setSeedRandomly();

    for (int k = 0; k < 4; ++k)
    {
        axisIds[(size_t) k] = setup.idPrefix + axisLetters[k];
        axisParam[(size_t) k] = apvts.getParameter (axisIds[(size_t) k]);
        apvts.addParameterListener (axisIds[(size_t) k], this);
        axisValue[(size_t) k] = axisNow (k);
    }

    applyDefaultPadTemplate();
    apvts.state.addListener (this);

    if (tickMs > 0)
        startTimer (tickMs);
}

Engine::~Engine()
{
    stopTimer();
    apvts.state.removeListener (this);
    for (const auto& id : axisIds)
        apvts.removeParameterListener (id, this);
}

float Engine::axisNow (int axis) const
{
    const auto* p = axisParam[(size_t) axis];
    return p != nullptr ? p->getValue() : 0.0f;
}

//==============================================================================
// Listeners

void Engine::parameterChanged (const juce::String& parameterID, float)
{
    // Any thread: compare and flag only (an undo, on the tick's own thread, also takes the
    // axis's value). The ids were made at construction, so nothing here allocates.
    if (suppressAxisEvents.load())
        return;

    for (size_t k = 0; k < 4; ++k)
        if (parameterID == axisIds[k])
        {
            // An undo or redo puts an axis back together with the targets its move had set:
            // the axis is taken as it now stands, not as a move that would set them once more.
            if (onTickThread() && apvts.undoManager != nullptr && apvts.undoManager->isPerformingUndoRedo())
            {
                axisValue[k] = axisNow ((int) k);
                continue;
            }
            axisMoved[k].store (true);
            // Only the tick's own thread may start the timer: the audio thread must not lock.
            if (onTickThread())
                wake();
        }
}

void Engine::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (padIds::type))
    {
        ++changeCount;
        if (onTickThread() && apvts.undoManager != nullptr && apvts.undoManager->isPerformingUndoRedo())
            tellHostSetupChanged();
        // DRIVE or the pad switched on, or the targets gone: the tick has work again.
        if (onTickThread())
            wake();
    }
}

void Engine::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (padIds::type))
    {
        ++changeCount;
        if (onTickThread())
            wake();
    }
}

void Engine::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    valueTreeChildAdded (parent, child);
}

void Engine::valueTreeRedirected (juce::ValueTree&)
{
    stateReplaced.store (true);
    ++changeCount;
    if (onTickThread())
        wake();
}

void Engine::setHostTransport (double bpm, double ppq, bool playing) noexcept
{
    hostBpm.store (std::isfinite (bpm) && bpm > 1.0 ? bpm : 120.0);
    hostPpq.store (std::isfinite (ppq) ? ppq : 0.0);
    hostPlaying.store (playing);
}

//==============================================================================
// Gestures

void Engine::beginTargetGesture()
{
    if (gestureActive)
        return;

    // The open gesture needs the tick to close it.
    gestureActive = true;
    wake();
    touchStartX = axisNow (0);
    touchStartY = axisNow (1);
    snapshot.clear();

    for (int i = 0; i < 4; ++i)
    {
        const int p = readActiveTarget (i);
        if (p < 0 || std::any_of (snapshot.begin(), snapshot.end(), [p] (const auto& s) { return s.target == p; }))
            continue;

        auto* parameter = setup.targetParams[(size_t) p];
        snapshot.push_back ({ p, parameter->getValue() });
        parameter->beginChangeGesture();
    }
}

void Engine::endTargetGesture()
{
    if (! gestureActive)
        return;

    gestureActive = false;
    for (const auto& s : snapshot)
        setup.targetParams[(size_t) s.target]->endChangeGesture();
    snapshot.clear();
    ++changeCount;
}

//==============================================================================
// "PAD": targets and writers

int Engine::findTarget (const juce::var& id) const
{
    const auto text = id.toString();
    if (text.isEmpty())
        return -1;

    for (size_t n = 0; n < setup.targetParams.size(); ++n)
        if (setup.targetParams[n]->paramID == text)
            return (int) n;

    return -1;
}

int Engine::readAxisTarget (int axis) const
{
    return findTarget (padTree (apvts).getProperty (axisTargetKey (axis)));
}

int Engine::readCornerTarget (int corner) const
{
    return findTarget (padTree (apvts).getProperty (cornerTargetKey (corner)));
}

int Engine::readActiveTarget (int i) const
{
    return readPadCorners (apvts) ? readCornerTarget (i) : readAxisTarget (i);
}

void Engine::setPadProperty (const juce::String& key, const juce::var& value)
{
    padTree (apvts).setProperty (key, value, apvts.undoManager);
    ++changeCount;
    tellHostSetupChanged();
}

void Engine::tellHostSetupChanged()
{
    // The setup is saved with the project but is no parameter: hosts only see it changed if told.
    apvts.processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

void Engine::applyPadTemplate (const PadTemplate& t, bool withUndo)
{
    endTargetGesture();

    auto* undo = withUndo ? apvts.undoManager : nullptr;
    auto pad = padTree (apvts);
    pad.setProperty (padIds::corners, t.corners, undo);
    for (int i = 0; i < 4; ++i)
    {
        pad.setProperty (axisTargetKey (i), t.t[(size_t) i], undo);
        pad.setProperty (cornerTargetKey (i), t.c[(size_t) i], undo);
        pad.setProperty (cornerDownKey (i), t.d[(size_t) i], undo);
    }
    pad.setProperty (padIds::templateName, t.name, undo);
    ++changeCount;
    if (withUndo)
        tellHostSetupChanged();
}

bool Engine::needsDefaultTemplate() const
{
    const auto pad = padTree (apvts);
    return ! pad.hasProperty (axisTargetKey (0)) && ! pad.hasProperty (cornerTargetKey (0))
           && ! setup.builtInTemplates.empty();
}

void Engine::applyDefaultPadTemplate()
{
    if (needsDefaultTemplate())
        applyPadTemplate (setup.builtInTemplates.front(), false);
}

void Engine::setDrive (bool on)
{
    if (on == readPadDrive (apvts))
        return;

    if (on)
    {
        driveCentreX = axisNow (0);
        driveCentreY = axisNow (1);
        freePhase = 0.0;
        driftStep = -1;
    }
    else
    {
        endTargetGesture();
    }

    setPadProperty (padIds::drive.toString(), on);
}

//==============================================================================
// The tick

void Engine::timerCallback()
{
    // While the owner's host call holds the shared lock, the tick waits for its next turn: the
    // flags it serves stay raised until then.
    if (setup.workLock == nullptr)
    {
        tick();
        return;
    }
    const juce::ScopedTryLock hold (*setup.workLock);
    if (hold.isLocked())
        tick();
}

void Engine::tick()
{
    tickThread.store (juce::Thread::getCurrentThreadId());

    if (stateReplaced.exchange (false))
    {
        // The targets' host gestures are closed before the gesture is forgotten, so a host
        // never sees a begin without its end.
        endTargetGesture();
        for (size_t k = 0; k < 4; ++k)
        {
            axisMoved[k].store (false);
            axisValue[k] = axisNow ((int) k);
        }
        driveCentreX = axisNow (0);
        driveCentreY = axisNow (1);
    }

    applyDefaultPadTemplate();

    std::array<bool, 4> changed {};
    bool anyChanged = false;
    for (size_t k = 0; k < 4; ++k)
    {
        if (! axisMoved[k].exchange (false))
            continue;

        const float v = axisNow ((int) k);
        if (std::abs (v - axisValue[k]) > 1.0e-6f)
        {
            axisValue[k] = v;
            changed[k] = anyChanged = true;
        }
    }

    if (anyChanged)
    {
        ++changeCount;

        if (readPadOn (apvts))
        {
            lastMoveMs = clock.milliseconds();
            beginTargetGesture();

            if (! readPadCorners (apvts))
            {
                // A target two changed axes share takes the later axis's value.
                for (int k = 0; k < 4; ++k)
                    if (changed[(size_t) k])
                        if (const int p = readAxisTarget (k); p >= 0)
                            setup.targetParams[(size_t) p]->setValueNotifyingHost (axisValue[(size_t) k]);
            }
            else if (changed[0] || changed[1])
            {
                blendCorners();
            }
        }
    }

    const double now = clock.hiResMilliseconds();
    const double dt = lastTickMs <= 0.0 ? 0.0 : std::clamp ((now - lastTickMs) / 1000.0, 0.0, 0.25);
    lastTickMs = now;

    if (readPadDrive (apvts) && readPadOn (apvts) && ! dragging)
    {
        // The gesture stays open while DRIVE runs; switching DRIVE off closes it.
        runDrive (dt);
        return;
    }

    if (gestureActive && ! dragging && clock.milliseconds() - lastMoveMs > gestureIdleMs)
        endTargetGesture();

    if (! hasWork())
        stopTimer();
}

bool Engine::onTickThread() const noexcept
{
    // Compared without a lock (the framework's own message-thread test takes one), as any
    // thread may ask, the audio thread included.
    return juce::Thread::getCurrentThreadId() == tickThread.load();
}

bool Engine::flagsRaised() const
{
    return stateReplaced.load() || std::any_of (axisMoved.begin(), axisMoved.end(), [] (const auto& f) { return f.load(); });
}

bool Engine::hasWork() const
{
    return gestureActive || dragging || flagsRaised() || needsDefaultTemplate() || (readPadDrive (apvts) && readPadOn (apvts));
}

void Engine::wake()
{
    if (tickMs <= 0 || isTimerRunning())
        return;

    // DRIVE's first step after the rest covers one tick, as if the timer had never stopped.
    lastTickMs = clock.hiResMilliseconds();
    startTimer (tickMs);
}

void Engine::catchUp()
{
    if (tickMs <= 0 || isTimerRunning() || ! flagsRaised())
        return;

    wake();
    tick();
}

void Engine::blendCorners()
{
    const double x = axisValue[0], y = axisValue[1];
    const std::array<double, 4> weight { (1.0 - x) * y, x * y, (1.0 - x) * (1.0 - y), x * (1.0 - y) };

    std::array<int, 4> target {};
    std::array<bool, 4> down {};
    for (int i = 0; i < 4; ++i)
    {
        target[(size_t) i] = readCornerTarget (i);
        down[(size_t) i] = readCornerDown (apvts, i);
    }

    for (size_t i = 0; i < 4; ++i)
    {
        const int p = target[i];
        if (p < 0 || std::find (target.begin(), target.begin() + (std::ptrdiff_t) i, p) != target.begin() + (std::ptrdiff_t) i)
            continue;

        // Relative to where the target stood when the touch began, not to the last tick.
        auto* parameter = setup.targetParams[(size_t) p];
        const auto held = std::find_if (snapshot.begin(), snapshot.end(), [p] (const auto& s) { return s.target == p; });
        const double base = held != snapshot.end() ? held->value : parameter->getValue();

        double v = base;
        for (size_t k = 0; k < 4; ++k)
            if (target[k] == p)
                v += ((down[k] ? 0.0 : 1.0) - base) * weight[k];

        parameter->setValueNotifyingHost (clampUnit ((float) v));
    }
}

void Engine::runDrive (double dt)
{
    const double beats = beatsPerDriveTurn (readPadRate (apvts));
    double m;
    if (hostPlaying.load())
    {
        m = hostPpq.load() / beats;
    }
    else
    {
        // A host's tempo is taken as given; one tick of a tempo beyond reason would leave the
        // clock where no tick moves it any more, and the dot standing still for good.
        freePhase = dsp::clockInReach (freePhase + dt * hostBpm.load() / 60.0 / beats);
        m = freePhase;
    }

    // A size stored as not-a-number (a damaged state) draws the default figure.
    float size = readPadSize (apvts);
    if (! std::isfinite (size))
        size = 0.7f;

    PadPoint point;
    if (readPadShape (apvts) == drift)
        point = driftPoint (m, size * 0.5f);
    else
        point = driveFigurePoint (readPadShape (apvts), m, driveCentreX, driveCentreY, size * 0.5);

    // These come back through parameterChanged like a hand move; the targets follow on the
    // next tick.
    if (auto* x = axisParam[0])
        x->setValueNotifyingHost (clampUnit (point.x));
    if (auto* y = axisParam[1])
        y->setValueNotifyingHost (clampUnit (point.y));
}

PadPoint Engine::driftPoint (double m, float half)
{
    const double q = 4.0 * m;
    const double whole = std::floor (q);
    // Kept within int, so that no song position can overflow the step.
    const int step = (int) std::clamp (whole, (double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max());

    if (step != driftStep)
    {
        driftFromX = driftStep < 0 ? driveCentreX : driftToX;
        driftFromY = driftStep < 0 ? driveCentreY : driftToY;
        const float rx = driftRandom.nextFloat();
        const float ry = driftRandom.nextFloat();
        driftToX = std::clamp (driveCentreX + half * (2.0f * rx - 1.0f), 0.0f, 1.0f);
        driftToY = std::clamp (driveCentreY + half * (2.0f * ry - 1.0f), 0.0f, 1.0f);
        driftStep = step;
    }

    const float e = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) (q - whole));
    return { driftFromX + (driftToX - driftFromX) * e, driftFromY + (driftToY - driftFromY) * e };
}

} // namespace vyra::pad
