// The serial settings, modem dialling, redial and hang-up, and the modem terminal, against the
// simulated modem and unit on a pseudo-terminal with the virtual clock.
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "sim/ModemUnit.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"
#include "tests/support/LineRest.h"
#include "tests/support/SplitReplies.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSerialPort>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include "tests/support/LineProbe.h"

using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::pumpUntil;
using unitsim::ModemUnit;
using Outcome = unitsim::ModemUnit::Outcome;

namespace {

constexpr int kPrefs = 41;     // info column of the connection preferences
constexpr qint64 kStep = 250;  // virtual time between looks at the line
// The dial command expected with DialTone[0] in force, an empty modem string and the unit's number
// 555-0199. DialTone[1] puts X0 in place of X4, and a modem string goes in just before DT, so "M0"
// gives ATX4M0DT555-0199.
const QByteArray kDial = "ATX4DT555-0199\r\n";
const QByteArray kHangUp = "ATH0\r\n";

// One sleep of the program, noted by the sleep hook: the virtual time at which it began and its
// length. Comparing whole lists of these pins both the waits of a hang-up and their order against
// the bytes sent.
struct Pause {
    qint64 at;
    int ms;
    bool operator==(const Pause& o) const { return at == o.at && ms == o.ms; }
};
// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Pause. A failed list then reads "200 ms at 50000" and not as raw bytes.
void PrintTo(const Pause& p, std::ostream* os) { *os << p.ms << " ms at " << p.at; }

// Virtual time runs in steps with the line at rest after each.
class ModemLine : public ::testing::Test, protected testing_support::LineRest {
protected:
    void SetUp() override { start(0); }
    // Also called by start() and by tests that build their own Program, so it must work when
    // nothing is set up and when run twice. The order matters: the timers were created on the
    // program's clock and go before the program, sel points into the program's forms and is
    // cleared before they go, and the folder goes last because the program works from its path.
    // hourglassInPauses is not reset, so it sums up every program a test starts.
    void TearDown() override {
        detachLine();
        timers.reset();
        sel = nullptr;
        program.reset();
        modem.reset();
        folder.reset();
        pauses.clear();
    }
    // A fresh program whose unit uses connection type `type` (0 modem, 1 direct), and the modem.
    void start(int type) {
        // Any earlier program is taken down first, so a test may call start() in a loop. The
        // settings are written before the Program is built, so that its first load already finds
        // them. An ASSERT that fails in here leaves start() only; a test that calls it directly
        // goes on with its next line.
        TearDown();
        folder = std::make_unique<ProgramFolder>();
        folder->addUnit("1", "Demo Unit");
        // In the preferences column row 4 holds the connection type and row 5 the index of the
        // DialTone option. The other rows used below are 2 for the settings text, 3 for the port
        // number, 6 for the modem string and 7 for the flow option.
        folder->setInfo("1", 4, kPrefs, type);
        folder->setInfo("1", 5, kPrefs, 0);
        program = std::make_unique<Program>(folder->path());
        // Loading the splash form also brings up the selection window, which is then looked up and
        // not created here. If it is not there, the titles of the message boxes shown so far go
        // into the failure text.
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        ASSERT_NE(sel, nullptr) << program->ui.titles().join(",").toStdString();
        timers = std::make_unique<QObject>();
        // The modem reads its time from the program's clock, so the times stamped on its frames
        // can be compared directly with now() and with the recorded pauses.
        modem = std::make_unique<ModemUnit>([this] { return program->clock.msecs(); });
        QString error;
        ASSERT_TRUE(modem->open(&error)) << error.toStdString();
        // Makes the program's port 1, looked up in its folder, lead to the modem's
        // pseudo-terminal. It has to follow open(), which provides the terminal to link to.
        ASSERT_TRUE(modem->linkAs(folder->path(), 1, &error)) << error.toStdString();
        modem->setClock([this](qint64 ms, std::function<void()> fn) { schedule(ms, std::move(fn)); });
        testing_support::splitReplies(*modem);
        attachLine(*program, *modem, timers.get());
        // Runs at the start of a program sleep, while the clock still stands at its beginning: a
        // hang-up at t1 that sleeps 200 ms is recorded as {t1, 200}, and now() reads t1 + 200
        // afterwards. The hourglass flag is and-ed, so a single pause without the hourglass leaves
        // it false for the rest of the test.
        program->clock.sleepHook = [this](int ms) {
            pauses.push_back({program->clock.msecs(), ms});
            hourglassInPauses = hourglassInPauses && program->ui.hourglass;
            lookAtLine();
        };
    }
    // The modem's timers run on the program's virtual clock.
    void schedule(qint64 ms, std::function<void()> fn) {
        // Work due at once goes through the event loop and not through the virtual clock, so it
        // runs without the clock moving, yet still after the caller has returned. With timers as
        // its context object, Qt drops the call if that object is destroyed first.
        if (ms <= 0) {
            QTimer::singleShot(0, timers.get(), [this, fn = std::move(fn)] {
                ++lineEvents;
                fn();
            });
            return;
        }
        // Used as a one-shot: the callback disables the timer before running fn, so that moving
        // the clock inside fn cannot fire it again. deleteLater() is needed because the lambda
        // being run, with fn inside it, belongs to the timer; deleting at once would destroy the
        // code's own captures while they are in use.
        auto* t = new platform::Timer(program->clock, timers.get(), int(ms), true);
        t->onTimer = [this, t, fn = std::move(fn)] {
            t->setEnabled(false);
            t->deleteLater();
            ++lineEvents;
            fn();
        };
    }
    // Hides the base class's run() to give it a default step. Long waits pass 1000 to take fewer
    // steps; waits that must stop close to a deadline pass 50 or 100.
    void run(qint64 ms, qint64 step = kStep) { LineRest::run(ms, step); }
    // The condition is looked at in steps of kStep, so the time at which it is found true can lie
    // up to one step after the event. This is why times taken after a runUntil() are compared with
    // a tolerance of kStep.
    bool runUntil(const std::function<bool()>& condition, qint64 boundMs) {
        return LineRest::runUntil(condition, boundMs, kStep);
    }
    qint64 now() const { return program->clock.msecs(); }
    QStringList titles() const { return program->ui.titles(); }
    // Rebuilds the bytes of each logged frame, since the log keeps the leading Z characters as a
    // count and the closing 0x04 as a flag. A frame with preamble 2, body "K" and eot set comes
    // out as "ZZK" followed by 0x04.
    std::vector<std::pair<qint64, QByteArray>> sent() const {
        std::vector<std::pair<qint64, QByteArray>> out;
        for (const auto& f : modem->frames()) out.emplace_back(f.at, QByteArray(f.preamble, 'Z') + f.body + (f.eot ? "\x04" : ""));
        return out;
    }
    QList<QByteArray> sentBytes() const {
        QList<QByteArray> out;
        for (const auto& [at, bytes] : sent()) out << bytes;
        return out;
    }
    bool boxes(const QString& title) const { return titles().contains(title); }
    // True once the unit's answer has been accepted: until then the box shows the dialled number,
    // as 555-0199. Unit 1 is the one set up by start(), so a unit answering with another ID does
    // not satisfy this.
    bool identified() const { return sel->Text3[4]->text() == "ID No. 1"; }
    // The timer and the three controls must agree, so a countdown that runs with its bar hidden,
    // or with OK still usable, does not count as one. isVisibleTo(sel) asks about the control
    // within the window, whether or not the window itself is on the screen.
    bool countdown() const {
        return program->clock.isArmed(sel->Timer2) && sel->ProgressBar1->isVisibleTo(sel) && sel->cancel_redial->isEnabled() &&
               !sel->cmdOK->isEnabled();
    }
    // The modem side at rest after a hang-up, with no countdown pending.
    void expectIdle(const std::string& what) {
        // These are EXPECTs, so one call reports every part of the state that is off, each tagged
        // with the caller's text. It does not fit the time after a busy call, where Timer2 is
        // armed and OK stays disabled until the redial is settled.
        EXPECT_EQ(sel->Text3[3]->text(), "Port Closed") << what;
        EXPECT_EQ(sel->Text3[4]->text(), "") << what;
        EXPECT_EQ(sel->Label1[13]->text(), "") << what;
        EXPECT_TRUE(sel->dial_num->isEnabled()) << what;
        EXPECT_FALSE(sel->cancel_dial->isEnabled()) << what;
        EXPECT_TRUE(sel->cmdOK->isEnabled()) << what;
        for (QWidget* w : std::initializer_list<QWidget*>{sel->Frame5[0], sel->fraConnection, sel->Frame3, sel->cboSpeed,
                                                          sel->cboPort, sel->Frame1})
            EXPECT_TRUE(w->isEnabled()) << what << " " << w->objectName().toStdString();
        EXPECT_EQ(sel->version->text(), "????") << what;
        EXPECT_FALSE(sel->sbrTimePanel->isVisibleTo(sel)) << what;
        EXPECT_FALSE(UnitLine::of(*program->forms).portOpen()) << what;
        EXPECT_FALSE(program->forms->link.modem_connected) << what;
        EXPECT_TRUE(LineProbe(sel).dtr()) << what;  // dropped and put back by the hang-up
        EXPECT_FALSE(program->ui.hourglass) << what;
        // None of the timers may outlive the hang-up. Timer1 is the 50 s wait for the modem,
        // Timer2 the redial countdown and Timer4 the 40 s wait for the identity; one left armed
        // would show its box or dial again long after the call.
        for (platform::Timer* t : {sel->Timer1, sel->Timer2, sel->Timer4, sel->Timer9})
            EXPECT_FALSE(program->clock.isArmed(t)) << what;
        EXPECT_FALSE(sel->ProgressBar1->isVisibleTo(sel)) << what;
    }
    // Dials and runs until the modem reports CONNECT and the unit has identified itself.
    void connectCall() {
        // The bound covers the modem's answer time, the 2 s the program waits after CONNECT before
        // it asks for the identity, and the reply. With answerAfterMs at 3000 it is 8000 ms, which
        // leaves 3000 ms for the unit to answer.
        testing_support::click(sel->dial_num);
        ASSERT_TRUE(runUntil([&] { return identified(); }, modem->answerAfterMs + 5000));
    }

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<Program> program;
    std::unique_ptr<QObject> timers;
    std::unique_ptr<ModemUnit> modem;
    // Owned by the program's forms. It is valid from start() to the next TearDown(), so a copy of
    // it must not be kept over a restart.
    ccForm1* sel = nullptr;
    std::vector<Pause> pauses;
    bool hourglassInPauses = true;
};

}  // namespace

