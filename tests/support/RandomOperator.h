#pragma once
// A random operator: from one seed, against the simulated unit over the pty with split replies,
// it opens windows from the menus and the toolbar, clicks enabled buttons, types into boxes,
// answers boxes (letting time and the line run under some of them), closes windows, starts and
// stops long work and has the unit send its notices or fall silent at random moments. After
// every action it checks what must always hold; a broken rule is reported with the seed and the
// last actions, so the run can be replayed (R48_OPERATOR_SEED).
// On the modem line the operator connects by dialling, hangs up, cancels a redial, and the far
// end may drop the call (carrier lost); the unit's notices come only while a call is up.
#include "channels/display/channels.h"
#include "logs/LogWindow.h"
#include "logs/frmalarm.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <chrono>
#include <deque>
#include <map>
#include <random>
#include <string>

namespace testing_support {

class RandomOperator {
public:
    // Which rules are checked (a rule whose fault is known and not mended yet can be left out).
    struct Rules {
        bool closedWindowTimers = true;
        bool downloadMatchesUnit = true;
        bool logRowsOnce = true;
        bool alarmRowsOnce = true;
        bool callFollowsModem = true;  // modem line: a call the far end dropped is not taken as up
        bool oneBoxWhenCallDrops = true;  // modem line: long work cut by a dropped call adds no box
    };

    enum class Line { Direct, Modem };

    RandomOperator(std::uint32_t seed, Rules rules, Line line = Line::Direct)
        : seed_(seed), rng_(seed), rules_(rules), line_(line) {}

    // Acts until `seconds` of real time have passed or `maxSteps` actions; false at the first
    // broken rule (`failure()` says which, with the last actions).
    bool run(double seconds, int maxSteps) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(seconds * 1000));
        if (!begin()) return false;
        for (steps_ = 0; steps_ < maxSteps && std::chrono::steady_clock::now() < until; ++steps_) {
            act();
            if (u_->program->ui.ended()) {
                note("(the program ended: started again)");
                if (!check() || !begin()) return false;
                continue;
            }
            if (!check()) return false;
        }
        return check();
    }

    const std::string& failure() const { return failure_; }
    // What the run went through: windows opened, boxes shown, long work completed.
    std::string tally() const {
        std::string out;
        for (const auto& [what, n] : tally_) out += "  " + what + ": " + std::to_string(n) + "\n";
        return out;
    }
    int steps() const { return steps_; }
    int actions() const { return actions_; }

