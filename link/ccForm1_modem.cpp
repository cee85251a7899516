// Modem dialling, redial, hang-up and the modem terminal.
#include "link/ccForm1.h"

void ccForm1::dial_num_Click() {}
void ccForm1::cancel_dial_Click() {}
void ccForm1::cancel_redial_Click() {}
void ccForm1::Timer1_Timer() {}
void ccForm1::Timer2_Timer() {}
void ccForm1::Timer3_Timer() {
    Timer3->setEnabled(false);
    sbrStatusPanel->setText(QStringLiteral("Status: "));
}
void ccForm1::Timer4_Timer() {}
void ccForm1::Timer9_Timer() {}
void ccForm1::ModemGet_Click() {}
void ccForm1::ModemSave_Click() {}
void ccForm1::ModemTest_Click() {}
void ccForm1::Timer6_Timer() {}
