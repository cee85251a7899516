/*
 * Shows the set points, alarm limits and control settings of one channel, read from its row of the
 * unit's setpoints table. Form_Load opens the database, moves to the channel named by the window
 * the sheet opens from and calls sheet_show; the Refresh button calls sheet_show again. display
 * first takes the time, day code and start times into members, then picks the set point in use and
 * derives the ON and OFF temperatures and the connector lines from it. A value it cannot use
 * throws, and the sheet is then unloaded after a message, so code that follows a load or a display
 * must not assume the sheet still exists.
 */
#include "frontpanel/frmcurset.h"

#include "common/SetpointColumns.h"
#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "common/FrameFace.h"
#include "common/SheetSource.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QMouseEvent>
#include <QPointer>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString kCaption = QStringLiteral("Channel Set Points");
const QString kSetPoints = QStringLiteral("  Set Points");

// Columns of the channel's row.
enum Col : int {
    // Names ending in 1 start a run of neighbouring columns: set point n (1-4) reads SetPoint1 + n
    // - 1, and the eight defrost times fill 35 to 42. DayCodes is the column before its run,
    // because weekdays are added to it counting from 1.
    SetPoint1 = 2, Time1 = 6, Differential = 10, DifferentialType = 11, PidDifferential = 12, PulseCycle = 13,
    HighAlarm1 = 14, LowAlarm1 = 19, Defrost1 = 35, AutoDefrost = 43, OnIfInDefrost = 45, IfInDefrostOn = 46,
    HeatingCooling = 48, FansAuto = 49, ControlOn = 50, BankControlType = 51, LongTermStore = 52, DayCodes = 53,
    LoadshedOnly = 98, ControlType = setpointcol::channel_control_type, PidCycleTime = 210,
};

// Rows at positions 0 to 99 get the full sheet; from position 100, which is channel 101, display
// shows only the alarm limits.
constexpr int kRooms = 100;

// A value the display needs and cannot use.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Kind { Label, Box, Line, Button };

