#pragma once
// The channel window over the shared linked unit (connected unless told otherwise), opened from
// the View menu and active, so that the focus moves as the operator moves it.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "platform/Colors.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/LinkedUnit.h"

#include <QTabWidget>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace entry = testing_support::entry;

class SetpointEntry : public ::testing::Test {
protected:
    void TearDown() override {
        w = nullptr;
        link.stop();
    }

    void start(bool connect = true) {
        ASSERT_NO_FATAL_FAILURE(link.start(QStringLiteral("14"), connect));
        folder = link.folder.get();
        program = link.program.get();
        unit = link.unit.get();
        sel = link.sel;
        frame = link.frame;
    }

    void open() {
        frame->mnuchannelson->trigger();
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
        frame->show();
        w->showMaximized_();
        ASSERT_TRUE(entry::activate(w));
    }

    void run(qint64 ms) { link.run(ms, 50); }
    bool settle() { return link.settle(); }
    bool writesSeen(size_t n) {
        return testing_support::pumpUntil([&] { return unit->setpointWrites.writes.size() >= n; });
    }
    bool acksSeen(size_t n) {
        return testing_support::pumpUntil([&] { return unit->setpointWrites.acks.size() >= n; });
    }

    QVariant setpoint(int row, int column) const { return folder->setpoint(QStringLiteral("1"), row, column); }
    void setpoint(int row, int column, const QVariant& v) { link.setpoint(row, column, v); }

    // The operator changes a value box: over it, the new text, then on to the next control.
    void change(int box, const QString& text, QWidget* next) {
        entry::hover(w->Text1[box]);
        entry::typeOver(w->Text1[box], text);
        entry::leaveTo(next);
    }

    // Brings forward the pages that hold a control.
    void show(QWidget* c) {
        for (QTabWidget* strip : w->findChildren<QTabWidget*>())
            for (int p = 0; p < strip->count(); ++p)
                if (strip->widget(p)->isAncestorOf(c)) strip->setCurrentIndex(p);
    }

    QStringList titles() const { return program->ui.titles(); }

    testing_support::LinkedUnit link;
    testing_support::ProgramFolder* folder = nullptr;
    testing_support::Program* program = nullptr;
    unitsim::R48Unit* unit = nullptr;
    ccForm1* sel = nullptr;
    MDIForm1* frame = nullptr;
    channels* w = nullptr;
    frmloadshed* ls = nullptr;

    // The load shedding window from its View item, shown and active as the operator has it.
    void openLoadShed() {
        frame->mnuloadshedon->trigger();
        ls = program->forms->find<frmloadshed>();
        ASSERT_TRUE(ls);
        frame->show();
        ls->showMaximized_();
        ASSERT_TRUE(entry::activate(ls));
    }
};

// The value boxes, display boxes and spins of one channel: the window on that channel, and the
// pointer moved on to the channel name.
class ChannelControls : public SetpointEntry {
protected:
    void openOn(int channel) {
        ASSERT_NO_FATAL_FAILURE(open());
        w->Command1[channel]->click();
    }
    void leave() { w->Text20->setFocus(Qt::OtherFocusReason); }
};
