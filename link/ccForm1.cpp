#include "link/ccForm1.h"

#include "common/ReplyRoutes.h"
#include "link/UnitDatabase.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using platform::Answer;
using platform::Buttons;
using platform::DbError;
using platform::Icon;

namespace {

// Registry fields and the boxes that show them.
struct RegistryBox {
    int index;
    const char* field;
    const char* label;
    const char* tip;
};
constexpr RegistryBox kRegistryBoxes[] = {
    {0, "ID", "Frostrel ID", "The Frostrel ID number (must be numeric)"},
    {1, "Name", "Name", "The name of the Frostrel/Owner"},
    {8, "phoneno", "Phone Number", "The Owners home phone number"},
    {7, "frostrelphone", "Frostrel Phone No", "The Frostrel/Modem phone number"},
    {4, "townstate", "Town - State", "The Town & State"},
    {3, "Address", "Address", "The Frostrels/Owners address"},
};

const char* const kSpeeds[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",   "14400",
                               "19200", "28800", "38400", "56000", "57600", "115200", "128000", "256000"};
const char* const kDataBits[] = {"4", "5", "6", "7", "8"};
const char* const kParities[] = {"Even", "Odd", "None", "Mark", "Space"};
const char* const kStopBits[] = {"1", "1.5", "2"};

// Rows of info column 41 that hold the connection preferences.
constexpr int kPrefColumn = 41;
constexpr int kSerialSettings = 2, kSerialPort = 3, kConnectionType = 4, kDialToneDetect = 5, kModemString = 6,
              kFlowControl = 7;

bool isEmptyCell(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

}  // namespace

ccForm1::ccForm1(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("ccForm1"));
    MSComm1 = new platform::SerialPort(forms.programFolder, this);
    WaitUd = new platform::Timer(clock(), this, 8000, false);
    WaitUd->onTimer = [this] { WaitUd_Timer(); };
    dbase_error = new platform::Timer(clock(), this, 1000, false);
    dbase_error->onTimer = [this] { dbase_error_Timer(); };
    buildLayout();
    buildTimers();
    connectHandlers();
}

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
    reply_wait = make(1000, &ccForm1::ReplySilence);
}

void ccForm1::connectHandlers() {
    MSComm1->OnComm = [this](platform::CommEvent e) { MSComm1_OnComm(e); };
    // A modem in its usual setting hangs up, or ignores commands, while DTR is off.
    MSComm1->setDTREnable(true);
    MSComm1->watchLines(clock());
    const std::pair<QPushButton*, void (ccForm1::*)()> buttons[] = {
        {Command3, &ccForm1::Command3_Click},        {Command6, &ccForm1::Command6_Click},
        {dial_num, &ccForm1::dial_num_Click},        {cancel_dial, &ccForm1::cancel_dial_Click},
        {cancel_redial, &ccForm1::cancel_redial_Click}, {ModemGet, &ccForm1::ModemGet_Click},
        {ModemSave, &ccForm1::ModemSave_Click},      {ModemTest, &ccForm1::ModemTest_Click},
        {Command1, &ccForm1::Command1_Click},        {Command2, &ccForm1::Command2_Click},
        {Command4, &ccForm1::Command4_Click},        {Command5, &ccForm1::Command5_Click},
        {Command8, &ccForm1::Command8_Click},          {verify, &ccForm1::verify_Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { (this->*h)(); });
    DBCombo1->installEventFilter(this);
}

bool ccForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBCombo1 && event->type() == QEvent::MouseButtonDblClick) {
        DBCombo1_DblClick();
        return true;
    }
    return Form::eventFilter(watched, event);
}

ccForm1::~ccForm1() = default;

