#pragma once
// The channel window with unit 1 selected, the simulated unit on a pseudo-terminal (connected
// unless told otherwise), on the virtual clock; the window opened from the View menu and active,
// so that the focus moves as the operator moves it.
#include "channels/display/channels.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Colors.h"
#include "platform/Database.h"
#include "sim/R48Unit.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace entry = testing_support::entry;

class SetpointEntry : public ::testing::Test {
protected:
    void TearDown() override {
        w = nullptr;
        scheduled.reset();
        program.reset();
        unit.reset();
        folder.reset();
    }

    void start(bool connect = true, const QString& version = QStringLiteral("14")) {
        scheduled = std::make_unique<QObject>();
        folder = std::make_unique<testing_support::ProgramFolder>();
        folder->addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
        program = std::make_unique<testing_support::Program>(folder->path());
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        frame = program->forms->find<MDIForm1>();
        ASSERT_TRUE(sel && frame);
        unit = std::make_unique<unitsim::R48Unit>([this] { return program->clock.msecs(); });
        QString error;
        ASSERT_TRUE(unit->open(&error)) << error.toStdString();
        ASSERT_TRUE(unit->linkAs(folder->path(), 1, &error)) << error.toStdString();
        unit->version = version;
        unit->setScheduler([this](qint64 delay, std::function<void()> fn) {
            auto* t = new platform::Timer(program->clock, scheduled.get(), int(std::max<qint64>(delay, 1)), false);
            t->onTimer = [t, fn] {
                t->setEnabled(false);
                fn();
                t->deleteLater();
            };
            t->setEnabled(true);
        });
        if (connect) {
            sel->Command3_Click();
            ASSERT_TRUE(testing_support::pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
        }
        unit->clearLog();
    }

    void open() {
        frame->mnuchannelson_Click();
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
        frame->show();
        w->showMaximized_();
        ASSERT_TRUE(entry::activate(w));
    }

    // Virtual time in steps, the line read between them.
    void run(qint64 ms, qint64 stepMs = 50) {
        for (qint64 done = 0; done < ms; done += stepMs) {
            program->clock.advance(std::min(stepMs, ms - done));
            testing_support::pumpUntil([] { return false; }, 2);
        }
    }
    // Real I/O until the unit has seen `frames` frames and the program has taken every reply.
    bool settle() {
        return testing_support::pumpUntil([&] { return sel->test3.isEmpty() && !sel->MSComm1->InBufferCount(); }, 3000);
    }
    bool writesSeen(size_t n) {
        return testing_support::pumpUntil([&] { return unit->setpointWrites.writes.size() >= n; });
    }
    bool acksSeen(size_t n) {
        return testing_support::pumpUntil([&] { return unit->setpointWrites.acks.size() >= n; });
    }

    QVariant setpoint(int row, int column) const {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        platform::Recordset rs(db, QStringLiteral("setpoints"));
        rs.setAbsolutePosition(row);
        return rs.Fields(column);
    }
    void setpoint(int row, int column, const QVariant& v) {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        platform::Recordset rs(db, QStringLiteral("setpoints"));
        rs.setAbsolutePosition(row);
        rs.Edit();
        rs.setField(column, v);
        rs.Update();
    }

    // The operator changes a value box: over it, the new text, then on to the next control.
    void change(int box, const QString& text, QWidget* next) {
        entry::hover(w->Text1[box]);
        entry::typeOver(w->Text1[box], text);
        entry::leaveTo(next);
    }

    QStringList titles() const { return program->ui.titles(); }

    std::unique_ptr<testing_support::ProgramFolder> folder;
    std::unique_ptr<testing_support::Program> program;
    std::unique_ptr<QObject> scheduled;
    std::unique_ptr<unitsim::R48Unit> unit;
    ccForm1* sel = nullptr;
    MDIForm1* frame = nullptr;
    channels* w = nullptr;
};