// ---------------------------------------------------------------- serial settings

TEST_F(ModemLine, StoredSettingsTextIsReadBackByPosition) {
    struct Case {
        QString stored;
        QString speed, parity, data, stop;
    } cases[] = {
        {"4800,n,8,1.5", "4800", "None", "8", "1.5"},
        {"2400,o,5,2", "2400", "Odd", "5", "2"},
        {"9600,m,6,1", "9600", "Mark", "6", "1"},
        {"9600,s,7,1", "9600", "Space", "7", "1"},
        // The letter in either case.
        {"4800,E,8,1", "4800", "Even", "8", "1"},
        {"9600,N,8,1", "9600", "None", "8", "1"},
        // A cell the program never writes falls back to the usual line format.
        {"", "9600", "None", "8", "1"},
        {"fast", "9600", "None", "8", "1"},
    };
    // The text is split at its commas: "4800,n,8,1.5" fills the speed with 4800, the parity with
    // the entry for n, the data bits with 8 and the stop bits with 1.5. The load shows such a
    // value without a box even where the port would refuse it, as it does 1.5 stop bits on OK.
    for (const Case& c : cases) {
        // Set to a known wrong value before each load, so that a load which left the parity list
        // alone would show up. The "2400,o,5,2" case is the exception, as Odd is also its right
        // answer.
        sel->cboParity->setCurrentIndex(1);  // "Odd"
        sel->setInfoCell(2, kPrefs, c.stored);
        sel->LoadPropertySettings();
        const std::string what = c.stored.toStdString();
        EXPECT_EQ(sel->cboSpeed->currentText(), c.speed) << what;
        EXPECT_EQ(sel->cboParity->currentText(), c.parity) << what;
        EXPECT_EQ(sel->cboDataBits->currentText(), c.data) << what;
        EXPECT_EQ(sel->cboStopBits->currentText(), c.stop) << what;
        EXPECT_TRUE(titles().isEmpty()) << what;
    }
}

TEST_F(ModemLine, SpeedRule) {
    const char* const speeds[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",   "14400",
                                  "19200", "28800", "38400", "56000", "57600", "115200", "128000", "256000"};
    for (int i = 0; i < 16; ++i) {
        // titles() lists every box since the program started, so the list is emptied to judge each
        // speed alone. The stored cell is put back as well, because a refusal overwrites it.
        program->ui.boxes.clear();
        sel->setInfoCell(2, kPrefs, "4800,e,7,1");
        sel->cboParity->setCurrentIndex(0);
        testing_support::pick(sel->cboSpeed, i);
        // Index 4 is 2400, 5 is 4800 and 6 is 9600; the speeds outside these three are refused,
        // the fast ones under the same title as the slow ones.
        const bool refused = i < 4 || i > 6;
        const std::string what = speeds[i];
        ASSERT_EQ(titles(), refused ? QStringList{"Baud Rate to Slow"} : QStringList()) << what;
        // The factor is 9600 divided by the speed in force: 4 for 2400, 2 for 4800 and 1 for 9600.
        // A refused speed gives 1 too, because the program has fallen back to 9600.
        EXPECT_EQ(program->forms->link.baud_factor, i == 4 ? 4 : i == 5 ? 2 : 1) << what;
        EXPECT_EQ(sel->cboSpeed->currentText(), refused ? QString("9600") : QString(speeds[i])) << what;
        // A refusal applies and stores 9600; an accepted speed is applied only by OK.
        EXPECT_EQ(sel->infoCell(2, kPrefs).toString(), refused ? "9600,e,8,1" : "4800,e,7,1") << what;
        // The text applied on a refusal comes from the lists and not from the stored cell: the
        // cell says 7 data bits, while the port ends with the 8 that the list shows.
        if (refused) {
            EXPECT_EQ(program->ui.boxes[0].lines, QStringList{"The baud rate must be between 2400 and 9600 inclusive."});
            EXPECT_EQ(UnitLine::of(sel->forms).settings(), "9600,e,8,1") << what;
        }
    }
}

TEST_F(ModemLine, OkAppliesAndStoresEveryChoiceAndTheParityComesBack) {
    // Each choice is moved off the value the program started with, so every cell and setting
    // checked below proves that OK wrote it.
    testing_support::pick(sel->cboSpeed, sel->cboSpeed->findText("4800"));
    sel->cboParity->setCurrentText("Even");
    sel->cboDataBits->setCurrentText("7");
    sel->cboStopBits->setCurrentText("2");
    sel->optFlow[2]->setChecked(true);  // "RTS"
    sel->DialTone[1]->setChecked(true);
    testing_support::click(sel->cmdOK);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(UnitLine::of(sel->forms).settings(), "4800,e,7,2");
    // The pairs are row and value: 2 the settings text, 3 the port number, 4 the connection type,
    // 5 the dial tone option and 7 the flow option. They are read back through the folder, which
    // shows that the values reached the stored data and not just the controls.
    const std::pair<int, QVariant> cells[] = {{2, "4800,e,7,2"}, {3, 1}, {4, 0}, {5, 1}, {7, 2}};
    for (const auto& [row, value] : cells) EXPECT_EQ(folder->info("1", row, kPrefs).toString(), value.toString()) << row;
    platform::SettingsStore& store = program->settings;
    EXPECT_EQ(store.GetSetting("Frostrel", "Properties", "Settings"), "4800,e,7,2");
    EXPECT_EQ(store.GetSetting("Frostrel", "Properties", "CommPort"), "1");
    EXPECT_EQ(store.GetSetting("Frostrel", "Properties", "Handshaking"), "0");  // never changed
    // The default "unset" tells a key that was stored from one that is missing, which would give
    // the default back.
    EXPECT_EQ(store.GetSetting("Frostrel", "Properties", "Echo", "unset"), "");
    // The flow choice goes to row 7 of the unit's data only. Neither the port nor the general
    // setting follows it, so both stay at 0 although "RTS" is chosen.
    EXPECT_EQ(UnitLine::of(sel->forms).handshaking(), 0);

    // What OK stored is what the next load shows, parity included.
    sel->cboParity->setCurrentText("Mark");
    // The parity and flow controls are moved away from the stored choices first; otherwise the
    // checks after the load would pass even if the load did nothing.
    sel->optFlow[0]->setChecked(true);
    sel->LoadPropertySettings();
    EXPECT_EQ(sel->cboSpeed->currentText(), "4800");
    EXPECT_EQ(sel->cboParity->currentText(), "Even");
    EXPECT_EQ(sel->cboDataBits->currentText(), "7");
    EXPECT_EQ(sel->cboStopBits->currentText(), "2");
    EXPECT_TRUE(sel->optFlow[2]->isChecked());
    EXPECT_EQ(program->forms->link.baud_factor, 2);
}

TEST_F(ModemLine, FormatsThePortCannotTakeAreRefusedAndNothingIsStored) {
    struct Case {
        QString data, stop;
        QString refusal;
    } cases[] = {
        {"4", "1", "Invalid property value: 4 data bits not supported"},
        {"8", "1.5", "Invalid property value: 1.5 stop bits not supported"},
    };
    // Both cases run in the same program, so the second also shows that the first refusal left the
    // port at 9600,n,8,1. The box carries the port's reason, and the cell must not hold the
    // refused text.
    for (const Case& c : cases) {
        program->ui.boxes.clear();
        sel->cboDataBits->setCurrentText(c.data);
        sel->cboStopBits->setCurrentText(c.stop);
        testing_support::click(sel->cmdOK);
        ASSERT_EQ(titles(), QStringList{"Frostrel"});
        EXPECT_EQ(program->ui.boxes[0].lines, QStringList{c.refusal});
        EXPECT_EQ(program->ui.boxes[0].icon, platform::Icon::Exclamation);
        EXPECT_EQ(UnitLine::of(sel->forms).settings(), "9600,n,8,1");
        EXPECT_NE(folder->info("1", 2, kPrefs).toString(), "9600,n," + c.data + "," + c.stop);
    }
}

