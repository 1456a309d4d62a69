// The envelope record of a THE TALVEN voice: its stage and level. Plain data, audio thread.
#pragma once

namespace vyra
{

/** Envelope stages. */
enum EnvelopeStage : int
{
    envIdle = 0,
    envAttack,
    envDecay,
    envSustain,
    envRelease
};

/** One envelope: its stage and level. */
struct EnvelopeState
{
    int stage = envIdle;
    float level = 0.0f;
};

} // namespace vyra
