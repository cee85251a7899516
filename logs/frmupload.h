#pragma once
// Progress of a log upload and of the log maintenance; no behaviour of its own beyond a bar
// that, like the control it stands for, holds at most 32767.
#include "common/Forms.h"

#include <QLabel>
#include <QProgressBar>

class frmupload : public Form {
    Q_OBJECT
public:
    explicit frmupload(Forms& forms);

    static constexpr int kMaximum = 32767;
    // The bar's maximum, capped at kMaximum.
    void setMaximum(qint64 m);
    // The bar's value; a value past the maximum leaves the bar full.
    void setValue(qint64 v);

    QLabel* progresslabel;  // the stage
    QLabel* Label1;         // the count
    QProgressBar* progressbar;

protected:
    // It closes with the work it shows: a box closed from its title bar would come back
    // at the next record with a bar of 100.
    bool QueryUnload() override { return false; }
};

// The progress box loaded and shown, for a log upload or a log's maintenance to fill in.
frmupload& progressBox(Forms& forms);
// The same for a log's Clear Data Base: a bar of `rows`, no count.
frmupload& clearingBox(Forms& forms, qint64 rows);