TEST_F(ModemLine, OkKeepsTheOpenPortUnlessThePortNumberChanges) {
    // The port is opened directly and not by a dial, because a dial disables OK and this test
    // needs OK with the port open.
    ASSERT_TRUE(UnitLine::of(*program->forms).openPort());
    sel->cboSpeed->setCurrentText("2400");
    testing_support::click(sel->cmdOK);
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
    EXPECT_EQ(UnitLine::of(sel->forms).settings(), "2400,n,8,1");

    // The list counts from 0 and the ports from 1, so index 1 is port 2. A new number cannot be
    // applied to an open port, so OK closes it first; a new speed, as above, goes to the port
    // while it stays open.
    sel->cboPort->setCurrentIndex(1);  // "Com2"
    testing_support::click(sel->cmdOK);
    EXPECT_FALSE(UnitLine::of(*program->forms).portOpen());
    EXPECT_EQ(UnitLine::of(sel->forms).commPort(), 2);
    EXPECT_EQ(folder->info("1", 3, kPrefs).toInt(), 2);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(ModemLine, RefusedStoredSpeedAppliesTheStoredPort) {
    // This test needs stored values that are there at the first load, so it drops the fixture's
    // program and builds its own. The local named run hides the fixture's run(), and helpers such
    // as now() and titles() must not be used from here on, since they go through the program that
    // has just been released.
    TearDown();
    ProgramFolder other;
    other.addUnit("1", "Demo Unit");
    other.setInfo("1", 2, kPrefs, "300,n,8,1");
    other.setInfo("1", 3, kPrefs, 3);
    Program run(other.path());
    run.forms->Load<frmSplash>();
    // The 300 in the stored text is below the lower limit of 2400, so the load itself brings up
    // the refusal. Only the speed is replaced: port 3 is applied and kept, and the cell is
    // rewritten as 9600,n,8,1.
    EXPECT_EQ(run.ui.titles(), QStringList{"Baud Rate to Slow"});
    EXPECT_EQ(UnitLine::of(*run.forms).commPort(), 3);
    EXPECT_EQ(other.info("1", 3, kPrefs).toInt(), 3);
    EXPECT_EQ(other.info("1", 2, kPrefs).toString(), "9600,n,8,1");
    EXPECT_EQ(run.settings.GetSetting("Frostrel", "Properties", "CommPort"), "3");
}

// ---------------------------------------------------------------- dialling

TEST_F(ModemLine, DialSendsTheDialCommandAndHangUpWhileDiallingSendsOnlyATH0) {
    struct Case {
        int tone;
        QString modemString, number;
        QByteArray bytes;
    } cases[] = {
        {0, "", "555-0199", "ATX4DT555-0199\r\n"},
        {1, "", "555-0199", "ATX0DT555-0199\r\n"},
        {0, "&K0M0", "5550123", "ATX4&K0M0DT5550123\r\n"},
        {1, "", "", "ATX0DT\r\n"},
    };
    // The modem echoes the dial command but gives no result word, which holds every case in the
    // dialling state until the test hangs up.
    modem->outcome = Outcome::Silent;
    for (const Case& c : cases) {
        const std::string what = c.bytes.toStdString();
        // The click alone stores the choice in row 5, without OK. The next case relies on this as
        // well, since all of them run one after another in the same program.
        testing_support::click(sel->DialTone[c.tone]);
        EXPECT_EQ(folder->info("1", 5, kPrefs).toInt(), c.tone) << what;
        sel->modem->setText(c.modemString);
        sel->Text1[7]->setText(c.number);
        // The log and the pauses are emptied for each case, so sent()[0] is this case's dial and
        // sent()[1] its hang-up.
        modem->clearLog();
        pauses.clear();

        const qint64 t0 = now();
        testing_support::click(sel->dial_num);
        // Exactly 50000 because the clock has not moved since the click. The port is opened and
        // the controls are set within the click itself, before the modem has read a byte.
        EXPECT_EQ(program->clock.dueIn(sel->Timer1), 50000) << what;
        EXPECT_EQ(sel->Text3[3]->text(), "Port Open") << what;
        EXPECT_EQ(sel->Text3[4]->text(), c.number) << what;
        EXPECT_EQ(sel->Label1[13]->text(), "Dialing") << what;
        EXPECT_TRUE(sel->Label1[13]->isVisibleTo(sel)) << what;
        EXPECT_FALSE(sel->dial_num->isEnabled()) << what;
        EXPECT_TRUE(sel->cancel_dial->isEnabled()) << what;
        EXPECT_FALSE(sel->cancel_redial->isEnabled()) << what;
        EXPECT_FALSE(sel->cmdOK->isEnabled()) << what;
        for (QWidget* w : std::initializer_list<QWidget*>{sel->Frame5[0], sel->fraConnection, sel->cboSpeed, sel->cboPort, sel->Frame1})
            EXPECT_FALSE(w->isEnabled()) << what;
        EXPECT_TRUE(sel->Frame3->isEnabled()) << what;
        EXPECT_EQ(sel->sbrSettingsPanel->text(), "Settings: 9600,n,8,1") << what;
        EXPECT_TRUE(UnitLine::of(*program->forms).portOpen()) << what;
        EXPECT_TRUE(sel->modem_dialled) << what;
        ASSERT_TRUE(runUntil([&] { return !modem->frames().empty(); }, 1000)) << what;
        EXPECT_EQ(sent()[0].second, c.bytes);
        // The time on a frame is the virtual time at which the modem read it, which may be a step
        // after the click, so this one is compared with a tolerance. The hang-up below is exact,
        // because its bytes are read while the program is in its own pause.
        EXPECT_NEAR(sent()[0].first, t0, kStep) << what;
        // The modem's echo is an answer: the no-answer timer stops.
        ASSERT_TRUE(runUntil([&] { return !program->clock.isArmed(sel->Timer1); }, 1000)) << what;

        const qint64 t1 = now();
        // No CONNECT has come, so the modem is still taking commands and needs no "+++" first. The
        // hang-up is ATH0 at t1 followed by one pause of 200 ms, and it is complete when the click
        // returns.
        testing_support::click(sel->cancel_dial);
        EXPECT_EQ(sentBytes(), (QList<QByteArray>{c.bytes, kHangUp})) << what;
        EXPECT_EQ(sent()[1].first, t1) << what;
        EXPECT_EQ(pauses, (std::vector<Pause>{{t1, 200}})) << what;
        EXPECT_EQ(now(), t1 + 200) << what;
        expectIdle(what);
        EXPECT_EQ(modem->state(), ModemUnit::State::Command) << what;
    }
    EXPECT_TRUE(hourglassInPauses);
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(ModemLine, DoubleClickOnTheUnitListDialsOnlyWithTheModemType) {
    for (int type : {0, 1}) {
        start(type);
        modem->outcome = Outcome::Silent;
        // The event is built by hand and sent straight to the list, so the double click arrives
        // alone, without the single click that normally comes before it.
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(sel->DBCombo1, &click);
        run(500);
        EXPECT_EQ(sentBytes(), type == 0 ? QList<QByteArray>{kDial} : QList<QByteArray>{}) << type;
        EXPECT_EQ(sel->Text3[3]->text(), type == 0 ? "Port Open" : "Port Closed") << type;
    }
}

// The 50 s timer guards against a modem that does not react at all. An echo already counts as a
// reaction and stops it, so a modem that echoes and then stays silent brings up no box and keeps
// the port open.
TEST_F(ModemLine, NoAnswerForFiftySeconds) {
    struct Case {
        bool powered;
        QStringList boxes;
    } cases[] = {
        {false, {"No Modem"}},
        {true, {}},  // echoes the dial, then never reports a result
    };
    for (const Case& c : cases) {
        start(0);
        // An unpowered modem gives no echo and no result, but the simulator still logs what it is
        // sent. That is how the ATH0 of the time-out can be checked.
        modem->powered = c.powered;
        modem->outcome = Outcome::Silent;
        testing_support::click(sel->dial_num);
        // Each start() gives a new clock that begins at 0, so the times here are absolute. 49750
        // is 250 ms short of the time-out and must pass without a box; the next 10 s take the
        // clock over it.
        run(49750, 1000);
        EXPECT_TRUE(titles().isEmpty()) << c.powered;
        run(10000, 1000);
        ASSERT_EQ(titles(), c.boxes) << c.powered;
        if (!c.powered) {
            EXPECT_EQ(program->ui.boxes[0].lines,
                      (QStringList{"The modem has not responded", "Check that it is turned on and the cables are properly connected"}));
            EXPECT_EQ(sentBytes(), (QList<QByteArray>{kDial, kHangUp}));
            EXPECT_EQ(sent()[1].first, 50000);
            EXPECT_EQ(pauses, (std::vector<Pause>{{50000, 200}}));
            expectIdle("silent modem");
            run(40000, 1000);  // no redial
            EXPECT_EQ(sent().size(), 2u);
        } else {
            EXPECT_EQ(sentBytes(), QList<QByteArray>{kDial});
            EXPECT_EQ(sel->Text3[3]->text(), "Port Open");
        }
    }
}

TEST_F(ModemLine, ResultWordsHangUpWithTheirMessages) {
    struct Case {
        Outcome outcome;
        // The DialTone index. The same modem outcome gives different results under the two: with 0
        // the modem reports the missing dial tone, with 1 it ends in no carrier.
        int tone;
        QString title;
        QStringList lines;
        // Empty for no carrier: the modem has already given up the call, so the program closes the
        // port without sending ATH0 and without a pause.
        QList<QByteArray> afterDial;  // what the hang-up sends
        bool redial;
    } cases[] = {
        {Outcome::NoDialTone, 0, "No Dial Tone", {"There was no dial tone detected.", "Make sure the phone line is connected"},
         {kHangUp}, false},
        {Outcome::NoCarrier, 0, "Busy", {"No carrier signal.", "Check the modem at the other end."}, {}, false},
        // Without dial tone detection the modem dials blind and finds no carrier.
        {Outcome::NoDialTone, 1, "Busy", {"No carrier signal.", "Check the modem at the other end."}, {}, false},
        {Outcome::Busy, 0, "Busy",
         {"The number dialed is busy.", "The program will hang up the phone and",
          "try again in 30 seconds after this message is acknowlaged.", "To cancel Press Cancel Re-Dial"},
         {kHangUp}, true},
    };
    for (const Case& c : cases) {
        start(0);
        const std::string what = c.title.toStdString() + " X" + std::to_string(c.tone);
        modem->outcome = c.outcome;
        modem->answerAfterMs = 3000;
        // The blind dial gives its result only after this wait, so the bound of 25000 below has to
        // stay above it.
        modem->carrierWaitMs = 20000;
        sel->DialTone[c.tone]->setChecked(true);
        bool closedUnderBox = false;
        // Runs while the message box is up, the one moment at which the order can be seen: the
        // port is already closed and its box already reads "Port Closed" when the operator gets
        // the message. In the busy case Timer2 starts after the box is answered.
        program->ui.whileOpen = [&](const platform::RecordingUi::Box&) {
            closedUnderBox = !UnitLine::of(sel->forms).portOpen() && sel->Text3[3]->text() == "Port Closed";
            EXPECT_FALSE(program->clock.isArmed(sel->Timer2)) << what;  // the countdown waits for the box
        };
        testing_support::click(sel->dial_num);
        ASSERT_TRUE(runUntil([&] { return !titles().isEmpty(); }, 25000)) << what;
        ASSERT_EQ(titles(), QStringList{c.title}) << what;
        EXPECT_EQ(program->ui.boxes[0].lines, c.lines) << what;
        EXPECT_TRUE(closedUnderBox) << what;
        // The first frame is compared with itself, because its text depends on the dial tone
        // option. What is checked is everything that follows the dial.
        EXPECT_EQ(sentBytes(), QList<QByteArray>{sentBytes()[0]} + c.afterDial) << what;
        EXPECT_EQ(pauses.size(), c.afterDial.size()) << what;
        // The flag tells the two endings apart: it stays set after a hang-up that sent ATH0 and is
        // cleared when the modem reported that the carrier was gone.
        EXPECT_EQ(sel->modem_dialled, c.afterDial.size() == 1) << what;
        EXPECT_EQ(countdown(), c.redial) << what;
        EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0) << what;
        if (!c.redial) {
            expectIdle(what);
            // 35 s is longer than the 30 s countdown, so a redial started by mistake would have
            // added a second dial string by then.
            run(35000, 1000);
            EXPECT_EQ(modem->dialStrings.size(), 1u) << what;
        }
    }
}

// The selection window as the operator sees it through a call: the boxes start "Port Closed" on
// light red, the telephone note stands above the registry boxes, no control moves when the
// connection type changes, a dial starts, a redial counts down, a call connects or hangs up, and
// "Connected To" stands over the unit it names with no stray line under the options.
TEST_F(ModemLine, ControlsStayWhereTheyAreThroughACall) {
    start(1);  // the direct layout first
    const QColor lightRed(255, 128, 128);
    for (int i : {2, 3}) {
        EXPECT_EQ(sel->Text3[i]->text(), "Port Closed") << i;
        EXPECT_EQ(sel->Text3[i]->palette().color(QPalette::Base), lightRed) << i;
    }
    ASSERT_TRUE(sel->isVisible());
    QLabel* note = nullptr;
    // The note has no member of its own in the window, so it is found by its text among the
    // labels.
    for (QLabel* l : sel->findChildren<QLabel*>())
        if (l->text() == "NO SPACES IN TELEPHONE NUMBERS") note = l;
    ASSERT_NE(note, nullptr);

    struct Named {
        const char* name;
        QWidget* control;
    };
    // The position in this list matters: the checks below use first[0] for the ID box, first[6]
    // for the note, first[8] for the navigator, first[12] for the number box and first[13] for the
    // modem port state. A new entry belongs at the end.
    const Named controls[] = {
        {"Frostrel ID", sel->Text1[0]}, {"Name", sel->Text1[1]}, {"Phone Number", sel->Text1[8]},
        {"Frostrel Phone No", sel->Text1[7]}, {"Town - State", sel->Text1[4]}, {"Address", sel->Text1[3]},
        {"telephone note", note}, {"unit list", sel->DBCombo1}, {"navigator", sel->Data1},
        {"Dial", sel->dial_num}, {"Hang Up", sel->cancel_dial}, {"Cancel Re-Dial", sel->cancel_redial},
        {"number box", sel->Text3[4]}, {"modem port state", sel->Text3[3]}, {"Connect", sel->Command3},
        {"Dis Connect", sel->Command6}, {"direct port state", sel->Text3[2]}, {"Modem", sel->Option2[0]},
        {"Direct", sel->Option2[1]}, {"modem string frame", sel->FrameDial}, {"OK", sel->cmdOK}, {"Baud Rate", sel->cboSpeed},
    };
    // The pump with a condition that is never true just gives pending layout work a moment to
    // finish. The places are taken relative to the window, so moving the window itself makes no
    // difference.
    auto places = [&] {
        pumpUntil([] { return false; }, 2);
        std::vector<QRect> out;
        for (const Named& n : controls) out.emplace_back(n.control->mapTo(sel, QPoint(0, 0)), n.control->size());
        return out;
    };
    // The reference is taken in the direct layout, and every later state is compared with it and
    // not with the state before, so small shifts cannot add up unseen.
    const std::vector<QRect> first = places();
    EXPECT_LE(first[6].bottom(), first[0].top()) << "the note stands above the registry boxes";
    EXPECT_GE(first[6].top(), first[8].bottom()) << "and below the navigator";
    auto expectUnmoved = [&](const char* when) {
        const std::vector<QRect> now = places();
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i], first[i]) << controls[i].name << " " << when;
    };

    // An option takes a click on its circle or caption, at the left of a stretched control.
    auto pick = [](QRadioButton* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    };
    pick(sel->Option2[0]);
    ASSERT_TRUE(sel->FrameDial->isVisibleTo(sel));
    expectUnmoved("in the modem layout");

    // nextOutcomes is used up first and outcome applies after it: the first dial is busy and the
    // redial connects, which takes the window through every state in one call.
    modem->nextOutcomes = {Outcome::Busy};
    modem->outcome = Outcome::Connect;
    modem->answerAfterMs = 3000;
    QTest::mouseClick(sel->dial_num, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return sel->Label1[13]->isVisibleTo(sel); }, 1000));
    expectUnmoved("after the first dial");
    ASSERT_TRUE(runUntil([&] { return boxes("Busy"); }, 5000));
    ASSERT_TRUE(countdown());
    expectUnmoved("while the redial counts down");

    // The bound has to hold the 30 s countdown, the 3 s until the modem answers, the 2 s before
    // the identity request and the reply.
    ASSERT_TRUE(runUntil([&] { return identified(); }, 40000));
    EXPECT_TRUE(sel->sbrTimePanel->isVisibleTo(sel));
    EXPECT_EQ(sel->sbrTimePanel->text(), "");  // nothing is written into the connect time panel
    EXPECT_EQ(sel->Text3[3]->text(), "Port Open");
    expectUnmoved("while connected");
    // "Connected To" heads the unit it names, as in the direct frame.
    EXPECT_EQ(sel->Label1[13]->text(), "Connected To");
    EXPECT_TRUE(sel->Text3[4]->text().startsWith("ID No. "));
    const QRect label(sel->Label1[13]->mapTo(sel, QPoint(0, 0)), sel->Label1[13]->size());
    EXPECT_LE(label.bottom(), first[12].top()) << "above the number box";
    EXPECT_GE(label.top(), first[13].bottom()) << "below the port state";
    // The connector lines that keep the type in force draw nothing under the options.
    for (const auto& [i, line] : sel->Line1) EXPECT_TRUE(line->rect().isEmpty()) << i;

    QTest::mouseClick(sel->cancel_dial, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return sel->Text3[3]->text() == "Port Closed"; }, 5000));
    EXPECT_EQ(sel->Text3[3]->palette().color(QPalette::Base), lightRed);
    expectUnmoved("after the hang-up");
    pick(sel->Option2[1]);
    ASSERT_FALSE(sel->FrameDial->isVisibleTo(sel));
    expectUnmoved("back in the direct layout");
}

