// Opening and closing the function windows, one at a time.
#include "mainwindow/MDIForm1.h"

void MDIForm1::mnuchannelson_Click() {}
void MDIForm1::mnuloadshedon_Click() {}
void MDIForm1::mnuhistoryon_Click() {}
void MDIForm1::mnupoweron_Click() {}
void MDIForm1::mnualarmon_Click() {}
void MDIForm1::mnustatuson_Click() {}
void MDIForm1::mnustatusgon_Click() {}
void MDIForm1::mnumultiprobeson_Click() {}
void MDIForm1::mnustatuspon_Click() {}
void MDIForm1::mnustatuspgon_Click() {}
void MDIForm1::mnufronton_Click() {}
void MDIForm1::mnucoilmarkon_Click() {}
void MDIForm1::mnuchannelsoff_Click() {}
void MDIForm1::mnuloadshedoff_Click() {}
void MDIForm1::mnuhistoryoff_Click() {}
void MDIForm1::mnupoweroff_Click() {}
void MDIForm1::mnualarmoff_Click() {}
void MDIForm1::mnustatusoff_Click() {}
void MDIForm1::mnustatusgoff_Click() {}
void MDIForm1::mnumultiprobesoff_Click() {}
void MDIForm1::mnustatuspoff_Click() {}
void MDIForm1::mnustatuspgoff_Click() {}
void MDIForm1::mnufrontoff_Click() {}
void MDIForm1::mnucoilmarkoff_Click() {}
