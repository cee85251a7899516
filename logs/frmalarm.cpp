/*
 * Builds the alarm window and does the work that needs only the stored table: opening the unit's
 * database, emptying it and printing it. The constructor also registers for the unit's replies and
 * the line's signals, and passes them to the upload handlers, which share the flags
 * alarm_upload_running and reset_waiting_ with it. Form_Load must get a database open before the
 * grid, the bound boxes and the buttons have anything to work on. A table without alarms is given
 * one blank row, so there is a current record to show and to upload into.
 */
#include "logs/frmalarm.h"
#include "link/UnitLine.h"

#include "link/UnitDatabase.h"
#include "link/Selection.h"
#include "logs/frmupload.h"
#include "common/CommandFrame.h"
#include "common/FrameFace.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QLocale>
#include <QVBoxLayout>
#include <iterator>

using platform::Answer;
using platform::Buttons;
using platform::Database;
using platform::DbError;
using platform::Icon;
using platform::Recordset;

namespace {

const QString kTable = QStringLiteral("Alarm Log");

// The table's fields with their grid captions and print columns, in the order of `Text1`.
struct Field {
    const char* name;
    const char* caption;
    int printColumn;  // 0: the line's start
};
// The names are used as they stand to look up the columns, so their spelling must match the table.
// alarmRows and texts list the fields in this same order.
const Field kFields[] = {
    {"time", "Date and Time of Alarm", 0},
    {"channelnumber", "Channel Number", 40},
    {"channeldiscription", "Channel Discription", 60},
    {"type", "Type of Alarm", 85},
    {"value", "Value of Alarm", 110},
};
constexpr int kFieldCount = int(std::size(kFields));

// The pointer to member lets one loop in the constructor create each button and store it in its
// own field of the window.
struct ButtonText {
    QPushButton* frmalarm::*button;
    const char* name;
    const char* caption;
    const char* tip;
};
const ButtonText kButtons[] = {
    {&frmalarm::upload, "upload", "&Reload Alarms from Frostrel", "Reloads all Alarms from the Frostrel deleting records not used."},
    {&frmalarm::uploadnew, "uploadnew", "&Upload new Alarms from Frostrel", "Loads all new Alarms from the Frostrel."},
    {&frmalarm::Command3, "Command3", "&Clear Frostrel Alarms",
     "Clears the Alarms in the Frostrel and allows the Frostrel to start if no alarms still exist."},
    {&frmalarm::Command1, "Command1", "Clear &Data Base", "Clears the Alarm data base for this Frostrel."},
    {&frmalarm::printgraph, "printgraph", "&Print Alarms", "Print all Alarms."},
};

}  // namespace

