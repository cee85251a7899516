/*
 * Turns the version text into a number and scales reply waits by line speed.
 */
#include "common/LinkState.h"

#include "platform/Clock.h"
#include "platform/Numbers.h"

double LinkState::version() const { return platform::Val(unit_version); }

void LinkState::armReplyTimer(platform::Timer* t, int baseMs) const { t->restart(replyMs(baseMs)); }
