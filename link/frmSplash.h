#pragma once
#include "common/Forms.h"

#include <QLabel>

// Shown while the selection window loads; the start-up object of the program.
class frmSplash : public Form {
    Q_OBJECT
public:
    explicit frmSplash(Forms& forms);
    void Form_Load() override;

    QLabel *lblProductName, *lblLegal, *lblVersion;
};
