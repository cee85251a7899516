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
#include "tests/support/LinkedUnit.h"

#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class StatusTable : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    void TearDown() override { stop(); }
    void stop() {
        w = nullptr;
        LinkedUnit::stop();
    }

    // Display row -> channel, written to the unit database before the table opens.
    void choose(std::initializer_list<std::pair<int, int>> rows) {
        for (auto [row, channel] : rows) folder->setInfo(QStringLiteral("1"), row, 7, channel);
    }
    void setpoint(int channel, int column, const QVariant& v) { LinkedUnit::setpoint(channel - 1, column, v); }

    void open() {
        frame->mnustatuson->trigger();
        w = program->forms->find<frmstatus>();
        t0 = program->clock.msecs();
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

    frmstatus* w = nullptr;
    qint64 t0 = 0;
};
