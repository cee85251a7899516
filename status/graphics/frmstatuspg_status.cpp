// The plant status reply painted on the plant-room indicators.
#include "link/ccForm1.h"
#include "status/graphics/frmstatuspg.h"

void frmstatuspg::statuspg_do() {
    if (setup_mode) return;
    cycle->replyBegins();
    const ccForm1* selection = forms.find<ccForm1>();
    datain = selection ? selection->test3 : QString();
    cmdTimeBase->setText(datain.left(19));
    cycle->replyEnds(true);
}
