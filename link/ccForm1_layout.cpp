// The selection window's controls, made from one table: what each control is, the frame and
// grid cell it sits in, its caption (or a box's first text), tool tip, first state, the member
// that keeps it and the handler its click runs. The rows stand in tab order, each frame before
// the controls it holds.
#include "link/ccForm1.h"

#include "platform/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <variant>
#include <vector>

namespace {

// Builds every control of the selection window from a constant table, in one pass over its rows.
// For each row, buildLayout has make create the widget, keep store it in the member the row names,
// and the layout of the frame it sits in take it; flags, the registry field and the click handler
// follow. Frames register their own layout in an array indexed by In, and later rows look it up
// there, so a frame's row must come before its contents. Work that touches finished controls, such
// as the port boxes and the navigator's callbacks, waits until the loop has ended.
enum Kind {
    Frame,        // a group box with a grid
    RowFrame,     // a group box whose controls stand side by side
    ColumnFrame,  // a group box whose controls stand one under the other
    StatusBar,    // its panels are labels
    Label,
    Box,
    Button,
    Option,
    List,
    HLine,
    VLine,
    Progress,
    Navigator,
};

// Where a control sits: the window's grid or a frame; a control in no place is kept hidden.
enum class In {
    // The default of Control::opens as well, so a row that opens nothing needs no entry. No layout
    // is ever registered under it, and a widget placed here must also carry Hidden, or it would
    // appear loose over the window's corner.
    Nowhere,
    Window,
    Frame7,
    Frame9,
    Frame8,
    Frame3,
    FrameDial,
    Frame1,
    Units,
    Utilities,
    Sort,
    Frame4,
    fraConnection,
    Frame5,
    sbrStatus,
    // Gives the size of the places array in buildLayout, so it has to stay last: a place added
    // after it would index past the end.
    Count
};

// Bits, joined with | in the rows. ReadOnly belongs on Box rows and Unseen on HLine or VLine rows
// only, because buildLayout casts the widget to QLineEdit or QFrame for them without a check.
enum Flag : unsigned { ReadOnly = 1, Disabled = 2, Hidden = 4, Unseen = 8 /* no room, nothing drawn */ };

// A grid cell with its spans; a row or column frame and the status bar take their controls in turn.
struct Cell {
    // Zero-based, in the grid of the frame that holds the control. {3, 0, 1, 2} is the fourth row
    // from its first column, one row high and two columns wide; {5, 1} leaves both spans at 1.
    int row = 0, column = 0, rows = 1, columns = 1;
};

// One element of a control array.
template <class T>
struct Element {
    // A pointer to member, not to an array: the table is constant and belongs to no window, so the
    // array is found only when keep applies this to the window being built.
    platform::ControlArray<T> ccForm1::*array;
    int index;
};
// Lets the compiler deduce T from the member, so a row can write item(&W::Text1, 0) and get the
// Element type that the Slot variant holds. Bare braces would not tell it which alternative is
// meant.
template <class T>
constexpr Element<T> item(platform::ControlArray<T> ccForm1::*array, int index) {
    return {array, index};
}

// The member that keeps a control; none for the plain captions and the inner frames.
using Slot = std::variant<std::monostate, QGroupBox* ccForm1::*, QLabel* ccForm1::*, QLineEdit* ccForm1::*,
                          QPushButton* ccForm1::*, QComboBox* ccForm1::*, QProgressBar* ccForm1::*,
                          QStatusBar* ccForm1::*, platform::DataControl* ccForm1::*, Element<QGroupBox>,
                          Element<QLabel>, Element<QLineEdit>, Element<QRadioButton>, Element<QFrame>>;

// One row of the table. Designated initializers must follow the order of declaration, so moving a
// field here breaks the rows that name it, and a new field has to be written in the same position
// in each row using it. Fields a row leaves out keep the defaults below.
struct Control {
    Kind kind;
    In in;
    Cell at = {};
    // A frame row that leaves this out gets no layout, and the controls meant for it are then
    // placed nowhere.
    In opens = In::Nowhere;  // frames: the place their controls name
    // Its type must agree with the class make creates for the kind: a List needs a QComboBox
    // member, a Box a QLineEdit one. The compiler cannot see a mismatch; keep asserts on it at run
    // time.
    Slot slot = {};
    // Read as UTF-8, and ignored for lists, lines, the progress bar, the navigator and the status
    // bar. In button and frame captions a single & marks the shortcut letter and && shows one
    // ampersand, as in "Sort && Display by".
    const char* text = nullptr;  // caption, or a box's first text
    const char* tip = nullptr;
    unsigned flags = 0;
    // Connected for buttons and lists only; on a row of another kind it would be ignored without
    // notice.
    void (ccForm1::*click)() = nullptr;    // a button's click, a list's pick
    void (ccForm1::*pick)(int) = nullptr;  // an option's click, with the option's index
    // For Box rows below the Navigator row only, since the box is bound through Data1, which that
    // row creates.
    const char* field = nullptr;           // the registry field a box shows
    // Used only for controls inside the status bar. With 2, 1 and 1 the status text takes twice
    // the share of the spare width that either other panel gets.
    int stretch = 0;                       // status bar panels
};

using W = ccForm1;
// The order of the rows is behaviour, not just style: Qt's default tab order is the order of
// creation, and the cell alone decides where a control shows. In the direct frame Text3(1) stands
// before Text3(2), though its cell is two rows lower. The window grid has the connection frames in
// column 0, the unit selection in column 1, the serial settings in column 2 and the status bar
// across all three in row 4.
const Control kControls[] = {
    {.kind = Frame, .in = In::Window, .at = {0, 0}, .opens = In::Frame7, .slot = &W::Frame7, .text = "Connection to Frostrel"},
    {.kind = Label, .in = In::Frame7, .at = {0, 0}, .text = "Version"},
    {.kind = Box, .in = In::Frame7, .at = {0, 1}, .slot = &W::version, .text = "????", .flags = ReadOnly},
    {.kind = Label, .in = In::Frame7, .at = {1, 0}, .text = "No. of Resets"},
    {.kind = Box, .in = In::Frame7, .at = {1, 1}, .slot = &W::resets, .text = "????", .flags = ReadOnly},
    {.kind = Label, .in = In::Frame7, .at = {2, 0}, .text = "Frostrel Time & Date"},
    {.kind = Box, .in = In::Frame7, .at = {2, 1}, .slot = &W::time, .text = "????", .flags = ReadOnly},

    {.kind = Frame, .in = In::Window, .at = {1, 0}, .opens = In::Frame9, .slot = &W::Frame9, .text = "Direct Connect"},
    {.kind = Button, .in = In::Frame9, .at = {0, 0}, .slot = &W::Command3, .text = "Connect",
     .tip = "Connect to the current Frostrels ID number directly", .click = &W::Command3_Click},
    {.kind = Button, .in = In::Frame9, .at = {0, 1}, .slot = &W::Command6, .text = "Dis Connect",
     .tip = "Disconnect from the current Frostrels ID number directly", .flags = Disabled, .click = &W::Command6_Click},
    {.kind = Box, .in = In::Frame9, .at = {3, 0, 1, 2}, .slot = item(&W::Text3, 1),
     .tip = "The Frostrels ID number connected to", .flags = ReadOnly},
    {.kind = Box, .in = In::Frame9, .at = {1, 0, 1, 2}, .slot = item(&W::Text3, 2), .text = "Port Closed", .flags = ReadOnly},
    {.kind = Label, .in = In::Frame9, .at = {2, 0, 1, 2}, .slot = item(&W::Label1, 2), .text = "Connected to"},

    {.kind = Frame, .in = In::Window, .at = {2, 0}, .opens = In::Frame8, .slot = &W::Frame8, .text = "Modem Connect"},
    {.kind = Button, .in = In::Frame8, .at = {0, 0}, .slot = &W::dial_num, .text = "&Dial Frostrel",
     .tip = "Dial the Frostrel with the selected phone number", .click = &W::dial_num_Click},
    {.kind = Button, .in = In::Frame8, .at = {0, 1}, .slot = &W::cancel_dial, .text = "Hang Up",
     .tip = "Hang up on this Frostrel", .flags = Disabled, .click = &W::cancel_dial_Click},
    {.kind = Button, .in = In::Frame8, .at = {0, 2}, .slot = &W::cancel_redial, .text = "Cancel Re-Dial",
     .tip = "Cancel automatic redial", .flags = Disabled, .click = &W::cancel_redial_Click},
    // As in the direct frame: the port state, then "Dialing" or "Connected To" over the number
    // or the unit it names.
    {.kind = Box, .in = In::Frame8, .at = {3, 0, 1, 3}, .slot = item(&W::Text3, 4), .tip = "The phone number that is to be dialed"},
    {.kind = Box, .in = In::Frame8, .at = {1, 0, 1, 3}, .slot = item(&W::Text3, 3), .text = "Port Closed", .flags = ReadOnly},
    // shown only while a redial counts down
    {.kind = Progress, .in = In::Frame8, .at = {4, 0, 1, 3}, .slot = &W::ProgressBar1, .tip = "Redial timeout", .flags = Hidden},
    {.kind = Label, .in = In::Frame8, .at = {2, 0, 1, 3}, .slot = item(&W::Label1, 13), .text = "Connected to"},

    {.kind = Frame, .in = In::Window, .at = {3, 0}, .opens = In::Frame3, .slot = &W::Frame3, .text = "Connection Type"},
    {.kind = Option, .in = In::Frame3, .at = {0, 0}, .slot = item(&W::Option2, 0), .text = "Modem",
     .tip = "Select connection to a Frostrel via a modem and teleohone", .pick = &W::Option2_Click},
    {.kind = Option, .in = In::Frame3, .at = {0, 1}, .slot = item(&W::Option2, 1), .text = "Direct",
     .tip = "Select direct connection to a Frostrel", .pick = &W::Option2_Click},
    // The connector lines, 0-2 shown for the modem and 3-5 for a direct cable, keep the type in
    // force (a pick refused while a port is open goes back to it). The checked option shows the
    // type, so they take no room and draw nothing: in this layout they would only be stray lines.
    {.kind = HLine, .in = In::Frame3, .at = {1, 0}, .slot = item(&W::Line1, 0), .flags = Hidden | Unseen},
    {.kind = HLine, .in = In::Frame3, .at = {1, 1}, .slot = item(&W::Line1, 1), .flags = Hidden | Unseen},
    {.kind = HLine, .in = In::Frame3, .at = {1, 1}, .slot = item(&W::Line1, 2), .flags = Hidden | Unseen},
    {.kind = VLine, .in = In::Frame3, .at = {1, 0}, .slot = item(&W::Line1, 3), .flags = Hidden | Unseen},
    {.kind = VLine, .in = In::Frame3, .at = {1, 1}, .slot = item(&W::Line1, 4), .flags = Hidden | Unseen},
    {.kind = VLine, .in = In::Frame3, .at = {1, 1}, .slot = item(&W::Line1, 5), .flags = Hidden | Unseen},
    {.kind = Frame, .in = In::Frame3, .at = {2, 0, 1, 2}, .opens = In::FrameDial, .slot = &W::FrameDial},
    {.kind = Label, .in = In::FrameDial, .at = {0, 0, 1, 3}, .text = "Select Modem Modulation"},
    {.kind = Box, .in = In::FrameDial, .at = {1, 0, 1, 3}, .slot = &W::modem},
    {.kind = Button, .in = In::FrameDial, .at = {2, 0}, .slot = &W::ModemGet, .text = "Show", .click = &W::ModemGet_Click},
    {.kind = Button, .in = In::FrameDial, .at = {2, 1}, .slot = &W::ModemSave, .text = "Save", .click = &W::ModemSave_Click},
    {.kind = Button, .in = In::FrameDial, .at = {2, 2}, .slot = &W::ModemTest, .text = "Send", .click = &W::ModemTest_Click},
    {.kind = Label, .in = In::FrameDial, .at = {3, 0, 1, 3}, .text = "Detect Dial Tone"},
    {.kind = Option, .in = In::FrameDial, .at = {4, 0}, .slot = item(&W::DialTone, 0), .text = "YES", .pick = &W::DialTone_Click},
    {.kind = Option, .in = In::FrameDial, .at = {4, 1}, .slot = item(&W::DialTone, 1), .text = "NO", .pick = &W::DialTone_Click},

    {.kind = Frame, .in = In::Window, .at = {0, 1, 3, 1}, .opens = In::Frame1, .slot = &W::Frame1, .text = "Frostrel Select"},
    {.kind = RowFrame, .in = In::Frame1, .at = {0, 0, 1, 2}, .opens = In::Units, .text = "Frostrel(s)"},
    {.kind = Button, .in = In::Units, .slot = &W::Command1, .text = "&Add Frostrel", .click = &W::Command1_Click},
    {.kind = Button, .in = In::Units, .slot = &W::Command4, .text = "&Update", .flags = Disabled, .click = &W::Command4_Click},
    {.kind = Button, .in = In::Units, .slot = &W::Command5, .text = "&Cancel", .flags = Disabled, .click = &W::Command5_Click},
    {.kind = Button, .in = In::Units, .slot = &W::Command2, .text = "D&elete Frostrel", .click = &W::Command2_Click},
    {.kind = RowFrame, .in = In::Frame1, .at = {1, 0}, .opens = In::Utilities, .text = "DataBase Utilities"},
    {.kind = Button, .in = In::Utilities, .slot = &W::verify, .text = "Verify Data Base",
     .tip = "Verify the data base and fix any data that is invalid.", .click = &W::verify_Click},
    {.kind = Button, .in = In::Utilities, .slot = &W::Command8, .text = "Compact",
     .tip = "Repair and compact the Frostrel data base", .click = &W::Command8_Click},
    {.kind = RowFrame, .in = In::Frame1, .at = {1, 1}, .opens = In::Sort, .text = "Sort && Display by"},
    {.kind = Option, .in = In::Sort, .slot = item(&W::Option1, 0), .text = "Frostrel ID",
     .tip = "Index the Frostrels by their ID number", .pick = &W::Option1_Click},
    {.kind = Option, .in = In::Sort, .slot = item(&W::Option1, 1), .text = "Name",
     .tip = "Index the Frostrels by the name", .pick = &W::Option1_Click},
    {.kind = List, .in = In::Frame1, .at = {2, 0}, .slot = &W::DBCombo1,
     .tip = "Select a Frostrel by left click on the name/ID number then dial or connect direct.", .click = &W::DBCombo1_Click},
    {.kind = Box, .in = In::Frame1, .at = {2, 1}, .slot = &W::Text5, .flags = ReadOnly},
    {.kind = Navigator, .in = In::Frame1, .at = {3, 0, 1, 2}, .slot = &W::Data1,
     .tip = "Navigate to the next/previous or first/last Frostrel"},
    {.kind = Label, .in = In::Frame1, .at = {4, 0, 1, 2}, .text = "NO SPACES IN TELEPHONE NUMBERS"},
    {.kind = Label, .in = In::Frame1, .at = {5, 0}, .text = "Frostrel ID"},
    {.kind = Box, .in = In::Frame1, .at = {5, 1}, .slot = item(&W::Text1, 0),
     .tip = "The Frostrel ID number (must be numeric)", .flags = ReadOnly, .field = "ID"},
    {.kind = Label, .in = In::Frame1, .at = {6, 0}, .text = "Name"},
    {.kind = Box, .in = In::Frame1, .at = {6, 1}, .slot = item(&W::Text1, 1),
     .tip = "The name of the Frostrel/Owner", .flags = ReadOnly, .field = "Name"},
    {.kind = Label, .in = In::Frame1, .at = {7, 0}, .text = "Phone Number"},
    {.kind = Box, .in = In::Frame1, .at = {7, 1}, .slot = item(&W::Text1, 8), .tip = "The Owners home phone number", .field = "phoneno"},
    {.kind = Label, .in = In::Frame1, .at = {8, 0}, .text = "Frostrel Phone No"},
    {.kind = Box, .in = In::Frame1, .at = {8, 1}, .slot = item(&W::Text1, 7),
     .tip = "The Frostrel/Modem phone number", .field = "frostrelphone"},
    {.kind = Label, .in = In::Frame1, .at = {9, 0}, .text = "Town - State"},
    {.kind = Box, .in = In::Frame1, .at = {9, 1}, .slot = item(&W::Text1, 4), .tip = "The Town & State", .field = "townstate"},
    {.kind = Label, .in = In::Frame1, .at = {10, 0}, .text = "Address"},
    {.kind = Box, .in = In::Frame1, .at = {10, 1}, .slot = item(&W::Text1, 3), .tip = "The Frostrels/Owners address", .field = "Address"},

    {.kind = Frame, .in = In::Window, .at = {0, 2, 4, 1}, .opens = In::Frame4, .slot = &W::Frame4, .text = "Serial Port Settings and Status"},
    {.kind = Label, .in = In::Frame4, .at = {0, 0}, .text = "Baud Rate:"},
    {.kind = List, .in = In::Frame4, .at = {0, 1}, .slot = &W::cboSpeed,
     .tip = "Select the baud rate (must match the Frostrel if directly connected).  Cannot be less than 2400.",
     .click = &W::cboSpeed_Click},
    {.kind = Label, .in = In::Frame4, .at = {1, 0}, .text = "Port Number:"},
    {.kind = List, .in = In::Frame4, .at = {1, 1}, .slot = &W::cboPort, .tip = "Select the port that the modem/Frostrel is connected to"},
    {.kind = Frame, .in = In::Frame4, .at = {2, 0, 1, 2}, .opens = In::fraConnection, .slot = &W::fraConnection,
     .text = "Connection Preferences"},
    {.kind = Label, .in = In::fraConnection, .at = {0, 0}, .text = "Data Bits:"},
    {.kind = List, .in = In::fraConnection, .at = {0, 1}, .slot = &W::cboDataBits, .tip = "Number of data bits (must be 8)"},
    {.kind = Label, .in = In::fraConnection, .at = {1, 0}, .text = "Parity:"},
    {.kind = List, .in = In::fraConnection, .at = {1, 1}, .slot = &W::cboParity, .tip = "Select the parity (must be none)"},
    {.kind = Label, .in = In::fraConnection, .at = {2, 0}, .text = "Stop Bits:"},
    {.kind = List, .in = In::fraConnection, .at = {2, 1}, .slot = &W::cboStopBits, .tip = "Select the number of stop bits (must be 1)"},
    {.kind = ColumnFrame, .in = In::Frame4, .at = {3, 0, 1, 2}, .opens = In::Frame5, .slot = item(&W::Frame5, 0), .text = "&Flow Control"},
    {.kind = Option, .in = In::Frame5, .slot = item(&W::optFlow, 0), .text = "None", .tip = "Select no flow control (recomended)"},
    {.kind = Option, .in = In::Frame5, .slot = item(&W::optFlow, 1), .text = "Xon/Xoff", .tip = "Select Xon/Xoff flow control"},
    {.kind = Option, .in = In::Frame5, .slot = item(&W::optFlow, 2), .text = "RTS", .tip = "Select request to send flow control"},
    {.kind = Option, .in = In::Frame5, .slot = item(&W::optFlow, 3), .text = "Xon/RTS", .tip = "Select Xon/Request to send flow control"},
    {.kind = Button, .in = In::Frame4, .at = {4, 0, 1, 2}, .slot = &W::cmdOK, .text = "OK",
     .tip = "Update the serial settings to the computer", .click = &W::cmdOK_Click},

    {.kind = Box, .in = In::Nowhere, .slot = &W::Text4, .flags = Hidden},

    {.kind = StatusBar, .in = In::Window, .at = {4, 0, 1, 3}, .opens = In::sbrStatus, .slot = &W::sbrStatus},
    {.kind = Label, .in = In::sbrStatus, .slot = &W::sbrStatusPanel, .text = "Status: ", .stretch = 2},
    {.kind = Label, .in = In::sbrStatus, .slot = &W::sbrSettingsPanel, .text = "Settings: ", .stretch = 1},
    // shown while connected
    {.kind = Label, .in = In::sbrStatus, .slot = &W::sbrTimePanel, .flags = Hidden, .stretch = 1},
};

// What a frame's controls go into.
struct Place {
    // One of the three at most is set, according to the kind of the frame that opened the place;
    // all stay null for In::Nowhere.
    QGridLayout* grid = nullptr;
    QBoxLayout* line = nullptr;
    QStatusBar* bar = nullptr;
};

// Creates the bare widget for a row; place, flags and handlers are left to buildLayout. The parent
// passed in is the window itself, even for a control inside a frame, because adding it to the
// frame's layout later moves it under that frame.
QWidget* make(const Control& c, QWidget* parent) {
    const QString text = c.text ? QString::fromUtf8(c.text) : QString();
    switch (c.kind) {
        case Frame:
        case RowFrame:
        case ColumnFrame:
            return new QGroupBox(text, parent);
        case StatusBar: {
            auto* bar = new QStatusBar(parent);
            bar->setSizeGripEnabled(false);
            return bar;
        }
        case Label:
            return new QLabel(text, parent);
        case Box: {
            auto* box = new QLineEdit(parent);
            if (c.text) box->setText(text);
            return box;
        }
        case Button:
            return new QPushButton(text, parent);
        case Option:
            return new QRadioButton(text, parent);
        case List:
            return new QComboBox(parent);
        case HLine:
        case VLine: {
            auto* line = new QFrame(parent);
            // A shape for a line that is to be seen. Rows flagged Unseen lose it again in
            // buildLayout.
            line->setFrameShape(c.kind == HLine ? QFrame::HLine : QFrame::VLine);
            return line;
        }
        case Progress:
            return new QProgressBar(parent);
        case Navigator:
            return new platform::DataControl(parent);
    }
    // Each kind returns from the switch, so this is reached only by a value outside the enum. With
    // no default label, compilers can warn about a new kind that has no case.
    return nullptr;
}

// Hands the control to the member (or array element) that keeps it.
template <class T>
void keep(ccForm1& w, T* ccForm1::*member, QWidget* made) {
    // qobject_cast gives null when the widget is not a T, so a row whose kind and slot disagree
    // stops here in a debug build. In a release build the assert is gone and the member is left
    // null.
    w.*member = qobject_cast<T*>(made);
    Q_ASSERT(w.*member);
}
// The array form of the same step. The index is the one written in the row and may leave gaps:
// Text1 is filled at 0, 1, 3, 4, 7 and 8 only.
template <class T>
void keep(ccForm1& w, Element<T> e, QWidget* made) {
    auto* control = qobject_cast<T*>(made);
    Q_ASSERT(control);
    (w.*e.array).add(e.index, control);
}
// For rows without a slot, such as plain captions: std::visit needs an overload for each
// alternative. The widget lives on as a child of its frame.
void keep(ccForm1&, std::monostate, QWidget*) {}

}  // namespace

