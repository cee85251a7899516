/*
 * Draws a unit's front plate with its display lines, readouts, lamps and two keypads, sends key
 * presses to the unit and shows the screen that comes back. A click goes through keyPress, which
 * waits for the line, marks a screen as awaited and sends the bytes built by FrontKey; the reply
 * dispatcher later stores the answer in data_in and calls Front_do, which decodes and paints it.
 * key_pending ties the two halves together: while it is set, further keys are refused, until a
 * screen or the time-out clears it. Separate timers handle the time-out, the first refresh, the
 * automatic updates and the ageing of the last update.
 */
#include "frontpanel/frmfront.h"

#include "common/CommandFrame.h"
#include "frontpanel/SetpointList.h"
#include "link/UnitLine.h"
#include "common/FrameFace.h"
#include "common/HelpButton.h"
#include "link/layouts/FrontScreen.h"
#include "platform/Fonts.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using platform::Icon;

namespace {

const QString kCommsTitle = QStringLiteral("Communications Fail");
const QStringList kCommsLines = {QStringLiteral("Communications with the Frostrel failed."),
                                 QStringLiteral("Disconnect and reconnect and try again.")};
// Front_do rebuilds the whole label from this text on each good screen, so the heading must not
// carry the time itself.
const QString kLastUp = QStringLiteral("Last Up Date");

// In milliseconds. It serves both Timer1 and the wait passed with the send, so the window and the
// line give up on a key after the same time.
constexpr int kKeyTimeout = 10000;
// After its key's time-out a screen may still come this long (times the line-speed factor): a
// screen is a second's characters on the slowest line.
constexpr int kLateScreenMs = 2000;
constexpr int kFirstRefresh = 500;
constexpr int kAutoPeriod = 1000;
// One minute without a good screen turns the last update text red. Each good screen starts the
// minute again.
constexpr int kStale = 60000;

// The only versions that take a key in the 41-"Z" form.
constexpr double kZKeyVersions[] = {8.9, 9.1, 9.6, 9.8};
// The key's index is added to these, so left keys use bytes 164 to 179 and right keys 148 to 163.
// With 16 keys a pad the two ranges touch but do not overlap.
constexpr int kLeftByte = 164;
constexpr int kRightByte = 148;

// The colour of a lamp that is on; a lamp that is off is painted white whatever its entry here.
enum class Lamp { Red, Green, Yellow };

// LED panels: caption beside each and its colour when on.
struct Led {
    const char* caption;
    Lamp on;
};
// Indexed by the flag's position in the decoded screen, the same index as led_flags and SSPanel3.
// Reordering the entries would put captions and colours on the wrong flags; the order on the plate
// belongs in kLedOrder.
const Led kLeds[8] = {
    {"LO ALARM", Lamp::Yellow}, {"HI ALARM", Lamp::Yellow}, {"CNTL PID", Lamp::Red}, {"CNTL 4", Lamp::Red},
    {"CNTL 3", Lamp::Yellow},   {"CNTL 2", Lamp::Green},    {"CNTL 1", Lamp::Red},   {"ALARM", Lamp::Red},
};
// Top to bottom on the plate.
constexpr int kLedOrder[8] = {6, 5, 4, 3, 2, 1, 0, 7};

// Key markings and where each key sits on its pad (row, column; -1: not shown).
struct Key {
    const char* left;
    const char* right;
    int leftRow, leftCol, rightRow, rightCol;
};
// The index of an entry is the key code FrontKey sends, so entries can move on the pad through
// their row and column but must not change places in the table. Entry 10, for example, is the
// minus key at row 3, column 2 on the left pad and AND at row 0, column 3 on the right.
const Key kKeys[16] = {
    {"0", "0", 3, 0, 3, 0},
    {"1", "1", 2, 0, 2, 0},
    {"2", "2", 2, 1, 2, 1},
    {"3", "3", 2, 2, 2, 2},
    {"4", "4", 1, 0, 1, 0},
    {"5", "5", 1, 1, 1, 1},
    {"6", "6", 1, 2, 1, 2},
    {"7", "7", 0, 0, 0, 0},
    {"8", "8", 0, 1, 0, 1},
    {"9", "9", 0, 2, 0, 2},
    {"\u2212", "AND", 3, 2, 0, 3},
    {".", "TO", 3, 1, 1, 3},
    {"\u2191", "CLEAR", 0, 3, 2, 3},
    {"\u2193", "ENTER", 1, 3, 3, 3},
    {"SET\nFUNCTIONS", "", 2, 3, -1, -1},
    {"DISPLAY", "", 3, 3, -1, -1},
};

const char* const kListLabel =
    "The Set Point Numbers. The * means that the CAL switch must be pressed at the Frostrel and cannot be done "
    "from the computer front panel window";
const char* const kWarning =
    "Warning: - Any setpoint changed using this method changes the set points in the Frostrel, but does not update "
    "the changes in the computers data base. To update the computers data base use the other setpoints window and "
    "Click \"Upload all From Frostrel\".";

// Line edits paint with Base and Text, labels with Window and WindowText. Setting both pairs lets
// one helper serve both kinds of widget, and the automatic fill is what makes a plain label show
// its background.
void setColors(QWidget* w, const QColor& base, const QColor& text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Window, base);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    setColors(l, QColor(96, 96, 96), Qt::white);
    // Undoes the fill from setColors so that the plate behind shows through; only the white text
    // is wanted here.
    l->setAutoFillBackground(false);
    return l;
}

}  // namespace

