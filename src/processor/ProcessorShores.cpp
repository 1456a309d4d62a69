// The processor's shore slots: installing a set of shores and handing it to the audio thread.
// Message thread.
#include "processor/VyraCorvessaProcessor.h"

void VyraCorvessaProcessor::setShores (const vyra::ShoreSlots& given)
{
    shores = given;
    vaiven.handOverShores (shores);
}