// Must run before any code that uses a control, since the member pointers are filled here row by
// row. Inside the loop a row may rely only on members set by rows above it.
void ccForm1::buildLayout() {
    setCaption(QStringLiteral("Frostrel Data Base & Serial Control"));
    std::array<Place, size_t(In::Count)> places;
    // No row opens the window's own place, so its grid is made by hand before the loop; the outer
    // frames and the status bar go into it.
    places[size_t(In::Window)].grid = new QGridLayout(this);
    // Each option array is one group: a click in it clears the others.
    std::vector<std::pair<platform::ControlArray<QRadioButton> ccForm1::*, QButtonGroup*>> groups;

    for (const Control& c : kControls) {
        QWidget* w = make(c, this);
        // The type held in the slot selects the keep overload. This comes before the field binding
        // below, which needs Data1 already stored.
        std::visit([&](auto slot) { keep(*this, slot, w); }, c.slot);
        if (c.tip) w->setToolTip(QString::fromUtf8(c.tip));

        // The layout is created on the new frame, which then owns it, and is recorded for the rows
        // that follow. The kind chooses between a grid, a row, a column and the status bar.
        if (c.opens != In::Nowhere) {
            Place& opened = places[size_t(c.opens)];
            if (c.kind == Frame) opened.grid = new QGridLayout(w);
            if (c.kind == RowFrame) opened.line = new QHBoxLayout(w);
            if (c.kind == ColumnFrame) opened.line = new QVBoxLayout(w);
            if (c.kind == StatusBar) opened.bar = static_cast<QStatusBar*>(w);
        }

        const Place& into = places[size_t(c.in)];
        // Only a grid reads the cell. In a row or column frame and in the status bar, the order of
        // the table is the order on screen. A control placed Nowhere matches no branch and stays a
        // direct child of the window.
        if (into.grid)
            into.grid->addWidget(w, c.at.row, c.at.column, c.at.rows, c.at.columns);
        else if (into.line)
            into.line->addWidget(w);
        else if (into.bar)
            into.bar->addWidget(w, c.stretch);

        if (c.flags & ReadOnly) static_cast<QLineEdit*>(w)->setReadOnly(true);
        if (c.flags & Disabled) w->setEnabled(false);
        // A control that comes and goes keeps its room, so nothing moves under the pointer
        // when the connection type or the link's state changes.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        // sizePolicy() returned a copy, so the change takes effect only when it is set back.
        w->setSizePolicy(policy);
        // An explicit hide outlasts the showing of the window: Qt shows the other children with
        // their parent but leaves this one hidden until code shows it.
        if (c.flags & Hidden) w->setVisible(false);
        // Needed because hidden controls keep their room: without the zero size, the six connector
        // lines would still take up space in the Connection Type frame.
        if (c.flags & Unseen) {
            static_cast<QFrame*>(w)->setFrameShape(QFrame::NoFrame);
            w->setFixedSize(0, 0);
        }
        // Ties the box to a field of the navigator's current record; Text1(7), for example, is
        // bound to "frostrelphone".
        if (c.field) Data1->bind(static_cast<QLineEdit*>(w), QString::fromLatin1(c.field));

        if (c.click) {
            // Copied so that the lambda holds the handler by value. The signals' own arguments, a
            // checked state or a list index, are dropped because these handlers take none.
            // QComboBox::activated comes only from the operator's pick, so filling or setting a
            // list from code does not run its handler.
            const auto handler = c.click;
            if (auto* b = qobject_cast<QPushButton*>(w))
                connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
            else if (auto* list = qobject_cast<QComboBox*>(w))
                connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
        }
        if (c.kind == Option) {
            // Throws std::bad_variant_access if an option row has no radio button array element as
            // its slot, so such rows always need item(...).
            const auto e = std::get<Element<QRadioButton>>(c.slot);
            // Groups are keyed by the array, not by the frame: the first option of an array
            // creates its group and the later ones join it. Option2(0) makes one, Option2(1) finds
            // it, and DialTone(0) starts another.
            auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& p) { return p.first == e.array; });
            // insert may move the vector's storage, so its returned iterator replaces the old one
            // before the group is used.
            if (g == groups.end()) g = groups.insert(g, {e.array, new QButtonGroup(this)});
            auto* option = static_cast<QRadioButton*>(w);
            g->second->addButton(option);
            // The flow control options have no handler, so clicking them runs nothing here.
            // clicked is not sent by setChecked, so code can set an option without starting its
            // handler. The index is copied because e ends with this pass of the loop.
            if (const auto handler = c.pick)
                connect(option, &QRadioButton::clicked, this, [this, handler, i = e.index] { (this->*handler)(i); });
        }
    }

    // Follows the loop because the table creates the boxes: 2 belongs to the direct side, as in
    // Command3_Click and Command6_Click, and 3 to the modem side.
    setPortBox(2, false);  // closed, on light red, from the start
    setPortBox(3, false);
    ProgressBar1->setRange(0, 30);  // the redial countdown, a step a second
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // Assigned once all the bound boxes exist, so a handler run by a move to another record finds
    // the window complete.
    Data1->Reposition = [this] { Data1_Reposition(); };
    Data1->onError = [this](const platform::DbError& e) { ui().MsgBox({}, e.text(), platform::Icon::Exclamation); };
}