frmalarm::frmalarm(Forms& f) : Form(f) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::AlarmRecord, "frmalarm.alarm_do", [this](const QString& reply) {
        // alarm_do takes no argument and reads the reply from datain, so it is stored first.
        datain = reply;
        alarm_do();
    });
    // The unit has answered, so the watchdog stops, but reset_waiting_ stays set: notices are held
    // until the reset has ended.
    forms.replies.take(this, ReplyKind::AlarmsResetting, nullptr, [this](const QString&) { Timer2->setEnabled(false); });
    forms.replies.take(this, ReplyKind::AlarmsResetEnded, nullptr, [this](const QString&) { resetEnded(); });
    // A new alarm: the open log comes to the front and loads it.
    UnitLine& line = UnitLine::of(forms);
    connect(&line, &UnitLine::alarmLogWanted, this, [this] {
        if (forms.isLoaded(this)) showMaximized_();
    });
    // During an upload, a confirmation or a reset, uploadnew_Click only notes the request and
    // sends nothing.
    connect(&line, &UnitLine::newAlarmsWanted, this, [this] {
        if (forms.isLoaded(this)) uploadnew_Click();
    });
    forms.replies.answer(this, ReplyQuestion::AlarmRecordAwaited, [this] { return int(alarm_upload_running); });
    // The line is dropped under the upload: it ends now, before the box that says why.
    connect(&line, &UnitLine::lineGone, this, [this] {
        if (!forms.isLoaded(this)) return;
        // endUpload is called directly, not communicationsFail, so no "V" is sent on a line that
        // is gone and no second message appears.
        if (alarm_upload_running) endUpload();
        // Left set, this flag would make uploadnew_Click hold back each later notice, as no reply
        // would come to clear it.
        if (reset_waiting_) {
            Timer2->setEnabled(false);
            reset_waiting_ = false;
        }
    });
    setObjectName(QStringLiteral("frmalarm"));
    setCaption(QStringLiteral("Alarms"));
    auto* top = new QVBoxLayout(this);

    // Created before the grid and the field boxes, which are attached to it. Its database is named
    // only later, in openDatabase.
    Data1 = new platform::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setRecordSource(kTable, QString());
    DBGrid1 = new platform::DataGrid(Data1, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    for (const Field& fd : kFields) DBGrid1->addColumn(QString::fromLatin1(fd.caption), QString::fromLatin1(fd.name));
    top->addWidget(DBGrid1, 1);

    auto* id = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Frostrel ID"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    id->addWidget(Label1);
    const char* idTips[] = {"The currently selected suppliers ID number",
                            "The currently selected suppliers last name and initials"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text10_%1").arg(i));
        box->setToolTip(QString::fromLatin1(idTips[i]));
        Text10.add(i, box);
        id->addWidget(box, i == 0 ? 0 : 1);
    }
    Label2 = new QLabel(QStringLiteral("The Alarm Data Base for the Currently Selected Frostrel"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    id->addWidget(Label2, 1);
    top->addLayout(id);

    auto* fields = new QHBoxLayout;
    for (int i = 0; i < kFieldCount; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1.add(i, box);
        Data1->bind(box, QString::fromLatin1(kFields[i].name));
        fields->addWidget(box);
    }
    top->addLayout(fields);
    top->addWidget(Data1);

    auto* buttons = new QHBoxLayout;
    for (const ButtonText& b : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.tip));
        // Fills the window's own pointer (upload, Command3 and so on), which Form_Load and setBusy
        // use; a button missing from kButtons would leave its pointer unset.
        this->*(b.button) = button;
        buttons->addWidget(button);
    }
    top->addLayout(buttons);

    // Work boxes of the record handler.
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    num_alarms = new QLineEdit(this);
    num_alarms->setObjectName(QStringLiteral("num_alarms"));
    for (QLineEdit* w : {Text2, num_alarms}) w->setVisible(false);

    // Command3_Click reads this interval back as the time it allows for the reset's answer, so
    // changing it changes that wait too.
    Timer2 = new platform::Timer(clock(), this, 2000, false);
    Timer2->onTimer = [this] { Timer2_Timer(); };
    Data1->Reposition = [this] { DBGrid1->Refresh(); };

    connect(upload, &QPushButton::clicked, this, [this] { upload_Click(); });
    connect(uploadnew, &QPushButton::clicked, this, [this] { uploadnew_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(printgraph, &QPushButton::clicked, this, [this] { printgraph_Click(); });
}

// ---- loading ----

void frmalarm::Form_Load() {
    const QString id = selection::unitId(forms);
    Text10[0]->setText(id);
    Text10[1]->setText(selection::unitName(forms));
    // False means the window closed or the program ended, so nothing more of the window is
    // touched.
    if (!openDatabase(id)) return;
    preamble = QString::fromLatin1(frame::Preamble(frame::kAlarmAddOn));
    // These three send to the unit and need an open port; the two below work on the stored table
    // alone.
    for (QPushButton* b : {upload, uploadnew, Command3}) b->setEnabled(UnitLine::of(forms).portOpen());
    for (QPushButton* b : {Command1, printgraph}) b->setEnabled(true);
    // From here on a failing step leaves the grid with what could be opened.
    try {
        Data1->Refresh();
        Recordset* rs = Data1->recordset();
        // Both ends at once means an empty table. The blank row added here is what
        // printgraph_Click recognises by its empty time, and what goBehindRows reuses instead of
        // adding another.
        if (rs->BOF() && rs->EOF_()) {
            rs->AddNew();
            rs->Update();
            Data1->Refresh();
        }
        Data1->MoveFirst();
    } catch (const DbError&) {
    }
}

bool frmalarm::openDatabase(const QString& id) {
    // Asked again until this unit's file is chosen: another unit's would receive these alarms.
    const LocateDialog dialog{QStringLiteral("Unable to find the Suplier ID.mdb file location"),
                              id + QStringLiteral(".mdb"),
                              [id](const QString& name) { return isUnitDatabaseName(name, id); }};
    return openUnitDatabase(*this, dialog, [this](const QString& path) {
        // The path is set before the open is tried, so after a failed try Data1 holds that path
        // until the next one replaces it.
        Data1->setDatabaseName(path);
        // The engine finds a missing file here, before the window is shown.
        Database::Open(path);
    });
}

void frmalarm::Form_Unload() {
    // Closed during an upload: the frame's toolbar and pointer were the upload's to give back.
    if (alarm_upload_running) endUpload();
    runWindowUnload(forms, objectName());
}

// ---- the table ----

void frmalarm::Command1_Click() {
    // The window can go away while a box is open; self is tested after each box before any member
    // is used.
    const Held<frmalarm> self(*this);
    const Answer a = confirm(QStringLiteral("Clear Data Base"),
                             {QStringLiteral("Are you sure !,"), QStringLiteral("This will clear all the data in the data base.")});
    if (!self) return;
    // A notice that arrived under the box was held, so cancelling has to release it.
    if (a != Answer::OK) {
        runHeldNotice();
        return;
    }
    try {
        Recordset* rs = Data1->recordset();
        if (!rs) return;
        // Counted before the deletion, since both the progress box and the final bar value need
        // the old number.
        const int rows = rs->RecordCount();
        frmupload& box = clearingBox(forms, rows);
        Data1->UpdateRecord();
        {
            // Rows and mark go together: if either step throws before the commit, the file does
            // not end up with a mark for rows that are gone.
            platform::Transaction t(rs->database());
            if (rows > 0) {
                rs->MoveFirst();
                rs->DeleteFromCurrent();
            }
            // The rows a cut upload of new alarms wrote are gone with the rest.
            forgetLogMark(*rs->database(), rs->table());
            t.commit();
        }
        // After each deletion the bar shows the rows deleted before it, up to its maximum.
        if (rows > 0) box.setValue(rows - 1);
        // Puts back the blank row that Form_Load also provides, so the emptied table still has a
        // current record.
        rs->AddNew();
        rs->Update();
        Data1->Refresh();
        Data1->MoveFirst();
    } catch (const DbError& e) {
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + e.text());
        if (!self) return;
    }
    // Reached after a database error as well, so the progress box does not stay open.
    forms.Unload<frmupload>();
    runHeldNotice();
}

void frmalarm::printgraph_Click() {
    Recordset* rs = Data1->recordset();
    if (!rs) return;
    Data1->MoveFirst();
    // A position below 0 means no current record; an empty time in the first row means only the
    // blank row is there.
    if (rs->AbsolutePosition() < 0 || rs->Fields(QStringLiteral("time")).toString().isEmpty()) {
        ui().MsgBox(QStringLiteral("No Data"), QStringLiteral("Their is no data to print"));
        return;
    }
    platform::Printer& p = forms.printer();
    const QString crlf = QStringLiteral("\r\n");
    platform::PrintReport(p, ui(), 8, [&] {
        QList<int> ordinals;
        for (const Field& fd : kFields) ordinals << rs->ordinal(QString::fromLatin1(fd.name));
        // An ordinal of -1 stands for a column that was not found; throwing here comes before
        // anything is printed.
        if (ordinals.contains(-1)) throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
        const QList<QVariantList> rows = rs->Rows(0, rs->RecordCount(), ordinals);
        const QDateTime now = clock().now();
        const QLocale locale;
        p.Print(QStringLiteral("Orbel Instruments Frostrel Alarms Logged") + crlf + crlf + QStringLiteral("Frostrel ID  ") +
                Text10[0]->text() + crlf + crlf + QStringLiteral("Printed at  ") +
                locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                locale.toString(now.time(), QLocale::ShortFormat) + crlf + crlf);
        // Prints one line from a function that gives the text for field k, so captions and rows
        // share the same columns: for k = 3 it tabs to 85 and prints the type. Column 0 needs no
        // tab.
        auto line = [&](auto text) {
            for (int k = 0; k < kFieldCount; ++k) {
                if (kFields[k].printColumn) p.Tab(kFields[k].printColumn);
                p.Print(text(k));
            }
            p.NewLine();
        };
        line([](int k) { return QString::fromLatin1(kFields[k].caption); });
        for (const QVariantList& row : rows)
            line([&row](int k) { return row.value(k).isNull() ? QString() : row.value(k).toString(); });
        Data1->MoveFirst();
    });
}
