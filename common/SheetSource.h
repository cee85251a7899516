#pragma once
// A window the set point sheet opens from (the temperature table, the temperature graphic): the
// sheet finds it by window name and reads the channel it was handed; the window notes while its
// sheet is open.
#include <QString>

class Forms;

class SheetSource {
public:
    virtual QString sheetTitle() const = 0;
    virtual int sheetChannel() const = 0;
    virtual void setSheetOpen(bool open) = 0;

protected:
    ~SheetSource() = default;
};

// The loaded window of that object name when it is a sheet source, else null.
SheetSource* findSheetSource(const Forms& forms, const QString& window);