// Where every control of the sheet sits, with its opening text.
struct Place {
    // buildLayout picks the member that holds the control by this name, so a new or renamed row
    // needs a matching branch there.
    const char* name;
    int index;  // -1: not in an array
    Kind kind;
    int x, y, w, h;
    const char* text;
};
// Text1[0] to Text1[6] are, in order, set point, high alarm, low alarm, differential, PID
// differential, pulse cycle and check delay. The Label1 numbers do not run in parallel: Label1[3]
// belongs to Text1[1], and Label1[1] and Label1[2] caption the ON and OFF temperatures.
const Place kPlaces[] = {
    {"Label1", 0, Kind::Label, 12, 14, 150, 20, "Current Set Point"},
    {"Text1", 0, Kind::Box, 166, 12, 64, 22, "????"},
    {"Label1", 3, Kind::Label, 12, 42, 150, 20, "Current High Alarm"},
    {"Text1", 1, Kind::Box, 166, 40, 64, 22, "????"},
    {"Label1", 4, Kind::Label, 12, 70, 150, 20, "Current Low Alarm"},
    {"Text1", 2, Kind::Box, 166, 68, 64, 22, "????"},
    {"Label1", 5, Kind::Label, 12, 98, 150, 20, "Temperature Differential"},
    {"Text1", 3, Kind::Box, 166, 96, 64, 22, "????"},
    {"Label1", 6, Kind::Label, 12, 126, 150, 20, "PID Differential"},
    {"Text1", 4, Kind::Box, 166, 124, 64, 22, "????"},
    {"Label1", 7, Kind::Label, 12, 154, 150, 20, "PID Pulse Cycle"},
    {"Text1", 5, Kind::Box, 166, 152, 64, 22, "????"},
    {"Label1", 8, Kind::Label, 12, 182, 150, 20, "PID Check Delay"},
    {"Text1", 6, Kind::Box, 166, 180, 64, 22, "????"},
    // ON and OFF temperatures with the bracket between them.
    {"Label1", 1, Kind::Label, 290, 14, 120, 20, "ON Temperature"},
    {"ontemp", -1, Kind::Label, 412, 14, 60, 20, ""},
    {"Label1", 2, Kind::Label, 290, 70, 120, 20, "OFF Temperature"},
    {"offtemp", -1, Kind::Label, 412, 70, 60, 20, ""},
    {"Line2", -1, Kind::Line, 268, 24, 2, 57, ""},
    {"Line3", 0, Kind::Line, 236, 24, 34, 2, ""},
    {"Line3", 1, Kind::Line, 236, 80, 34, 2, ""},
    // PID connectors: from the PID boxes to the full-on temperature.
    {"Line5", 0, Kind::Line, 232, 134, 24, 2, ""},
    {"Line5", 1, Kind::Line, 232, 190, 24, 2, ""},
    {"Line5", 2, Kind::Line, 255, 24, 2, 168, ""},
    {"Line5", 3, Kind::Line, 255, 24, 33, 2, ""},
    {"Line5", 4, Kind::Line, 232, 108, 24, 2, ""},
    {"Line5", 5, Kind::Line, 282, 20, 2, 10, ""},
    {"Line5", 6, Kind::Line, 282, 20, 6, 2, ""},
    // DX connectors: every PID box and the set point to the ON temperature.
    {"Line4", 0, Kind::Line, 232, 22, 14, 2, ""},
    {"Line4", 1, Kind::Line, 232, 134, 14, 2, ""},
    {"Line4", 2, Kind::Line, 232, 162, 14, 2, ""},
    {"Line4", 3, Kind::Line, 232, 190, 14, 2, ""},
    {"Line4", 4, Kind::Line, 245, 22, 2, 170, ""},
    {"Line4", 5, Kind::Line, 245, 22, 43, 2, ""},
    {"Line4", 6, Kind::Line, 232, 78, 14, 2, ""},
    {"Line4", 7, Kind::Line, 245, 78, 43, 2, ""},
    {"Line4", 8, Kind::Line, 286, 22, 2, 58, ""},
    // Control and defrost flags, defrost times.
    {"Label2", 0, Kind::Label, 12, 216, 190, 20, "Control = "},
    {"Label2", 1, Kind::Label, 12, 238, 190, 20, "Fans = "},
    {"Label2", 2, Kind::Label, 12, 260, 190, 20, "Control for Cooling"},
    {"Label2", 3, Kind::Label, 12, 282, 190, 20, "Long Term Store = "},
    {"Label2", 4, Kind::Label, 12, 304, 190, 20, "Load Shed Only = "},
    {"Label4", 0, Kind::Label, 206, 216, 170, 20, "Auto Defrost = "},
    {"Label4", 1, Kind::Label, 206, 238, 170, 20, "ON if in Defrost = "},
    {"Label4", 2, Kind::Label, 206, 260, 170, 20, "If in Defrost ON = "},
    {"Label3", -1, Kind::Label, 380, 110, 110, 20, "Defrost Times"},
    {"deftimes", 0, Kind::Label, 380, 134, 50, 20, "00:00"},
    {"deftimes", 1, Kind::Label, 436, 134, 50, 20, "00:00"},
    {"deftimes", 2, Kind::Label, 380, 156, 50, 20, "00:00"},
    {"deftimes", 3, Kind::Label, 436, 156, 50, 20, "00:00"},
    {"deftimes", 4, Kind::Label, 380, 178, 50, 20, "00:00"},
    {"deftimes", 5, Kind::Label, 436, 178, 50, 20, "00:00"},
    {"deftimes", 6, Kind::Label, 380, 200, 50, 20, "00:00"},
    {"deftimes", 7, Kind::Label, 436, 200, 50, 20, "00:00"},
    {"Label5", -1, Kind::Label, 206, 290, 180, 20, "Type of Control"},
    {"contype", -1, Kind::Label, 206, 312, 180, 20, "Control Type"},
    {"Label10", -1, Kind::Label, 12, 334, 330, 20, "Frostrel will use Standard ON/OFF Resevered"},
    {"Command1", -1, Kind::Button, 392, 290, 90, 28, "OK"},
    {"Command2", -1, Kind::Button, 392, 326, 90, 28, "Refresh"},
};

