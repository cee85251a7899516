// Set point entry of the channel window: the parameter writes and their echo.
#include "channels/display/channels.h"

void channels::ret_handel() {}