void ccForm1::buildLayout() {
    setCaption(QStringLiteral("Frostrel Data Base & Serial Control"));
    auto* top = new QGridLayout(this);

    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto box = [this](const QString& tip = {}) {
        auto* e = new QLineEdit(this);
        e->setToolTip(tip);
        return e;
    };
    auto button = [this](const QString& text, const QString& tip = {}) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        return b;
    };

    // Connection to Frostrel
    Frame7 = new QGroupBox(QStringLiteral("Connection to Frostrel"), this);
    {
        auto* g = new QGridLayout(Frame7);
        version = box();
        resets = box();
        time = box();
        for (QLineEdit* e : {version, resets, time}) {
            e->setReadOnly(true);
            e->setText(QStringLiteral("????"));
        }
        g->addWidget(label(QStringLiteral("Version")), 0, 0);
        g->addWidget(version, 0, 1);
        g->addWidget(label(QStringLiteral("No. of Resets")), 1, 0);
        g->addWidget(resets, 1, 1);
        g->addWidget(label(QStringLiteral("Frostrel Time & Date")), 2, 0);
        g->addWidget(time, 2, 1);
    }

    // Direct Connect
    Frame9 = new QGroupBox(QStringLiteral("Direct Connect"), this);
    {
        auto* g = new QGridLayout(Frame9);
        Command3 = button(QStringLiteral("Connect"), QStringLiteral("Connect to the current Frostrels ID number directly"));
        Command6 = button(QStringLiteral("Dis Connect"), QStringLiteral("Disconnect from the current Frostrels ID number directly"));
        Command6->setEnabled(false);
        for (int i : {1, 2}) Text3.add(i, box());
        Text3[2]->setText(QStringLiteral("Port Closed"));
        Text3[1]->setReadOnly(true);
        Text3[1]->setToolTip(QStringLiteral("The Frostrels ID number connected to"));
        Text3[2]->setReadOnly(true);
        Label1.add(2, label(QStringLiteral("Connected to")));
        g->addWidget(Command3, 0, 0);
        g->addWidget(Command6, 0, 1);
        g->addWidget(Text3[2], 1, 0, 1, 2);
        g->addWidget(Label1[2], 2, 0, 1, 2);
        g->addWidget(Text3[1], 3, 0, 1, 2);
    }

    // Modem Connect
    Frame8 = new QGroupBox(QStringLiteral("Modem Connect"), this);
    {
        auto* g = new QGridLayout(Frame8);
        dial_num = button(QStringLiteral("&Dial Frostrel"), QStringLiteral("Dial the Frostrel with the selected phone number"));
        cancel_dial = button(QStringLiteral("Hang Up"), QStringLiteral("Hang up on this Frostrel"));
        cancel_redial = button(QStringLiteral("Cancel Re-Dial"), QStringLiteral("Cancel automatic redial"));
        cancel_dial->setEnabled(false);
        cancel_redial->setEnabled(false);
        Text3.add(4, box(QStringLiteral("The phone number that is to be dialed")));
        Text3.add(3, box());
        Text3[3]->setText(QStringLiteral("Port Closed"));
        Text3[3]->setReadOnly(true);
        ProgressBar1 = new QProgressBar(this);
        ProgressBar1->setToolTip(QStringLiteral("Redial timeout"));
        ProgressBar1->setRange(0, 30);
        ProgressBar1->setValue(0);
        ProgressBar1->setTextVisible(false);
        ProgressBar1->setVisible(false);  // only while a redial counts down
        Label1.add(13, label(QStringLiteral("Connected to")));
        g->addWidget(dial_num, 0, 0);
        g->addWidget(cancel_dial, 0, 1);
        g->addWidget(cancel_redial, 0, 2);
        g->addWidget(Text3[4], 1, 0, 1, 3);
        g->addWidget(Text3[3], 2, 0, 1, 3);
        g->addWidget(ProgressBar1, 3, 0, 1, 3);
        g->addWidget(Label1[13], 4, 0, 1, 3);
    }

    // Connection Type, with the modem settings
    Frame3 = new QGroupBox(QStringLiteral("Connection Type"), this);
    {
        auto* g = new QGridLayout(Frame3);
        auto* group = new QButtonGroup(this);
        Option2.add(0, new QRadioButton(QStringLiteral("Modem"), this));
        Option2.add(1, new QRadioButton(QStringLiteral("Direct"), this));
        Option2[0]->setToolTip(QStringLiteral("Select connection to a Frostrel via a modem and teleohone"));
        Option2[1]->setToolTip(QStringLiteral("Select direct connection to a Frostrel"));
        for (int i : {0, 1}) {
            group->addButton(Option2[i]);
            connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
        }
        g->addWidget(Option2[0], 0, 0);
        g->addWidget(Option2[1], 0, 1);
        // Connector lines drawn between the frames: 0-2 for the modem, 3-5 for a direct cable.
        for (int i = 0; i < 6; ++i) {
            auto* line = new QFrame(this);
            line->setFrameShape(i < 3 ? QFrame::HLine : QFrame::VLine);
            line->setVisible(false);
            Line1.add(i, line);
            g->addWidget(line, 1, i % 3 == 0 ? 0 : 1);
        }
        FrameDial = new QGroupBox(this);
        auto* d = new QGridLayout(FrameDial);
        modem = box();
        ModemGet = button(QStringLiteral("Show"));
        ModemSave = button(QStringLiteral("Save"));
        ModemTest = button(QStringLiteral("Send"));
        auto* tones = new QButtonGroup(this);
        DialTone.add(0, new QRadioButton(QStringLiteral("YES"), this));
        DialTone.add(1, new QRadioButton(QStringLiteral("NO"), this));
        for (int i : {0, 1}) {
            tones->addButton(DialTone[i]);
            connect(DialTone[i], &QRadioButton::clicked, this, [this, i] { DialTone_Click(i); });
        }
        d->addWidget(label(QStringLiteral("Select Modem Modulation")), 0, 0, 1, 3);
        d->addWidget(modem, 1, 0, 1, 3);
        d->addWidget(ModemGet, 2, 0);
        d->addWidget(ModemSave, 2, 1);
        d->addWidget(ModemTest, 2, 2);
        d->addWidget(label(QStringLiteral("Detect Dial Tone")), 3, 0, 1, 3);
        d->addWidget(DialTone[0], 4, 0);
        d->addWidget(DialTone[1], 4, 1);
        g->addWidget(FrameDial, 2, 0, 1, 2);
    }

    // Frostrel Select: registry, list, sort, editing and utilities
    Frame1 = new QGroupBox(QStringLiteral("Frostrel Select"), this);
    {
        auto* g = new QGridLayout(Frame1);
        auto* units = new QGroupBox(QStringLiteral("Frostrel(s)"), this);
        auto* u = new QHBoxLayout(units);
        Command1 = button(QStringLiteral("&Add Frostrel"));
        Command4 = button(QStringLiteral("&Update"));
        Command5 = button(QStringLiteral("&Cancel"));
        Command2 = button(QStringLiteral("D&elete Frostrel"));
        Command4->setEnabled(false);
        Command5->setEnabled(false);
        for (QPushButton* b : {Command1, Command4, Command5, Command2}) u->addWidget(b);
        auto* utilities = new QGroupBox(QStringLiteral("DataBase Utilities"), this);
        auto* t = new QHBoxLayout(utilities);
        verify = button(QStringLiteral("Verify Data Base"), QStringLiteral("Verify the data base and fix any data that is invalid."));
        Command8 = button(QStringLiteral("Compact"), QStringLiteral("Repair and compact the Frostrel data base"));
        t->addWidget(verify);
        t->addWidget(Command8);
        auto* sort = new QGroupBox(QStringLiteral("Sort && Display by"), this);
        auto* s = new QHBoxLayout(sort);
        auto* sorts = new QButtonGroup(this);
        Option1.add(0, new QRadioButton(QStringLiteral("Frostrel ID"), this));
        Option1.add(1, new QRadioButton(QStringLiteral("Name"), this));
        Option1[0]->setToolTip(QStringLiteral("Index the Frostrels by their ID number"));
        Option1[1]->setToolTip(QStringLiteral("Index the Frostrels by the name"));
        for (int i : {0, 1}) {
            sorts->addButton(Option1[i]);
            s->addWidget(Option1[i]);
            connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        }
        DBCombo1 = new QComboBox(this);
        DBCombo1->setToolTip(QStringLiteral("Select a Frostrel by left click on the name/ID number then dial or connect direct."));
        connect(DBCombo1, &QComboBox::activated, this, [this] { DBCombo1_Click(); });
        Text5 = box();
        Text5->setReadOnly(true);
        Data1 = new platform::DataControl(this);
        Data1->setToolTip(QStringLiteral("Navigate to the next/previous or first/last Frostrel"));
        Data1->Reposition = [this] { Data1_Reposition(); };
        Data1->onError = [this](const DbError& e) { ui().MsgBox({}, e.text(), Icon::Exclamation); };
        g->addWidget(units, 0, 0, 1, 2);
        g->addWidget(utilities, 1, 0);
        g->addWidget(sort, 1, 1);
        g->addWidget(DBCombo1, 2, 0);
        g->addWidget(Text5, 2, 1);
        g->addWidget(Data1, 3, 0, 1, 2);
        int row = 4;
        for (const RegistryBox& r : kRegistryBoxes) {
            QLineEdit* e = box(QString::fromUtf8(r.tip));
            Text1.add(r.index, e);
            Data1->bind(e, QString::fromLatin1(r.field));
            g->addWidget(label(QString::fromUtf8(r.label)), row, 0);
            g->addWidget(e, row, 1);
            ++row;
        }
        Text1[0]->setReadOnly(true);
        Text1[1]->setReadOnly(true);
        g->addWidget(label(QStringLiteral("NO SPACES IN TELEPHONE NUMBERS")), row, 0, 1, 2);
    }

    // Serial Port Settings and Status
    Frame4 = new QGroupBox(QStringLiteral("Serial Port Settings and Status"), this);
    {
        auto* g = new QGridLayout(Frame4);
        auto combo = [this](const QString& tip) {
            auto* c = new QComboBox(this);
            c->setToolTip(tip);
            return c;
        };
        cboSpeed = combo(QStringLiteral("Select the baud rate (must match the Frostrel if directly connected).  Cannot be less than 2400."));
        cboPort = combo(QStringLiteral("Select the port that the modem/Frostrel is connected to"));
        cboDataBits = combo(QStringLiteral("Number of data bits (must be 8)"));
        cboParity = combo(QStringLiteral("Select the parity (must be none)"));
        cboStopBits = combo(QStringLiteral("Select the number of stop bits (must be 1)"));
        connect(cboSpeed, &QComboBox::activated, this, [this] { cboSpeed_Click(); });
        g->addWidget(label(QStringLiteral("Baud Rate:")), 0, 0);
        g->addWidget(cboSpeed, 0, 1);
        g->addWidget(label(QStringLiteral("Port Number:")), 1, 0);
        g->addWidget(cboPort, 1, 1);
        fraConnection = new QGroupBox(QStringLiteral("Connection Preferences"), this);
        auto* c = new QGridLayout(fraConnection);
        c->addWidget(label(QStringLiteral("Data Bits:")), 0, 0);
        c->addWidget(cboDataBits, 0, 1);
        c->addWidget(label(QStringLiteral("Parity:")), 1, 0);
        c->addWidget(cboParity, 1, 1);
        c->addWidget(label(QStringLiteral("Stop Bits:")), 2, 0);
        c->addWidget(cboStopBits, 2, 1);
        g->addWidget(fraConnection, 2, 0, 1, 2);
        Frame5.add(0, new QGroupBox(QStringLiteral("&Flow Control"), this));
        auto* fl = new QVBoxLayout(Frame5[0]);
        auto* flows = new QButtonGroup(this);
        const char* const names[] = {"None", "Xon/Xoff", "RTS", "Xon/RTS"};
        const char* const tips[] = {"Select no flow control (recomended)", "Select Xon/Xoff flow control",
                                    "Select request to send flow control", "Select Xon/Request to send flow control"};
        for (int i = 0; i < 4; ++i) {
            optFlow.add(i, new QRadioButton(QString::fromLatin1(names[i]), this));
            optFlow[i]->setToolTip(QString::fromLatin1(tips[i]));
            flows->addButton(optFlow[i]);
            fl->addWidget(optFlow[i]);
        }
        g->addWidget(Frame5[0], 3, 0, 1, 2);
        cmdOK = button(QStringLiteral("OK"), QStringLiteral("Update the serial settings to the computer"));
        connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
        g->addWidget(cmdOK, 4, 0, 1, 2);
    }

    Text4 = box();
    Text4->setVisible(false);

    sbrStatus = new QStatusBar(this);
    sbrStatus->setSizeGripEnabled(false);
    sbrStatusPanel = new QLabel(QStringLiteral("Status: "), this);
    sbrSettingsPanel = new QLabel(this);
    sbrTimePanel = new QLabel(this);
    sbrStatus->addWidget(sbrStatusPanel, 2);
    sbrStatus->addWidget(sbrSettingsPanel, 1);
    sbrStatus->addWidget(sbrTimePanel, 1);
    sbrSettingsPanel->setText(QStringLiteral("Settings: "));
    sbrTimePanel->setVisible(false);  // shown while connected

    top->addWidget(Frame7, 0, 0);
    top->addWidget(Frame9, 1, 0);
    top->addWidget(Frame8, 2, 0);
    top->addWidget(Frame3, 3, 0);
    top->addWidget(Frame1, 0, 1, 3, 1);
    top->addWidget(Frame4, 0, 2, 4, 1);
    top->addWidget(sbrStatus, 4, 0, 1, 3);
}