// Room flags: label, column, its text before the value, the texts for 0 and for any other value.
struct RoomFlag {
    const char* label;
    int index;
    int column;
    const char* lead;
    const char* zero;
    const char* other;
};
// A ControlOn of 0 gives "Control = OFF" and any other number "Control = ON". HeatingCooling has
// an empty lead because its two texts are whole phrases.
const RoomFlag kRoomFlags[] = {
    {"Label2", 0, ControlOn, "Control = ", "OFF", "ON"},
    {"Label2", 1, FansAuto, "Fans = ", "Continous", "Automatic"},
    {"Label2", 2, HeatingCooling, "", "Control for Heating", "Control for Cooling"},
    {"Label2", 3, LongTermStore, "Long Term Store = ", "NO", "YES"},
    {"Label2", 4, LoadshedOnly, "Load Shed Only = ", "NO", "YES"},
    {"Label4", 0, AutoDefrost, "Auto Defrost = ", "NO", "YES"},
    {"Label4", 1, OnIfInDefrost, "ON if in Defrost = ", "NO", "YES"},
    {"Label4", 2, IfInDefrostOn, "If in Defrost ON = ", "NO", "YES"},
};

// Indexed by BankControlType, 0 to 3; display checks the range before it reads here.
const char* const kBankTypes[] = {"Any Channel ON/OFF", "Minimum Channels ON", "Maximum Channels ON",
                                  "Channel Turn ON Delay"};
// Indexed by ControlType, 0 to 7. Entries 1 to 3 are the ones display treats as reserved.
const char* const kControlTypes[] = {"Standard ON/OFF",     "Reserved Don't use",  "Reserved Don't use",
                                     "Reserved Don't use",  "1 Sensor PID 4-20ma", "2 Sensor PID 4-20ma",
                                     "3 Sensor PID 4-20ma", "DX Coilmark Control"};

// The range is tested after rounding and before narrowing, so 32767.6 becomes 32768 and throws
// instead of wrapping to a negative number.
qint16 toInt16(double v) {
    const qint64 r = platform::RoundHalfEven(v);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
        throw Unreadable("value out of range");
    return qint16(r);
}

// Lets display calculate with what a box shows. Text that is not a number throws and so fails the
// whole display.
double boxNumber(const QLineEdit* box) {
    bool ok = false;
    const double v = platform::ToNumber(box->text(), &ok);
    if (!ok) throw Unreadable("box does not hold a number");
    return v;
}

template <class T>
void setShown(std::initializer_list<T*> controls, bool on) {
    for (T* c : controls) c->setVisible(on);
}
// Both ends are included: 5, 8 covers four controls, and each index in between must exist in the
// array.
template <class T>
void setShown(const platform::ControlArray<T>& a, int from, int to, bool on) {
    for (int i = from; i <= to; ++i) a[i]->setVisible(on);
}

}  // namespace

frmcurset::frmcurset(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmcurset"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kCaption);
    buildLayout();
    // display enables the timer when it succeeds and the handler disables it again, so each
    // display is followed by one tick.
    Timer1 = new platform::Timer(clock(), this, 100, false);
    Timer1->onTimer = [this] { Timer1_Timer(); };
}

