#pragma once
// A graphic status window against the simulated unit on a pseudo-terminal, on the virtual
// clock, opened from the View menu as the operator opens it.
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "tests/support/LinkedUnit.h"

#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class GraphicStatus : public ::testing::Test {
protected:
    // Opens the room window, or the plant-room window with `plant`.
    void open(bool plant = false) {
        plant_ = plant;
        if (plant)
            lu.frame->mnustatuspgon->trigger();
        else
            lu.frame->mnustatusgon->trigger();
        w = plant ? static_cast<graphics::GraphicWindow*>(forms().find<frmstatuspg>())
                  : static_cast<graphics::GraphicWindow*>(forms().find<frmstatusg>());
        t0 = lu.program->clock.msecs();
    }
    frmstatusg* room() const { return forms().find<frmstatusg>(); }
    Forms& forms() const { return *lu.program->forms; }
    platform::RecordingUi& ui() const { return lu.program->ui; }
    qint64 now() const { return lu.program->clock.msecs() - t0; }
    QPushButton* stop() const {
        return plant_ ? forms().find<frmstatuspg>()->stopstatus : forms().find<frmstatusg>()->stopstatus;
    }
    // Polls of the open window's kind the unit received, in ms from t0.
    std::vector<qint64> polls() const {
        std::vector<qint64> out;
        const QByteArray body = plant_ ? "T" : "F";
        for (const auto& f : lu.unit->frames())
            if (f.preamble == 0 && f.body == body && f.eot) out.push_back(f.at - t0);
        return out;
    }
    bool buttons(bool now, bool start, bool stopped) const {
        return w->nowstatus->isEnabled() == now && w->startstatus->isEnabled() == start &&
               stop()->isEnabled() == stopped;
    }
    // Boxes shown from now on, stamped with their time from t0.
    void stampBoxes() {
        boxTimes.clear();
        ui().boxes.clear();
        ui().whileOpen = [this](const platform::RecordingUi::Box&) { boxTimes.push_back(now()); };
    }
    // Now as the operator presses it: its poll reaches the unit, once whatever exchange holds the
    // line (the opening poll's late window) has let it go, and its reply is read.
    void nowAndItsReply() {
        const size_t asked = polls().size();
        w->nowstatus->click();
        ASSERT_TRUE(lu.runUntil([&] { return polls().size() > asked; }, 20000, 50)) << "Now's poll never went";
        ASSERT_TRUE(lu.runUntil([&] { return !w->Timer3->Enabled(); }, 20000, 50)) << "its reply was never read";
        ASSERT_TRUE(lu.settle());
    }
    void restart(qint64 at = -1) {
        lu.unit->clearLog();
        t0 = at < 0 ? lu.program->clock.msecs() : at;
    }

    testing_support::LinkedUnit lu;
    graphics::GraphicWindow* w = nullptr;
    qint64 t0 = 0;
    std::vector<qint64> boxTimes;
    bool plant_ = false;
};
