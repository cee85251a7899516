#pragma once
// A program with unit 1 ("Demo Unit") selected and the simulated unit on a pseudo-terminal,
// time on the virtual clock. Window fixtures hold one and add their own opening and checks.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "platform/Clock.h"
#include "sim/R48Unit.h"
#include "tests/support/Harness.h"
#include "tests/support/SplitReplies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace testing_support {

struct LinkedUnit {
    ~LinkedUnit() { stop(); }

    // Freed in this order: the unit's pending replies, the program, the unit, the folder.
    void stop() {
        scheduled.reset();
        program.reset();
        unit.reset();
        folder.reset();
        sel = nullptr;
        frame = nullptr;
    }

    // Connected directly (unless told otherwise) to a unit at `version`; its log cleared.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void start(const QString& version = QStringLiteral("14"), bool connect = true) {
        stop();
        scheduled = std::make_unique<QObject>();
        folder = std::make_unique<ProgramFolder>();
        folder->addUnit(QStringLiteral("1"), QStringLiteral("Demo Unit"));
        if (beforeLoad) beforeLoad(*folder);
        program = std::make_unique<Program>(folder->path());
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        frame = program->forms->find<MDIForm1>();
        ASSERT_TRUE(sel && frame);
        unit = std::make_unique<unitsim::R48Unit>([this] { return program->clock.msecs(); });
        QString error;
        ASSERT_TRUE(unit->open(&error)) << error.toStdString();
        ASSERT_TRUE(unit->linkAs(folder->path(), 1, &error)) << error.toStdString();
        unit->version = version;
        splitReplies(*unit);
        unit->setScheduler([this](qint64 delay, std::function<void()> fn) {
            // Owned here: a reply still pending when the test ends is freed with the fixture.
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
            ASSERT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
        }
        unit->clearLog();
    }

    // Virtual time in steps, the line read between them.
    void run(qint64 ms, qint64 stepMs = 100) {
        for (qint64 done = 0; done < ms; done += stepMs) {
            program->clock.advance(std::min(stepMs, ms - done));
            // A reply split into pieces comes in real time: virtual time waits for its last piece.
            if (unit) pumpUntil([&] { return !unit->inFlight(); });
            pumpUntil([] { return false; }, 2);
        }
    }
    // Real I/O until the reply is taken, virtual time standing still.
    bool settle() {
        return pumpUntil([&] { return sel->test3.isEmpty() && !sel->MSComm1->InBufferCount(); }, 3000);
    }
    // A setpoints cell of row `row` (0-based: channel - 1) in unit 1's database.
    void setpoint(int row, int column, const QVariant& v) { folder->setSetpoint(QStringLiteral("1"), row, column, v); }

    // Runs after the folder is made and before the program starts (registry, databases).
    std::function<void(ProgramFolder&)> beforeLoad;

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Program> program;
    std::unique_ptr<QObject> scheduled;  // the simulated unit's pending replies
    std::unique_ptr<unitsim::R48Unit> unit;
    ccForm1* sel = nullptr;
    MDIForm1* frame = nullptr;
};

}  // namespace testing_support