TEST_F(ModemLine, BusyCountsDownRedialsConnectsAndIdentifiesThenHangsUp) {
    modem->nextOutcomes = {Outcome::Busy};
    modem->outcome = Outcome::Connect;
    modem->answerAfterMs = 3000;
    modem->version = "9.6";
    testing_support::click(sel->dial_num);
    ASSERT_TRUE(runUntil([&] { return boxes("Busy"); }, 5000));
    const qint64 busyAt = now();
    // The result comes in pieces as the line hands them over: the box follows its last piece.
    EXPECT_GE(busyAt, 3000 - kStep);
    EXPECT_LE(busyAt, 3000 + 1000);
    EXPECT_TRUE(countdown());
    EXPECT_EQ(sel->ProgressBar1->value(), 0);
    EXPECT_EQ(sel->Text3[3]->text(), "Port Closed");
    EXPECT_TRUE(sel->dial_num->isEnabled());

    // The bar moves by one each second, so it stands at 17 after 17 s. The next 12750 ms bring the
    // wait to 29750, one step short of the 30 s, and there must still be just one dial.
    run(17000);
    EXPECT_EQ(sel->ProgressBar1->value(), 17);
    run(12750);
    EXPECT_EQ(modem->dialStrings.size(), 1u);
    ASSERT_TRUE(runUntil([&] { return modem->dialStrings.size() == 2; }, 1000));
    EXPECT_EQ(sentBytes(), (QList<QByteArray>{kDial, kHangUp, kDial}));
    EXPECT_NEAR(sent()[2].first, busyAt + 30000, kStep);
    EXPECT_FALSE(sel->ProgressBar1->isVisibleTo(sel));
    EXPECT_EQ(sel->ProgressBar1->value(), 0);
    EXPECT_FALSE(sel->cancel_redial->isEnabled());
    EXPECT_EQ(sel->Label1[13]->text(), "Dialing");

    ASSERT_TRUE(runUntil([&] { return program->forms->link.modem_connected; }, 5000));
    const qint64 connectAt = now();
    EXPECT_EQ(sel->Label1[13]->text(), "Connected To");
    EXPECT_TRUE(sel->sbrTimePanel->isVisibleTo(sel));
    // Timer4 starts with 40 s at CONNECT, and runUntil() may notice the connection up to one step
    // later. What is left therefore lies above 39750 and is at most 40000.
    EXPECT_GT(program->clock.dueIn(sel->Timer4), 40000 - kStep);
    EXPECT_LE(program->clock.dueIn(sel->Timer4), 40000);
    EXPECT_EQ(sel->Text3[4]->text(), "555-0199");
    ASSERT_TRUE(runUntil([&] { return identified(); }, 3000));
    EXPECT_EQ(sentBytes().last(), "K");
    // "K" is the identity request. It goes out 2 s after CONNECT and not together with it, which
    // is the gap in which a hang-up can still stop it.
    EXPECT_NEAR(sent().back().first, connectAt + 2000, kStep);
    // The window shows the version padded with four spaces, while the link keeps the text as the
    // unit gave it. Code that compares versions should use the link's copy.
    EXPECT_EQ(sel->version->text(), "9.6    ");
    EXPECT_EQ(program->forms->link.unit_version, "9.6");
    EXPECT_EQ(titles(), QStringList{"Busy"});
    // 45 s runs past the 40 s identity time-out, so a Timer4 left armed would show. The four
    // frames are the dial, the hang-up, the second dial and the request.
    run(45000, 1000);  // accepted: nothing more is sent, no time-out
    EXPECT_EQ(sent().size(), 4u);
    EXPECT_EQ(titles(), QStringList{"Busy"});

    // The connection type cannot change under the call.
    testing_support::click(sel->Option2[1]);
    // The refusal puts the option back to the modem and leaves row 4 of the unit's data at 0.
    // During a mere countdown, with the port closed, the same click is accepted.
    EXPECT_EQ(titles(), (QStringList{"Busy", "Port Open"}));
    EXPECT_TRUE(sel->Option2[0]->isChecked());
    EXPECT_TRUE(sel->Frame8->isEnabled());
    EXPECT_EQ(folder->info("1", 4, kPrefs).toInt(), 0);

    // Hang Up after CONNECT: escape, 2 s, ATH0, 0.5 s.
    pauses.clear();
    const qint64 t = now();
    testing_support::click(sel->cancel_dial);
    const auto lines = sent();
    // The four frames from before plus the two of the hang-up. The times can be exact here,
    // because the line has long been quiet and the "+++" goes out at the moment of the click.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], (std::pair<qint64, QByteArray>{t, "+++"}));
    EXPECT_EQ(lines[5], (std::pair<qint64, QByteArray>{t + 2000, kHangUp}));
    EXPECT_EQ(pauses, (std::vector<Pause>{{t, 2000}, {t + 2000, 500}}));
    EXPECT_EQ(now(), t + 2500);
    EXPECT_TRUE(hourglassInPauses);
    EXPECT_EQ(modem->state(), ModemUnit::State::Command);  // the guard time was kept
    EXPECT_EQ(modem->hangUps, 1);
    expectIdle("after Hang Up");
}

