// The compressor monitor add-on view of the plant window, its alarm request and alarm list.
#include "status/tables/PlantStatus.h"
#include "common/CommandFrame.h"
#include "link/UnitLine.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"
#include "status/tables/frmstatusp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The value boxes: group frame (Frame2 index), caption. Box 49 has no caption of its own.
struct AddonBox {
    // The key of the box in Text3 and of its caption in Label10. The code below addresses boxes by
    // this number, so it has to stay the same when entries are moved.
    int index;
    int group;  // 5 Compressor Status, 4 Oil Status, 2 Digital Inputs
    const char* caption;
};

// The order of the entries gives the order on screen: rows are counted separately for each group
// while the table is read, so "Oil Temp" stands in row 0 of its group although it is the third
// entry.
const AddonBox kAddonBoxes[] = {
    {0, 5, "Suction Temp"},      {1, 5, "Discharge Temp"},       {2, 4, "Oil Temp"},
    {3, 4, "Oil Seperator Temp"}, {4, 5, "Suction Press"},       {5, 5, "Discharge Press"},
    {6, 4, "Oil Pre Filter"},    {7, 4, "Oil After Filter Press"}, {8, 5, "Current AMPS"},
    {9, 4, "Oil Pump"},          {10, 5, "Motor"},               {11, 5, "Unload Solenoid"},
    {12, 5, "Load Solenoid"},    {13, 4, "Oil Purge"},           {14, 4, "Oil Cooling"},
    {15, 4, "Oil Heater"},       {16, 5, "Stage 4"},             {17, 5, "Stage 3"},
    {18, 5, "Stage 2"},          {19, 5, "Stage 1"},             {20, 5, "Fully Loaded"},
    {21, 5, "Motorvex There"},   {22, 5, "Compressor Type"},     {23, 5, "Compressor Active"},
    {24, 5, "Alarm Active"},     {25, 5, "% Loaded"},            {26, 5, "Volume Ratio"},
    {27, 2, "Remote Run"},       {28, 2, "Remote OFF"},          {29, 2, "Emergency OFF"},
    {30, 2, "Full Load Switch"}, {31, 2, "Full Unload Switch"},  {32, 2, "Motor Auxillary"},
    {33, 4, "Oil Level Float"},  {34, 2, "Auxillary 1"},         {35, 5, "4 - 20 ma Step cnt"},
    {36, 2, "Water Jacket"},     {50, 4, "Oil Press Drop"},
};

// Shown for one compressor kind only (box and caption alike); 12 and 49 are handled apart.
const int kScrewOnly[] = {3, 6, 7, 9, 11, 26, 30, 31, 50};
// A box in neither list stays visible for both kinds of compressor.
const int kRecipOnly[] = {13, 16, 17, 18, 19, 33, 36};

