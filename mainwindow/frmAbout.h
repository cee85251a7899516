#pragma once
// The about box: name, version, what the controller does, the copying warning and the way to
// the system information program.
#include "common/Forms.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

// System information programs looked for on the search path, in this order.
inline const QStringList kSystemInfoPrograms = {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"),
                                                QStringLiteral("kinfocenter"), QStringLiteral("lshw-gtk"),
                                                QStringLiteral("cpu-x")};

class frmAbout : public Form {
    Q_OBJECT
public:
    explicit frmAbout(Forms& forms);
    void Form_Load() override;

    void cmdOK_Click();
    // A click on the box, its title, version, description or warning, Image1 or Picture1.
    void Form_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();

    QLabel *lblTitle, *lblVersion, *lblDescription, *lblDisclaimer;
    QLabel *Picture1, *Picture2, *Image1;  // the maker's pictures
    QFrame* Line1;  // a separator line
    QPushButton *cmdOK, *cmdSysInfo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