private:
    // ---------------------------------------------------------------- set-up

    bool begin() {
        seen_.clear();
        downloadStart_ = -1;
        adriftSince_ = -1;
        boxesSinceDrop_ = -1;
        dropBoxes_.clear();
        u_ = std::make_unique<LinkedUnit>();
        u_->modemLine = line_ == Line::Modem;
        u_->beforeLoad = [](ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("9600,n,8,1")); };
        u_->start();
        if (::testing::Test::HasFatalFailure() || !u_->program) return fail("the program did not start");
        using namespace unitchannels;
        fillUnit(*u_->unit, descriptorBounds(u_->folder->file(QStringLiteral("t-1.mdb"))));
        for (unitsim::LogReply* log : {&u_->unit->dataLog, &u_->unit->powerLog}) {
            for (int i = 0; i < 8; ++i) {
                unitsim::LogEntry e;
                e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
                e.values = {{1, "55"}, {2, "-12"}};
                e.watts = QByteArray::number(100 + i);
                log->records.push_back(e);
            }
            log->delayMs = 10;
        }
        for (int i = 0; i < 5; ++i) {
            unitsim::AlarmEntry e;
            e.channel = 10 + i;
            e.description = "Room" + QByteArray::number(10 + i);
            e.value = 250 + i;
            e.minute = i;
            u_->unit->alarmLog.records.push_back(e);
        }
        u_->unit->alarmLog.delayMs = 10;
        if (u_->modem) u_->modem->answerAfterMs = 2000;
        u_->program->ui.whileOpen = [this](const platform::RecordingUi::Box& b) { underBox(b); };
        u_->program->ui.whileDialog = [this](const QString& kind) { note("  dialog " + kind.toStdString() + " cancelled"); };
        return true;
    }

    // ---------------------------------------------------------------- actions

    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    void note(const std::string& s) {
        last_.push_back(std::to_string(steps_) + ": " + s);
        if (last_.size() > 40) last_.pop_front();
    }

    void act() {
        ++actions_;
        MDIForm1* frame = u_->program->forms->find<MDIForm1>();
        if (!frame) return note("no frame");
        // Off the line most of the time after a restart or a hang-up: the operator connects again.
        if (!u_->program->forms->link.port_open && chance(30)) return connect();
        const int roll = pick(100);
        if (roll < 8) return longWork();
        if (roll < 10) return trigger("view", frame->view->actions());
        if (roll < 20) {
            QList<QAction*> buttons;
            for (QAction* a : frame->Toolbar1->actions())
                if (!a->isSeparator() && a->objectName() != QLatin1String("tlbwth")) buttons << a;
            return trigger("toolbar", buttons);
        }
        if (roll < 25) return trigger("close", frame->close->actions());
        if (roll < 50) return clickButton();
        if (roll < 60) return typeInBox();
        if (roll < 66) return unitEvent();
        if (roll < 67) {
            if (chance(30)) return trigger("file", {frame->mnuexit});
            return closeBox();
        }
        if (roll < 70) return connect();
        const int ms = 10 + pick(4000);
        note("time " + std::to_string(ms) + " ms");
        advance(ms);
    }

    void advance(int ms) {
        const int step = 10 + pick(90);
        u_->run(ms, step);
    }

    void trigger(const char* what, const QList<QAction*>& actions) {
        if (actions.isEmpty()) return;
        QAction* a = actions[pick(int(actions.size()))];
        note(std::string(what) + " " + a->objectName().toStdString() + (a->isEnabled() ? "" : " (disabled)"));
        a->trigger();
        settle();
    }

    // The function windows and the selection window as the operator sees them.
    QList<Form*> visibleWindows() const {
        QList<Form*> out;
        for (Form* f : u_->program->forms->loaded())
            if (!qobject_cast<MDIForm1*>(f) && f->isVisible()) out << f;
        return out;
    }

    void clickButton() {
        const QList<Form*> windows = visibleWindows();
        if (windows.isEmpty()) return;
        Form* w = windows[pick(int(windows.size()))];
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(w) && b->isEnabled() && allowed(w, b)) buttons << b;
        if (buttons.isEmpty()) return;
        QAbstractButton* b = buttons[pick(int(buttons.size()))];
        note("click " + w->objectName().toStdString() + "." + b->objectName().toStdString() + " \"" +
             b->text().toStdString() + "\"");
        b->click();
        settle();
    }

    // The selection window's registry buttons would delete or replace the unit itself: only its
    // line buttons are the operator's here (connect and disconnect, or dial, hang up and cancel
    // a redial).
    bool allowed(Form* w, QAbstractButton* b) const {
        if (w->objectName() != QLatin1String("ccForm1")) return !b->objectName().isEmpty();
        static const QStringList direct = {QStringLiteral("Command3"), QStringLiteral("Command6")};
        static const QStringList modem = {QStringLiteral("dial_num"), QStringLiteral("cancel_dial"),
                                          QStringLiteral("cancel_redial")};
        return (line_ == Line::Modem ? modem : direct).contains(b->objectName());
    }

    void typeInBox() {
        const QList<Form*> windows = visibleWindows();
        if (windows.isEmpty()) return;
        Form* w = windows[pick(int(windows.size()))];
        if (w->objectName() == QLatin1String("ccForm1")) return;
        QList<QLineEdit*> boxes;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isVisibleTo(w) && e->isEnabled() && !e->isReadOnly()) boxes << e;
        if (boxes.isEmpty()) return;
        QLineEdit* box = boxes[pick(int(boxes.size()))];
        static const char* kTexts[] = {"0", "1", "5", "12", "45", "99", "250", "-3", "x", "1.5", "", "9999"};
        const QString text = QString::fromLatin1(kTexts[pick(int(std::size(kTexts)))]);
        note("type " + w->objectName().toStdString() + "." + box->objectName().toStdString() + " \"" +
             text.toStdString() + "\"");
        const QPointer<QLineEdit> held(box);
        box->setFocus(Qt::MouseFocusReason);
        if (!held) return;
        held->selectAll();
        if (text.isEmpty())
            QTest::keyClick(held, Qt::Key_Backspace);
        else
            QTest::keyClicks(held, text);
        if (held && chance(50)) QTest::keyClick(held, Qt::Key_Return);
        // On to another control: the leave.
        if (held) {
            QWidget* next = held->nextInFocusChain();
            if (next && next != held) next->setFocus(Qt::TabFocusReason);
        }
        settle();
    }

    void closeBox() {
        const QList<Form*> windows = visibleWindows();
        if (windows.isEmpty()) return;
        Form* w = windows[pick(int(windows.size()))];
        note("close box " + w->objectName().toStdString());
        if (QMdiSubWindow* s = w->subWindow())
            s->close();
        else
            w->close();
        settle();
    }

    // One of the long work buttons of the windows open.
    void longWork() {
        QList<QAbstractButton*> buttons;
        Forms& forms = *u_->program->forms;
        for (Form* f : forms.loaded()) {
            if (auto* l = qobject_cast<LogWindow*>(f)) buttons << l->upload << l->uploadnew;
            if (auto* a = qobject_cast<frmalarm*>(f)) buttons << a->upload << a->uploadnew;
            if (auto* c = qobject_cast<channels*>(f)) buttons << c->uploadall << c->downloadall << c->uploadchan << c->downloadchan;
        }
        if (buttons.isEmpty()) return;
        QAbstractButton* b = buttons[pick(int(buttons.size()))];
        QWidget* owner = b;
        while (owner && !qobject_cast<Form*>(owner)) owner = owner->parentWidget();
        note("long work " + (owner ? owner->objectName().toStdString() : std::string("?")) + "." +
             b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"" + (b->isEnabled() ? "" : " (disabled)"));
        if (b->isEnabled() && b->isVisible()) b->click();
        settle();
    }

    void connect() {
        ccForm1* sel = u_->program->forms->find<ccForm1>();
        MDIForm1* frame = u_->program->forms->find<MDIForm1>();
        if (!sel || !frame) return;
        if (line_ == Line::Modem) return dial(sel, frame);
        if (!sel->Command3->isEnabled() || !sel->isEnabled()) {
            // Back to the selection window first, as the toolbar's first button does.
            QAction* back = frame->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"));
            if (back && back->isEnabled()) trigger("toolbar", {back});
        }
        if (!sel->Command3->isEnabled()) return;
        note("connect");
        sel->Command3->click();
        pumpUntil([&] { return sel->Label1[2]->text() == QLatin1String("Connected To"); }, 500);
    }

    // The selection window's dial, and the virtual time the modem and the unit take to answer.
    void dial(ccForm1* sel, MDIForm1* frame) {
        if (!sel->dial_num->isEnabled() || !sel->isEnabled()) {
            QAction* back = frame->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"));
            if (back && back->isEnabled()) trigger("toolbar", {back});
        }
        const QPointer<ccForm1> held(sel);
        if (!held || !held->dial_num->isEnabled() || !held->dial_num->isVisible()) return;
        note("dial");
        held->dial_num->click();
        settle();
        const qint64 bound = u_->modem->answerAfterMs + 3000;
        const auto identified = [&] { return held && held->Text3[4]->text() == QLatin1String("ID No. 1"); };
        for (qint64 done = 0; done < bound; done += 100) {
            if (!held || u_->program->ui.ended() || identified() || !u_->program->forms->link.port_open) break;
            advance(100);
        }
        const bool up = !u_->program->ui.ended() && identified();
        note(up ? "  connected" : "  no call");
        if (up) ++tally_["calls connected"];
    }

    // A call is up: the unit is heard through the modem.
    bool unitHeard() const {
        return !u_->modem || u_->modem->state() == unitsim::ModemUnit::State::Online;
    }

    void unitEvent() {
        unitsim::R48Unit& unit = *u_->unit;
        const int roll = pick(u_->modem ? 15 : 12);
        const int event = roll < 5 ? 0 : roll < 6 ? 2 : roll < 7 ? 3 : roll < 9 ? 4 : roll < 12 ? 5 : 6;
        if (event <= 3 && !unitHeard()) return note("unit: a notice, no call up");
        switch (event) {
        case 0: note("unit: alm-new"); unit.newAlarmNotice(); break;
        case 2: note("unit: AT&FE0"); unit.restartNotice(); break;
        case 3: note("unit: nocomp"); unit.send("nocomp"); break;
        case 6:
            note("modem: carrier lost");
            if (u_->modem->state() == unitsim::ModemUnit::State::Online) {
                ++tally_["carrier lost in a call"];
                if (u_->program->forms->frameHeld()) ++tally_["carrier lost in long work"];
            }
            u_->modem->carrierLost();
            break;
        case 4:
            note("unit: silent");
            unit.silentTransfers = unit.transferRequests() + 1000;
            unit.dataLog.silentAfter = 0;
            unit.powerLog.silentAfter = 0;
            unit.alarmLog.silentAfter = 0;
            break;
        case 5:
            note("unit: answers again");
            unit.silentTransfers = 0;
            unit.dataLog.silentAfter = -1;
            unit.powerLog.silentAfter = -1;
            unit.alarmLog.silentAfter = -1;
            break;
        }
        settle();
    }

    // A box on screen: the operator answers it, sometimes after a while in which the line and
    // the clock go on (and the unit may send something).
    void underBox(const platform::RecordingUi::Box& b) {
        note("  box \"" + b.title.toStdString() + "\"");
        ++tally_["box " + b.title.toStdString()];
        if (boxesSinceDrop_ >= 0) {
            dropBoxes_ += ", \"" + b.title.toStdString() + "\"";
            ++boxesSinceDrop_;
        }
        // The lost carrier told while long work still holds the frame: that work must end
        // without a box of its own.
        if (boxesSinceDrop_ < 0 && b.lines.value(0) == QLatin1String("No carrier signal.") &&
            u_->program->forms->frameHeld()) {
            boxesSinceDrop_ = 0;
            dropBoxes_ = "\"" + b.title.toStdString() + "\"";
        }
        using platform::Answer;
        using platform::Buttons;
        if (depth_ < 2 && chance(40)) {
            ++depth_;
            if (chance(20)) unitEvent();
            advance(50 + pick(2500));
            --depth_;
        }
        std::vector<Answer> choices;
        switch (b.buttons) {
        case Buttons::OK: choices = {Answer::OK}; break;
        case Buttons::OKCancel: choices = {Answer::OK, Answer::Cancel}; break;
        case Buttons::YesNo:
        case Buttons::YesNoDefaultNo: choices = {Answer::Yes, Answer::No}; break;
        case Buttons::YesNoCancel: choices = {Answer::Yes, Answer::No, Answer::Cancel}; break;
        case Buttons::RetryCancel: choices = {Answer::Retry, Answer::Cancel}; break;
        case Buttons::AbortRetryIgnore: choices = {Answer::Abort, Answer::Retry, Answer::Ignore}; break;
        }
        u_->program->ui.answers.clear();
        u_->program->ui.answers.push_back(choices[pick(int(choices.size()))]);
    }

    void settle() {
        if (u_->unit) pumpUntil([&] { return !u_->unit->inFlight(); }, 200);
        pumpUntil([] { return false; }, 2);
    }

    // ---------------------------------------------------------------- rules

    bool fail(const std::string& what) {
        failure_ = "seed " + std::to_string(seed_) + ", step " + std::to_string(steps_) + ": " + what +
                   "\nreplay with R48_OPERATOR_SEED=" + std::to_string(seed_) +
                   (line_ == Line::Modem ? " R48_OPERATOR_LINE=modem" : "") + "\nlast actions:\n";
        for (const std::string& s : last_) failure_ += "  " + s + "\n";
        return false;
    }

    bool check() {
        Forms& forms = *u_->program->forms;
        for (Form* f : forms.loaded()) {
            bool known = false;
            for (const auto& p : seen_) known = known || p == f;
            if (!known) {
                seen_.push_back(f);
                ++tally_["window " + f->objectName().toStdString()];
            }
        }
        if (rules_.closedWindowTimers)
            for (const QPointer<Form>& f : seen_) {
                if (!f || forms.isLoaded(f)) continue;
                for (platform::Timer* t : f->findChildren<platform::Timer*>())
                    if (t->Enabled())
                        return fail("a timer of the closed window " + f->objectName().toStdString() + " is running");
            }
        if (rules_.downloadMatchesUnit && !checkDownload()) return false;
        if (rules_.callFollowsModem && !checkCall()) return false;
        if (boxesSinceDrop_ >= 0) {
            if (rules_.oneBoxWhenCallDrops && boxesSinceDrop_ > 0)
                return fail("long work cut by the dropped call showed boxes after the lost carrier's: " + dropBoxes_);
            if (!forms.frameHeld()) {
                boxesSinceDrop_ = -1;
                dropBoxes_.clear();
            }
        }
        // Mid-upload a reload writes over the rows from the first one and drops the rest at its
        // end: the tables are whole only between uploads.
        if (forms.frameHeld()) return true;
        if (rules_.logRowsOnce && !checkLog(QStringLiteral("History"))) return false;
        if (rules_.logRowsOnce && !checkLog(QStringLiteral("Power"))) return false;
        if (rules_.alarmRowsOnce && !checkAlarms()) return false;
        return true;
    }

    // After a download of every channel that the unit stored to its last channel, the unit
    // holds what the database holds.
    bool checkDownload() {
        channels* c = u_->program->forms->find<channels>();
        const bool running = c && c->transfer_state == channels::Transfer::DownloadAll;
        if (running && downloadStart_ < 0) downloadStart_ = int(u_->unit->downloadsStored.size());
        if (running || downloadStart_ < 0) return true;
        const int from = downloadStart_;
        downloadStart_ = -1;
        std::vector<bool> stored(unitchannels::kChannels);
        for (size_t i = from; i < u_->unit->downloadsStored.size(); ++i) {
            const int k = u_->unit->downloadsStored[i];
            if (k >= 0 && k < unitchannels::kChannels) stored[k] = true;
        }
        for (bool s : stored)
            if (!s) return true;  // it did not complete
        ++tally_["download of every channel completed"];
        const auto rows = unitchannels::tableRows(u_->folder->file(QStringLiteral("t-1.mdb")), QStringLiteral("setpoints"));
        for (int i = 0; i < unitchannels::kChannels && i < rows.size(); ++i) {
            const QStringList d = unitchannels::differences(rows[i], *u_->unit, i, u_->unit->versionNumber());
            if (!d.isEmpty()) return fail("after a download of every channel: " + d.first().toStdString());
        }
        return true;
    }

    // Once the modem has said "NO CARRIER" and the line has had time to carry it, the program no
    // longer takes the call as up.
    bool checkCall() {
        const bool adrift = u_->modem && u_->program->forms->link.modem_connected &&
                            u_->modem->state() == unitsim::ModemUnit::State::Command;
        const qint64 now = u_->program->clock.msecs();
        if (!adrift) {
            adriftSince_ = -1;
            return true;
        }
        if (adriftSince_ < 0) adriftSince_ = now;
        if (now - adriftSince_ < 10000) return true;
        return fail("the modem lost the call " + std::to_string(now - adriftSince_) +
                    " ms ago and the program still takes it as up");
    }

    QList<QVariantList> select(const QString& sql) {
        auto db = platform::Database::Open(u_->folder->file(QStringLiteral("t-1.mdb")));
        return db->select(sql);
    }

    // Every record of a log once, in time order.
    bool checkLog(const QString& table) {
        QStringList dates;
        for (const QVariantList& r : select(QStringLiteral("SELECT \"Date\" FROM \"%1\" ORDER BY rowid").arg(table)))
            if (!r.value(0).toString().isEmpty()) dates << r.value(0).toString();
        QSet<QString> once;
        QDateTime previous;
        for (const QString& d : dates) {
            if (once.contains(d)) return fail(table.toStdString() + " holds " + d.toStdString() + " twice");
            once.insert(d);
            QDateTime t = QDateTime::fromString(d, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            if (!t.isValid()) t = QDateTime::fromString(d, QStringLiteral("dd/MM/yyyy hh:mm"));
            if (t.isValid() && previous.isValid() && t < previous)
                return fail(table.toStdString() + " holds " + d.toStdString() + " after a later record");
            if (t.isValid()) previous = t;
        }
        return true;
    }

    bool checkAlarms() {
        QSet<QString> once;
        for (const QVariantList& r : select(QStringLiteral("SELECT time, channelnumber, value FROM \"Alarm Log\" ORDER BY rowid"))) {
            if (r.value(1).toString().isEmpty()) continue;
            const QString key = r.value(0).toString() + QLatin1Char('|') + r.value(1).toString() + QLatin1Char('|') + r.value(2).toString();
            if (once.contains(key)) {
                std::string all;
                for (const QVariantList& row : select(QStringLiteral("SELECT time, channelnumber, value FROM \"Alarm Log\" ORDER BY rowid")))
                    all += "    " + row.value(0).toString().toStdString() + " | " + row.value(1).toString().toStdString() + " | " +
                           row.value(2).toString().toStdString() + "\n";
                return fail("the alarm log holds " + key.toStdString() + " twice:\n" + all);
            }
            once.insert(key);
        }
        return true;
    }

    std::uint32_t seed_;
    std::mt19937 rng_;
    Rules rules_;
    Line line_;
    std::unique_ptr<LinkedUnit> u_;
    std::vector<QPointer<Form>> seen_;
    std::deque<std::string> last_;
    std::map<std::string, int> tally_;
    std::string failure_;
    int steps_ = 0, actions_ = 0, depth_ = 0;
    int downloadStart_ = -1;
    qint64 adriftSince_ = -1;
    int boxesSinceDrop_ = -1;  // boxes after the lost carrier's box, while long work holds the frame
    std::string dropBoxes_;
};

}  // namespace testing_support
