#pragma once
// The temperature status table against the simulated unit on a pseudo-terminal, on the
// virtual clock: unit 1 selected, connected directly, the table opened from the View menu.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "sim/R48Unit.h"
#include "platform/SpinControl.h"
#include "status/tables/frmstatus.h"

#include <QToolButton>
#include "tests/support/Harness.h"

#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class StatusTable : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    void stop() {
        w = nullptr;
        scheduled.reset();
        program.reset();
        unit.reset();
        folder.reset();
    }

    // Connected (unless told otherwise) at `version`; the table not yet open.
    void start(const QString& version = QStringLiteral("14"), bool connect = true) {
        stop();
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
            // Owned by the fixture: a reply still scheduled when the test ends is freed with it.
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

    // Display row -> channel, written to the unit database before the table opens.
    void choose(std::initializer_list<std::pair<int, int>> rows) {
        for (auto [row, channel] : rows) folder->setInfo(QStringLiteral("1"), row, 7, channel);
    }
    void setpoint(int channel, int column, const QVariant& v) {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        platform::Recordset rs(db, QStringLiteral("setpoints"));
        rs.setAbsolutePosition(channel - 1);
        rs.Edit();
        rs.setField(column, v);
        rs.Update();
    }

    void open() {
        frame->mnustatuson_Click();
        w = program->forms->find<frmstatus>();
        t0 = program->clock.msecs();
    }

    // Virtual time in steps, the line read between them.
    void run(qint64 ms, qint64 stepMs = 100) {
        for (qint64 done = 0; done < ms; done += stepMs) {
            program->clock.advance(std::min(stepMs, ms - done));
            testing_support::pumpUntil([] { return false; }, 2);
        }
    }
    // Real I/O until the reply is taken, virtual time standing still.
    bool settle() {
        return testing_support::pumpUntil([&] { return sel->test3.isEmpty() && !sel->MSComm1->InBufferCount(); }, 3000);
    }
    // Times of the polls the unit received, from t0, in ms.
    std::vector<qint64> polls() const {
        std::vector<qint64> out;
        for (const auto& f : unit->frames())
            if (f.preamble == 0 && f.body == "F" && f.eot) out.push_back(f.at - t0);
        return out;
    }
    QStringList titles() const { return program->ui.titles(); }
    bool buttons(bool now, bool start, bool stop) const {
        return w->nowstatus->isEnabled() == now && w->startstatus->isEnabled() == start &&
               w->stopstatus->isEnabled() == stop;
    }

    std::unique_ptr<testing_support::ProgramFolder> folder;
    std::unique_ptr<testing_support::Program> program;
    std::unique_ptr<QObject> scheduled;  // the simulated unit's pending replies
    std::unique_ptr<unitsim::R48Unit> unit;
    ccForm1* sel = nullptr;
    MDIForm1* frame = nullptr;
    frmstatus* w = nullptr;
    qint64 t0 = 0;
};
