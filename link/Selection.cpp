/*
 * Looks up the selection form afresh on each call and keeps no pointer to it. When the form is not
 * found, the readers return an empty string and the two commands do nothing.
 */
#include "link/Selection.h"

#include "link/ccForm1.h"

namespace selection {

QString unitId(const Forms& forms) {
    const ccForm1* s = forms.find<ccForm1>();
    return s ? s->Text1[0]->text() : QString();
}

QString unitName(const Forms& forms) {
    const ccForm1* s = forms.find<ccForm1>();
    return s ? s->Text1[1]->text() : QString();
}

QString registryPath(const Forms& forms) {
    const ccForm1* s = forms.find<ccForm1>();
    return s ? s->registryPath() : QString();
}

void databaseFailed(Forms& forms) {
    if (ccForm1* s = forms.find<ccForm1>()) s->dbase_error->setEnabled(true);
}

void setEnabled(Forms& forms, bool on) {
    if (ccForm1* s = forms.find<ccForm1>()) s->setFormEnabled(on);
}

}  // namespace selection
