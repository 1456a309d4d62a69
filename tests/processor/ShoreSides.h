#pragma once
// The message thread's side of a shore exchange, copied under its lock, for tests to look at.

#include "processor/audio/Crossing.h"

inline vyra::ShoreHandOver messageSide (const vyra::ShoreExchange& exchange)
{
    return exchange.handOver.access ([] (const vyra::ShoreHandOver& side) { return side; });
}
