#pragma once
// The plant window against the simulated unit on a pseudo-terminal, on the virtual clock:
// unit 1 selected, connected directly, the window opened from the View menu.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Database.h"
#include "sim/R48Unit.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"

#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name().toStdString(); }

class PlantWindow : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    const QColor lightRed{255, 128, 128}, green{0, 255, 0}, yellow{255, 255, 0}, paleYellow{255, 255, 192},
        pink{255, 128, 255};

    void TearDown() override { stop(); }
    void stop() {
        w = nullptr;
        LinkedUnit::stop();
    }

    // Banks of compressors and condensers (columns 155-164), bank count (83).
    void banks(std::array<int, 5> compressors, std::array<int, 5> condensers, int count = 5) {
        for (int b = 0; b < 5; ++b) {
            setpoint(0, 155 + b, compressors[size_t(b)]);
            setpoint(0, 160 + b, condensers[size_t(b)]);
        }
        setpoint(0, 83, count);
    }

    void open() {
        frame->mnustatuspon->trigger();
        w = program->forms->find<frmstatusp>();
        t0 = program->clock.msecs();
    }

    // Real I/O until the window took a plant reply, virtual time standing still.
    bool reply() {
        w->datain.clear();
        return testing_support::pumpUntil([&] { return !w->datain.isEmpty(); }, 3000);
    }
    // Times of the frames the unit received with this body, from t0, in ms.
    std::vector<qint64> polls(const QByteArray& body = "T") const {
        std::vector<qint64> out;
        for (const auto& f : unit->frames())
            if (f.body == body && f.eot) out.push_back(f.at - t0);
        return out;
    }
    QStringList titles() const { return program->ui.titles(); }
    bool buttons(bool now, bool start, bool stop) const {
        return w->nowstatus->isEnabled() == now && w->startstatus->isEnabled() == start &&
               w->stopstatus->isEnabled() == stop;
    }

    frmstatusp* w = nullptr;
    qint64 t0 = 0;
};
