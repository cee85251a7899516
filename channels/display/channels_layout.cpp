// The channel window's controls, made from the field map and the small tables below: the
// entry fields with their captions, the tab strips and their frames, the channel buttons and
// the selection controls.
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "platform/Colors.h"
#include "platform/TabStrip.h"
#include "platform/TextRoom.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

namespace {

using LabelArray = platform::ControlArray<QLabel> channels::*;

// Caption of each function's fields; %1 is the element's number from 1.
struct Caption {
    int function;
    const char* text;
};
// Each function appears once, and the order of the rows doesn't matter to the lookup in captionOf.
// Function 18 is left out on purpose: its elements have unlike texts, which a single text with a
// number in it could not give.
const Caption kCaptions[] = {
    {1, "Bank %1 Chan's"},        {5, "Set Point %1"},          {6, "Room Temp Differential."},
    {7, "Differential  Type"},    {9, "High Alarm %1"},         {10, "Low Alarm %1"},
    {11, "High Alarm Delay"},     {12, "Low Alarm Delay"},      {13, "High Pressure Alarm"},
    {14, "Low Pressure Alarm"},   {15, "High Alarm Delay"},     {16, "Low Alarm Delay"},
    {17, "Time %1"},              {19, "Defrost Time %1"},      {22, "Compressors"},
    {23, "Compressor Type"},      {24, "Liquid Low Level Alarm"}, {25, "Condensers"},
    {26, "Liquid Low Level Reset"}, {29, "Data Logging Type"},  {30, "Time %1"},
    {31, "Power On Start Delay"}, {35, "Evaporator Temp Split"}, {36, "Fan Speed Temp Offset"},
    {38, "Liquid High Level Alarm"}, {39, "Liquid High Level Reset"}, {41, "Day Mask %1"},
    {42, "Bank Control Type"},    {43, "Max Channels ON"},      {44, "Min Channels ON"},
    {45, "Channel ON Delay"},     {47, "Pump Down Time"},       {48, "Associated Channel %1"},
    {49, "Channel Discription"},  {52, "Print Type"},           {53, "Time %1"},
    {54, "Compressor ON or OFF With Channel"},                  {55, "Fans Continuous Day"},
    {56, "Start to Start Time"},  {57, "Slow Load Time"},       {58, "Fast Load Time"},
    {59, "Fast Load Set Point"},  {60, "Pump Down Set Point"},  {61, "Compressor Set Point"},
    {62, "Compressor Differential"}, {63, "Order Type"},        {64, "Rotate Time"},
    {66, "Condenser Set Point"},  {67, "Condenser Differential"}, {68, "Liquid Pump Pressure"},
    {69, "Liquid Pump Reprime Time"}, {70, "Equalizer Time"},   {79, "Auto Pull Down Temp."},
    {82, "Control on Pressure (Chan 201) or Temperature (Chan 196)"},
    {83, "PID Low Finish Temp"},  {85, "Unload Time"},          {86, "Number of Banks"},
    {88, "Load Time"},            {89, "Unload Time"},          {91, "Condenser Type"},
    {101, "Load Shed ON/OFF Time"}, {102, "Watts per Pulse"},   {103, "Contract Rate"},
    {107, "Reset after High Level Alarm"}, {108, "Auto Reset Time-out"}, {110, "Relay Debounce Time"},
    {112, "Control Type"},        {113, "PID Check Delay Sec"}, {117, "Liquid Level Set Point"},
    {118, "Liquid Level Differential"}, {121, "PID Differential"},
};
// Indexed directly by the element of a function 18 field, so that element must lie in 0 to 5.
// Element 1 has an empty caption, and its place must stay or the later texts would shift to the
// wrong fields.
const QString kFirstDefrostCaptions[] = {QStringLiteral("First Defrost Delay"), {}, QStringLiteral("Auto Defrost Time"),
                                         QStringLiteral("Manual Defrost Time"), QStringLiteral("Drain Time"),
                                         QStringLiteral("Fans Delay")};

// Captions that the window's procedures address by their own label index.
struct NamedLabel {
    // Both ends are included. Field i of the range gets label firstIndex + i - firstField, so
    // field 26 in the range 24 to 27 that starts at 10 becomes Label18(12).
    int firstField, lastField;
    LabelArray group;
    int firstIndex;
};
// The ranges must not overlap: buildLayout makes a label for each range that holds the field, and
// only the last one made would be placed on a page. Form_Load relies on the offset of the 195 to
// 204 range, since it hides Label41(k - 96) together with list k.
const NamedLabel kNamedLabels[] = {
    {24, 27, &channels::Label18, 10}, {28, 31, &channels::Label18, 15}, {39, 39, &channels::Label18, 1},
    {41, 41, &channels::Label18, 0},  {192, 192, &channels::Label18, 29}, {206, 208, &channels::Label18, 206},
    {67, 67, &channels::Label18, 33}, {68, 71, &channels::Label18, 68},   {195, 204, &channels::Label41, 99},
    {81, 81, &channels::Label3, 0},
};

// The toggles with their design captions (the caption procedures replace some at first display).
struct Toggle {
    int index;
    const char* caption;
    const char* tip;
};
// Boxes 11 to 38 are missing because buildLayout makes them in its day loop, four for each day.
// This local type only carries design texts; what a click stores and sends is in togglemap's
// table, which uses the same box numbers, so a new toggle needs a row in both.
const Toggle kToggles[] = {
    {0, "Connected", "Click to set channel to not connected"},
    {1, "ON if in Defrost", ""},
    {2, "Control Cooling", "Set Control for Heating"},
    {3, "Fans Automatic", "Set Fans Control to Continous"},
    {4, "Control ON (Auto)", "Set Temp Control to OFF"},
    {5, "Manual Defrost", "Click to do a manual defrost on this channel."},
    {6, "Auto Defrost ON", "Set Auto Defrost OFF for This Channel"},
    {7, "Long Term OFF", "Set Long Term Store ON"},
    {8, "Fans/Suction 1st Delay OFF", "Set Fans & Suction ON for 1st Delay"},
    {9, "If in Defrost ON", ""},
    {10, "Cancel Defrost", "Click to cancel a defrost (auto or manual) on this channel."},
    {39, "Load Shed Only", ""},
    {40, "Level Alarms ON", ""},
    {41, "Soft Defrost OFF", "Set Soft Defrost ON for This Channel"},
};

// The position in each of these arrays is the page or diagram number used by the loops below: day
// 0 is "Sund", and diagram k becomes Frame14(k). Reordering a text would put it over another
// page's controls.
const char* const kDays[] = {"Sund", "Mond", "Tues", "Wedn", "Thurs", "Frid", "Satu"};
const char* const kChannelPages[] = {"1 - 40", "41 - 80", "81-120", "121-160", "161-200"};
const char* const kDiagrams[] = {"Standard ON/OFF Differential", "1 Sensor PID Pulse",  "2 Sensors PID Pulse",
                                 "4 Sensors EVAP/FANS 4-20ma",   "1 Sensor PID 4-20ma", "2 Sensors PID 4-20ma",
                                 "3 Sensors PID 4-20ma",         "DX Variable"};
// The schedule's set point captions, by their label index, in the grid's middle row.
const int kScheduleCaptions[] = {3, 53, 56, 59, 62, 65, 68};

// Gives the text for a field's label and tool tip. Function 18 is picked by element first; the
// rest go through kCaptions by function number. A function with no row gives an empty string, so
// the field still gets a label, only without text.
QString captionOf(const fieldmap::Field& f) {
    if (f.function == 18) return kFirstDefrostCaptions[f.element];
    for (const Caption& c : kCaptions)
        if (c.function == f.function) {
            const QString t = QLatin1String(c.text);
            // Elements count from 0 and captions from 1, so element 2 of function 9 reads "High
            // Alarm 3". The test for the marker comes first because QString::arg warns when the
            // text has no place for its argument.
            return t.contains(QLatin1String("%1")) ? t.arg(f.element + 1) : t;
        }
    return {};
}

// A frame (group box) with a grid of caption/control rows.
struct Frame {
    QGroupBox* box;
    QGridLayout* grid;
};
// The box belongs to its parent and the grid to the box, so the returned Frame is only a pair of
// plain pointers: it can be copied or dropped without freeing anything. Callers fill the grid and
// then place the box in their page's own layout.
Frame makeFrame(QWidget* parent, const QString& caption) {
    auto* b = new QGroupBox(caption, parent);
    auto* g = new QGridLayout(b);
    g->setContentsMargins(4, 2, 4, 2);
    g->setVerticalSpacing(1);
    return {b, g};
}

// The new page is added at the end of the strip, so the order of the calls fixes the page numbers.
QWidget* page(QTabWidget* strip, const QString& caption) {
    auto* w = new QWidget(strip);
    strip->addTab(w, caption);
    return w;
}


}  // namespace