// ---- load ----

bool ccForm1::openRegistry() {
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
                               QDir::currentPath(), QStringLiteral("r-48.mdb")};
        const QString chosen = ui().OpenFile(d);
        if (chosen.isEmpty()) {
            ui().MsgBox(QStringLiteral("No DataBase"),
                        {QStringLiteral("There must be a database named r-48.mdb,"),
                         QStringLiteral("preferably in the same directory as the program."),
                         QStringLiteral("You have pressed the Cancel Button."),
                         QStringLiteral("Re-install the software and try again. This program will end.")});
            ui().EndProgram();
            return false;
        }
        if (chosen.right(8).toUpper() == QLatin1String("R-48.MDB")) registryPath_ = chosen;
    }
}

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
        if (e.kind == DbError::NotADatabase) {
            showDataBaseInvalid(ui());
        } else {
            ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text());
        }
        ui().EndProgram();
    }
}

void ccForm1::Form_Unload() {
    try {
        Data1->UpdateRecord();
    } catch (const DbError&) {
        // Nothing more can be done for an edit the registry refuses while the program closes.
    }
    WaitUd->setEnabled(false);
    dbase_error->setEnabled(false);
    MSComm1->OnComm = nullptr;
    if (MSComm1->PortOpen()) MSComm1->setPortOpen(false);
    unit_info.reset();
    unit_database.reset();
    Data1->Close();
}

