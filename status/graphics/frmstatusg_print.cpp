// The room graphic's printed report: one line per room panel, as its labels stand.
#include "status/graphics/frmstatusg.h"

using namespace graphics;

namespace {

using Labels = platform::ControlArray<QLabel> frmstatusg::*;

// A label shown as Caption prints its text. For OnOff and YesNo the text plays no part: the state
// is whether the label is hidden.
enum class Shows { Caption, OnOff, YesNo };

// The columns after the room's name: where they print, their title, and what of which label.
struct Column {
    int tab;
    const char* title;
    Labels labels;
    Shows shows;
};
// The heading and each row both walk this table in order, so a title and its values share one tab
// stop and the stops have to rise from entry to entry.
const Column kColumns[] = {
    {13, "Channels Temp", &frmstatusg::lblUser, Shows::Caption},
    {33, "Chan Assoc 1", &frmstatusg::lblAsoc1, Shows::Caption},
    {49, "Chan Assoc 2", &frmstatusg::lblAsoc2, Shows::Caption},
    {65, "Chan Assoc 3", &frmstatusg::lblAsoc3, Shows::Caption},
    {81, "Liquid Sol", &frmstatusg::lblLiq, Shows::OnOff},
    {95, "Fans Contactor", &frmstatusg::lblFan, Shows::OnOff},
    {113, "Defrost Sol", &frmstatusg::lblDef, Shows::OnOff},
    {128, "Suction Sol", &frmstatusg::lblSuc, Shows::OnOff},
    {143, "Alarm", &frmstatusg::lblAlm, Shows::YesNo},
};

}  // namespace

// Takes the values from the panel labels and not from the last reply, so the report repeats
// whatever was last painted, under the time text in cmdTimeBase.
void frmstatusg::printgraph_Click() {
    printReport(QStringLiteral("Temperature"), [this](platform::Printer& p, const QString& heading) {
        const QString crlf = QStringLiteral("\r\n");
        p.Print(heading + QStringLiteral("Frostrel Date and Time  ") + cmdTimeBase->text() + crlf + crlf +
                QStringLiteral("Chan No."));
        for (const Column& c : kColumns) {
            p.Tab(c.tab);
            p.Print(QString::fromLatin1(c.title));
        }
        p.Print(crlf + crlf);
        p.NewLine();

        const QList<QVariantList> rows = info->Rows(0, kPaneRecordRows, {room_pane_used, room_pane_channel, room_pane_panel});
        for (const QVariantList& row : rows) {
            // Text-only panes have no room to print.
            if (cellNumber(row[0]) == 0 || cellNumber(row[1]) == 0) continue;
            const int i = cellWhole(row[2]).value_or(-1);
            p.Print(lblChan[i]->text());
            for (const Column& c : kColumns) {
                // The member pointer picks the array and i the room's panel: for the column at tab
                // 81 this is lblLiq[i].
                const QLabel* l = (this->*c.labels)[i];
                p.Tab(c.tab);
                switch (c.shows) {
                case Shows::Caption: p.Print(l->text()); break;
                // isHidden looks only at the label's own flag. isVisible would also be false
                // whenever a parent widget is hidden, and would print OFF for a mark that is on.
                case Shows::OnOff: p.Print(l->isHidden() ? QStringLiteral("OFF") : QStringLiteral("ON")); break;
                case Shows::YesNo: p.Print(l->isHidden() ? QStringLiteral("NO") : QStringLiteral("YES")); break;
                }
            }
            p.Print(crlf);
            p.NewLine();
        }
    });
}
