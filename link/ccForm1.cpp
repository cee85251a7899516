/*
 * Runs the unit selection window: it opens the registry database, then the database of the unit
 * selected there, and sets the connection options from that unit's info table. Form_Load does this
 * in a fixed order, because the unit's file is found by the name in the current registry record
 * and the preferences are read from that file. Once loaded, the window is driven by events: the
 * line's replies arrive through the routes taken in takeReplies, and those handlers start and stop
 * the timers that pace dialling and the wait for an identity. The line in turn asks the window
 * about its state through the same routes. Form_Unload closes the port before it lets the
 * databases go.
 */
#include "link/ccForm1.h"

#include "common/ReplyRoutes.h"
#include "link/UnitDatabase.h"
#include "link/UnitLine.h"
#include "link/UnitPreferences.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QDir>
#include <QEvent>

using platform::Answer;
using platform::Buttons;
using platform::DbError;
using namespace unitprefs;

// The timers are made before takeReplies because the reply handlers start them.
ccForm1::ccForm1(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("ccForm1"));
    dbase_error = new platform::Timer(clock(), this, 1000, false);
    dbase_error->onTimer = [this] { dbase_error_Timer(); };
    buildLayout();
    buildTimers();
    connectHandlers();
    takeReplies();
}

// Each timer is bound to its handler through a member pointer, so a new one needs only its
// interval and its method here.
void ccForm1::buildTimers() {
    auto make = [this](int interval, void (ccForm1::*handler)()) {
        auto* t = new platform::Timer(clock(), this, interval, false);
        t->onTimer = [this, handler] { (this->*handler)(); };
        return t;
    };
    Timer1 = make(50000, &ccForm1::Timer1_Timer);  // modem has not answered the dial
    Timer2 = make(1000, &ccForm1::Timer2_Timer);   // redial countdown step
    Timer3 = make(2000, &ccForm1::Timer3_Timer);   // status text reset
    Timer4 = make(40000, &ccForm1::Timer4_Timer);  // identity time-out after CONNECT
    Timer6 = make(3000, &ccForm1::Timer6_Timer);   // modem terminal reply window
    Timer8 = make(3000, &ccForm1::Timer8_Timer);   // direct connect retry
    Timer9 = make(2000, &ccForm1::Timer9_Timer);   // identity request after CONNECT
}

// portEvent brings only events other than received data; text arrives through received, after the
// line has applied backspaces and rewritten line ends.
void ccForm1::connectHandlers() {
    UnitLine& line = UnitLine::of(forms);
    connect(&line, &UnitLine::portEvent, this, [this](platform::CommEvent e) { MSComm1_OnComm(e); });
    connect(&line, &UnitLine::received, this, &ccForm1::textReceived);
    DBCombo1->installEventFilter(this);
}

// Registers the window's reply handlers and the answers to the line's questions. While
// TerminalOpen answers nonzero, the line only appends incoming text and dispatches none of it, so
// no reply handler here runs for it.
void ccForm1::takeReplies() {
    using K = ReplyKind;
    using Q = ReplyQuestion;
    ReplyRoutes& r = forms.replies;
    r.take(this, K::NoDialTone, nullptr, [this](const QString&) {
        cancel_dial_Click();
        ui().MsgBox(QStringLiteral("No Dial Tone"),
                    {QStringLiteral("There was no dial tone detected."), QStringLiteral("Make sure the phone line is connected")});
    });
    r.take(this, K::NumberBusy, nullptr, [this](const QString&) {
        cancel_dial_Click();
        cmdOK->setEnabled(false);
        const Held<ccForm1> self(*this);
        ui().MsgBox(QStringLiteral("Busy"), {QStringLiteral("The number dialed is busy."),
                                             QStringLiteral("The program will hang up the phone and"),
                                             QStringLiteral("try again in 30 seconds after this message is acknowlaged."),
                                             QStringLiteral("To cancel Press Cancel Re-Dial")});
        // The box lets events in, so the window may be gone when it returns; nothing of it may be
        // touched then. The redial countdown starts only after this check, so it runs from the
        // moment the box is acknowledged.
        if (!self) return;
        Timer2->setEnabled(true);
        cancel_redial->setEnabled(true);
        ProgressBar1->setVisible(true);
    });
    // The dialled flag is cleared first, so the cancel already runs with no dialled call on
    // record.
    r.take(this, K::NoCarrier, nullptr, [this](const QString&) {
        modem_dialled = false;
        cancel_dial_Click();
    });
    // Starts two timers side by side: Timer9 sends the identity request after 2 seconds and Timer4
    // limits the whole wait to 40. Both intervals are set again here, so a value left from earlier
    // use does not count.
    r.take(this, K::Connected, nullptr, [this](const QString&) {
        Timer9->setInterval(2000);
        Timer9->setEnabled(true);
        Label1[13]->setText(QStringLiteral("Connected To"));
        Timer4->setInterval(40000);
        Timer4->setEnabled(true);
        sbrTimePanel->setVisible(true);
        link().modem_connected = true;
    });
    r.take(this, K::Identity, nullptr, [this](const QString& reply) { IdentityCheck(reply); });
    // Only the line in use is dropped: a direct disconnect would close the port under the modem.
    r.take(this, K::UnitRestarted, nullptr, [this](const QString&) {
        if (modemLineOpen())
            cancel_dial_Click();
        else
            Command6_Click();
    });
    // The flag is set before the box, so whatever runs while the box is up already sees it.
    r.take(this, K::NoComputerComms, nullptr, [this](const QString&) {
        no_comp_reported = true;
        const Held<ccForm1> self(*this);
        ui().MsgBox(QStringLiteral("Frostrel Invaild"),
                    {QStringLiteral("The Frostrel is not configured for computer communications,"),
                     QStringLiteral("Contact the manufacturer for software upgrades.")});
        if (!self) return;
        if (Option2[0]->isChecked())
            cancel_dial_Click();
        else
            Command6_Click();
    });
    // Answers are worked out when asked, so the line sees the state of that moment and not the one
    // at registration.
    r.answer(this, Q::ModemLineOpen, [this] { return int(modemLineOpen()); });
    r.answer(this, Q::DirectConnecting, [this] { return int(direct_connecting); });
    r.answer(this, Q::TerminalOpen, [this] { return int(modem_command_mode); });
}