// Alarm names by flag: screw monitors, then reciprocating ones; 25 characters each.
const char* const kAlarmNames[40][2] = {
    {"Suction Temperature      ", "Suction Temperature      "},
    {"Discharge Temperature    ", "Discharge Temperature    "},
    {"Oil Manifold Temperature ", "Oil Manifold Temperature "},
    {"Oil Seperator Temperature", "Intermediate Temperature "},
    {"Intermediate/Econi'r Temp", "Suction Pressure         "},
    {"Spare Temperature 1      ", "Discharge Pressure       "},
    {"Spare Temperature 2      ", "Oil Manifold Pressure    "},
    {"Spare Temperature 3      ", "Intermediate Pressure    "},
    {"Suction Pressure         ", "Remote Run Switch        "},
    {"Discharge Pressure       ", "Remote Off Switch        "},
    {"Oil Manifold Pressure    ", "Motor Auxillary          "},
    {"Oil After Filter Pressure", "Water Jacket Flow Fail   "},
    {"Intermediate/Eco Pressure", "Motor Current            "},
    {"Spare Pressure 1         ", "Emergency Switch         "},
    {"Spare Pressure 2         ", "Frostrel Connected Fail  "},
    {"Spare Pressure 3         ", "Motorvex Connected fail  "},
    {"Remote Run               ", "Press Difference         "},
    {"Remote OFF               ", "Super Heat Allarm        "},
    {"Emergency Switch         ", "Spare Unused             "},
    {"Full Load Switch         ", "Spare Unused             "},
    {"Full Unload Switch       ", "Spare Unused             "},
    {"Motor Auxilary           ", "Spare Unused             "},
    {"Oil level Switch         ", "Spare Unused             "},
    {"Auxilary 1               ", "Spare Unused             "},
    {"Load Slide Pot           ", "Spare Unused             "},
    {"Volume/Ratio Pot         ", "Spare Unused             "},
    {"Current                  ", "Spare Unused             "},
    {"Motorvex Connected fail  ", "Spare Unused             "},
    {"Frostrel Connected Fail  ", "Spare Unused             "},
    {"Unload Start             ", "Spare Unused             "},
    {"Oil Pressure pre Start   ", "Spare Unused             "},
    {"Low Current Alarm        ", "Spare Unused             "},
    {"Press Difference         ", "Spare Unused             "},
    {"Oil Filter Pressure Diff ", "Spare Unused             "},
    {"Spare Unused 1           ", "Spare Unused             "},
    {"Super Heat Allarm        ", "Spare Unused             "},
    {"Spare Unused 2           ", "Spare Unused             "},
    {"Oil Pressure Start Trys  ", "Spare Unused             "},
    {"Spare Unused 3           ", "Spare Unused             "},
    {"Spare Unused 4           ", "Other alarm's are active "},
};

// The names are joined into one string and cut out again by position, so each has to be padded to
// exactly this width. The name of flag 3 starts at character 75; a name one character short would
// shift those after it.
constexpr int kNameWidth = 25;
// Has to agree with the rows of kAlarmNames and the size of addon_alarm_flags, as one index runs
// through all three.
constexpr int kAlarmFlags = 40;

// The two codes are caught before any scaling, since they stand for a sensor state and would
// otherwise be shown as readings.
QString sensorText(qint64 v, bool tenths) {
    if (v == -1000) return QStringLiteral("N-C");
    if (v == -1001) return QStringLiteral("O-R");
    return tenths ? platform::Tenths(double(v)) : QString::number(v);
}

}  // namespace

// Reads the property that setButtonColour leaves; a button that was never coloured gives an
// invalid QColor.
QColor frmstatusp::buttonColour(const QPushButton* b) { return b->property("BackColor").value<QColor>(); }

// The style sheet paints the button, the property keeps the colour for buttonColour. Setting one
// without the other would make the two disagree.
void frmstatusp::setButtonColour(QPushButton* b, const QColor& c) {
    b->setProperty("BackColor", c);
    b->setStyleSheet(QStringLiteral("background: %1").arg(c.name()));
}

// The text is kept apart because QTextEdit does not keep CR LF line ends; almText returns it as it
// was set.
void frmstatusp::setAlm(const QString& text) {
    alm_ = text;
    Alm->setPlainText(text);
}