// Creates the controls in table order, files each under its member and then gives it its name and
// place. display relies on all of them being there, since it uses the members without checking for
// null.
void frmcurset::buildLayout() {
    for (const Place& p : kPlaces) {
        const QString name = QString::fromLatin1(p.name);
        const QString text = QString::fromLatin1(p.text);
        QWidget* c = nullptr;
        switch (p.kind) {
        case Kind::Label: {
            auto* l = new QLabel(text, this);
            if (name == QLatin1String("Label1")) Label1.add(p.index, l);
            else if (name == QLatin1String("Label2")) Label2.add(p.index, l);
            else if (name == QLatin1String("Label4")) Label4.add(p.index, l);
            else if (name == QLatin1String("deftimes")) deftimes.add(p.index, l);
            else if (name == QLatin1String("Label3")) Label3 = l;
            else if (name == QLatin1String("Label5")) Label5 = l;
            else if (name == QLatin1String("contype")) contype = l;
            else if (name == QLatin1String("Label10")) Label10 = l;
            else if (name == QLatin1String("ontemp")) ontemp = l;
            else if (name == QLatin1String("offtemp")) offtemp = l;
            c = l;
            break;
        }
        case Kind::Box: {
            auto* b = new QLineEdit(text, this);
            b->setReadOnly(true);
            b->setAlignment(Qt::AlignRight);
            Text1.add(p.index, b);
            c = b;
            break;
        }
        case Kind::Line: {
            auto* l = new QFrame(this);
            // The longer side decides the direction: 34 by 2 is a horizontal line, 2 by 57 a
            // vertical one.
            l->setFrameShape(p.w >= p.h ? QFrame::HLine : QFrame::VLine);
            l->setFrameShadow(QFrame::Plain);
            l->setLineWidth(2);
            if (name == QLatin1String("Line2")) Line2 = l;
            else if (name == QLatin1String("Line3")) Line3.add(p.index, l);
            else if (name == QLatin1String("Line4")) Line4.add(p.index, l);
            else Line5.add(p.index, l);
            c = l;
            break;
        }
        case Kind::Button: {
            auto* b = new QPushButton(text, this);
            if (name == QLatin1String("Command1")) Command1 = b;
            else Command2 = b;
            c = b;
            break;
        }
        }
        // Array members are named like "Text1(0)", single controls by their plain name.
        c->setObjectName(p.index >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(p.index) : name);
        c->setGeometry(p.x, p.y, p.w, p.h);
    }
    // Not in kPlaces because it is never seen; Form_Load keeps the unit's id in it to build the
    // database file name.
    Text10 = new QLineEdit(this);
    Text10->setVisible(false);
    QPalette red = Label10->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label10->setPalette(red);
    // Both sets of connectors start hidden, and display brings up the set that fits the control
    // type.
    setShown(Line5, 0, 6, false);
    setShown(Line4, 0, 8, false);
    Command1->setToolTip(QStringLiteral("Left Click to close."));
    Command2->setToolTip(QStringLiteral("Refresh the view to cater for time changes."));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // A click on any caption, value label or box closes the sheet.
    for (const auto* a : {&Label1, &Label2, &Label4, &deftimes})
        for (const auto& [i, l] : *a) l->installEventFilter(this);
    for (const auto& [i, b] : Text1) b->installEventFilter(this);
    for (QLabel* l : {Label3, Label5, Label10, contype, ontemp, offtemp}) l->installEventFilter(this);
    setFixedSize(496, 366);
}

void frmcurset::Form_Load() {
    QPointer<frmcurset> self(this);
    try {
        Text10->setText(selection::unitId(forms));
        const QString located = unitDatabasePath(forms);
        // Without a located path the file is looked for in the program folder under the unit's id:
        // an id of 7 gives t-7.mdb.
        database_ = platform::Database::Open(
            located.isEmpty() ? forms.programFolder + QStringLiteral("/t-") + Text10->text() + QStringLiteral(".mdb") : located);
        setpoints_ = std::make_unique<platform::Recordset>(database_, QStringLiteral("setpoints"));
        setpoints_->MoveFirst();
        setpoints_->MoveLast();
        // Leaves the first row current, which is the row shown when neither source window is
        // found.
        setpoints_->MoveFirst();
        SheetSource* table =
            windowOpen(forms, ReplyQuestion::StatusOpen) ? findSheetSource(forms, QStringLiteral("frmstatus")) : nullptr;
        SheetSource* graphic = windowOpen(forms, ReplyQuestion::StatusgOpen) && !table
                                   ? findSheetSource(forms, QStringLiteral("frmstatusg"))
                                   : nullptr;
        // With both open, the temperature table is the one the sheet opens from.
        if (SheetSource* from = table ? table : graphic) {
            setWindowTitle(from->sheetTitle() + kSetPoints);
            // Channels count from 1 and row positions from 0, so channel 5 is at position 4.
            setpoints_->setAbsolutePosition(from->sheetChannel() - 1);
            from->setSheetOpen(true);
        }
        // Read back from the recordset, so channel is also set when no window handed one over.
        channel = setpoints_->AbsolutePosition() + 1;
    } catch (const std::exception&) {
        // A row that cannot be reached is reported as any display that fails.
        displayFailed();
        // displayFailed may have unloaded the sheet, so nothing of it may be touched after this.
        return;
    }
    sheet_show();
}

void frmcurset::Form_Unload() {
    // Stopped first, so that no tick tries to move the focus on a closing sheet.
    Timer1->setEnabled(false);
    // The window that opened the sheet may open the next one without closing this first.
    for (const char* window : {"frmstatus", "frmstatusg"})
        if (SheetSource* from = findSheetSource(forms, QLatin1String(window))) from->setSheetOpen(false);
    // The recordset was opened on the database, so it is released before the database closes.
    setpoints_.reset();
    // Null when Form_Load failed before or while opening the database.
    if (database_) {
        // An error on closing is swallowed so that the unload always runs to its end.
        try {
            database_->Close();
        } catch (...) {
        }
        database_.reset();
    }
}