// ---- registry ----

bool ccForm1::FileExists(const QString& path) const {
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    if (name.isEmpty()) return false;
    QDir dir = fi.dir();
    const QStringList hits = dir.entryList({name}, QDir::Files | QDir::NoDotAndDotDot);
    return !hits.isEmpty();
}

QString ccForm1::sortField() const { return Option1[0]->isChecked() ? QStringLiteral("ID") : QStringLiteral("Name"); }

void ccForm1::Data1_Reposition() {
    ui().setHourglass(false);
    platform::Recordset* rs = Data1->recordset();
    if (!rs) return;
    Data1->setCaption(QStringLiteral("Record: %1 of %2").arg(rs->AbsolutePosition() + 1).arg(rs->RecordCount()));
    // The unit list shows the current record.
    if (rs->AbsolutePosition() >= 0 && rs->AbsolutePosition() < DBCombo1->count()) {
        DBCombo1->setCurrentIndex(rs->AbsolutePosition());
        comboPosition_ = rs->AbsolutePosition();
    }
    followShownUnit();
}

void ccForm1::rebuildUnitList() {
    DBCombo1->clear();
    platform::Recordset rs(Data1->database(), QStringLiteral("Table1"), sortField());
    const int field = rs.ordinal(sortField());
    for (int i = 0; i < rs.RecordCount(); ++i) {
        rs.setAbsolutePosition(i);
        DBCombo1->addItem(rs.Fields(field).toString());
    }
    const int pos = Data1->recordset() ? Data1->recordset()->AbsolutePosition() : -1;
    DBCombo1->setCurrentIndex(pos);
    comboPosition_ = pos;
    Text5->setText(DBCombo1->currentText());
}