void frmstatusp::buildAddonView() {
    Picture1 = new QWidget;
    auto* top = new QHBoxLayout(Picture1);

    auto* selectFrame = new QGroupBox(QStringLiteral("Motorvex Data to Display"), Picture1);
    auto* sel = new QGridLayout(selectFrame);
    for (int i = 0; i < kCompressors; ++i) {
        auto* b = new QPushButton(QStringLiteral("Comp No. %1").arg(i + 1), selectFrame);
        CompSelect.add(i, b);
        // Fourteen buttons to a column: index 13 ends the first, index 14 starts the second, and
        // the 27 fill 14 and 13 places.
        sel->addWidget(b, i % 14, i / 14);
        // i is captured by value, because the loop variable is gone by the time a click arrives.
        connect(b, &QPushButton::clicked, this, [this, i] { CompSelect_Click(i); });
    }
    top->addWidget(selectFrame);

    const std::pair<int, const char*> groups[] = {{5, "Compressor Status"}, {4, "Oil Status"}, {2, "Digital Inputs"}};
    std::map<int, QGridLayout*> grids;
    for (auto [index, caption] : groups) {
        auto* g = new QGroupBox(QString::fromLatin1(caption), Picture1);
        Frame2.add(index, g);
        grids[index] = new QGridLayout(g);
        top->addWidget(g);
    }
    std::map<int, int> rows;
    for (const AddonBox& b : kAddonBoxes) {
        QGroupBox* g = Frame2[b.group];
        auto* box = new ColourBox(QStringLiteral("????"), g);
        box->setBackColor(light_yellow);
        auto* label = new QLabel(QString::fromLatin1(b.caption), g);
        Text3.add(b.index, box);
        Label10.add(b.index, label);
        // A std::map entry starts at 0 when first used, so a group's first box goes to row 0.
        const int row = rows[b.group]++;
        grids[b.group]->addWidget(label, row, 0);
        grids[b.group]->addWidget(box, row, 1);
        if (b.index == 12) {
            // Box 49 (the oil pressure of a reciprocating monitor) stands in box 12's place.
            auto* oil = new ColourBox(QStringLiteral("????"), g);
            oil->setBackColor(light_yellow);
            Text3.add(49, oil);
            // The same cell as box 12, so only one of the two may be visible; recip_layout and
            // screw_layout exchange them.
            grids[b.group]->addWidget(oil, row, 1);
            oil->hide();
        }
    }

    auto* alarms = new QVBoxLayout;
    Label4 = new QLabel(QStringLiteral("Motorvex No. 1 Alarms"), Picture1);
    Alm = new QTextEdit(Picture1);
    Alm->setReadOnly(true);
    Alm->setLineWrapMode(QTextEdit::NoWrap);
    Alm->setFont(platform::FixedFont());
    Alm->setToolTip(QStringLiteral("Displays the alarms valid in the selected Motorvex."));
    alarms->addWidget(Label4);
    alarms->addWidget(Alm, 1);
    top->addLayout(alarms, 1);
}

// Shows another compressor from the replies already stored, without asking the unit. The values
// come before the alarms, because the alarm list depends on addon_type and on box 24, which
// show_addon_values sets.
void frmstatusp::CompSelect_Click(int index) {
    for (auto [i, b] : CompSelect) setButtonColour(b, button_face);
    setButtonColour(CompSelect[index], green);
    selected_addon = qint16(index);
    // The member's own name as its text marks that no reply has come yet; the boxes then keep what
    // they show.
    if (MvData != QLatin1String("MvData")) show_addon_values();
    if (MvAlarms != QLatin1String("MvAlarms")) show_addon_alarms();
    Label4->setText(QStringLiteral("Motorvex No. %1 Alarms").arg(index + 1));
}

// Box 49 takes the cell of box 12, and caption 12 is reworded to serve it, as box 49 has none of
// its own.
void frmstatusp::recip_layout() {
    for (int i : kScrewOnly) Text3[i]->hide(), Label10[i]->hide();
    for (int i : kRecipOnly) Text3[i]->show(), Label10[i]->show();
    Text3[12]->hide();
    Label10[12]->setText(QStringLiteral("Oil Pressure"));
    Text3[49]->show();
}

// Has to undo each change of recip_layout, since the next compressor chosen may be of the other
// kind.
void frmstatusp::screw_layout() {
    Label10[6]->setText(QStringLiteral("Oil Pre Filter"));
    for (int i : kScrewOnly) Text3[i]->show(), Label10[i]->show();
    for (int i : kRecipOnly) Text3[i]->hide(), Label10[i]->hide();
    Text3[12]->show();
    Label10[12]->setText(QStringLiteral("Load Solenoid"));
    Text3[49]->hide();
}

