#pragma once
// Progress of an all-channels upload or download and of the database verification. It has no
// behaviour of its own: whoever shows it sets its caption and texts and unloads it.
#include "common/Forms.h"
#include "platform/ControlArray.h"

#include <QLabel>
#include <QProgressBar>

class upload : public Form {
    Q_OBJECT
public:
    explicit upload(Forms& forms);

    QProgressBar* ProgressBar1;  // channels done
    platform::ControlArray<QLabel> Label1;  // 0 title line, 1 progress line
};
