// The status-polling guard: which window each caller stops, the box it shows and whether the
// caller goes on. Windows are loaded side by side with their flags set directly.
#include "common/PollingGuard.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup in QString's own namespace, so it has to stay
// outside the unnamed namespace. It makes a failed comparison print readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using testing_support::Program;
using testing_support::ProgramFolder;

namespace {

// The values index kNames and are stored in Case::stopped, so both lists must keep the same order:
// P is 1 and gives "frmstatusp".
enum Win { S, P, G, PG };
const char* const kNames[] = {"frmstatus", "frmstatusp", "frmstatusg", "frmstatuspg"};

// Polling is simulated: an enabled stop button is what marks a window as polling here, and a
// dimmed one afterwards shows that its stop ran through.
class Guard : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        // The program was built on the folder's path, so it goes first.
        program.reset();
        folder.reset();
    }
    // Also called for each row of the case table, so it must drop the previous program before
    // replacing the folder under it.
    void start() {
        program.reset();
        folder = std::make_unique<ProgramFolder>();
        folder->addUnit(QStringLiteral("1"), QStringLiteral("Demo"));
        program = std::make_unique<Program>(folder->path());
        program->forms->Load<frmSplash>();
        // Owned by the program and looked up anew each time; the pointer from the previous program
        // is dead by now.
        frame = program->forms->find<MDIForm1>();
        ASSERT_TRUE(frame);
    }

    // Opens each window of `open`; those in `polling` get their stop button enabled.
    void arrange(std::initializer_list<Win> open, std::initializer_list<Win> polling) {
        // Windows are loaded before any button is touched, because stop() dereferences what find
        // returns: a window in `polling` must be in `open` too.
        Forms& f = *program->forms;
        for (Win w : open) {
            switch (w) {
            case S: f.Load<frmstatus>(), frame->status_open = true; break;
            case P: f.Load<frmstatusp>(), frame->statusp_open = true; break;
            case G: f.Load<frmstatusg>(), frame->statusg_open = true; break;
            case PG: f.Load<frmstatuspg>(), frame->statuspg_open = true; break;
            }
        }
        for (Win w : polling) stop(w)->setEnabled(true);
        // Cleared last, so that the boxes counted later come from the guard alone.
        program->ui.boxes.clear();
    }
    QPushButton* stop(Win w) const {
        Forms& f = *program->forms;
        switch (w) {
        case S: return f.find<frmstatus>()->stopstatus;
        case P: return f.find<frmstatusp>()->stopstatus;
        case G: return f.find<frmstatusg>()->stopstatus;
        case PG: return f.find<frmstatuspg>()->stopstatus;
        }
        return nullptr;
    }
    // Returns the texts in the order the boxes were shown, and checks the title of each on the
    // way.
    QStringList boxTexts() const {
        QStringList out;
        for (const auto& b : program->ui.boxes) {
            EXPECT_EQ(b.title, "Current Status Active");
            out << b.text();
        }
        return out;
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Program> program;
    MDIForm1* frame = nullptr;
};

// Compared whole with the shown text, so the line break and the spelling must match the guard's
// exactly.
QString box(const char* name) {
    return QString::fromLatin1(name) + QStringLiteral(" is active,\r\nIt will be stopped to allow other proceedures.");
}

struct Case {
    const char* what;
    GuardCaller caller;
    // These lists only refer to arrays that live as long as the brace-initialised table; a Case
    // copied to outlive it would be left with dangling lists.
    std::initializer_list<Win> open, polling;
    int stopped;  // -1: nothing stopped, the caller goes on
    const char* text;
};