// Fills the boxes part by part and stops at the first part that came short, so the later boxes
// keep their earlier contents. Outputs and inputs are copied to the members before their length is
// tested.
void frmstatusp::show_addon_values() {
    const plantstatus::AddonBlock block = plantstatus::decodeAddon(MvData, selected_addon);
    for (size_t k = 0; k < block.outputs.size(); ++k) addon_outputs[k] = qint16(block.outputs[k]);
    if (block.outputs.size() < 16) return;
    for (size_t k = 0; k < block.inputs.size(); ++k) addon_inputs[k] = qint16(block.inputs[k]);
    if (block.inputs.size() < 8) return;
    // 1 is a reciprocating monitor and 0 a screw one. With another value the layout stays as it
    // was and box 22 shows question marks.
    addon_type = addon_outputs[14];
    if (addon_type == 1) recip_layout();
    else if (addon_type == 0) screw_layout();

    // Without a colour the background is left alone; box 24 is set that way because Timer3_Timer
    // paints it.
    auto set = [this](int box, const QString& text, const QColor* colour = nullptr) {
        Text3[box]->setText(text);
        if (colour) Text3[box]->setBackColor(*colour);
    };
    // Readings 0 to 8 go to the boxes of the same number; the first four are temperatures in
    // tenths, the others whole numbers.
    for (size_t k = 0; k < 9; ++k) {
        if (k >= block.sensors.size()) return;
        set(int(k), sensorText(block.sensors[k], k < 4));
    }
    set(22, addon_type == 1 ? QStringLiteral("Recip") : addon_type == 0 ? QStringLiteral("Screw") : QStringLiteral("????"));
    auto yesNo = [](int v) { return v == 1 ? QStringLiteral("YES") : v == 0 ? QStringLiteral("NO") : QStringLiteral("????"); };
    set(23, yesNo(addon_outputs[13]), addon_outputs[13] == 1 ? &green : &light_yellow);
    set(24, yesNo(addon_outputs[15]));
    // Output k goes to box 9 + k, so output 3 lands in box 12. The last two, boxes 20 and 21,
    // answer with YES or NO instead of ON or OFF.
    for (int k = 0; k <= 12; ++k) {
        const int v = addon_outputs[size_t(k)];
        const bool yes = k >= 11;
        const QString text = v == 1 ? (yes ? QStringLiteral("YES") : QStringLiteral("ON"))
                           : v == 0 ? (yes ? QStringLiteral("NO") : QStringLiteral("OFF"))
                                    : QStringLiteral("????");
        set(9 + k, text, v == 1 ? &green : &light_yellow);
    }
    // With no monitor there, the values just written mean nothing, so the boxes go back to
    // question marks. Box 21 is set after the loop, which has overwritten it too.
    if (Text3[21]->text() == QLatin1String("NO")) {
        for (auto [i, box] : Text3) set(i, QStringLiteral("????"), &light_yellow);
        set(21, QStringLiteral("NO"), &pink);
        return;
    }
    const int countBoxes[] = {25, 26, 35};
    for (size_t i = 0; i < 3; ++i) {
        if (i >= block.counts.size()) return;
        set(countBoxes[i], sensorText(block.counts[i], false));
    }
    // Inputs count the other way round from outputs: 0 is ON and 1 is OFF.
    auto input = [&](int box, int k) {
        const int v = addon_inputs[size_t(k)];
        set(box, v == 0 ? QStringLiteral("ON") : v == 1 ? QStringLiteral("OFF") : QStringLiteral("????"),
            v == 0 ? &green : &light_yellow);
    };
    for (int k = 0; k < 8; ++k) input(27 + k, k);
    // These have to follow the loop, which has just put input 5 in box 32 and input 2 in box 29 as
    // for a screw monitor. Here input 2 belongs in box 32, input 3 in box 36 and input 4 in box
    // 29.
    if (addon_type == 1) {
        input(32, 2);
        input(36, 3);
        input(29, 4);
    }
    set(49, Text3[6]->text());
    // The drop is box 6 less box 7: 45 and 41 give 4. It is worked out from the texts, so the
    // sensor words are tested first; toLongLong would turn them into 0.
    if (addon_type == 0) {
        auto sensor = [](const QString& t) { return t == QLatin1String("N-C") || t == QLatin1String("O-R"); };
        const QString a = Text3[6]->text(), b = Text3[7]->text();
        set(50, sensor(a) || sensor(b) ? QStringLiteral("????") : QString::number(a.toLongLong() - b.toLongLong()));
    }
}

