// Registry editing (add, update, cancel, delete) and unit database maintenance.
#include "link/ccForm1.h"

void ccForm1::Command1_Click() {}
void ccForm1::Command2_Click() {}
void ccForm1::Command4_Click() {}
void ccForm1::Command5_Click() {}
void ccForm1::Command8_Click() { CompactDatabases(); }
void ccForm1::CompactDatabases() {}
