#include "logs/selectchannels.h"

#include "link/ccForm1.h"
#include "link/UnitDatabase.h"
#include "platform/Ui.h"

using platform::DbError;

selectchannels::selectchannels(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("selectchannels"));
    setCaption(QStringLiteral("Select Channels for Data Log (history) Graph Display"));
}

void selectchannels::Form_Load() {
    try {
        UnitTables t = openUnitTables(forms);
        db = std::move(t.db);
        setpoints = std::move(t.setpoints);
        info = std::move(t.info);
    } catch (const DbError&) {
        showDataBaseInvalid(ui());
        if (auto* selection = forms.find<ccForm1>()) selection->dbase_error->setEnabled(true);
    }
}
