// The screen and input value types that cross into scripts in Agent boxes. Included by the wrappers that
// push or read them, before anything instantiates their marshalling.
#pragma once

#include "engine/input/Screen.h"
#include "engine/input/Touch.h"
#include "host/script/Agent.h"

MORLUNE_VALUE_TYPE(velmar::Resolution, "Resolution")
MORLUNE_VALUE_TYPE(velmar::Touch, "Touch")