// Returning true consumes the double click, so the combo box itself does not get it; other events
// go on to the base class.
bool ccForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBCombo1 && event->type() == QEvent::MouseButtonDblClick) {
        DBCombo1_DblClick();
        return true;
    }
    return Form::eventFilter(watched, event);
}

ccForm1::~ccForm1() = default;

// ---- load ----

bool ccForm1::openRegistry() {
    // Tries the path until the registry opens. Only NotFound leads to the file dialog; other
    // database errors go up to Form_Load, which ends the program. A chosen file counts only if its
    // last eight characters are r-48.mdb in either case: "D:/data/R-48.mdb" is tried next, while
    // "units.mdb" gives "NITS.MDB", so the old path is tried again and the dialog returns.
    registryPath_ = forms.programFolder + QStringLiteral("/r-48.mdb");
    for (;;) {
        Data1->setDatabaseName(registryPath_);
        try {
            Data1->Refresh();
            return true;
        } catch (const DbError& e) {
            if (e.kind != DbError::NotFound) throw;
        }
        platform::FileDialog d{QStringLiteral("Unable to find the r-48.mdb file location"), QStringLiteral("(*.mdb)|*.mdb"),
                               QDir::currentPath(), QStringLiteral("r-48.mdb"), true, QString()};
        const QString chosen = ui().OpenFile(d);
        if (chosen.isEmpty()) {
            ui().MsgBox(QStringLiteral("No DataBase"),
                        {QStringLiteral("There must be a database named r-48.mdb,"),
                         QStringLiteral("preferably in the same directory as the program."),
                         QStringLiteral("You have pressed the Cancel Button."),
                         QStringLiteral("Re-install the software and try again. This program will end.")});
            // EndProgram comes back to the caller, so false is what stops Form_Load from going on
            // without a registry.
            ui().EndProgram();
            return false;
        }
        if (chosen.right(8).toUpper() == QLatin1String("R-48.MDB")) registryPath_ = chosen;
    }
}

// The recordset is released before the database it reads. If the open fails, both stay empty and
// infoCell and setInfoCell throw NoCurrentRecord instead of reading the previous unit. The
// conversion runs before the info table is opened.
void ccForm1::openUnitDatabase() {
    unit_info.reset();
    unit_database.reset();
    unit_database = platform::Database::Open(QDir::currentPath() + QStringLiteral("/t-") + Text1[0]->text() +
                                             QStringLiteral(".mdb"));
    convertUnitDatabase(*unit_database);
    unit_info = std::make_unique<platform::Recordset>(unit_database, QStringLiteral("info"));
    unit_info->MoveLast();
    unit_info->MoveFirst();
}

