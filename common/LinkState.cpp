#include "common/LinkState.h"

#include "platform/Numbers.h"

double LinkState::version() const { return platform::Val(unit_version); }