TEST_F(Guard, CallerByOpenAndPollingWindows) {
    // Rows with the same windows show what depends on the caller. With S idle and P polling,
    // Channels stops nothing, while Statusg goes on to P. The box for G has three wordings, chosen
    // by the caller.
    const Case cases[] = {
        {"plant table polling, poll now", GuardCaller::Status, {S, P}, {P}, P, "Current Pressure Status"},
        {"plant table open and idle", GuardCaller::Status, {S, P}, {}, -1, nullptr},
        {"room graphic from a table", GuardCaller::Status, {S, G}, {G}, G, "Current Temp graphic Status"},
        {"room graphic from the channel window", GuardCaller::Channels, {G}, {G}, G,
         "Current Temperature Graphic Status"},
        {"room graphic from the load shedding window", GuardCaller::LoadShed, {G}, {G}, G,
         "Current Temperature Graphic Status"},
        {"room graphic from the plant-room graphic", GuardCaller::Statuspg, {PG, G}, {G}, G,
         "Current Temperature Status Graphic"},
        {"plant-room graphic", GuardCaller::Channels, {PG}, {PG}, PG, "Current Pressure Status Graphic"},
        {"temperature table from the channel window", GuardCaller::Channels, {S}, {S}, S,
         "Current Temperature Status"},
        {"first open window idle hides a polling plant table", GuardCaller::Channels, {S, P}, {P}, -1, nullptr},
        {"each in turn finds the plant table behind an idle table", GuardCaller::Statusg, {G, S, P}, {P}, P,
         "Current Pressure Status"},
        {"plant table from the room graphic", GuardCaller::Statusg, {G, P}, {P}, P, "Current Pressure Status"},
        {"temperature table from the plant table", GuardCaller::Statusp, {P, S}, {S}, S, "Current Temperature Status"},
        {"alarm log: idle table skips the plant table", GuardCaller::AlarmLog, {S, P}, {P}, -1, nullptr},
        {"alarm log: idle table, room graphic still stopped", GuardCaller::AlarmLog, {S, G}, {G}, G,
         "Current Temp graphic Status"},
        {"alarm log: polling table", GuardCaller::AlarmLog, {S, P}, {S}, S, "Current Temperature Status"},
        {"alarm log: no table, plant table polling", GuardCaller::AlarmLog, {P}, {P}, P, "Current Pressure Status"},
        {"nothing open", GuardCaller::Multiprobes, {}, {}, -1, nullptr},
        {"plant-room graphic is no window of a table's list", GuardCaller::Status, {S, PG}, {PG}, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stop changes the windows, so each row starts from a fresh program.
        start();
        arrange(c.open, c.polling);
        QString stopped;
        const bool goOn = stop_status_polling(*program->forms, c.caller, &stopped);
        EXPECT_EQ(goOn, c.stopped < 0);
        if (c.stopped < 0) {
            EXPECT_TRUE(stopped.isEmpty());
            EXPECT_TRUE(program->ui.boxes.empty());
            // Going on must also mean that a polling window outside the caller's reach was left
            // polling.
            for (Win w : c.polling) EXPECT_TRUE(buttonEnabled(stop(w))) << kNames[w];
        } else {
            EXPECT_EQ(stopped, kNames[c.stopped]);
            EXPECT_EQ(boxTexts(), QStringList{box(c.text)});
            EXPECT_FALSE(buttonEnabled(stop(Win(c.stopped))));
            for (Win w : c.polling)
                if (w != c.stopped) {
                    EXPECT_TRUE(buttonEnabled(stop(w))) << kNames[w];
                }
        }
    }
}

// The stopped window's own stop runs its own guard first: it stops a third window and keeps
// polling itself; the caller still shows its box and abandons. The next attempt stops it.
TEST_F(Guard, StopOfAStoppedWindowIsGuardedToo) {
    arrange({S, P}, {S, P});
    // Channels reaches S first. The stop of S runs its own guard, which stops P and abandons, so
    // P's box comes before the one for S and S is still polling.
    EXPECT_FALSE(stop_status_polling(*program->forms, GuardCaller::Channels));
    EXPECT_EQ(boxTexts(), (QStringList{box("Current Pressure Status"), box("Current Temperature Status")}));
    EXPECT_TRUE(buttonEnabled(stop(S)));
    EXPECT_FALSE(buttonEnabled(stop(P)));

    program->ui.boxes.clear();
    // P is idle now, so the guard inside S's stop lets it through and only one box appears.
    EXPECT_FALSE(stop_status_polling(*program->forms, GuardCaller::Channels));
    EXPECT_EQ(boxTexts(), QStringList{box("Current Temperature Status")});
    EXPECT_FALSE(buttonEnabled(stop(S)));
    program->ui.boxes.clear();
    EXPECT_TRUE(stop_status_polling(*program->forms, GuardCaller::Channels));
    EXPECT_TRUE(program->ui.boxes.empty());
}

// Two windows that each stop the other: the guard of a window being stopped does not stop its
// caller in turn, so the stops end.
TEST_F(Guard, WindowsPollingEachOtherDoNotStopEachOtherForever) {
    arrange({P, G}, {P, G});
    frame->statusp_open = true;
    // Clicked rather than calling the guard directly, so that the window's own stop handler starts
    // the chain.
    program->forms->find<frmstatusp>()->stopstatus->click();
    EXPECT_FALSE(program->ui.boxes.empty());
    // At most one box per window; stops that kept calling each other would never get this far.
    EXPECT_LE(program->ui.boxes.size(), 2u);
}

// A stop button dimmed only by its window being disabled still means polling.
TEST_F(Guard, ReadsTheButtonsOwnState) {
    arrange({S}, {S});
    // Qt reports a child of a disabled widget as disabled, so a plain isEnabled() on the button
    // would take this polling window for idle and let the caller go on.
    program->forms->find<frmstatus>()->setEnabled(false);
    EXPECT_FALSE(stop_status_polling(*program->forms, GuardCaller::Channels));
}

}  // namespace