// ---------------------------------------------------------------- alarms

void frmstatusp::build_alarm_names() {
    // Cleared first, so that a second call does not append the names again and lengthen the
    // strings beyond 40 times 25 characters.
    screw_alarm_names.clear();
    recip_alarm_names.clear();
    for (const auto& row : kAlarmNames) {
        screw_alarm_names += QString::fromLatin1(row[0]);
        recip_alarm_names += QString::fromLatin1(row[1]);
    }
}

void frmstatusp::show_addon_alarms() {
    if (MvAlarms == QLatin1String("MvAlarms")) return;
    const std::vector<int> flags = plantstatus::decodeAddonAlarms(MvAlarms, selected_addon);
    for (size_t k = 0; k < flags.size(); ++k) addon_alarm_flags[k] = qint16(flags[k]);
    // A short reply leaves the shown list as it was, though the flags that did arrive are already
    // stored.
    if (int(flags.size()) < kAlarmFlags) return;
    const bool any = std::find(addon_alarm_flags.begin(), addon_alarm_flags.end(), 1) != addon_alarm_flags.end();
    QString list = any ? QString() : QStringLiteral("No alarms are active");
    // A type other than 1 gets the screw names. The choice matters: flag 4 is an intermediate
    // temperature for a screw monitor but the suction pressure for a reciprocating one.
    const QString& names = addon_type == 1 ? recip_alarm_names : screw_alarm_names;
    for (int k = 0; k < kAlarmFlags; ++k)
        if (addon_alarm_flags[size_t(k)] == 1) list += names.mid(kNameWidth * k, kNameWidth) + QStringLiteral("\r\n");
    // Box 24 comes from the status reply and the flags from the alarm reply. When the first
    // reports an alarm and no flag is set, the list says so instead of contradicting the box.
    if (Text3[24]->text() == QLatin1String("YES") && list == QLatin1String("No alarms are active"))
        list = QStringLiteral("Unknown Alarm's");
    setAlm(list);
}

// Runs when the highlight after a status reply ends. Units below version 8 are not asked, and
// statuspa_do drops a reply under the same condition.
void frmstatusp::send_addon_poll() {
    if (link().version() < 8 || !UnitLine::of(forms).portOpen()) return;
    // Long work holds the line: the alarms are asked again after the next status reply.
    UnitLine& line = UnitLine::of(forms);
    const int ms = cycle->answerMs();
    // The lower case t asks for the alarms, where the plant poll sends a capital T. The preamble
    // comes from Form_Load, so the window has to be loaded first.
    if (line.send(this, Preamble + "t" + frame::EOT, {{ReplyKind::CompressorAddon}, ms, ms}) != UnitLine::Sent::Yes)
        return;
}

void frmstatusp::statuspa_do(const QString& reply) {
    if (link().version() < 8) return;
    // A single poll also ends here: the button is given back and the mark cleared, so that the
    // next reply does not count as part of it.
    if (cycle->single_poll_pending) {
        nowstatus->setEnabled(true);
        cycle->single_poll_pending = false;
    }
    // Kept undecoded, so that CompSelect_Click can take another compressor's flags from the same
    // reply.
    MvAlarms = reply;
    show_addon_alarms();
    // From 8.8 on the reply carries bank temperatures as well. Those that arrived are shown, but
    // with fewer than five the watchdog is not restarted.
    if (link().version() >= 8.8) {
        const std::vector<qint64> temps = plantstatus::decodeBankTemperatures(MvAlarms);
        for (size_t b = 0; b < temps.size(); ++b) Temp[int(b)]->setText(sensorText(temps[b], true));
        if (int(temps.size()) < kBanks) return;
    }
    cycle->watchdog->restart(PollCycle::kWatchdogMs);
    // Switched off so that a highlight still running does not end in another alarm request.
    cycle->highlight->setEnabled(false);
}
