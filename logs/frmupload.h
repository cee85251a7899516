#pragma once
// Progress of a log upload and of the log maintenance; no behaviour of its own.
#include "common/Forms.h"

#include <QLabel>
#include <QProgressBar>

class frmupload : public Form {
    Q_OBJECT
public:
    explicit frmupload(Forms& forms);

    QLabel* progresslabel;  // the stage
    QLabel* Label1;         // the count
    QProgressBar* progressbar;
};