// Turns minutes since midnight into a clock time: 75 gives 1 hour and 15 minutes, shown as 01:15,
// and 1439 gives 23:59.
QString frmcurset::hhmm(qint16 m) {
    const int hours = int(std::floor(m / 60.0));
    const int minutes = m - hours * 60;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- display

double frmcurset::number(int column) const {
    bool ok = false;
    const double v = platform::ToNumber(setpoints_->Fields(column), &ok);
    // Throwing keeps an unusable field from passing as a real 0, which would be a valid flag or
    // temperature.
    if (!ok) throw Unreadable("not a number");
    return v;
}

// Adds rounding and the 16-bit range check to number, so a value can fail here for either reason.
qint16 frmcurset::integer(int column) const { return toInt16(number(column)); }

// Milder than number: text is shown as it stands and only a null throws. It serves the pulse cycle
// and the check delay, which are displayed without being calculated with.
QString frmcurset::stored(int column) const {
    const QVariant v = setpoints_->Fields(column);
    if (v.isNull()) throw Unreadable("no value");
    return platform::IsNumeric(v) ? platform::NumText(platform::ToNumber(v)) : v.toString();
}

void frmcurset::displayFailed() {
    // Turns null if the sheet is destroyed while the box is up; the check after the box then skips
    // the unload, which would use members that are gone.
    QPointer<frmcurset> self(this);
    ui().MsgBox(QStringLiteral("Display Setpoints"),
                {QStringLiteral("Their was a problem displaying the setpoints for this channel,"),
                 QStringLiteral("Check this channels setpoints and the system clock to make sure it is displayed in the "
                                "correct format.")});
    if (self) forms.Unload(this);
}

// Turns an exception from display into the message and a false result. After false the sheet may
// no longer exist, which is why both callers return straight after this call.
bool frmcurset::sheet_show() {
    try {
        display();
        return true;
    } catch (const std::exception&) {
        displayFailed();
        return false;
    }
}

// The order of steps matters. The time, day code and start times must be set before activeSetPoint
// is asked, and current_values_show must fill the set point box before set_point is read back from
// it.
void frmcurset::display() {
    const QTime time = clock().now().time();
    // Minutes since midnight, 0 to 1439, the same unit as the start times it is compared with.
    now = qint16(time.hour() * 60 + time.minute());
    // Qt numbers Monday 1 to Sunday 7; this makes Sunday 1, Monday 2 and Saturday 7.
    weekday = qint16(clock().now().date().dayOfWeek() % 7 + 1);
    // Sunday's code is in column 54 and Saturday's in column 60.
    day_code = integer(DayCodes + weekday);
    // Filled from index 1, so t[n] belongs to set point n; the columns are 6 to 9.
    for (int n = 1; n <= 4; ++n) t[n] = integer(Time1 + n - 1);

    // These rows keep only the two alarm boxes and their captions. Returning early also means that
    // the flags, defrost times and control type are not read, so their contents cannot fail the
    // display.
    if (setpoints_->AbsolutePosition() >= kRooms) {
        setShown({Text1[0], Text1[3], Text1[4], Text1[5], Text1[6]}, false);
        setShown({Label1[0], Label1[1], Label1[2]}, false);
        setShown(Label1, 5, 8, false);
        setShown(Label2, 0, 4, false);
        setShown(Label4, 0, 2, false);
        setShown(deftimes, 0, 7, false);
        setShown({Label3, ontemp, offtemp, Label5, contype, Label10}, false);
        setShown({Line2, Line3[0], Line3[1]}, false);
        current_alarms_show();
        Timer1->setEnabled(true);
        return;
    }

    for (const RoomFlag& f : kRoomFlags) {
        QLabel* l = QLatin1String(f.label) == QLatin1String("Label2") ? Label2[f.index] : Label4[f.index];
        const bool zero = number(f.column) == 0;
        l->setText(QString::fromLatin1(f.lead) + QString::fromLatin1(zero ? f.zero : f.other));
        // This flag is coloured as well: red for heating, which is 0, and green for cooling.
        if (f.column == HeatingCooling) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, zero ? QColor(255, 0, 0) : QColor(0, 128, 0));
            l->setPalette(p);
        }
    }

    deftimes[0]->setText(hhmm(integer(Defrost1)));
    for (int k = 1; k <= 7; ++k) {
        const qint16 time = integer(Defrost1 + k);
        // Each time is compared only with the one before it and hidden when equal, so 360, 360,
        // 720 shows 06:00 and 12:00. An equal time further back does not hide it.
        if (time == integer(Defrost1 + k - 1))
            deftimes[k]->setVisible(false);
        else
            deftimes[k]->setText(hhmm(time));
    }

    current_values_show();

    const qint16 bank = integer(BankControlType);
    // A number outside the table leaves the label's text unchanged.
    if (bank >= 0 && bank <= 3) Label5->setText(QString::fromLatin1(kBankTypes[bank]));
    const qint16 type = integer(ControlType);
    if (type >= 0 && type <= 7) {
        contype->setText(QString::fromUtf8(kControlTypes[type]));
        // The bracket between ON and OFF belongs to plain ON/OFF control only.
        Line2->setVisible(type == 0);
    }

    differential = integer(Differential);
    // Temperatures are calculated in tenths as whole numbers: a differential of 20, shown as 2.0,
    // has a half of 10.
    half_differential = toInt16(differential / 2.0);
    differential_type = integer(DifferentialType);
    // The box shows degrees, so the factor 10 restores tenths: 4.5 becomes 45. Rounding in toInt16
    // removes the small error of the floating-point product.
    set_point = toInt16(boxNumber(Text1[0]) * 10);
    control_type = integer(ControlType);

    Text1[3]->setText(platform::Tenths(differential));
    Text1[4]->setText(platform::Tenths(number(PidDifferential)));
    Text1[5]->setText(stored(PulseCycle));
    Text1[6]->setText(stored(PidCycleTime));

    if (control_type == 0) {
        setShown(Label1, 6, 8, false);
        setShown(Text1, 4, 6, false);
        int on = 0, off = 0;
        bool known = true;
        // The type says where the set point lies in the differential. With a set point of 40 and a
        // differential of 20, type 0 gives ON 5.0 and OFF 3.0, type 1 gives 4.0 and 2.0, and type
        // 2 gives 6.0 and 4.0.
        switch (differential_type) {
        case 0: on = set_point + half_differential, off = set_point - half_differential; break;
        case 1: on = set_point, off = set_point - differential; break;
        case 2: on = set_point + differential, off = set_point; break;
        // An unknown type leaves the ON and OFF labels as they were.
        default: known = false;
        }
        if (known) {
            ontemp->setText(platform::Tenths(on));
            offtemp->setText(platform::Tenths(off));
            Label1[1]->setText(QStringLiteral("ON Temperature"));
        }
    } else {
        const qint16 pid = toInt16(boxNumber(Text1[4]) * 10);
        // Full ON lies the PID differential above the set point: 40 and 15 give 55, shown as 5.5.
        // The set point itself serves as the OFF temperature.
        ontemp->setText(platform::Tenths(set_point + pid));
        Label1[1]->setText(QStringLiteral("Full ON Temp"));
        offtemp->setText(Text1[0]->text());
        switch (control_type) {
        case 1:
        case 2:
        case 3: setShown(Line4, 0, 8, true); break;
        case 4:
        case 5:
        case 6:
            // Types 4 to 6 use their own connectors and have no pulse cycle, so that box and its
            // caption go.
            setShown(Line5, 0, 6, true);
            setShown({Text1[5]}, false);
            setShown({Label1[7]}, false);
            break;
        case 7:
            setShown(Line4, 0, 8, true);
            // Type 7 reuses the three PID rows under captions of its own, so boxes and captions
            // are made visible again here.
            setShown(Text1, 4, 6, true);
            setShown({Label1[6]}, true);
            Label1[1]->setText(QStringLiteral("ON Temperature"));
            // pid is in tenths, so a stored differential of 2, shown as 0.2, selects the automatic
            // caption.
            Label1[6]->setText(pid == 2 ? QStringLiteral("Super Heat = Auto") : QStringLiteral("Super Heat Req'd"));
            Label1[7]->setVisible(true);
            Label1[7]->setText(QStringLiteral("DX Pluse Cycle"));
            Label1[8]->setVisible(true);
            Label1[8]->setText(QStringLiteral("Coilmark Prgm"));
            break;
        default: break;
        }
    }

    // Comes last because it overrides what the branches above have shown. Types 1 to 3 keep the
    // set point and the two alarm limits, with the red notice in Label10.
    const bool reserved = control_type >= 1 && control_type <= 3;
    if (reserved) {
        setShown(Text1, 3, 6, false);
        setShown(Label1, 1, 2, false);
        setShown(Label1, 5, 8, false);
        setShown(Line3, 0, 1, false);
        setShown(Line5, 0, 6, false);
        setShown(Line4, 0, 8, false);
        setShown({Line2}, false);
        setShown({ontemp, offtemp}, false);
    }
    Label10->setVisible(reserved);
    // Reached only when nothing above has thrown, so a failed display starts no tick.
    Timer1->setEnabled(true);
}