TEST_F(ModemLine, NoIdentityWithinFortySecondsHangsUpAndRedials) {
    modem->answer = unitsim::R48Unit::Answer::Silent;
    modem->answerAfterMs = 5000;
    bool countingUnderBox = false;
    // Here the countdown already runs when the box comes up, unlike the busy case, where it waits
    // for the answer. Running the clock inside the hook plays an operator who leaves the box
    // standing.
    program->ui.whileOpen = [&](const platform::RecordingUi::Box&) {
        countingUnderBox = countdown();
        run(3000);  // the box stays up for 3 s; the countdown goes on
    };
    testing_support::click(sel->dial_num);
    ASSERT_TRUE(runUntil([&] { return program->forms->link.modem_connected; }, 6000));
    // The absolute time at which the identity wait ends. Taking it from the timer avoids the error
    // of up to one step in the moment at which the connection was noticed, so the frames and
    // pauses below can be compared exactly.
    const qint64 t = now() + program->clock.dueIn(sel->Timer4);
    ASSERT_TRUE(runUntil([&] { return sentBytes().size() == 2; }, 3000));
    EXPECT_EQ(sentBytes()[1], "K");
    run(t - now() - 100, 500);
    EXPECT_TRUE(titles().isEmpty());
    pauses.clear();
    ASSERT_TRUE(runUntil([&] { return !titles().isEmpty(); }, 500));
    ASSERT_EQ(titles(), QStringList{"No Frostrel"});
    EXPECT_EQ(program->ui.boxes[0].lines,
              (QStringList{"The Frostrel has not responded", "The program will hang up and try again in 30 seconds",
                           "If there is still no response. Check the Frostrel"}));
    EXPECT_TRUE(countingUnderBox);
    const auto lines = sent();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], (std::pair<qint64, QByteArray>{t, "+++"}));
    EXPECT_EQ(lines[3], (std::pair<qint64, QByteArray>{t + 2000, kHangUp}));
    EXPECT_EQ(pauses, (std::vector<Pause>{{t, 2000}, {t + 2000, 500}}));
    // The box was up for 3000 ms of virtual time, and the bar moves once a second.
    EXPECT_EQ(sel->ProgressBar1->value(), 3);  // counted while the box was up
    EXPECT_FALSE(program->forms->link.modem_connected);

    modem->answer = unitsim::R48Unit::Answer::Identity;
    ASSERT_TRUE(runUntil([&] { return modem->dialStrings.size() == 2; }, 30000));
    // The hang-up takes 2000 + 500 ms from t and the 30 s countdown starts when it is done, so the
    // second dial is expected at t + 32500.
    EXPECT_NEAR(sent()[4].first, t + 2500 + 30000, kStep);
    EXPECT_EQ(sent()[4].second, kDial);
    ASSERT_TRUE(runUntil([&] { return identified(); }, 8000));
    EXPECT_EQ(titles(), QStringList{"No Frostrel"});
}

TEST_F(ModemLine, CancelRedialStopsTheCountdownAndTheNextOneTakesThirtySeconds) {
    modem->outcome = Outcome::Busy;
    modem->answerAfterMs = 2000;
    testing_support::click(sel->dial_num);
    ASSERT_TRUE(runUntil([&] { return countdown(); }, 3000));
    run(17000);
    EXPECT_EQ(sel->ProgressBar1->value(), 17);
    // Stopped with the bar at 17, so that the second half can show that the next countdown starts
    // from zero. If it went on from 17, it would dial after 13 s instead of 30.
    testing_support::click(sel->cancel_redial);
    EXPECT_FALSE(program->clock.isArmed(sel->Timer2));
    EXPECT_FALSE(sel->ProgressBar1->isVisibleTo(sel));
    EXPECT_FALSE(sel->cancel_redial->isEnabled());
    EXPECT_TRUE(sel->cmdOK->isEnabled());
    run(40000, 1000);
    EXPECT_EQ(modem->dialStrings.size(), 1u);

    testing_support::click(sel->dial_num);
    ASSERT_TRUE(runUntil([&] { return countdown(); }, 3000));
    const qint64 busyAt = now();
    // Half a second short of 30 s: the dial strings are still the two made by hand, and the third
    // comes from the countdown.
    run(29500);
    EXPECT_EQ(modem->dialStrings.size(), 2u);
    ASSERT_TRUE(runUntil([&] { return modem->dialStrings.size() == 3; }, 1000));
    EXPECT_NEAR(sent().back().first, busyAt + 30000, kStep);
}

// ---------------------------------------------------------------- what ends a call or a countdown

