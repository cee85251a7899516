// The unit list: the registry's records shown sorted by ID or name, and the unit picked from it.
#include "link/ccForm1.h"

#include "platform/Ui.h"

#include <QDir>
#include <QFileInfo>

using platform::DbError;
using platform::Icon;

// ---- registry ----

bool ccForm1::FileExists(const QString& path) const {
    // The directory is searched with the file name as a filter, so folders do not count as hits.
    // QDir filters ignore case unless told otherwise: a file T-12.MDB answers for t-12.mdb even
    // where the file system tells them apart. A * or ? in the name would act as a wildcard.
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    // A path that ends in a slash has no file name and counts as not found.
    if (name.isEmpty()) return false;
    QDir dir = fi.dir();
    const QStringList hits = dir.entryList({name}, QDir::Files | QDir::NoDotAndDotDot);
    return !hits.isEmpty();
}

// Name is also the answer when neither button is checked.
QString ccForm1::sortField() const { return Option1[0]->isChecked() ? QStringLiteral("ID") : QStringLiteral("Name"); }

void ccForm1::Data1_Reposition() {
    ui().setHourglass(false);
    platform::Recordset* rs = Data1->recordset();
    if (!rs) return;
    // Positions count from 0 and the caption from 1: position 0 of 12 records reads "Record: 1 of
    // 12".
    Data1->setCaption(QStringLiteral("Record: %1 of %2").arg(rs->AbsolutePosition() + 1).arg(rs->RecordCount()));
    // The unit list shows the current record.
    if (rs->AbsolutePosition() >= 0 && rs->AbsolutePosition() < DBCombo1->count()) {
        DBCombo1->setCurrentIndex(rs->AbsolutePosition());
        // Remembering the position lets DBCombo1_Click see that this entry is already the current
        // record and skip the move.
        comboPosition_ = rs->AbsolutePosition();
    }
    followShownUnit();
}

// Fills the list through a recordset of its own, so Data1 keeps its place. Both must use the same
// sort field, because entry i of the list stands for record i of Data1; DBCombo1_Click passes the
// list index straight to MoveTo.
void ccForm1::rebuildUnitList() {
    DBCombo1->clear();
    platform::Recordset rs(Data1->database(), QStringLiteral("Table1"), sortField());
    const int field = rs.ordinal(sortField());
    for (int i = 0; i < rs.RecordCount(); ++i) {
        rs.setAbsolutePosition(i);
        DBCombo1->addItem(rs.Fields(field).toString());
    }
    const int pos = Data1->recordset() ? Data1->recordset()->AbsolutePosition() : -1;
    // Without a recordset the position is -1, which leaves the combo box with nothing selected.
    DBCombo1->setCurrentIndex(pos);
    comboPosition_ = pos;
    Text5->setText(DBCombo1->currentText());
}

// The registry moves only when the pick differs from the remembered position, but the unit's
// database and property settings are loaded again on every click, even on the same entry. While a
// unit is being added the click is ignored.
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
        // The refresh has to come before rebuildUnitList, which takes the selected position from
        // Data1. The rebuild sorts by the checked button and not by Index, so the two must agree.
        Data1->Refresh();
        rebuildUnitList();
    } catch (const DbError&) {
        // Sorting is a convenience: the registry stays as it was shown.
    }
}