// Finds a frame by the title it bears now. The QPointer turns null when its frame is destroyed and
// the title is compared again on each use, so an outdated find falls through to a new search. A
// miss returns null and is not kept, so a frame that gets the title later can still be found.
QGroupBox* channels::frame(const QString& caption) const {
    // Every channel choice asks for a few frames: the last find is kept while it still bears
    // the caption (a frame may be retitled).
    if (const QPointer<QGroupBox> kept = frames_.value(caption); kept && kept->title() == caption) return kept;
    // The search goes through nested children too, so frames on tab pages are reached. Several
    // bank pages repeat a title, such as "Liquid Pump"; the first one met is returned, so a caller
    // that needs a certain bank can't use the title alone.
    for (QGroupBox* b : findChildren<QGroupBox*>())
        if (b->title() == caption) {
            frames_.insert(caption, b);
            return b;
        }
    return nullptr;
}

// Runs once, from the constructor, ahead of the wiring procedures. First it makes the controls of
// every field in the map as children of the window, then the toggles, then the pages, which move
// those controls into their frames; a layout takes over the parentage of what it is given. A field
// added to the map must therefore also be placed on a page below, or its controls stay loose in
// the window's top left corner. Timers and hidden boxes come last.
void channels::buildLayout() {
    // ---- the entry fields, from the map ----
    std::map<int, QLabel*> captions;
    // Each field gets a Text1 box whatever else it has. Where it also has a display box or a list,
    // the Text1 box is hidden and still holds the value. All controls of one field carry the same
    // index and the same Tag.
    for (const fieldmap::Field& f : fieldmap::fields()) {
        const int i = f.index;
        const QString tag = fieldmap::tagText(f);
        auto* value = new QLineEdit(this);
        value->setProperty("Tag", tag);
        value->setMaximumWidth(70);
        Text1.add(i, value);
        // Follows the control the operator sees, so the tool tip is not put on a hidden box. A
        // list replaces a display box here, the same preference that place uses further down.
        QWidget* tipped = value;
        if (f.has(fieldmap::HasText2)) {
            auto* shown = new QLineEdit(this);
            shown->setProperty("Tag", tag);
            shown->setMaximumWidth(70);
            Text2.add(i, shown);
            value->hide();
            tipped = shown;
        }
        if (f.has(fieldmap::HasCombo1)) {
            auto* list = new platform::ComboBox(this);
            list->setProperty("Tag", tag);
            list->addItems(fieldmap::listEntries(i));
            // Index -1 means no choice, so the first entry can't pass for a stored value before a
            // channel has been shown.
            list->setCurrentIndex(-1);
            Combo1.add(i, list);
            value->hide();
            tipped = list;
        }
        const QString caption = captionOf(f);
        tipped->setToolTip(caption);
        if (f.has(fieldmap::HasUpDwn1)) {
            auto* spin = new platform::UpDown(this);
            spin->setProperty("Tag", tag);
            fieldmap::SpinDesign d;
            // When the map has no design for this spin, the control keeps the range and value it
            // was made with.
            if (fieldmap::spinDesign(i, d)) {
                spin->setMin(d.min);
                spin->setMax(d.max);
                spin->setValue(d.value);
            }
            // The spin is tied to the Text1 box even when that box is hidden, so its buddy is the
            // box that holds the value and not the display box over it.
            spin->setBuddy(value);
            spin->setToolTip(caption);
            UpDwn1.add(i, spin);
        }
        // One label per field is wanted. The named groups are tried first, then the two labels
        // that are members of their own, and a plain label is made only when none of these
        // applied. A function 7 or 83 field must stay out of kNamedLabels, or it would get two
        // labels.
        QLabel* label = nullptr;
        for (const NamedLabel& n : kNamedLabels)
            if (i >= n.firstField && i <= n.lastField) {
                label = new QLabel(caption, this);
                (this->*n.group).add(n.firstIndex + i - n.firstField, label);
            }
        if (f.function == 7) label = Label20 = new QLabel(caption, this);
        if (f.function == 83) label = Label4 = new QLabel(caption, this);
        if (!label) label = new QLabel(caption, this);
        // Kept by field index so that the pages can place the caption beside its field later. The
        // map is local: after this procedure a caption is reached only through its label array or
        // member, or not at all.
        captions[i] = label;
    }
    // The description gets a wider limit than the 70 pixels given to each value box in the loop
    // above, so this has to come after the loop.
    Text1[81]->setMaximumWidth(90);
    Combo1[191]->setMinimumWidth(170);
    // Room for every value a box can show and for every entry of a list, so a narrow page
    // scrolls rather than cutting them.
    for (auto& [i, box] : Text1) box->setMinimumWidth(platform::roomFor(box, QStringLiteral("-0000.0")));
    for (auto& [i, box] : Text2) box->setMinimumWidth(platform::roomFor(box, QStringLiteral("-0000.0")));
    // The channel list, Combo1(0), is made further down and is not yet in the array, so this loop
    // widens the field lists only.
    for (auto& [i, list] : Combo1) {
        QStringList entries;
        for (int k = 0; k < list->count(); ++k) entries << list->itemText(k);
        platform::keepRoomFor(list, entries);
    }

    // Places field i on a row of a grid: caption, the box the operator sees, the spin control.
    auto place = [&](QGridLayout* g, int i, int row = -1, int col = 0) {
        // A negative row means a new row at the end. It is worked out once, before anything is
        // added, because adding the caption raises rowCount and the box would then land one row
        // below its caption.
        if (row < 0) row = g->rowCount();
        g->addWidget(captions[i], row, col);
        const fieldmap::Field& f = fieldmap::field(i);
        // The list is chosen before the display box, and the plain value box only when the field
        // has neither. This must agree with the hiding done when the controls were made, or a
        // hidden control would be placed as the visible one.
        QWidget* shown = f.has(fieldmap::HasCombo1)  ? static_cast<QWidget*>(Combo1[i])
                         : f.has(fieldmap::HasText2) ? static_cast<QWidget*>(Text2[i])
                                                     : static_cast<QWidget*>(Text1[i]);
        // The value box shares the cell of the control that covers it. It was hidden explicitly,
        // so moving it to another parent doesn't show it again.
        if (shown != Text1[i]) g->addWidget(Text1[i], row, col + 1);  // hidden under it
        if (!UpDwn1.has(i)) {
            g->addWidget(shown, row, col + 1);
            return;
        }
        // The spin control beside its box, whatever the widest entry of the column.
        auto* pair = new QHBoxLayout;
        // Box and spin share one cell through a row layout of their own, which takes no extra grid
        // column. The box has the stretch, so it grows up to its maximum width while the spin
        // keeps its size.
        pair->setSpacing(0);
        pair->addWidget(shown, 1);
        pair->addWidget(UpDwn1[i]);
        pair->addStretch(0);  // room a narrow box leaves stays after its spin
        g->addLayout(pair, row, col + 1);
    };
    // Both ends of a range are included, and the ranges are placed in the order listed: {4, 7},
    // {43, 43} gives fields 4, 5, 6, 7 and then 43 from top to bottom. Reordering the ranges
    // changes only the display.
    auto fields = [&](QGridLayout* g, std::initializer_list<std::pair<int, int>> ranges) {
        for (auto [a, b] : ranges)
            for (int i = a; i <= b; ++i) place(g, i);
    };
    // The group is a pointer to a member array, so one helper serves Label18, Label42, Label43 and
    // the rest. The index is the one the window's procedures use for the label, and it has nothing
    // to do with the label's place in a grid.
    auto addLabel = [&](LabelArray group, int index, const QString& text, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        (this->*group).add(index, l);
        return l;
    };
    auto addCheck = [&](int index, QWidget* parent) {
        auto* c = new QCheckBox(parent);
        // With three states a box can also be partially checked, and a plain click steps through
        // all three. Code that reads a toggle has to reckon with Qt::PartiallyChecked and not only
        // with on and off.
        c->setTristate(true);
        Check1.add(index, c);
        return c;
    };
    auto grid = [](QWidget* w) {
        auto* g = new QGridLayout(w);
        g->setContentsMargins(4, 4, 4, 4);
        g->setVerticalSpacing(1);
        return g;
    };

    // ---- toggles ----
    for (const Toggle& t : kToggles) {
        // The window is only the first parent: every box of this table is moved into a frame by
        // one of the sections below.
        QCheckBox* c = addCheck(t.index, this);
        c->setText(QLatin1String(t.caption));
        c->setToolTip(QLatin1String(t.tip));
    }
    // This toggle is not made from the field map, so the loop over the fields gave it no Tag and
    // it is set by hand, once the box exists.
    Check1[41]->setProperty("Tag", fieldmap::kSoftDefrostTag);

    // ---- selection side ----
    auto* top = new QHBoxLayout(this);
    auto* sideBox = new QWidget(this);
    // The limit holds the selection column to 400 pixels, and the tab strip, added later with
    // stretch 1, takes the rest of the window's width.
    sideBox->setMaximumWidth(400);
    auto* side = new QVBoxLayout(sideBox);
    side->setContentsMargins(0, 0, 0, 0);
    top->addWidget(sideBox);

    Frame9 = new QGroupBox(QStringLiteral("Channel Selection"), this);
    auto* f9 = new QVBoxLayout(Frame9);
    SSTab2 = new platform::TabStrip(Frame9);
    for (int p = 0; p < 5; ++p) {
        QWidget* pg = page(SSTab2, QLatin1String(kChannelPages[p]));
        auto* g = grid(pg);
        g->setSpacing(1);
        for (int k = 0; k < 40; ++k) {
            // Page p holds channels p * 40 + 1 to p * 40 + 40, so page 4 ends at 200. The numbers
            // run down the columns, ten to each: channel 12 has k = 11 and stands in row 1, column
            // 1.
            const int n = p * 40 + k + 1;
            auto* b = new QPushButton(QString::number(n), pg);
            b->setMinimumWidth(44);
            Command1.add(n, b);
            g->addWidget(b, k % 10, k / 10);
        }
    }
    f9->addWidget(SSTab2);
    auto* high = new QGridLayout;
    high->setSpacing(1);
    // Channels 201 to 216 are outside the page strip, so they stay in view whichever page is open.
    // They run along the rows, eight to each: 208 ends the first and 209 starts the second.
    for (int n = 201; n <= 216; ++n) {
        auto* b = new QPushButton(QString::number(n), Frame9);
        b->setMinimumWidth(44);
        Command1.add(n, b);
        high->addWidget(b, (n - 201) / 8, (n - 201) % 8);
    }
    f9->addLayout(high);
    side->addWidget(Frame9);
    // Qt reports mouse moves over a widget only while a button is pressed unless tracking is on,
    // and Command1_MouseMove is about the pointer passing over.
    for (auto& [n, b] : Command1) b->setMouseTracking(true);

    auto* sel = new QGridLayout;
    side->addLayout(sel);
    Label21 = new QLabel(QStringLiteral("Frostrel Channel"), this);
    Text20 = new QLineEdit(this);
    Text20->setReadOnly(true);
    Text19 = new QLineEdit(this);
    Text19->setReadOnly(true);
    sel->addWidget(Label21, 0, 0);
    sel->addWidget(Text20, 0, 1);
    sel->addWidget(Text19, 0, 2);
    // Field 81 belongs to the channel itself and so sits in the selection column and not on a tab
    // page. Its caption is Label3(0), by way of kNamedLabels.
    sel->addWidget(captions[81], 1, 0);
    sel->addWidget(Text1[81], 1, 1);
    auto* f10 = new QGroupBox(QStringLiteral("Select Channels Connected"), this);
    Frame10.add(0, f10);
    (new QVBoxLayout(f10))->addWidget(Check1[0]);
    sel->addWidget(f10, 2, 0, 1, 3);
    Cmdselchan = new QPushButton(QStringLiteral("Frostrel Numbers"), this);
    Cmdselchan->setToolTip(QStringLiteral("Display Frostrel channel numbers"));
    Cmdseldis = new QPushButton(QStringLiteral("Channel Discriptions"), this);
    Cmdseldis->setToolTip(QStringLiteral("Display User channel discriptions"));
    sel->addWidget(Cmdselchan, 3, 0);
    sel->addWidget(Cmdseldis, 3, 1);
    UpDown2 = new platform::UpDown(this);
    // A range of 0 to 1 can't hold a channel number, and this control gets no buddy. Unlike the
    // spins in UpDwn1, its value is not what the window shows.
    UpDown2->setMin(0);
    UpDown2->setMax(1);
    UpDown2->setValue(1);
    UpDown2->setToolTip(QStringLiteral(" Display the next or previous connected channel"));
    Combo1.add(0, new platform::ComboBox(this));
    Combo1[0]->addItems(fieldmap::channelEntries());
    Combo1[0]->setProperty("Tag", fieldmap::kChannelListTag);
    sel->addWidget(UpDown2, 4, 0, Qt::AlignLeft);
    sel->addWidget(Combo1[0], 4, 1);
    Command2 = new QPushButton(QStringLiteral("Return to Channel 1"), this);
    // A doubled ampersand shows as one; a single one would vanish and turn the next character into
    // a shortcut key.
    Command3 = new QPushButton(QStringLiteral("Select Channels 201 && UP"), this);
    sel->addWidget(Command2, 5, 0);
    sel->addWidget(Command3, 5, 1);

    // Form_Load enables these four buttons only when the port is open, so their state here is not
    // final.
    uploadchan = new QPushButton(QStringLiteral("Upload channel from Frostrel"), this);
    uploadall = new QPushButton(QStringLiteral("Upload all from Frostrel"), this);
    downloadchan = new QPushButton(QStringLiteral("Download channel to Frostrel"), this);
    downloadall = new QPushButton(QStringLiteral("Download all to Frostrel"), this);
    auto* transfers = new QGridLayout;
    transfers->addWidget(uploadchan, 0, 0);
    transfers->addWidget(uploadall, 0, 1);
    transfers->addWidget(downloadchan, 1, 0);
    transfers->addWidget(downloadall, 1, 1);
    side->addLayout(transfers);
    // The stretch stands before the unit ID row, so spare height goes between the transfer buttons
    // and the ID, which stays at the foot of the column.
    side->addStretch();

    auto* id = new QLineEdit(this);
    id->setReadOnly(true);
    // Form_Load writes the selected unit's ID here first, and openDatabase then reads it back for
    // the locate dialog, so this box must exist and be filled before the database is opened.
    Text10.add(0, id);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(new QLabel(QStringLiteral("Frostrel ID"), this));
    idRow->addWidget(id);
    side->addLayout(idRow);

    // ---- the main tab strip ----
    SSTab1 = new platform::TabStrip(this);
    top->addWidget(SSTab1, 1);

    // Page 0: temperatures and alarms.
    {
        // The pages of this strip are added in the order of the blocks below, which makes this one
        // page 0 and the liquid level page 4.
        QWidget* pg = page(SSTab1, QStringLiteral("Temp and Alarms"));
        auto* g = grid(pg);
        Frame times = makeFrame(pg, QStringLiteral("Set Point Times"));
        fields(times.grid, {{12, 15}});
        Frame highs = makeFrame(pg, QStringLiteral("High Temp Alarms"));
        fields(highs.grid, {{4, 7}, {43, 43}});
        Frame lows = makeFrame(pg, QStringLiteral("Low Temp Alarms"));
        fields(lows.grid, {{8, 11}, {44, 44}});
        Frame sp = makeFrame(pg, QStringLiteral("Temperature Set Points"));
        Frame2 = sp.box;
        fields(sp.grid, {{0, 3}, {191, 191}, {39, 41}, {192, 192}, {205, 208}});
        Label39 = new QLabel(QStringLiteral("Set Point, Bottom of Differential"), Frame2);
        sp.grid->addWidget(Label39, sp.grid->rowCount(), 0, 1, 3);
        sp.grid->addWidget(addLabel(&channels::Label18, 4, QStringLiteral("Start Times"), Frame2), sp.grid->rowCount(), 0);
        // The diagrams share one place; the layout shows at most one.
        auto* diagrams = new QGridLayout;
        for (int k = 0; k < 8; ++k) {
            auto* d = new QGroupBox(QLatin1String(kDiagrams[k]), Frame2);
            Frame14.add(k, d);
            auto* dl = new QVBoxLayout(d);
            dl->addWidget(new QLabel(QStringLiteral("Sensor"), d));
            diagrams->addWidget(d, 0, 0);
            // Only diagram 0 starts in view. The others lie in the same cell and would be drawn
            // over it if they were not hidden.
            if (k) d->hide();
        }
        // The row is remembered because adding the diagrams raises rowCount. The first
        // differential diagram uses the same number to stand beside them, in columns 2 and 3.
        const int diagramRow = sp.grid->rowCount();
        sp.grid->addLayout(diagrams, diagramRow, 0, 1, 2);
        // The differential diagrams: where the set point lies within the differential.
        for (int copy = 0; copy < 2; ++copy) {
            QWidget* holder = copy == 0 ? static_cast<QWidget*>(Frame2) : static_cast<QWidget*>(Frame14[0]);
            auto* dg = new QGridLayout;
            const char* fixed[] = {"On Temp", "Differ'l", "Off Temp"};
            LabelArray marks[] = {&channels::Label23, &channels::Label24, &channels::Label25};
            // Row r selects the array and copy the index within it: the "Off Temp" line inside the
            // type 0 diagram is Line8(1), with Label25(1) as its mark. A procedure can so move the
            // set point mark in both diagrams by the same three arrays.
            platform::ControlArray<QFrame> channels::*lines[] = {&channels::Line6, &channels::Line7, &channels::Line8};
            for (int r = 0; r < 3; ++r) {
                dg->addWidget(new QLabel(QLatin1String(fixed[r]), holder), r, 0);
                auto* line = new QFrame(holder);
                line->setFrameShape(QFrame::HLine);
                line->setMinimumWidth(20);
                (this->*lines[r]).add(copy, line);
                dg->addWidget(line, r, 1);
                dg->addWidget(addLabel(marks[r], copy, QStringLiteral("Temp Set Point"), holder), r, 2);
            }
            if (copy == 0)
                sp.grid->addLayout(dg, diagramRow, 2, 1, 2);
            else
                static_cast<QVBoxLayout*>(Frame14[0]->layout())->addLayout(dg);
        }
        Frame daily = makeFrame(pg, QStringLiteral("Daily Set Points"));
        Frame16 = daily.box;
        SSTab4 = new platform::TabStrip(Frame16);
        for (int d = 0; d < 7; ++d) {
            QWidget* dp = page(SSTab4, QLatin1String(kDays[d]));
            auto* dg = grid(dp);
            for (int k = 0; k < 4; ++k) {
                // Day d and set point k give box 11 + 4 * d + k, so the fourth box of "Tues" is 11
                // + 8 + 3 = 22 and the last of all is 38. That fills the gap between 10 and 39 in
                // kToggles exactly. The time label below the box counts from 0: 4 * d + k.
                QCheckBox* c = addCheck(11 + 4 * d + k, dp);
                c->setText(QStringLiteral("Use Temp %1").arg(k + 1));
                c->setToolTip(QStringLiteral("Click to Not Use Set Point %1").arg(k + 1));
                dg->addWidget(c, 0, k);
                dg->addWidget(addLabel(&channels::Label42, 4 * d + k, QStringLiteral("00:00"), dp), 1, k);
            }
        }
        daily.grid->addWidget(SSTab4, 0, 0, 1, 6);
        const char* rows[] = {"High Alarm", "Set Point", "Low Alarm"};
        for (int r = 0; r < 3; ++r) {
            // Only the middle caption is put in Label43, at index 3, where the window's procedures
            // can reach it. The two alarm captions are plain labels that nothing addresses by
            // index.
            QLabel* l = r == 1 ? addLabel(&channels::Label43, kScheduleCaptions[0], QLatin1String(rows[r]), Frame16)
                               : new QLabel(QLatin1String(rows[r]), Frame16);
            daily.grid->addWidget(l, 1 + r, 0);
            for (int c = 0; c < 5; ++c) {
                auto* cell = new QLineEdit(Frame16);
                cell->setReadOnly(true);
                cell->setMaximumWidth(60);
                // Cells are numbered along the rows, five to each: row 1, column 2 is Text8(7).
                // Cells 0 to 4 are the high alarms, 5 to 9 the set points and 10 to 14 the low
                // alarms.
                Text8.add(5 * r + c, cell);
                daily.grid->addWidget(cell, 1 + r, 1 + c);
            }
        }
        for (int k = 1; k < 7; ++k) {
            // Six captions start at column 0 and their numbers begin again after four: k = 4 gives
            // "Set Point 4" and k = 5 gives "Set Point 1". Entry 0 of the index table was used for
            // the row caption above.
            QLabel* l = addLabel(&channels::Label43, kScheduleCaptions[k], QStringLiteral("Set Point %1").arg((k - 1) % 4 + 1), Frame16);
            daily.grid->addWidget(l, 4, k - 1);
        }
        // These seven value boxes hold data only and are never offered for typing here. Their
        // captions are put in no layout, so without the hide they would show in the window's top
        // left corner.
        for (int i = 32; i <= 38; ++i) {
            daily.grid->addWidget(Text1[i], 5, i - 32);
            Text1[i]->hide();
            captions[i]->hide();
        }
        g->addWidget(sp.box, 0, 0, 3, 1);
        g->addWidget(times.box, 0, 1);
        g->addWidget(highs.box, 1, 1);
        g->addWidget(lows.box, 2, 1);
        g->addWidget(daily.box, 3, 0, 1, 2);
        // Row 4 is empty and takes the spare height, so the frames above stay together at the top.
        // The other pages use an empty last row in the same way.
        g->setRowStretch(4, 1);
    }

    // Page 1: defrost, printing, banks and control.
    {
        // The single ampersand makes D the page's shortcut key, and the doubled one shows as an
        // ampersand.
        QWidget* pg = page(SSTab1, QStringLiteral("&Defrost  && Control"));
        auto* g = grid(pg);
        SSTab5 = new platform::TabStrip(pg);
        QWidget* printing = page(SSTab5, QStringLiteral("Printing"));
        fields(grid(printing), {{76, 76}, {24, 27}});
        QWidget* logging = page(SSTab5, QStringLiteral("Data Log."));
        fields(grid(logging), {{77, 77}, {28, 31}});
        Frame defrost = makeFrame(pg, QStringLiteral("Defrost Set Points"));
        Frame15 = defrost.box;
        fields(defrost.grid, {{16, 23}, {45, 49}});
        // Each toggle spans the caption, box and spare columns of a new row. The list gives the
        // order from top to bottom, which is not the numeric order.
        for (int c : {6, 41, 8, 5, 10}) defrost.grid->addWidget(Check1[c], defrost.grid->rowCount(), 0, 1, 3);
        Frame banks = makeFrame(pg, QStringLiteral("Chan's in Banks"));
        fields(banks.grid, {{72, 72}, {75, 75}});
        for (int b = 0; b < 5; ++b) {
            // place has just added a row, so rowCount() - 1 is that same row and the "Channels"
            // label lands beside field 67 + b. Its index runs from Label18(19) to Label18(23).
            place(banks.grid, 67 + b);
            banks.grid->addWidget(addLabel(&channels::Label18, 19 + b, QStringLiteral("Channels"), banks.box),
                                  banks.grid->rowCount() - 1, 3);
        }
        SSTab3 = new platform::TabStrip(banks.box);
        for (int b = 0; b < 5; ++b) {
            QWidget* bp = page(SSTab3, QStringLiteral("B %1").arg(b + 1));
            auto* bg = grid(bp);
            // Fields that exist once per bank are numbered in runs of five, so a kind's first
            // field plus the bank from 0 gives the field: page "B 3" has b = 2 and holds 54, 59
            // and 64. The compressor and condenser pages count the same way.
            for (int first : {52, 57, 62}) place(bg, first + b);
        }
        banks.grid->addWidget(SSTab3, banks.grid->rowCount(), 0, 1, 4);
        Frame power = makeFrame(pg, QStringLiteral("Power on Delay"));
        fields(power.grid, {{51, 51}, {82, 85}});
        Frame control = makeFrame(pg, QStringLiteral("Control"));
        Frame12 = control.box;
        for (int c : {2, 3, 4, 7, 1, 9, 39}) control.grid->addWidget(Check1[c], control.grid->rowCount(), 0, 1, 3);
        fields(control.grid, {{42, 42}, {50, 50}});
        Frame assoc = makeFrame(pg, QStringLiteral("Associate Channels"));
        fields(assoc.grid, {{78, 80}});
        // Two columns: three would be wider than the page beside the channel selection.
        g->addWidget(SSTab5, 0, 0);
        g->addWidget(defrost.box, 1, 0, 2, 1);
        g->addWidget(assoc.box, 3, 0);
        g->addWidget(banks.box, 0, 1, 2, 1);
        g->addWidget(power.box, 2, 1);
        g->addWidget(control.box, 3, 1);
        g->setRowStretch(4, 1);
        g->setColumnStretch(2, 1);
    }

    // Page 2: compressors, one tab per bank.
    {
        QWidget* pg = page(SSTab1, QStringLiteral("Compressor"));
        auto* g = grid(pg);
        auto* strip6 = new platform::TabStrip(pg);
        // The strip is kept as element 0 of an array, which is why its change handler takes an
        // Index besides the page.
        SSTab6.add(0, strip6);
        for (int b = 0; b < 5; ++b) {
            QWidget* bp = page(strip6, QStringLiteral("Bank %1").arg(b + 1));
            auto* bg = grid(bp);
            Frame count = makeFrame(bp, QStringLiteral("Compressors in Bank %1").arg(b + 1));
            place(count.grid, 141 + b);
            count.grid->addWidget(addLabel(&channels::Label18, 24 + b, QStringLiteral("Channels"), count.box), 0, 3);
            Frame rotation = makeFrame(bp, QStringLiteral("Compressor Rotation"));
            fields(rotation.grid, {{157 + b, 157 + b}, {162 + b, 162 + b}});
            Frame pump = makeFrame(bp, QStringLiteral("Liquid Pump"));
            fields(pump.grid, {{167 + b, 167 + b}, {172 + b, 172 + b}});
            Frame order = makeFrame(bp, QStringLiteral("Compessor Turn ON Order (Bank %1)").arg(b + 1));
            auto* box = new QLineEdit(order.box);
            box->setReadOnly(true);
            QStringList design;
            // The starting text is the plain order "1 - 2 - ... - 27". The 27 matches the rows
            // that reset_compressor_order numbers for a bank; the condenser boxes go to 12 for the
            // same reason.
            for (int n = 1; n <= 27; ++n) design << QString::number(n);
            box->setText(design.join(QStringLiteral(" - ")));
            comporder.add(b, box);
            auto* set = new QPushButton(QStringLiteral("Set"), order.box);
            set->setToolTip(QStringLiteral("Set the turn on order for compressors in bank %1.").arg(b + 1));
            comporderset.add(b, set);
            order.grid->addWidget(box, 0, 0);
            order.grid->addWidget(set, 0, 1);
            Frame values = makeFrame(bp, QStringLiteral("Compressor Control"));
            // The order of the list is the order on the page: bank 2 has b = 1 and shows 87, 92,
            // 107, 112, 97, 102, 117, 196, 201. Form_Load hides the last two, with their captions,
            // when the port is open and the unit's version is below 8.7.
            for (int first : {86, 91, 106, 111, 96, 101, 116, 195, 200}) place(values.grid, first + b);
            auto* on = new QLabel(QStringLiteral("4000 KPA"), values.box);
            auto* off = new QLabel(QStringLiteral("4000 KPA"), values.box);
            // The key is the number of the bank's first control field, not the bank: 86 to 90 here
            // and 121 to 125 for condensers. Both kinds can so share the two arrays without a
            // clash.
            press_t_on.add(86 + b, on);
            press_t_off.add(86 + b, off);
            values.grid->addWidget(on, 0, 3);
            values.grid->addWidget(off, 1, 3);
            bg->addWidget(count.box, 0, 0);
            bg->addWidget(rotation.box, 1, 0);
            bg->addWidget(pump.box, 2, 0);
            bg->addWidget(values.box, 0, 1, 3, 1);
            bg->addWidget(order.box, 3, 0, 1, 2);
        }
        // The frame has no title, like the one for field 155 on the condenser page, so frame()
        // can't tell the two apart.
        Frame plant = makeFrame(pg, QString());
        fields(plant.grid, {{151, 153}});
        compupdate = new QPushButton(QStringLiteral("Update Order to Frostrel"), pg);
        compupdate->setToolTip(QStringLiteral("Send all compressor orders to the Frostrel."));
        g->addWidget(strip6, 0, 0, 1, 2);
        g->addWidget(plant.box, 1, 0);
        g->addWidget(compupdate, 1, 1);
        g->setRowStretch(2, 1);
    }

    // Page 3: condensers.
    {
        QWidget* pg = page(SSTab1, QStringLiteral("Condenser"));
        auto* g = grid(pg);
        SSTab7 = new platform::TabStrip(pg);
        for (int b = 0; b < 5; ++b) {
            QWidget* bp = page(SSTab7, QStringLiteral("Bank %1").arg(b + 1));
            auto* bg = grid(bp);
            Frame count = makeFrame(bp, QStringLiteral("Condensers in Bank %1").arg(b + 1));
            place(count.grid, 146 + b);
            count.grid->addWidget(addLabel(&channels::Label18, 40 + b, QStringLiteral("Channels"), count.box), 0, 3);
            Frame values = makeFrame(bp, QStringLiteral("Condenser Control"));
            // Bank b shows fields 121 + b, 126 + b, 131 + b and 136 + b, so the first of them is
            // also the key of its pressure labels below.
            for (int first : {121, 126, 131, 136}) place(values.grid, first + b);
            auto* on = new QLabel(QStringLiteral("4000 KPA"), values.box);
            auto* off = new QLabel(QStringLiteral("4000 KPA"), values.box);
            press_t_on.add(121 + b, on);
            press_t_off.add(121 + b, off);
            values.grid->addWidget(on, 0, 3);
            values.grid->addWidget(off, 1, 3);
            Frame reset = makeFrame(bp, QStringLiteral("Auto Reset High Level ALM"));
            // Field 182 + b is deliberately placed above 177 + b; the numbers follow the map and
            // not the screen.
            fields(reset.grid, {{182 + b, 182 + b}, {177 + b, 177 + b}});
            Frame order = makeFrame(bp, QStringLiteral("Condenser Turn ON Order (Bank %1)").arg(b + 1));
            auto* box = new QLineEdit(order.box);
            box->setReadOnly(true);
            QStringList design;
            for (int n = 1; n <= 12; ++n) design << QString::number(n);
            box->setText(design.join(QStringLiteral(" - ")));
            condorder.add(b, box);
            auto* set = new QPushButton(QStringLiteral("Set"), order.box);
            set->setToolTip(QStringLiteral("Set the turn on order of condensers for bank %1.").arg(b + 1));
            condorderset.add(b, set);
            order.grid->addWidget(box, 0, 0);
            order.grid->addWidget(set, 0, 1);
            bg->addWidget(count.box, 0, 0);
            bg->addWidget(reset.box, 1, 0);
            bg->addWidget(values.box, 0, 1, 2, 1);
            bg->addWidget(order.box, 2, 0, 1, 2);
        }
        Frame alarms = makeFrame(pg, QStringLiteral("Pressure Alarms"));
        fields(alarms.grid, {{187, 190}});
        alarms.grid->addWidget(Check1[40], alarms.grid->rowCount(), 0, 1, 3);
        Frame type = makeFrame(pg, QString());
        fields(type.grid, {{155, 155}});
        condupdate = new QPushButton(QStringLiteral("Update Condenser Order to Frostrel"), pg);
        condupdate->setToolTip(QStringLiteral("Send the order of condensers to the Frostrel."));
        g->addWidget(SSTab7, 0, 0, 1, 3);
        g->addWidget(alarms.box, 1, 0);
        g->addWidget(type.box, 1, 1);
        g->addWidget(condupdate, 1, 2);
        g->setRowStretch(2, 1);
    }

    // Page 4: liquid level.
    {
        QWidget* pg = page(SSTab1, QStringLiteral("Liquid Level"));
        auto* g = grid(pg);
        fields(g, {{193, 194}, {73, 74}, {154, 154}, {156, 156}});
        // Taken once, after the fields, so the rows r to r + 2 stay fixed while the labels are
        // added and r + 3 is left empty to take the spare height.
        const int r = g->rowCount();
        g->addWidget(new QLabel(QStringLiteral("Valve ON"), pg), r, 0);
        press_t_on.add(0, new QLabel(QStringLiteral("Invalid"), pg));
        g->addWidget(press_t_on[0], r, 1);
        g->addWidget(new QLabel(QStringLiteral("Valve OFF"), pg), r + 1, 0);
        press_t_on.add(1, new QLabel(QStringLiteral("Invalid"), pg));
        g->addWidget(press_t_on[1], r + 1, 1);
        g->addWidget(new QLabel(QStringLiteral("NOTE:- Liquid Level Control is for Bank 1 Only"), pg), r + 2, 0, 1, 3);
        g->setRowStretch(r + 3, 1);
        g->setColumnStretch(3, 1);
    }

    // ---- hidden boxes and timers ----
    sent_to_frostrel = new QLineEdit(this);
    return_string = new QLineEdit(this);
    sent_to_frostrel->hide();
    return_string->hide();
    // Timers with a fixed period get it here in milliseconds, such as 4000 for Timer3 and 500 for
    // Timer8. The ones made with 0 have no period of their own at this point. All run on the
    // window's clock().
    auto timer = [this](int interval) { return new platform::Timer(clock(), this, interval, false); };
    Timer1 = timer(0);
    Timer2 = timer(0);
    Timer3 = timer(4000);
    Timer4 = timer(0);
    Timer5 = timer(0);
    Timer6 = timer(0);
    Timer8 = timer(500);
    TmrManDefrost = timer(2000);
    TmrDefCancel = timer(1000);
}
