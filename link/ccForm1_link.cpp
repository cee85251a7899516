// Receive path, reply dispatcher, identity check and the direct connection.
#include "link/ccForm1.h"

void ccForm1::MSComm1_OnComm(platform::CommEvent) {}
void ccForm1::AppendReceived(QString&, QString) {}
void ccForm1::DispatchReply() {}
void ccForm1::Command3_Click() {}
void ccForm1::Command6_Click() {}
void ccForm1::Timer8_Timer() {}
void ccForm1::IdentityCheck() {}
void ccForm1::ClearReply() {
    MSComm1->clearInput();
    test3.clear();
}
