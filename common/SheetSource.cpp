/*
 * Finds a loaded window by object name and cross-casts it to SheetSource.
 */
#include "common/SheetSource.h"

#include "common/Forms.h"

SheetSource* findSheetSource(const Forms& forms, const QString& window) {
    for (Form* f : forms.loaded())
        if (f->objectName() == window) return dynamic_cast<SheetSource*>(f);
    return nullptr;
}