// ---------------------------------------------------------------- current values

int frmcurset::activeSetPoint() const {
    // Bits 0 to 3 of the day code stand for set points 1 to 4. A code outside 1-15 gives 0,
    // meaning none; the check also guarantees that the search for the first used one ends.
    if (day_code < 1 || day_code > 15) return 0;
    // A day code of 5 is 1 + 4, so set points 1 and 3 are in use.
    auto inUse = [this](int n) { return (day_code & (1 << (n - 1))) != 0; };
    int first = 1;
    while (!inUse(first)) ++first;
    // Before the first used start time of the day, set point 4 is the answer.
    if (t[first] > now) return 4;
    int active = 0;
    // The highest-numbered set point whose time has come wins, which relies on start times rising
    // with the number. With code 5 and starts at 360 and 1080, a time of 300 gives 4, 600 gives 1
    // and 1200 gives 3. The first used one has already started here, so the result cannot be 0.
    for (int n = 1; n <= 4; ++n)
        if (inUse(n) && t[n] <= now) active = n;
    return active;
}

void frmcurset::current_values_show() {
    const int n = activeSetPoint();
    // With no active set point the boxes keep what they show.
    if (!n) return;
    // For set point 3 the three columns read are 4, 16 and 21.
    Text1[0]->setText(platform::Tenths(number(SetPoint1 + n - 1)));
    Text1[1]->setText(platform::Tenths(number(HighAlarm1 + n - 1)));
    Text1[2]->setText(platform::Tenths(number(LowAlarm1 + n - 1)));
}

