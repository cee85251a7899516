#include "link/ccForm1.h"

#include "common/ReplyRoutes.h"
#include "link/UnitDatabase.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>

using platform::Answer;
using platform::Buttons;
using platform::DbError;
using platform::Icon;

namespace {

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
    notice_wait = make(250, &ccForm1::ChannelTransferEnded);
}

void ccForm1::connectHandlers() {
    MSComm1->OnComm = [this](platform::CommEvent e) { MSComm1_OnComm(e); };
    // A modem in its usual setting hangs up, or ignores commands, while DTR is off.
    MSComm1->setDTREnable(true);
    MSComm1->watchLines(clock());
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