TEST_F(ModemLine, HangingUpStopsTheIdentityRequestAndTimeOut) {
    enum How { Button, CarrierLost, Toolbar };
    for (How how : {Button, CarrierLost, Toolbar}) {
        start(0);
        modem->answerAfterMs = 3000;
        testing_support::click(sel->dial_num);
        ASSERT_TRUE(runUntil([&] { return program->forms->link.modem_connected; }, 5000)) << how;
        // 1.5 s after CONNECT the identity request, due at 2 s, has not gone out yet. Each of the
        // three endings must cancel it together with the 40 s time-out.
        run(1500);
        if (how == Button) testing_support::click(sel->cancel_dial);
        if (how == CarrierLost) {
            modem->carrierLost();
            // Read as the line hands it over, the clock standing still: the identity request falls
            // due soon, and the pieces of "NO CARRIER" may come slowly.
            ASSERT_TRUE(pumpUntil([&] { return !titles().isEmpty(); }, 5000)) << how;
        }
        if (how == Toolbar) testing_support::clickDisconnect(*program->forms->find<MDIForm1>());
        const QList<QByteArray> hangUp = how == CarrierLost ? QList<QByteArray>{} : QList<QByteArray>{"+++", kHangUp};
        // Longer than the 2 s to the request, the 30 s of a countdown and the 40 s time-out, so
        // anything still pending would have added a frame or a box.
        run(45000, 500);
        EXPECT_EQ(sentBytes(), QList<QByteArray>{kDial} + hangUp) << how;  // no "K", no redial
        EXPECT_EQ(titles(), how == CarrierLost ? QStringList{"Busy"} : QStringList{}) << how;
        expectIdle("hang-up " + std::to_string(how));
    }
}

TEST_F(ModemLine, HangUpAfterLostCarrierForgetsTheCall) {
    modem->answerAfterMs = 3000;
    connectCall();
    modem->carrierLost();
    ASSERT_TRUE(runUntil([&] { return boxes("Busy"); }, 1000));
    // Both marks of the call must be cleared when the carrier is lost. If the program still took
    // the modem for connected, the next hang-up would begin with an escape to a modem that is
    // already taking commands.
    EXPECT_FALSE(program->forms->link.modem_connected);
    EXPECT_FALSE(sel->modem_dialled);

    // The next call is hung up while it dials: no escape, no 2.5 s.
    modem->clearLog();
    modem->outcome = Outcome::Silent;
    pauses.clear();
    testing_support::click(sel->dial_num);
    run(500);
    const qint64 t = now();
    testing_support::click(sel->cancel_dial);
    EXPECT_EQ(sentBytes(), (QList<QByteArray>{kDial, kHangUp}));
    EXPECT_EQ(pauses, (std::vector<Pause>{{t, 200}}));
}

TEST_F(ModemLine, DialOrTypeChangeEndsAPendingRedial) {
    for (bool byDial : {true, false}) {
        start(0);
        modem->nextOutcomes = {Outcome::Busy};
        modem->outcome = Outcome::Connect;
        modem->answerAfterMs = 2000;
        testing_support::click(sel->dial_num);
        ASSERT_TRUE(runUntil([&] { return countdown(); }, 3000)) << byDial;
        // 10 s into the countdown, so 20 s are left when it is ended. The 35 s run below goes well
        // past the moment at which the old countdown would have dialled.
        run(10000);
        if (byDial) {
            testing_support::click(sel->dial_num);
            ASSERT_TRUE(runUntil([&] { return identified(); }, 6000)) << byDial;
        } else {
            // The port is closed during a countdown, so the change of type is allowed. It ends the
            // redial, gives OK back and is stored at once.
            testing_support::click(sel->Option2[1]);
            EXPECT_TRUE(sel->cmdOK->isEnabled());
            EXPECT_EQ(folder->info("1", 4, kPrefs).toInt(), 1);
        }
        EXPECT_FALSE(program->clock.isArmed(sel->Timer2)) << byDial;
        EXPECT_FALSE(sel->ProgressBar1->isVisibleTo(sel)) << byDial;
        EXPECT_FALSE(sel->cancel_redial->isEnabled()) << byDial;
        run(35000, 1000);
        EXPECT_EQ(modem->dialStrings.size(), byDial ? 2u : 1u) << byDial;  // never a dial over the call
        EXPECT_EQ(sel->Text3[3]->text(), byDial ? "Port Open" : "Port Closed") << byDial;
        EXPECT_EQ(titles(), QStringList{"Busy"}) << byDial;
    }
}

TEST_F(ModemLine, TerminalAndDialRefusedWhileALinkIsUp) {
    enum Press { Show, Send };
    for (Press press : {Show, Send}) {
        // A modem call.
        start(0);
        connectCall();
        // Emptied after the call is up, so the log must stay empty: a refused press may not put a
        // command into the connection, where the unit would receive it as data.
        modem->clearLog();
        press == Show ? testing_support::click(sel->ModemGet) : testing_support::click(sel->ModemTest);
        ASSERT_EQ(titles(), QStringList{"Port Busy"}) << press;
        EXPECT_EQ(program->ui.boxes[0].lines,
                  (QStringList{"Port already open,", "Hang up on the current Frostrel and try again,"}));
        EXPECT_FALSE(sel->modem_command_mode);
        // Longer than the terminal's 3 s window, so a window opened in spite of the refusal would
        // have ended by now and closed the port under the call.
        run(4000);
        EXPECT_TRUE(modem->frames().empty()) << press;
        EXPECT_TRUE(UnitLine::of(*program->forms).portOpen()) << press;
    }
    // Over a direct connection the terminal's buttons are hidden and the dial is greyed: a click
    // on the dial does nothing.
    start(1);
    modem->outcome = Outcome::Silent;
    testing_support::click(sel->Command3);
    ASSERT_EQ(sel->Text3[2]->text(), "Port Open");
    EXPECT_FALSE(sel->ModemGet->isVisible());
    EXPECT_FALSE(sel->ModemTest->isVisible());
    EXPECT_FALSE(sel->dial_num->isEnabled());
    testing_support::click(sel->dial_num);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(UnitLine::of(sel->forms).portOpen());
    EXPECT_FALSE(sel->modem_command_mode);
    run(500);
    // Only dial commands are ruled out and not all traffic, since connecting directly may itself
    // send something to the unit.
    for (const QByteArray& bytes : sentBytes()) EXPECT_FALSE(bytes.startsWith("ATX"));
}

// ---------------------------------------------------------------- modem terminal

TEST_F(ModemLine, ShowQueriesTheModemAndTheReplyShowsForThreeSeconds) {
    sel->modem->setText("&K0");
    const qint64 t0 = now();
    testing_support::click(sel->ModemGet);
    EXPECT_TRUE(sel->modem_command_mode);
    EXPECT_TRUE(UnitLine::of(*program->forms).portOpen());
    EXPECT_EQ(sel->modem->text(), "&K0");  // until the modem answers
    EXPECT_EQ(program->clock.dueIn(sel->Timer6), 3000);
    ASSERT_TRUE(runUntil([&] { return sel->modem->text().contains("OK"); }, 1000));
    EXPECT_EQ(sentBytes(), QList<QByteArray>{"AT+MS?\r\n"});
    EXPECT_EQ(sel->modem->text(), "AT+MS?\r\n\r\n+MS: V34,1,300,33600,300,33600\r\n\r\nOK\r\n");
    // Replies in the window are shown, not dispatched.
    modem->send("dlres");
    run(1000);
    EXPECT_TRUE(sel->modem->text().endsWith("dlres"));
    EXPECT_TRUE(titles().isEmpty());

    // Stops 100 ms before the window's end, counted from the click and not from the reply, then
    // steps over it. Output arriving in the window does not make it longer.
    run(t0 + 3000 - now() - 100, 100);
    EXPECT_TRUE(sel->modem_command_mode);
    run(100);
    EXPECT_FALSE(sel->modem_command_mode);
    // The end of the window puts back the text from before Show, so a reply does not stay behind
    // as if it were the modem string. The transcript is emptied and the port closed in the same
    // step.
    EXPECT_EQ(sel->modem->text(), "&K0");
    EXPECT_TRUE(LineProbe(sel->forms).unreadChars() == 0);
    EXPECT_TRUE(sel->terminal_transcript.isEmpty());
    EXPECT_FALSE(UnitLine::of(*program->forms).portOpen());
    EXPECT_EQ(sel->Text3[3]->text(), "Port Closed");
    EXPECT_TRUE(titles().isEmpty());

    // A second Show within the window keeps what the box then shows.
    testing_support::click(sel->ModemGet);
    ASSERT_TRUE(runUntil([&] { return sel->modem->text().contains("OK"); }, 1000));
    const QString shown = sel->modem->text();
    testing_support::click(sel->ModemGet);
    // The second Show takes the reply in the box as the text to put back, so after its 3 s the box
    // holds that reply and no longer the original string.
    run(3500);
    EXPECT_EQ(sel->modem->text(), shown);
}

