// Registry editing (add, update, cancel, delete) and unit database maintenance.
#include "link/ccForm1.h"

#include "platform/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>
#include <vector>

using platform::Answer;
using platform::Buttons;
using platform::DbError;
using platform::Icon;

namespace {

// The registry fields and the boxes that show them.
constexpr std::pair<int, const char*> kFields[] = {{0, "ID"},         {1, "Name"},          {8, "phoneno"},
                                                   {7, "frostrelphone"}, {4, "townstate"}, {3, "Address"}};

// A unit ID names files and is matched against the unit's five-character ID field, so only
// 1-99999 written plainly is taken.
bool isUnitId(const QString& id) {
    if (id.isEmpty() || id.size() > 5 || id.front() == QLatin1Char('0')) return false;
    for (QChar c : id)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

void refuseId(platform::Ui& ui) {
    ui.MsgBox(QStringLiteral("ID Number"),
              {QStringLiteral("The Frostrel ID must be a whole number from 1 to 99999,"),
               QStringLiteral("without leading zeros, spaces or other characters.")},
              Icon::Exclamation);
}

// Every file of a unit: its database, the compacted copy and the ten pane layouts.
QStringList unitFiles(const QString& id) {
    QStringList names{QStringLiteral("t-%1.mdb").arg(id), QStringLiteral("t-%1.bak").arg(id)};
    for (int i = 0; i < 10; ++i) names << QStringLiteral("s%1-%2.slf").arg(i).arg(id);
    return names;
}

// Keeps the kept unit database where a registry operation put it until the operation is done.
class Hold {
public:
    explicit Hold(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Hold() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

QString str(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

// ---- the kept unit database follows the record shown ----

void ccForm1::followShownUnit() {
    if (unit_database) following_ = true;  // the load has opened the first one
    if (!following_ || holdFollowing_ || adding_unit) return;
    platform::Recordset* rs = Data1->recordset();
    if (!rs || rs->AbsolutePosition() < 0) return;
    const QString path = QDir::currentPath() + QStringLiteral("/t-") + Text1[0]->text() + QStringLiteral(".mdb");
    if (unit_database && unit_database->path() == path) return;
    try {
        openUnitDatabase();
        LoadPropertySettings();
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
}

void ccForm1::closeUnitDatabase() {
    unit_info.reset();
    unit_database.reset();
}

void ccForm1::setAddMode(bool on) {
    const QList<QWidget*> outside{Command1, Command2, dial_num, Command8, DBCombo1, Data1, Option1[0], Option1[1], Text5};
    for (QWidget* w : outside) w->setEnabled(!on);
    Command4->setEnabled(on);
    Command5->setEnabled(on);
    Text1[0]->setReadOnly(!on);
    Text1[1]->setReadOnly(!on);
    adding_unit = on;
}

// Reopens the registry (a pending new record is dropped; the first record becomes current).
void ccForm1::reloadRegistry() {
    try {
        Data1->Refresh();
        rebuildUnitList();
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
}

// ---- Add, Update, Cancel ----

void ccForm1::Command1_Click() {
    if (adding_unit) return;
    ui().MsgBox(QStringLiteral("Mandatory"),
                {QStringLiteral("You must press either \"UPDATE\" or \"CANCEL\","),
                 QStringLiteral("once parameters have been entered and not exit the program."),
                 QStringLiteral("You can edit all parameters except \"Frostrel ID\" and \"Name\" at any time.")},
                Icon::Critical);
    platform::Recordset* rs = Data1->recordset();
    if (!rs) return;
    try {
        Data1->UpdateRecord();  // edits of the record shown are kept
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
        return;
    }
    adding_unit = true;
    rs->AddNew();
    Data1->showCurrent();
    Text1[0]->setFocus();
    setAddMode(true);
}

void ccForm1::Command4_Click() {
    if (!adding_unit) return;
    {
        Hold hold(holdFollowing_);
        const QString id = Text1[0]->text();
        if (id.isEmpty() || id == QLatin1String("0")) {
            ui().MsgBox(QStringLiteral("ID Number 0"),
                        {QStringLiteral("You must not have a 0 value"), QStringLiteral("for the Frostrel ID")});
            reloadRegistry();
        } else if (!isUnitId(id)) {
            refuseId(ui());
            reloadRegistry();
        } else {
            storeNewUnit(id);
        }
        setAddMode(false);
    }
    followShownUnit();
}

// Makes the unit's files under temporary names, stores the record, then puts the files in place;
// on any failure what was made goes again and the registry stays as it was.
bool ccForm1::storeNewUnit(const QString& id) {
    const QDir dir(QDir::currentPath());
    struct Copy {
        QString from, to;
        bool made = false, placed = false;
        QString temp() const { return to + QStringLiteral(".new"); }
    };
    std::vector<Copy> copies{{QStringLiteral("fr.mdb"), QStringLiteral("t-%1.mdb").arg(id)}};
    for (int i = 0; i < 10; ++i) copies.push_back({QStringLiteral("s%1.slf").arg(i), QStringLiteral("s%1-%2.slf").arg(i).arg(id)});

    auto undo = [&] {
        for (const Copy& c : copies) {
            if (c.placed) QFile::remove(dir.filePath(c.to));
            else if (c.made) QFile::remove(dir.filePath(c.temp()));
        }
    };
    auto fail = [&](const QString& why) {
        undo();
        ui().MsgBox({}, {QStringLiteral("Unexpected Error: ") + why, QStringLiteral("The Frostrel was not added.")},
                    Icon::Exclamation);
        reloadRegistry();
        return false;
    };

    for (Copy& c : copies) {
        // A file of that name left by an earlier unit or an interrupted add is kept.
        if (QFileInfo::exists(dir.filePath(c.to))) continue;
        const QString temp = dir.filePath(c.temp());
        QFile::remove(temp);
        QFile source(dir.filePath(c.from));
        if (!source.copy(temp))
            return fail(QStringLiteral("%1 could not be copied to %2: %3").arg(c.from, c.to, source.errorString()));
        c.made = true;
        // An installed template may be read-only; the unit's copy must not be.
        QFile::setPermissions(temp, QFile::permissions(temp) | QFile::ReadOwner | QFile::WriteOwner);
    }

    platform::Recordset* rs = Data1->recordset();
    Text4->setText(id);
    try {
        if (!rs) throw DbError(DbError::NoCurrentRecord, QStringLiteral("The registry is not open."));
        if (!rs->editing()) rs->AddNew();
        for (const auto& [box, field] : kFields) {
            const QString text = Text1[box]->text();
            rs->setField(QString::fromLatin1(field), text.isEmpty() ? QVariant() : QVariant(text));
        }
        rs->Update();
    } catch (const DbError& e) {
        if (e.kind != DbError::Unique) return fail(e.text());
        undo();
        ui().MsgBox(QStringLiteral("Duplicate ID Number"),
                    {QStringLiteral("You have entered a Frostrel ID number or Last Name"),
                     QStringLiteral("that already exists. Re enter the correct data")});
        // On to the record after the one shown before Add, or the last.
        try {
            rs->CancelUpdate();
            const int pos = rs->AbsolutePosition(), count = rs->RecordCount();
            if (count > 0) rs->setAbsolutePosition(pos >= 0 && pos + 1 < count ? pos + 1 : count - 1);
            Data1->showCurrent();
        } catch (const DbError&) {
            reloadRegistry();
        }
        return false;
    }

    for (Copy& c : copies) {
        if (!c.made) continue;
        if (!QFile::rename(dir.filePath(c.temp()), dir.filePath(c.to))) {
            QString why = QStringLiteral("%1 could not be put in place").arg(c.to);
            try {
                Data1->database()->exec(QStringLiteral("DELETE FROM Table1 WHERE ID=?"), {id});
            } catch (const DbError& e) {
                why += QStringLiteral(", and the new record could not be removed again: ") + e.text();
            }
            return fail(why);
        }
        c.placed = true;
    }

    try {
        Data1->Refresh();
        Data1->recordset()->FindFirst(QStringLiteral("ID"), Text4->text());
        Data1->showCurrent();
        rebuildUnitList();
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
    return true;
}

void ccForm1::Command5_Click() {
    if (!adding_unit) return;
    {
        Hold hold(holdFollowing_);
        reloadRegistry();  // the pending record and its boxes are dropped
        setAddMode(false);
    }
    followShownUnit();
}

// ---- Delete ----

void ccForm1::Command2_Click() {
    if (adding_unit) return;
    platform::Recordset* rs = Data1->recordset();
    if (!rs) return;
    if (ui().MsgBox(QStringLiteral("Delete Frostrel"),
                    {QStringLiteral("Are you sure, this will permanatly delete this record and data base for this Frostrel"),
                     QStringLiteral("and delete the associated control and log file")},
                    Icon::None, Buttons::YesNo) != Answer::Yes)
        return;
    if (rs->RecordCount() == 1) {
        ui().MsgBox(QStringLiteral("Can't Delete"), {QStringLiteral("There is only one record left,"),
                                                      QStringLiteral("You must add a new one then delete the one not required.")});
        return;
    }
    if (rs->AbsolutePosition() < 0) return;

    {
        Hold hold(holdFollowing_);
        QString id;
        try {
            id = str(rs->Fields(QStringLiteral("ID")));
            closeUnitDatabase();
            rs->Delete();
        } catch (const DbError& e) {
            ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
            id.clear();
        }
        // Only names built from a proper ID are touched; a file that will not go stays.
        if (isUnitId(id)) {
            const QDir dir(QDir::currentPath());
            for (const QString& name : unitFiles(id))
                if (QFileInfo(dir.filePath(name)).isFile()) QFile::remove(dir.filePath(name));
        }
        try {
            Data1->Refresh();
            Text5->setText(DBCombo1->currentText());
            no_comp_reported = false;
            Option1[1]->setChecked(true);
            Option1_Click(1);
        } catch (const DbError& e) {
            ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
        }
    }
    followShownUnit();  // reopens the kept database and loads the preferences of the unit now shown
    try {
        rebuildUnitList();
    } catch (const DbError& e) {
        ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
    }
    cboSpeed_Click();
    update();
}

// ---- Compact ----

void ccForm1::Command8_Click() { CompactDatabases(); }

void ccForm1::CompactDatabases() {
    if (adding_unit) return;
    // The unit shown is the one treated, whatever the reload below makes current.
    const QString id = Text1[0]->text(), name = Text1[1]->text();
    if (!isUnitId(id)) {
        refuseId(ui());
        return;
    }
    ui().setHourglass(true);
    {
        Hold hold(holdFollowing_);
        try {
            Data1->UpdateRecord();
        } catch (const DbError& e) {
            ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
        }
        Data1->Close();
        closeUnitDatabase();
        bool damaged = false;
        if (compactUnit(id, damaged))
            ui().MsgBox(QStringLiteral("Done Compact"),
                        {QStringLiteral("Name = ") + name, QStringLiteral("Frostrel ID No. = ") + id});
        // After a damaged file was reported, its failing to open again says nothing new.
        auto report = [&](const DbError& e) {
            if (!damaged) ui().MsgBox({}, QStringLiteral("Unexpected Error: ") + e.text(), Icon::Exclamation);
        };
        try {
            Data1->Refresh();
            Data1->recordset()->FindFirst(QStringLiteral("ID"), id);
            Data1->showCurrent();
            rebuildUnitList();
        } catch (const DbError& e) {
            report(e);
        }
        if (Text1[0]->text() == id) {
            try {
                openUnitDatabase();
            } catch (const DbError& e) {
                report(e);
            }
        }
    }
    if (Text1[0]->text() != id) followShownUnit();  // the unit has left the registry meanwhile
    ui().setHourglass(false);
}

// Checks the registry and the unit database, compacts the unit database into t-<ID>.bak and
// puts a copy of that in place of t-<ID>.mdb. A damaged file is reported and left as it is;
// t-<ID>.mdb is replaced only by a complete copy, in one rename.
bool ccForm1::compactUnit(const QString& id, bool& damaged) {
    const QDir dir(QDir::currentPath());
    const QString mdbName = QStringLiteral("t-%1.mdb").arg(id);
    const QString mdb = dir.filePath(mdbName), bak = dir.filePath(QStringLiteral("t-%1.bak").arg(id)),
                  temp = mdb + QStringLiteral(".new");
    auto reportDamage = [&](const QString& file, const QString& problems) {
        damaged = true;
        ui().MsgBox(QStringLiteral("Data Base Invalid"),
                    {QStringLiteral("The data base %1 is damaged and cannot be repaired.").arg(file),
                     QStringLiteral("It was left as it was and nothing was compacted."), problems.section(QLatin1Char('\n'), 0, 0)},
                    Icon::Exclamation);
        return false;
    };
    auto failed = [&](const QString& why) {
        ui().MsgBox({}, {QStringLiteral("Unexpected Error: ") + why, mdbName + QStringLiteral(" was left as it was.")},
                    Icon::Exclamation);
        return false;
    };

    const QString registry = Data1->DatabaseName();
    QString problems = platform::Database::Check(registry);
    if (problems != QLatin1String("ok")) return reportDamage(QFileInfo(registry).fileName(), problems);
    if (!QFileInfo(mdb).isFile()) return failed(mdbName + QStringLiteral(" does not exist."));
    problems = platform::Database::Check(mdb);
    if (problems != QLatin1String("ok")) return reportDamage(mdbName, problems);

    if (QFileInfo::exists(bak) && !QFile::remove(bak)) return failed(QStringLiteral("t-%1.bak could not be deleted.").arg(id));
    try {
        platform::Database::Compact(mdb, bak);
    } catch (const DbError& e) {
        QFile::remove(bak);
        return failed(e.text());
    }
    problems = platform::Database::Check(bak);
    if (problems != QLatin1String("ok")) {
        QFile::remove(bak);
        return failed(QStringLiteral("the compacted copy is not sound: ") + problems.section(QLatin1Char('\n'), 0, 0));
    }

    QFile::remove(temp);
    QFile copy(bak);
    if (!copy.copy(temp) || QFileInfo(temp).size() != QFileInfo(bak).size()) {
        const QString why = copy.errorString();
        QFile::remove(temp);
        return failed(QStringLiteral("the compacted copy could not be copied: ") + why);
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).toStdString()),
                            std::filesystem::path(QFile::encodeName(mdb).toStdString()), ec);
    if (ec) {
        QFile::remove(temp);
        return failed(QStringLiteral("the compacted copy could not be put in place: ") + QString::fromStdString(ec.message()));
    }
    return true;
}