void ccForm1::Form_Load() {
    // Unit databases are found relative to the working folder: it must be ours before
    // the registry check below may delete entries whose database seems to be missing.
    if (!QDir::setCurrent(forms.programFolder)) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: cannot use the program folder ") + forms.programFolder);
        ui().EndProgram();
        return;
    }
    adding_unit = false;
    link().resend_interval = 7000;
    link().modem_connected = false;
    try {
        modem_command_mode = false;
        Data1->setRecordSource(QStringLiteral("Table1"), QStringLiteral("Name"));
        if (!openRegistry()) return;
        link().unit_version = QStringLiteral("14");

        // Each pass either finds the current entry's file and leaves the loop, or deletes the
        // entry and refreshes, so the loop ends at a usable unit or at an empty table.
        for (;;) {
            if (Data1->recordset()->RecordCount() == 0) {
                ui().MsgBox(QStringLiteral("No Records"), {QStringLiteral("Their are no records in the data base,"),
                                                           QStringLiteral("You must re install the software.")});
                ui().EndProgram();
                return;
            }
            if (FileExists(QDir::currentPath() + QStringLiteral("/t-") + Text1[0]->text() + QStringLiteral(".mdb"))) break;
            ui().MsgBox(QStringLiteral("No DataBase"),
                        {QStringLiteral("This database does not exist,"),
                         QStringLiteral("The program will delete this entry and select the next one.")});
            Data1->recordset()->Delete();
            Data1->Refresh();
        }

        openUnitDatabase();
        no_comp_reported = false;
        Option1[1]->setChecked(true);
        Option1_Click(1);
        LoadPropertySettings();
        Label1[2]->setVisible(false);
        Label1[13]->setVisible(false);

        const QVariant type = infoCell(kConnectionType, kPrefColumn);
        bool ok = false;
        // An empty cell becomes -1 and so falls through to the default: empty or 5 stores 1 and
        // selects Option2[1], while 0 selects Option2[0]. Text that is no number throws, and the
        // catch below ends the program.
        double n = isEmptyCell(type) ? -1 : platform::ToNumber(type, &ok);
        if (!isEmptyCell(type) && !ok) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
        if (n == 0 || n == 1) {
            Option2[int(n)]->setChecked(true);
            Option2_Click(int(n));
        } else {
            setInfoCell(kConnectionType, kPrefColumn, 1);
            Option2[1]->setChecked(true);
            Option2_Click(1);
        }

        const QVariant tone = infoCell(kDialToneDetect, kPrefColumn);
        // Same reading as the connection type, but the default written back is 0.
        n = isEmptyCell(tone) ? -1 : platform::ToNumber(tone, &ok);
        if (!isEmptyCell(tone) && !ok) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
        if (n == 0 || n == 1) {
            DialTone[int(n)]->setChecked(true);
            DialTone_Click(int(n));
        } else {
            setInfoCell(kDialToneDetect, kPrefColumn, 0);
            DialTone[0]->setChecked(true);
            DialTone_Click(0);
        }

        const QVariant ms = infoCell(kModemString, kPrefColumn);
        modem->setText(isEmptyCell(ms) ? QString() : ms.toString());

        rebuildUnitList();
        cboSpeed_Click();
    } catch (const DbError& e) {
        // Any database error during loading ends the program; only the message differs.
        if (e.kind == DbError::NotADatabase) {
            showDataBaseInvalid(ui());
        } else {
            ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text());
        }
        ui().EndProgram();
    }
}

// A pending registry edit is saved first, while Data1 is still open.
void ccForm1::Form_Unload() {
    try {
        Data1->UpdateRecord();
    } catch (const DbError&) {
        // Nothing more can be done for an edit the registry refuses while the program closes.
    }
    dbase_error->setEnabled(false);
    UnitLine& line = UnitLine::of(forms);
    // The port is closed before forget drops the line's buffers. forget also raises the epoch, so
    // a read loop still waiting on a reply handler stops when that handler returns.
    line.closePort(LineGone::WindowsClosing);
    line.forget();
    unit_info.reset();
    unit_database.reset();
    Data1->Close();
}

// ---- unit info cells ----

QVariant ccForm1::infoCell(int row, int column) const {
    // Reading moves the shared recordset to the given row, although the method is const: no caller
    // may count on the current row after it.
    if (!unit_info) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    unit_info->setAbsolutePosition(row);
    return unit_info->Fields(column);
}

// The row is positioned before Edit, since Edit applies to the current record, and the value is
// stored only by Update.
void ccForm1::setInfoCell(int row, int column, const QVariant& value) {
    if (!unit_info) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    unit_info->setAbsolutePosition(row);
    unit_info->Edit();
    unit_info->setField(column, value);
    unit_info->Update();
}

// ---- timers ----

void ccForm1::dbase_error_Timer() {
    // Stopped first, so each start gives one shot. With no route registered for CloseAllWindows
    // nothing happens.
    dbase_error->setEnabled(false);
    if (const auto r = forms.replies.route(ReplyKind::CloseAllWindows)) r->take({});
}