TEST_F(ModemLine, SendSendsTheModemStringAndShowsOnlyTheAnswer) {
    struct Case {
        QString text;
        QByteArray bytes;
        QString answer;
    } cases[] = {
        {"M0L1", "ATM0L1\r\n", "ATM0L1\r\n\r\nOK\r\n"},
        {"", "AT\r\n", "AT\r\n\r\nOK\r\n"},
        {"Q9", "ATQ9\r\n", "ATQ9\r\n\r\nERROR\r\n"},
    };
    // The command is AT, then the text of the box, then CR LF, so an empty box sends a bare AT.
    // The answer starts with the command because the modem echoes it.
    for (const Case& c : cases) {
        modem->clearLog();
        sel->modem->setText(c.text);
        testing_support::click(sel->ModemTest);
        // The box is emptied at the click, so the wait below ends with the modem's first output
        // and not with the typed text.
        EXPECT_EQ(sel->modem->text(), "") << c.bytes.toStdString();
        ASSERT_TRUE(runUntil([&] { return !sel->modem->text().isEmpty(); }, 1000));
        run(500);
        EXPECT_EQ(sentBytes(), QList<QByteArray>{c.bytes});
        EXPECT_EQ(sel->modem->text(), c.answer);
        run(3000);
        EXPECT_EQ(sel->modem->text(), c.text);
        EXPECT_FALSE(UnitLine::of(sel->forms).portOpen());
    }

    // Twice within 3 s: the first window ends before the second command goes.
    modem->clearLog();
    sel->modem->setText("E1");
    testing_support::click(sel->ModemTest);
    run(1000);
    testing_support::click(sel->ModemTest);
    // Ending the first window puts "E1" back before the second press reads the box. In the other
    // order the first answer would be sent as the command and would also be kept as the text to
    // restore.
    EXPECT_EQ(sel->saved_modem_text, "E1");
    run(1000);
    EXPECT_EQ(sentBytes(), (QList<QByteArray>{"ATE1\r\n", "ATE1\r\n"}));
    // The transcript of the first answer stays: only the end of the mode empties it.
    EXPECT_EQ(sel->modem->text(), "ATE1\r\n\r\nOK\r\nATE1\r\n\r\nOK\r\n");
    // The second window began 1000 ms ago, so 2000 more bring it to its 3 s. The first window's
    // end, which fell in between, must not have closed the port.
    run(2000);
    EXPECT_FALSE(sel->modem_command_mode);
    EXPECT_EQ(sel->modem->text(), "E1");
}