frmfront::frmfront(Forms& f) : Form(f) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::FrontScreen, "frmfront.Front_do", [this](const QString& reply) {
        // Front_do takes no argument and reads data_in, so the reply must be stored before the
        // call.
        data_in = reply;
        Front_do();
    });
    // Tells whoever asks the dispatcher whether this window awaits a screen: 1 from the sending of
    // a key until its screen or time-out, otherwise 0.
    forms.replies.answer(this, ReplyQuestion::ScreenAwaited, [this] { return int(key_pending); });
    setObjectName(QStringLiteral("frmfront"));
    setCaption(QStringLiteral("Frostrel Front Panel."));
    buildLayout();
    Timer1 = new platform::Timer(clock(), this, kKeyTimeout, false);
    Timer2 = new platform::Timer(clock(), this, kFirstRefresh, false);
    Timer3 = new platform::Timer(clock(), this, kAutoPeriod, false);
    Timer4 = new platform::Timer(clock(), this, kStale, false);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer2->onTimer = [this] { Timer2_Timer(); };
    Timer3->onTimer = [this] { Timer3_Timer(); };
    Timer4->onTimer = [this] { Timer4_Timer(); };
}

void frmfront::buildLayout() {
    auto* top = new QHBoxLayout(this);

    // The unit's front plate.
    panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    setColors(panel, QColor(96, 96, 96), Qt::white);
    auto* plate = new QVBoxLayout(panel);
    auto* model = caption(QStringLiteral("MODEL   R - 48"), panel);
    QFont bold = model->font();
    bold.setBold(true);
    model->setFont(bold);
    plate->addWidget(model, 0, Qt::AlignRight);

    QFont lcd = platform::FixedFont(14);
    lcd.setBold(true);
    for (int i = 0; i < 4; ++i) {
        // Twenty question marks stand in each line until the first screen is decoded.
        auto* line = new QLineEdit(QString(20, QLatin1Char('?')), panel);
        line->setReadOnly(true);
        line->setFont(lcd);
        line->setFrame(false);
        line->setFocusPolicy(Qt::NoFocus);
        // Room for 22 characters, two more than the placeholder's 20, so that the edit's inner
        // margins do not cut off the text.
        line->setMinimumWidth(QFontMetrics(lcd).horizontalAdvance(QString(22, QLatin1Char('M'))));
        setColors(line, QColor(64, 64, 64), QColor(0, 192, 192));
        TxtLcd.add(i, line);
        plate->addWidget(line);
    }

    auto* readouts = new QHBoxLayout;
    QFont digits = lcd;
    digits.setPointSize(16);
    LedValue = new QLineEdit(panel);
    ChanNum = new QLineEdit(panel);
    for (QLineEdit* box : {LedValue, ChanNum}) {
        box->setReadOnly(true);
        box->setFont(digits);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        setColors(box, QColor(255, 232, 232), QColor(255, 0, 0));
    }
    LedValue->setMaximumWidth(QFontMetrics(digits).horizontalAdvance(QString(9, QLatin1Char('8'))));
    ChanNum->setMaximumWidth(QFontMetrics(digits).horizontalAdvance(QString(7, QLatin1Char('8'))));
    readouts->addWidget(LedValue);
    readouts->addStretch();
    readouts->addWidget(caption(QStringLiteral("CHANNEL No."), panel));
    readouts->addWidget(ChanNum);
    plate->addLayout(readouts);

    auto* middle = new QHBoxLayout;
    auto* leds = new QGridLayout;
    for (int row = 0; row < 8; ++row) {
        const int k = kLedOrder[row];
        auto* lamp = new QLabel(panel);
        lamp->setFixedSize(18, 18);
        lamp->setFrameShape(QFrame::Panel);
        lamp->setFrameShadow(QFrame::Sunken);
        // Stored under the flag index k, not the row, so that Front_do can paint by flag. Row 0,
        // for example, holds lamp 6, "CNTL 1".
        SSPanel3.add(k, lamp);
        leds->addWidget(lamp, row, 0);
        leds->addWidget(caption(QString::fromLatin1(kLeds[k].caption), panel), row, 1);
    }
    middle->addLayout(leds);
    middle->addSpacing(12);

    QFont keyFont = font();
    keyFont.setBold(true);
    // Builds either pad from the same table; only the marking, the position and the click handler
    // depend on the side.
    auto makePad = [&](bool left) {
        auto* box = new QVBoxLayout;
        if (left) box->addWidget(caption(QStringLiteral("CHANNEL  SELECT"), panel), 0, Qt::AlignHCenter);
        else box->addSpacing(QFontMetrics(font()).height());
        auto* grid = new QGridLayout;
        grid->setSpacing(4);
        for (int i = 0; i < 16; ++i) {
            const Key& k = kKeys[i];
            // The minus sign and the arrows in the table are not Latin-1 characters, so the
            // markings are read as UTF-8.
            const QString marking = QString::fromUtf8(left ? k.left : k.right);
            auto* b = new QPushButton(marking, panel);
            QFont f = keyFont;
            if (marking.contains(QLatin1Char('\n'))) f.setPointSizeF(keyFont.pointSizeF() * 0.75);  // two-line markings
            b->setFont(f);
            b->setFixedSize(62, 44);
            b->setFocusPolicy(Qt::NoFocus);
            const int row = left ? k.leftRow : k.rightRow, col = left ? k.leftCol : k.rightCol;
            if (row >= 0) {
                grid->addWidget(b, row, col);
            } else {
                // The button still exists and keeps its place in the array. As a child of the
                // panel outside any layout it would otherwise appear in the panel's top left
                // corner.
                b->setVisible(false);  // the refresh key and its unused neighbour
            }
            if (left) {
                LeftKey.add(i, b);
                // The index is captured by value because the loop variable is gone by the time the
                // key is clicked.
                connect(b, &QPushButton::clicked, this, [this, i] { LeftKey_Click(i); });
            } else {
                RightKey.add(i, b);
                connect(b, &QPushButton::clicked, this, [this, i] { RightKey_Click(i); });
            }
        }
        box->addLayout(grid);
        return box;
    };
    middle->addLayout(makePad(true));
    middle->addSpacing(12);
    middle->addLayout(makePad(false));
    plate->addLayout(middle);
    plate->addStretch();

    // Updates beside the plate.
    auto* updates = new QVBoxLayout;
    LblLastUp = new QLabel(kLastUp, this);
    LblLastUp->setAlignment(Qt::AlignCenter);
    // Front_do writes three lines here: the heading, the time and "Computer Time". Reserving their
    // height now keeps the layout from jumping at the first screen.
    LblLastUp->setMinimumHeight(QFontMetrics(font()).height() * 3 + 8);
    setColors(LblLastUp, QColor(64, 64, 64), Qt::white);
    CmdAutoStart = new QPushButton(QStringLiteral("Update Automatically Every Second"), this);
    CmdAutoStart->setToolTip(QStringLiteral("Start automatic updates from the Frostrel every second."));
    CmdAutoStop = new QPushButton(QStringLiteral("Stop Automatic Updates"), this);
    CmdAutoStop->setToolTip(QStringLiteral("Stop the automatic updates from the Frostrel every second."));
    Command1 = new QPushButton(QStringLiteral("Update Now"), this);
    updates->addWidget(LblLastUp);
    updates->addWidget(CmdAutoStart);
    updates->addWidget(CmdAutoStop);
    updates->addWidget(Command1);
    auto* warning = new QLabel(QString::fromLatin1(kWarning), this);
    warning->setWordWrap(true);
    // The size hint is only meaningful once the plate has its contents, so this has to come after
    // the plate is built.
    warning->setMaximumWidth(panel->sizeHint().width());
    updates->addWidget(warning);
    updates->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(panel);
    auto* below = new QHBoxLayout;
    below->addLayout(updates);
    left->addLayout(below);
    left->addStretch();
    top->addLayout(left);

    // The set point function list.
    auto* list = new QVBoxLayout;
    auto* listLabel = new QLabel(QString::fromLatin1(kListLabel), this);
    listLabel->setWordWrap(true);
    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setReadOnly(true);
    RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
    RichTextBox1->setToolTip(QStringLiteral("The setpoints and numbers."));
    RichTextBox1->setFont(platform::NarrowFont(10));
    // Measured with the list's own font, which must therefore be set first. The label above the
    // list then takes its maximum width from this value.
    RichTextBox1->setMinimumWidth(QFontMetrics(RichTextBox1->font()).horizontalAdvance(QString(28, QLatin1Char('M'))));
    printset = new QPushButton(QStringLiteral("Print Set Point Numbers"), this);
    printset->setToolTip(QStringLiteral("Print set point numbers."));
    CmdSetpointShow = new HelpButton(QStringLiteral("Show Setpoint Numbers"), this);
    CmdSetpointShow->setToolTip(QStringLiteral("Display all setpoints from the help file."));
    listLabel->setMaximumWidth(RichTextBox1->minimumWidth() + 40);
    list->addWidget(listLabel);
    list->addWidget(RichTextBox1, 1);
    list->addWidget(printset);
    list->addWidget(CmdSetpointShow);
    top->addLayout(list);

    connect(CmdAutoStart, &QPushButton::clicked, this, [this] { CmdAutoStart_Click(); });
    connect(CmdAutoStop, &QPushButton::clicked, this, [this] { CmdAutoStop_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CmdSetpointShow, &QPushButton::clicked, this, [this] { CmdSetpointShow_Click(); });
    connect(printset, &QPushButton::clicked, this, [this] { printset_Click(); });
}

void frmfront::Form_Load() {
    RichTextBox1->setPlainText(setpoint_list::screenText());
    red = QColor(255, 0, 0);
    green = QColor(0, 255, 0);
    yellow = QColor(255, 255, 0);
    white = QColor(255, 255, 255);
    // The colours must be assigned before this. All lamps show as off until a screen arrives.
    for (int k = 0; k < 8; ++k) paintPanel(k, white);
    // The port is looked at once, on loading: when it is closed, the update buttons stay disabled
    // and no first refresh is started. The keypads stay enabled, and keyPress checks the port on
    // each click.
    const bool open = UnitLine::of(forms).portOpen();
    CmdAutoStart->setEnabled(open);
    Command1->setEnabled(open);
    CmdAutoStop->setEnabled(false);
    if (open) {
        Timer2->setInterval(kFirstRefresh);
        Timer2->setEnabled(true);
    }
}

// ---------------------------------------------------------------- keys

QByteArray frmfront::FrontKey(bool left, int index, double version) {
    // The versions are compared exactly, so a value only close to one of them takes the
    // single-byte form. The index is added to the character '0' and runs on past '9': key 5 gives
    // '5', key 10 gives ':' and key 15 gives '?'. The letter before it tells the left pad from the
    // right.
    for (double v : kZKeyVersions)
        if (version == v) return frame::Preamble(frame::kFrontPanel) + (left ? 'g' : 'h') + char('0' + index);
    // One byte carries both pad and key: key 5 gives 169 on the left pad and 153 on the right.
    return QByteArray(1, char((left ? kLeftByte : kRightByte) + index));
}

void frmfront::keyPress(bool left, int index) {
    UnitLine& line = UnitLine::of(forms);
    // With the port closed the press is dropped without a sound or message.
    if (!line.portOpen()) return;
    // This panel's screen still awaited: the key is refused, as the unit's own panel would.
    if (key_pending) {
        ui().Beep();
        return;
    }
    // Long work holds the line or a box is open: the key is not sent and nothing waits for a screen.
    if (!line.mayUse(this)) return;
    // Another exchange on the line (a late screen of this panel's, or of one closed before it came,
    // included) would be answered first: the key waits for it.
    line.whenFree(this, [this, left, index] {
        UnitLine& l = UnitLine::of(forms);
        // Both conditions are tested again because time may have passed since the click: another
        // key may have gone out meanwhile, or the port may have closed. The press is then dropped
        // silently.
        if (key_pending || !l.portOpen()) return;
        // Marked before the send, so that the window already counts as waiting when the bytes go
        // out and a further press is refused.
        setPending(true);
        Timer1->setEnabled(true);
        l.send(this, FrontKey(left, index, link().version()),
               {{ReplyKind::FrontScreen}, kKeyTimeout, link().baud_factor * kLateScreenMs});
    });
}

void frmfront::LeftKey_Click(int Index) { keyPress(true, Index); }
void frmfront::RightKey_Click(int Index) { keyPress(false, Index); }

void frmfront::setPending(bool on) {
    // The flag and the wait cursor change together here, so the pointer shows whether a key would
    // be accepted.
    key_pending = on;
    if (on)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// ---------------------------------------------------------------- screen reply

void frmfront::Front_do() {
    // Cleared before anything is checked, so the keys are released even when the screen turns out
    // to be unusable.
    setPending(false);
    // Decoding depends on the unit's version. While that is blank, the reply is not decoded and
    // the texts and flags keep their earlier values.
    if (!link().unit_version.trimmed().isEmpty()) {
        const frontscreen::Screen s = frontscreen::decode(data_in, link().version());
        for (int i = 0; i < 4; ++i) TxtLcd[i]->setText(s.lines[i]);
        // Any readout beginning with L is replaced by this fixed text; other readouts are shown as
        // decoded.
        LedValue->setText(s.led.startsWith(QLatin1Char('L')) ? QStringLiteral("L - S h") : s.led);
        ChanNum->setText(s.channel);
        for (int k = 0; k < 8; ++k) led_flags[k] = s.flags[k];
    }
    for (int k = 0; k < 8; ++k) {
        const QString& flag = led_flags[k];
        // A usable flag is exactly one digit. An empty flag, "12" or a letter counts as a failed
        // communication; "0" means off and "1" to "9" all mean on.
        if (flag.size() != 1 || flag[0] < QLatin1Char('0') || flag[0] > QLatin1Char('9')) {
            communicationsFail();
            return;
        }
        if (flag == QLatin1String("0")) {
            paintPanel(k, white);
            continue;
        }
        switch (kLeds[k].on) {
        case Lamp::Red: paintPanel(k, red); break;
        case Lamp::Green: paintPanel(k, green); break;
        case Lamp::Yellow: paintPanel(k, yellow); break;
        }
    }
    // The time comes from this computer's clock, not from the unit, which is why the label says
    // so.
    LblLastUp->setText(kLastUp + QStringLiteral("\r\n") + clock().now().time().toString(QStringLiteral("HH:mm:ss")) +
                       QStringLiteral("\r\nComputer Time"));
    setLastUpColor(yellow);
    // Only a screen whose eight flags were all usable gets here. One shown at 10:00:00 turns red
    // at 10:01:00 unless another good one comes first.
    Timer4->restart(kStale);
    Timer1->setEnabled(false);
}

void frmfront::communicationsFail() { ui().MsgBox(kCommsTitle, kCommsLines, Icon::Exclamation); }

void frmfront::paintPanel(int k, const QColor& c) { setColors(SSPanel3[k], c, Qt::black); }

// Reads back the Window colour that setColors stored, so it gives the lamp's colour as painted.
QColor frmfront::panelColor(int k) const { return SSPanel3[k]->palette().color(QPalette::Window); }

void frmfront::setLastUpColor(const QColor& c) {
    QPalette p = LblLastUp->palette();
    // Only the text colour changes; the label keeps the dark background set in buildLayout.
    p.setColor(QPalette::WindowText, c);
    LblLastUp->setPalette(p);
}

QColor frmfront::lastUpColor() const { return LblLastUp->palette().color(QPalette::WindowText); }

// ---------------------------------------------------------------- timers and updates

void frmfront::Timer1_Timer() {
    // Stopped before the message opens, so that the time-out cannot fire again while the box waits
    // for an answer.
    Timer1->setEnabled(false);
    // The window may be destroyed while the message is open. The guarded pointer then becomes
    // null, and the function leaves without touching a member.
    QPointer<frmfront> self(this);
    communicationsFail();
    if (!self) return;
    // Comes after the message is closed, so the time-out itself releases the keys only once the
    // user has answered.
    setPending(false);
}

void frmfront::Timer2_Timer() {
    // Makes the refresh after loading happen once; repeated updates are the work of Timer3.
    Timer2->setEnabled(false);
    refresh();
}

void frmfront::Timer3_Timer() { refresh(); }

void frmfront::Timer4_Timer() { setLastUpColor(red); }

void frmfront::CmdAutoStart_Click() {
    // The first update is asked for at once rather than a second later, when Timer3 first fires.
    refresh();
    Timer3->restart(kAutoPeriod);
    // While automatic updates run, only the stop button is enabled; CmdAutoStop_Click reverses all
    // three.
    CmdAutoStart->setEnabled(false);
    Command1->setEnabled(false);
    CmdAutoStop->setEnabled(true);
}

void frmfront::CmdAutoStop_Click() {
    // Ends only the repetition. A screen already awaited is still received and shown, and its
    // time-out keeps running.
    Timer3->setEnabled(false);
    CmdAutoStart->setEnabled(true);
    Command1->setEnabled(true);
    CmdAutoStop->setEnabled(false);
}

void frmfront::Command1_Click() { refresh(); }

// ---------------------------------------------------------------- set point function list

void frmfront::CmdSetpointShow_Click() {
    // Topic and help file are set on the button first, because the page to open is worked out from
    // both.
    CmdSetpointShow->Topic = QStringLiteral("All Set Point Function Numbers");
    CmdSetpointShow->HelpFile = helpFolder(forms);
    ShowHtmlHelp(forms, helpTopicPage(CmdSetpointShow->HelpFile, CmdSetpointShow->Topic));
}

void frmfront::printset_Click() {
    platform::Printer& p = forms.printer();
    platform::PrintReport(p, ui(), 8, [&] {
        p.Print(QStringLiteral("Orbel Instruments Frostrel Set Point Numbers"));
        for (int i = 0; i < 3; ++i) p.NewLine();
        constexpr int kRows = 60, kSecondColumn = 50;
        // Two columns share each row: entries 1 to 59 on the left and 60 to 119 on the right. Row
        // 1 prints entries 1 and 60. Row 60 has nothing left for the left column, so it prints
        // blanks of an entry's width there and entry 119 on the right.
        for (int i = 1; i <= kRows; ++i) {
            p.Print(i < kRows ? setpoint_list::printedEntry(i) : QString(setpoint_list::kEntryWidth, QLatin1Char(' ')));
            p.Tab(kSecondColumn);
            p.Print(setpoint_list::printedEntry(kRows - 1 + i));
            p.NewLine();
        }
        p.NewLine();
    });
}