// Fills just the alarm limits, for the rows whose set point box display has hidden.
void frmcurset::current_alarms_show() {
    const int n = activeSetPoint();
    if (!n) return;
    Text1[1]->setText(platform::Tenths(number(HighAlarm1 + n - 1)));
    Text1[2]->setText(platform::Tenths(number(LowAlarm1 + n - 1)));
}

// ---------------------------------------------------------------- buttons, timer, clicks

void frmcurset::Command1_Click() { forms.Unload(this); }

// Takes the clock anew, so a start time passed since the last display can bring another set point
// into view. The row position stays the same.
void frmcurset::Command2_Click() { sheet_show(); }

void frmcurset::Timer1_Timer() {
    // Stops itself, so the focus moves to OK once per display and is not pulled back there
    // afterwards.
    Timer1->setEnabled(false);
    Command1->setFocus();
}

// Gets clicks on the sheet's own surface, and those on the lines, which Qt passes on to the parent
// because a plain frame ignores them.
void frmcurset::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        forms.Unload(this);
        // Returns without the base handler, which must not run on a sheet that was just unloaded.
        return;
    }
    Form::mouseReleaseEvent(e);
}

bool frmcurset::eventFilter(QObject* watched, QEvent* e) {
    // Unlike on the bare surface, any mouse button closes the sheet here. The loaded check keeps a
    // release that arrives during or after an unload from starting a second one.
    if (e->type() == QEvent::MouseButtonRelease && forms.isLoaded(this)) {
        forms.Unload(this);
        return true;
    }
    return Form::eventFilter(watched, e);
}

frmcurset* OpenSetPointSheet(Forms& forms) {
    frmcurset& sheet = forms.Load<frmcurset>();
    // A display that fails while loading has already unloaded the sheet, so the reference is used
    // only for its address until this check passes. Callers must expect null.
    if (!forms.isLoaded(&sheet)) return nullptr;
    sheet.show();
    sheet.raise();
    sheet.activateWindow();
    return &sheet;
}
