// Verification of a unit database against its value descriptors.
#include "link/ccForm1.h"

void ccForm1::verify_Click() {}