void ccForm1::DBCombo1_Click() {
    if (adding_unit) return;
    const int picked = DBCombo1->currentIndex();
    if (picked >= 0 && picked != comboPosition_) {
        comboPosition_ = picked;
        Data1->MoveTo(picked);
    }
    Text5->setText(DBCombo1->currentText());
    try {
        openUnitDatabase();
        LoadPropertySettings();
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
}

void ccForm1::Option1_Click(int Index) {
    try {
        Data1->UpdateRecord();  // edits belong to the record shown, not the first one
        Data1->recordset()->MoveFirst();
        if (Index == 0)
            Data1->setRecordSource(QStringLiteral("Table1"), QStringLiteral("ID"));
        else if (Index == 1)
            Data1->setRecordSource(QStringLiteral("Table1"), QStringLiteral("Name"));
        Data1->Refresh();
        rebuildUnitList();
    } catch (const DbError&) {
        // Sorting is a convenience: the registry stays as it was shown.
    }
}

// ---- unit info cells ----

QVariant ccForm1::infoCell(int row, int column) const {
    if (!unit_info) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    unit_info->setAbsolutePosition(row);
    return unit_info->Fields(column);
}

void ccForm1::setInfoCell(int row, int column, const QVariant& value) {
    if (!unit_info) throw DbError(DbError::NoCurrentRecord, QStringLiteral("No current record."));
    unit_info->setAbsolutePosition(row);
    unit_info->Edit();
    unit_info->setField(column, value);
    unit_info->Update();
}

// ---- serial settings ----

void ccForm1::selectCombo(QComboBox* box, const QString& text, void (ccForm1::*onChange)()) {
    const int i = box->findText(text);
    if (i < 0 || i == box->currentIndex()) return;
    box->setCurrentIndex(i);
    if (onChange) (this->*onChange)();
}

void ccForm1::selectOption(platform::ControlArray<QRadioButton>& group, int index, void (ccForm1::*onClick)(int)) {
    if (group[index]->isChecked()) return;
    group[index]->setChecked(true);
    if (onClick) (this->*onClick)(index);
}

void ccForm1::LoadPropertySettings() {
    const QVariant stored = infoCell(kSerialSettings, kPrefColumn);
    const QString s = stored.isNull() ? QString() : stored.toString();
    const int previousParity = cboParity->currentIndex();

    cboPort->clear();
    for (int i = 1; i <= 26; ++i) cboPort->addItem(QStringLiteral("Com%1").arg(i));
    cboSpeed->clear();
    for (const char* t : kSpeeds) cboSpeed->addItem(QString::fromLatin1(t));
    cboDataBits->clear();
    for (const char* t : kDataBits) cboDataBits->addItem(QString::fromLatin1(t));
    cboParity->clear();
    for (const char* t : kParities) cboParity->addItem(QString::fromLatin1(t));
    cboStopBits->clear();
    for (const char* t : kStopBits) cboStopBits->addItem(QString::fromLatin1(t));
    cboSpeed->setCurrentIndex(-1);
    cboDataBits->setCurrentIndex(-1);
    cboParity->setCurrentIndex(previousParity);  // a letter that selects nothing keeps it
    cboStopBits->setCurrentIndex(-1);
    cboPort->setCurrentIndex(-1);

    // Fixed positions counted from the end of e.g. "9600,n,8,1" or "4800,n,8,1.5".
    const int k = s.contains(QLatin1Char('.')) ? 2 : 0;
    const int n = int(s.size());
    QString speed = QStringLiteral("9600"), data = QStringLiteral("8"), stop = QStringLiteral("1");
    QChar parity = QLatin1Char('n');
    const bool wellFormed = n - 6 - k > 0 && s.at(n - 6 - k) == QLatin1Char(',') && s.at(n - 4 - k) == QLatin1Char(',') &&
                            s.at(n - 2 - k) == QLatin1Char(',');
    if (wellFormed) {
        speed = s.left(n - 6 - k);
        parity = s.at(n - 4 - k - 1);
        data = s.mid(n - 2 - k - 1, 1);
        stop = s.right(k + 1);
    }
    // The letter is read in either case: an upper-case one written elsewhere must not leave
    // the list without a parity, which OK would then refuse.
    for (int i = 0; i < 5; ++i)
        if (QChar(QLatin1Char(kParities[i][0])).toLower() == parity.toLower()) cboParity->setCurrentIndex(i);
    if (cboParity->currentIndex() < 0 && !wellFormed) cboParity->setCurrentIndex(2);
    cboDataBits->setCurrentIndex(cboDataBits->findText(data));
    cboStopBits->setCurrentIndex(cboStopBits->findText(stop));

    const QVariant flow = infoCell(kFlowControl, kPrefColumn);
    if (!isEmptyCell(flow)) {
        const int f = int(platform::ToNumber(flow));
        for (int i = 0; i < 4; ++i) optFlow[i]->setChecked(false);
        if (optFlow.has(f)) optFlow[f]->setChecked(true);
    } else {
        setInfoCell(kFlowControl, kPrefColumn, 0);
        optFlow[0]->setChecked(true);
    }

    if (isEmptyCell(infoCell(kSerialPort, kPrefColumn))) setInfoCell(kSerialPort, kPrefColumn, 1);
    const int port = int(platform::ToNumber(infoCell(kSerialPort, kPrefColumn)));
    QString error;
    if (MSComm1->setCommPort(port, &error))
        cboPort->setCurrentIndex(port - 1);
    else
        cboPort->setCurrentIndex(MSComm1->CommPort() - 1);

    const QVariant type = infoCell(kConnectionType, kPrefColumn);
    if (!isEmptyCell(type)) {
        selectOption(Option2, platform::ToNumber(type) == 0 ? 0 : 1, &ccForm1::Option2_Click);
    } else {
        setInfoCell(kConnectionType, kPrefColumn, 0);
        selectOption(Option2, 0, &ccForm1::Option2_Click);
    }

    const QVariant tone = infoCell(kDialToneDetect, kPrefColumn);
    if (!isEmptyCell(tone)) {
        selectOption(DialTone, platform::ToNumber(tone) == 0 ? 0 : 1, &ccForm1::DialTone_Click);
    } else {
        setInfoCell(kDialToneDetect, kPrefColumn, 0);
        selectOption(DialTone, 0, &ccForm1::DialTone_Click);
    }

    // The modem string belongs to the unit like the rest: Save must never write one unit's
    // string into another's database. While the terminal shows an answer, it comes back after.
    const QVariant ms = infoCell(kModemString, kPrefColumn);
    const QString modemString = isEmptyCell(ms) ? QString() : ms.toString();
    if (modem_command_mode)
        saved_modem_text = modemString;
    else
        modem->setText(modemString);

    // The speed check comes last, so a refused stored speed applies the other stored choices.
    if (cboSpeed->findText(speed) < 0) speed = QStringLiteral("9600");
    selectCombo(cboSpeed, speed, &ccForm1::cboSpeed_Click);
}

void ccForm1::cmdOK_Click() {
    const int oldPort = MSComm1->CommPort();
    const int newPort = cboPort->currentIndex() + 1;
    QString error;
    if (oldPort != newPort) {
        if (MSComm1->PortOpen()) MSComm1->setPortOpen(false);
        link().port_open = false;
        if (!MSComm1->setCommPort(newPort, &error)) {
            ui().MsgBox(platform::kProgramTitle, error, Icon::Exclamation);
            MSComm1->setCommPort(oldPort);
            return;
        }
    }
    const QString settings = cboSpeed->currentText().trimmed() + QLatin1Char(',') + cboParity->currentText().left(1) +
                             QLatin1Char(',') + cboDataBits->currentText().trimmed() + QLatin1Char(',') +
                             cboStopBits->currentText().trimmed();
    if (!MSComm1->setSettings(settings, &error)) {
        ui().MsgBox(platform::kProgramTitle, error, Icon::Exclamation);
        return;
    }
    const QString app = platform::kProgramTitle, section = QStringLiteral("Properties");
    forms.settings.SaveSetting(app, section, QStringLiteral("Settings"), MSComm1->Settings());
    forms.settings.SaveSetting(app, section, QStringLiteral("CommPort"), QString::number(MSComm1->CommPort()));
    forms.settings.SaveSetting(app, section, QStringLiteral("Handshaking"), QString::number(MSComm1->Handshaking()));
    forms.settings.SaveSetting(app, section, QStringLiteral("Echo"), QString());
    try {
        setInfoCell(kSerialSettings, kPrefColumn, MSComm1->Settings());
        setInfoCell(kSerialPort, kPrefColumn, MSComm1->CommPort());
        setInfoCell(kConnectionType, kPrefColumn, Option2[0]->isChecked() ? 0 : 1);
        setInfoCell(kDialToneDetect, kPrefColumn, DialTone[0]->isChecked() ? 0 : 1);
        int flow = 0;
        for (int i = 0; i < 4; ++i)
            if (optFlow[i]->isChecked()) flow = i;
        setInfoCell(kFlowControl, kPrefColumn, flow);
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}

void ccForm1::cboSpeed_Click() {
    const int i = cboSpeed->currentIndex();
    if (i < 4 || i > 6) {
        ui().MsgBox(QStringLiteral("Baud Rate to Slow"), QStringLiteral("The baud rate must be between 2400 and 9600 inclusive."));
        selectCombo(cboSpeed, QStringLiteral("9600"), &ccForm1::cboSpeed_Click);
        cmdOK_Click();
        link().baud_factor = 1;
        return;
    }
    link().baud_factor = i == 4 ? 4 : i == 5 ? 2 : 1;
}

void ccForm1::Option2_Click(int Index) {
    if (restoring_connection_type) {
        restoring_connection_type = false;
        return;
    }
    if (Text3[3]->text() == QLatin1String("Port Open") || Text3[2]->text() == QLatin1String("Port Open")) {
        restoring_connection_type = true;
        const int inForce = Line1[0]->isVisibleTo(this) ? 0 : 1;
        Option2[inForce]->setChecked(true);
        Option2[1 - inForce]->setChecked(false);
        restoring_connection_type = false;
        ui().MsgBox(QStringLiteral("Port Open"), {QStringLiteral("You must close the Port that is open"),
                                                 QStringLiteral("before selecting a new connection type.")});
        return;
    }
    const bool modemType = Index == 0;
    // A redial pending for the other type must not fire under this one.
    const int typeInForce = Line1[0]->isVisibleTo(this) ? 0 : 1;
    if (Index != typeInForce && (Timer2->Enabled() || cancel_redial->isEnabledTo(this))) cancel_redial_Click();
    Frame9->setEnabled(!modemType);
    Frame8->setEnabled(modemType);
    for (int i = 0; i < 3; ++i) Line1[i]->setVisible(modemType);
    for (int i = 3; i < 6; ++i) Line1[i]->setVisible(!modemType);
    FrameDial->setVisible(modemType);
    link().resend_interval = modemType ? 7000 : 4000;
    try {
        setInfoCell(kConnectionType, kPrefColumn, Index);
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}

void ccForm1::DialTone_Click(int Index) {
    try {
        setInfoCell(kDialToneDetect, kPrefColumn, Index);
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}

// ---- timers ----

void ccForm1::WaitUd_Timer() { link().poll_pending = false; }

void ccForm1::dbase_error_Timer() {
    dbase_error->setEnabled(false);
    if (const auto r = forms.replies.route(ReplyKind::CloseAllWindows)) r->take({});
}
