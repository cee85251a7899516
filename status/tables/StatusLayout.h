#pragma once
// What the temperature status and multi-probe windows lay out alike: the channel picker, the
// boxes of the unit's ID, the refresh seconds with their spin and the last update, the
// "COMMUNICATIONS HAVE CEASED" banner, and their buttons from a table.
#include "platform/ControlArray.h"
#include "platform/SpinControl.h"
#include "status/tables/ColourBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <span>

namespace status_layout {

// A read-only box with its text centred.
ColourBox* box(QWidget* parent, const QString& text, const char* tip = nullptr);

// 200 channel buttons "Ch n", 40 to a page and 8 to a row, added to `buttons` by channel.
QTabWidget* buildPicker(QWidget* parent, platform::ControlArray<ColourButton>& buttons);

// Frame i of the rows or room panels, captioned "Ch <i + 1>" and added to `frames`; its grid.
QGridLayout* buildChannelFrame(QWidget* parent, platform::ControlArray<QGroupBox>& frames, int i, int spacing);

// The three boxes under their labels (Text10), the seconds spin beside the second and the
// banner (hidden) under them.
QGridLayout* buildInfoPanel(QWidget* parent, platform::ControlArray<ColourBox>& boxes, platform::UpDown*& spin,
                            QLineEdit*& banner, int spinMin, int spinMax);

template <class W>
struct Button {
    QPushButton* W::*member;
    const char* name;
    const char* text;
    const char* tip;
};

// The buttons in columns of `perColumn`, in the table's order.
template <class W>
QGridLayout* buildButtons(W* window, std::span<const Button<W>> buttons, int perColumn) {
    auto* grid = new QGridLayout;
    int n = 0;
    for (const Button<W>& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), window);
        button->setObjectName(QString::fromLatin1(b.name));
        if (b.tip) button->setToolTip(QString::fromLatin1(b.tip));
        window->*(b.member) = button;
        grid->addWidget(button, n % perColumn, n / perColumn);
        ++n;
    }
    return grid;
}

}  // namespace status_layout