TEST_F(ModemLine, SaveStoresWhatTheBoxShowsAndTheNextDialUsesIt) {
    sel->modem->setText("ATE0");  // typed with its prefix by mistake: still stored as shown
    testing_support::click(sel->ModemSave);
    EXPECT_EQ(folder->info("1", 6, kPrefs).toString(), "ATE0");

    // The modem's answer holds line ends, which would split the dial command: refused.
    sel->modem->setText("");
    testing_support::click(sel->ModemTest);
    ASSERT_TRUE(runUntil([&] { return sel->modem->text().contains("OK"); }, 1000));
    testing_support::click(sel->ModemSave);
    ASSERT_EQ(titles(), QStringList{"Invalid Character"});
    EXPECT_EQ(program->ui.boxes[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(folder->info("1", 6, kPrefs).toString(), "ATE0");
    // Lets the window opened by the bare AT run out. Its end puts the old text back into the box
    // and would otherwise overwrite one of the strings set below.
    run(3500);
    // One string each with a carriage return, a line feed, an escape and a tab, at the start, in
    // the middle or at the end. The escape string is written in two parts because a hexadecimal
    // escape takes in every hex digit that follows, so the 0 would become part of the character's
    // number.
    for (const QString& text : {QString("M0\rATZ"), QString("L1\n"), QString("Q\x1b" "0"), QString("\tM1")}) {
        program->ui.boxes.clear();
        sel->modem->setText(text);
        testing_support::click(sel->ModemSave);
        EXPECT_EQ(titles(), QStringList{"Invalid Character"}) << text.toStdString();
        EXPECT_EQ(folder->info("1", 6, kPrefs).toString(), "ATE0") << text.toStdString();
    }
    program->ui.boxes.clear();

    sel->modem->setText("M0");
    testing_support::click(sel->ModemSave);
    modem->clearLog();
    modem->outcome = Outcome::Silent;
    testing_support::click(sel->dial_num);
    run(500);
    // The stored string goes between the dial tone setting and DT. That is why a line end in it
    // would cut the command in two.
    EXPECT_EQ(sentBytes(), QList<QByteArray>{"ATX4M0DT555-0199\r\n"});
    EXPECT_EQ(folder->info("1", 6, kPrefs).toString(), "M0");
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(ModemLine, DialEndsTheTerminalWindowFirst) {
    modem->outcome = Outcome::Silent;
    sel->modem->setText("M0");
    testing_support::click(sel->ModemGet);
    // The dial comes 1 s into the 3 s window. The window must end first, since the dial command is
    // built from the box: with the reply still in it, that reply would go out in place of M0.
    run(1000);
    testing_support::click(sel->dial_num);
    EXPECT_FALSE(sel->modem_command_mode);
    EXPECT_FALSE(program->clock.isArmed(sel->Timer6));
    EXPECT_EQ(sel->modem->text(), "M0");
    // The echo is dispatched, not shown; answering nothing, it goes once the line falls silent.
    EXPECT_TRUE(runUntil([&] { return LineProbe(sel).buffer().startsWith("ATX4M0DT555-0199"); }, 1000));
    // Runs past the time at which the window would have ended. A Timer6 still armed would close
    // the port under the new call.
    run(5000);
    EXPECT_EQ(sentBytes(), (QList<QByteArray>{"AT+MS?\r\n", "ATX4M0DT555-0199\r\n"}));
    EXPECT_TRUE(UnitLine::of(sel->forms).portOpen());  // the call keeps its port
    EXPECT_EQ(sel->Text3[3]->text(), "Port Open");
    EXPECT_TRUE(LineProbe(sel).buffer().isEmpty());
}

// ---------------------------------------------------------------- faults mended

// A function window disables the whole selection window: the line type is still the modem's.
TEST_F(ModemLine, IdentityWithAFunctionWindowOpenIsTakenOnTheModemLine) {
    for (bool good : {true, false}) {
        start(0);
        const std::string what = good ? "accepted" : "wrong ID";
        modem->answerAfterMs = 3000;
        // The unit picked in the window is 1, so an answer with 2 is refused as the wrong one.
        if (!good) modem->id = "2";
        testing_support::click(sel->dial_num);
        // Triggering the menu entry opens the function window while the call is still dialling, so
        // CONNECT and the identity both arrive with the selection window disabled.
        program->forms->find<MDIForm1>()->mnuchannelson->trigger();
        ASSERT_FALSE(sel->isEnabled()) << what;
        ASSERT_TRUE(runUntil([&] { return identified() || !titles().isEmpty(); }, 10000)) << what;
        if (good) {
            EXPECT_EQ(sel->Label1[13]->text(), "Connected To");
            EXPECT_TRUE(sel->Label1[13]->isVisibleTo(sel));
            // Label1[2] and Text3[1] must stay unused here: an identity taken on the modem line
            // fills Label1[13] and Text3[4] instead.
            EXPECT_FALSE(sel->Label1[2]->isVisibleTo(sel));
            EXPECT_EQ(sel->Text3[1]->text(), "");
            EXPECT_FALSE(program->clock.isArmed(sel->Timer4));
            run(45000, 1000);  // no identity time-out, no hang-up, no redial
            EXPECT_TRUE(titles().isEmpty()) << titles().join(",").toStdString();
            EXPECT_EQ(sentBytes(), (QList<QByteArray>{kDial, "K"}));
            EXPECT_EQ(sel->Text3[3]->text(), "Port Open");
            EXPECT_TRUE(UnitLine::of(sel->forms).portOpen());
        } else {
            ASSERT_EQ(titles(), QStringList{"Wrong ID"});
            run(45000, 1000);
            // The modem is hung up; the unit never gets the direct line's disconnect request.
            EXPECT_EQ(sentBytes(), (QList<QByteArray>{kDial, "K", "+++", kHangUp}));
            // A wrong ID ends the call for good. Dialling the same number again would reach the
            // same unit, unlike the busy or silent cases, which do redial.
            EXPECT_EQ(modem->dialStrings.size(), 1u);
            EXPECT_EQ(titles(), QStringList{"Wrong ID"});
            EXPECT_EQ(sel->Text3[3]->text(), "Port Closed");
            EXPECT_FALSE(UnitLine::of(sel->forms).portOpen());
        }
    }
}

TEST_F(ModemLine, RestartNoticeOnACallHangsUpOnlyTheModem) {
    modem->answerAfterMs = 3000;
    connectCall();
    program->forms->find<MDIForm1>()->mnuchannelson->trigger();
    modem->restartNotice();
    ASSERT_TRUE(runUntil([&] { return !titles().isEmpty(); }, 2000));
    EXPECT_EQ(titles(), QStringList{"No Response"});
    // Longer than the 30 s countdown, which shows that a restart of the unit hangs up without
    // dialling again.
    run(40000, 1000);
    EXPECT_EQ(sentBytes(), (QList<QByteArray>{kDial, "K", "+++", kHangUp}));
    EXPECT_EQ(titles(), QStringList{"No Response"});
    EXPECT_EQ(sel->Text3[3]->text(), "Port Closed");
    EXPECT_EQ(sel->Text3[2]->text(), "Port Closed");
}

// Cancel on the port error box ends a call as a hang-up does, and nothing redials it.
TEST_F(ModemLine, PortErrorCancelOnACallLeavesTheIdleModemState) {
    for (bool connected : {false, true}) {
        start(0);
        const std::string what = connected ? "connected" : "dialling";
        modem->answerAfterMs = 3000;
        if (connected) {
            connectCall();
        } else {
            modem->outcome = Outcome::Silent;
            testing_support::click(sel->dial_num);
            run(500);
        }
        modem->clearLog();
        // Sets the answer the next box will get, so it must be in place before the port event is
        // raised. The event is handed straight to the window, because the simulated line has no
        // overrun of its own here.
        program->ui.answers = {platform::Answer::Cancel};
        LineProbe(sel).onComm(platform::CommEvent::RxOver);
        ASSERT_EQ(titles(), QStringList{"Click Cancel to quit, OK to ignore."}) << what;
        expectIdle(what);
        run(60000, 1000);
        // The log was emptied before the error, so this also shows that Cancel closes the port
        // without "+++" or ATH0. The 60 s cover the 50 s, 40 s and 30 s timers that could still be
        // pending from either state.
        EXPECT_TRUE(modem->frames().empty()) << what;  // no "K", no redial
        // clearLog() empties the frames but not the dial strings, so the first dial still counts
        // as one.
        EXPECT_EQ(modem->dialStrings.size(), 1u) << what;
        EXPECT_EQ(titles(), QStringList{"Click Cancel to quit, OK to ignore."}) << what;
    }
}

// DTR stays on while the port is open: a modem in its usual setting needs it.
TEST_F(ModemLine, DtrIsOnWhileThePortIsOpen) {
    modem->answerAfterMs = 3000;
    testing_support::click(sel->dial_num);
    EXPECT_TRUE(UnitLine::of(sel->forms).portOpen());
    EXPECT_TRUE(LineProbe(sel).dtr());
    ASSERT_TRUE(runUntil([&] { return identified(); }, 8000));
    EXPECT_TRUE(LineProbe(sel).dtr());
    testing_support::click(sel->cancel_dial);
    EXPECT_TRUE(LineProbe(sel).dtr());  // dropped, then back as it was
    testing_support::click(sel->ModemGet);
    EXPECT_TRUE(LineProbe(sel).dtr());
}

// A port that exists but cannot be opened (here: in use) is reported with the port's own words.
TEST_F(ModemLine, DialOnAPortThatCannotBeOpened) {
    for (bool direct : {false, true}) {
        start(direct ? 1 : 0);
        // Holds the modem's terminal open so that the program's own attempt is refused. It has to
        // live until the checks are done, and it closes at the end of each round, before the next
        // start().
        QSerialPort holder;
        holder.setPortName(modem->slavePath());
        ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
        // Asks for the same port in the same folder to learn the system's wording of the refusal,
        // which can differ between systems. The program's box must then end with that very text.
        platform::SerialPort probe(folder->path());
        QString refusal;
        ASSERT_FALSE(probe.setPortOpen(true, &refusal));
        ASSERT_FALSE(refusal.isEmpty());
        if (direct)
            sel->Command3->click();
        else
            sel->dial_num->click();
        ASSERT_EQ(titles(), QStringList{"Invalid Port"}) << direct;
        const QStringList expected = direct ? QStringList{"This is an invalid port number,", "Select a port that this computer uses.", refusal}
                                            : QStringList{"Invalid port number,", "Choose a different port number,", refusal};
        EXPECT_EQ(program->ui.boxes[0].lines, expected) << direct;
        EXPECT_FALSE(UnitLine::of(*program->forms).portOpen()) << direct;
        EXPECT_EQ(sel->Text3[direct ? 2 : 3]->text(), "Port Closed") << direct;
    }
}

// Each unit's modem string is its own: picking a unit shows its string, and Save writes there.
TEST_F(ModemLine, ModemStringFollowsTheShownUnit) {
    // Two units are needed from the first load on, so the fixture's program is replaced by a local
    // one. As in the other tests that do this, the local run hides the fixture's run().
    TearDown();
    ProgramFolder two;
    two.addUnit("1", "Alpha");
    two.addUnit("2", "Bravo");
    two.setInfo("1", 6, kPrefs, "&K0");
    two.setInfo("2", 6, kPrefs, "M0L1");
    Program run(two.path());
    run.forms->Load<frmSplash>();
    ccForm1* s = run.forms->find<ccForm1>();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Text1[0]->text(), "1");
    EXPECT_EQ(s->modem->text(), "&K0");
    testing_support::pick(s->DBCombo1, 1);
    ASSERT_EQ(s->Text1[0]->text(), "2");
    EXPECT_EQ(s->modem->text(), "M0L1");
    s->modem->setText("M1");
    s->ModemSave->click();
    // Save writes to the unit picked at that moment and leaves the other one's row alone. Going
    // back to unit 1 then shows its string read from the data and not left over from the box.
    EXPECT_EQ(two.info("2", 6, kPrefs).toString(), "M1");
    EXPECT_EQ(two.info("1", 6, kPrefs).toString(), "&K0");
    testing_support::pick(s->DBCombo1, 0);
    EXPECT_EQ(s->modem->text(), "&K0");
    EXPECT_TRUE(run.ui.titles().isEmpty()) << run.ui.titles().join(",").toStdString();
}

// A parity letter stored in upper case at first load: the list shows it and OK takes it.
TEST_F(ModemLine, UpperCaseStoredParityAtFirstLoad) {
    TearDown();
    ProgramFolder other;
    other.addUnit("1", "Demo Unit");
    // Written before the program exists, so this covers the first load; the table of stored texts
    // earlier covers a load in a running program. OK writes the letter back in lower case, so the
    // cell changes from E to e.
    other.setInfo("1", 2, kPrefs, "4800,E,7,1");
    Program run(other.path());
    run.forms->Load<frmSplash>();
    ccForm1* s = run.forms->find<ccForm1>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->cboParity->currentText(), "Even");
    s->cmdOK->click();
    EXPECT_TRUE(run.ui.titles().isEmpty()) << run.ui.titles().join(",").toStdString();
    EXPECT_EQ(UnitLine::of(s->forms).settings(), "4800,e,7,1");
    EXPECT_EQ(other.info("1", 2, kPrefs).toString(), "4800,e,7,1");
}

// After a hang-up the modem is back in command mode however soon after the last request the
// operator hung up, and the terminal's Show gets its answer at once, shown alone.
TEST_F(ModemLine, ShowAfterAHangUpShowsTheModemsAnswer) {
    const QString answer = "AT+MS?\r\n\r\n+MS: V34,1,300,33600,300,33600\r\n\r\nOK\r\n";
    struct Case {
        qint64 quietMs;      // from the identity request to the hang-up
        int firstPauseMs;    // the hang-up's first pause once the escape's guard time has passed
    };
    // The escape is only taken after 1 s of silence. Hanging up at once needs a first pause of
    // 1000 ms, and after 400 ms of quiet the other 600. After 2500 ms there is nothing left to
    // wait for, so the first pause is the 2000 ms that follow the "+++".
    for (const Case c : {Case{0, 1000}, Case{400, 600}, Case{2500, 2000}}) {
        SCOPED_TRACE(testing::Message() << c.quietMs << " ms after the last request");
        start(0);
        modem->answerAfterMs = 3000;
        connectCall();
        ASSERT_FALSE(sent().empty());
        // Aims at the last request's time plus the wanted quiet. For a request at 5000 and a quiet
        // of 400, with the clock at 5250, it runs another 150 ms, in small steps so as not to
        // overshoot by much.
        run(sent().back().first + c.quietMs - now(), 50);
        // The clock may have run on past the aim while the line came to rest: the guard time
        // left is counted from where it stands.
        const qint64 quiet = now() - sent().back().first;
        pauses.clear();
        testing_support::click(sel->cancel_dial);
        ASSERT_FALSE(pauses.empty());
        // Uses the quiet time really reached: at 450 ms, for instance, the pause must be 550. The
        // table's value counts only when the full second has already passed.
        EXPECT_EQ(pauses.front().ms, quiet < 1000 ? 1000 - quiet : c.firstPauseMs) << quiet;
        EXPECT_EQ(modem->state(), ModemUnit::State::Command);
        EXPECT_EQ(modem->hangUps, 1);

        modem->clearLog();
        testing_support::click(sel->ModemGet);
        // Checked with endsWith() so the wait ends as soon as the whole reply is in. The two
        // checks for text left from the call then cover whatever might stand before it.
        ASSERT_TRUE(runUntil([&] { return sel->modem->text().endsWith(answer); }, 1000))
            << sel->modem->text().toStdString();
        EXPECT_EQ(sentBytes(), QList<QByteArray>{"AT+MS?\r\n"});
        // Nothing of the call before it.
        EXPECT_FALSE(sel->modem->text().contains("CONNECT")) << sel->modem->text().toStdString();
        EXPECT_FALSE(sel->modem->text().contains("Frostrel")) << sel->modem->text().toStdString();
        if (c.quietMs == 0) {
            // The picture is saved only if the environment variable names a folder, and for the
            // first case alone; otherwise this has no effect on the test.
            if (const QString shots = qEnvironmentVariable("R48_TEXTFITS_SHOTS"); !shots.isEmpty())
                sel->grab().save(shots + QStringLiteral("/modem-show-after-hangup.png"));
        }
    }
}
