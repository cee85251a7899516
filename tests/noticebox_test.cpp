// A new-alarm notice waits under every box and dialog of the program: the unit hears nothing of it
// and the window that asks stays while the box is open, and it is acted on once after the last
// box has closed. The boxes are found, not listed: every window of the View menu is opened and
// each of its buttons pressed, and the box layer sends "alm-new" under the first box or dialog of
// each press; a set-up dialog of a graphic window counts as a dialog while it is loaded. Over the
// pty, replies split by the simulated unit.
#include "channels/display/channels.h"
#include "link/UnitLine.h"
#include "logs/frmalarm.h"
#include "logs/frmpower.h"
#include "platform/Ui.h"
#include "status/graphics/SetupDialog.h"
#include "status/graphics/frmstatusg.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/LinkedUnit.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using testing_support::LinkedUnit;
using testing_support::pumpUntil;

namespace {

const QString kAlarmActive = QStringLiteral("Alarm Active");

class NoticeUnderBoxes : public ::testing::Test, protected LinkedUnit {
protected:
    // What came of one box or dialog with a notice under it.
    struct Probe {
        QString where;  // window, control and box
        bool actedUnder = false;   // the unit was asked for alarms, or the alarm log opened
        bool windowGone = false;   // the window that showed the box closed under it
        int actedAfter = 0;        // times the notice was acted on after the box
    };
    std::vector<Probe> probes;

    UnitLine& line() { return UnitLine::of(*program->forms); }
    // The unit's requests for new alarms: what acting on a notice asks.
    int newAlarmRequests() const {
        int n = 0;
        for (const auto& f : unit->frames()) n += f.preamble == 85 && f.body == "b";
        return n;
    }
    int alarmActiveBoxes() const { return int(program->ui.titles().count(kAlarmActive)); }

    // The box layer sends the notice under the first box or dialog of a press, while connected.
    void instrument() {
        program->ui.whileOpen = [this](const platform::RecordingUi::Box& b) { underBox(b.title); };
        program->ui.whileDialog = [this](const QString& kind) { underBox(kind + QStringLiteral(" dialog")); };
    }
    void underBox(const QString& box) {
        if (!pressing_ || probing_ || !UnitLine::of(*program->forms).portOpen()) return;
        probing_ = true;
        Probe p;
        p.where = pressed_ + QStringLiteral(": ") + box;
        requests_ = newAlarmRequests();
        alarmActive_ = alarmActiveBoxes();
        const bool alarmOpen = frame->alarm_open;
        unit->newAlarmNotice();
        rest();  // the notice taken in
        run(1500, 50);
        p.actedUnder = frame->alarm_open != alarmOpen || newAlarmRequests() != requests_;
        p.windowGone = !window_;
        probes.push_back(p);
    }
    // After the press: the notice is acted on once the line is free (long work the box started
    // ends first).
    void afterPress() {
        if (!probing_) return;
        const auto acted = [&] { return newAlarmRequests() - requests_ + alarmActiveBoxes() - alarmActive_; };
        runUntil([&] { return acted() > 0 && !program->forms->frameHeld(); }, 120000, 100);
        run(3000, 100);
        probes.back().actedAfter = acted();
        probing_ = false;
    }

    // Presses `button` of `window` with the probe armed.
    void press(Form* window, QAbstractButton* button, const QString& name) {
        window_ = window;
        pressed_ = window->objectName() + QLatin1Char('.') + name;
        pressing_ = true;
        button->click();
        pressing_ = false;
        afterPress();
        if (!probing_) run(500, 100);
    }

    bool pressing_ = false, probing_ = false;
    QPointer<Form> window_;
    QString pressed_;
    int requests_ = 0, alarmActive_ = 0;
};

// The function window named `name`, if it is loaded.
Form* loadedWindow(Forms& forms, const QString& name) {
    for (Form* f : forms.loaded())
        if (f->isMdiChild() && f->objectName() == name) return f;
    return nullptr;
}

// A control array's buttons stand for one another ("Command1_5" as "Command1"); a button
// without a name goes by its caption, numbers aside ("Ch 12" as "Ch #").
QString controlName(const QAbstractButton* b) {
    static const QRegularExpression index(QStringLiteral("_\\d+$")), number(QStringLiteral("\\d+"));
    const QString name = b->objectName().remove(index);
    if (!name.isEmpty()) return name;
    return QLatin1Char('"') + b->text().replace(number, QStringLiteral("#")).simplified() + QLatin1Char('"');
}

class EveryButton : public NoticeUnderBoxes {
protected:
    // Presses each button of the window once (its control arrays once), finding the window again
    // by `reopen` when a notice's alarm log has closed it; a window of its own that a press opens
    // (the print window, the channel picker) is walked the same way while it stays open.
    void walk(const QString& windowName, const std::function<Form*()>& reopen) {
        walked_.insert(windowName);
        std::set<QString> done;
        for (;;) {
            Form* w = reopen();
            if (!w || w->objectName() != windowName) break;
            QAbstractButton* next = nullptr;
            QString name;
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (!b->isVisibleTo(w) || !b->isEnabled() || done.count(controlName(b))) continue;
                next = b;
                name = controlName(b);
                break;
            }
            if (!next) break;
            done.insert(name);
            if (qEnvironmentVariableIsSet("R48_TRACE_PRESSES")) qDebug() << windowName << name;
            const std::vector<Form*> before = program->forms->loaded();
            press(w, next, name);
            for (Form* f : program->forms->loaded()) {
                if (f->isMdiChild() || !f->isVisible() || walked_.count(f->objectName())) continue;
                if (std::find(before.begin(), before.end(), f) != before.end()) continue;
                const QPointer<Form> opened(f);
                walk(f->objectName(), [opened]() -> Form* { return opened; });
                break;
            }
        }
    }
    std::set<QString> walked_;
};

TEST_F(EveryButton, ShowsItsBoxesAndDialogsWithANoticeWaitingUnderThem) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Something to show, print and upload in the logs, and to transfer.
    logRoomAlarms(3);
    for (int i = 0; i < 3; ++i) {
        unitsim::LogEntry e;
        e.time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        e.values = {{1, QByteArray::number(40 + i)}};
        unit->dataLog.records.push_back(e);
        unit->powerLog.records.push_back(e);
    }
    unit->dataLog.delayMs = unit->powerLog.delayMs = 10;
    {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        for (const char* date : {"11/01/2026 09:00:00", "11/01/2026 09:15:00"}) {
            db->exec(QStringLiteral("INSERT INTO History(\"Date\", \"Xposition\") VALUES(?, 1)"), {QString::fromLatin1(date)});
            db->exec(QStringLiteral("INSERT INTO Power(\"Date\", \"Xposition\", \"Period\", \"Watts\") VALUES(?, 1, 900, 1)"),
                     {QString::fromLatin1(date)});
        }
    }
    instrument();
    for (QAction* view : frame->view->actions()) {
        if (view->isSeparator() || view->menu()) continue;
        // Work a press started (a transfer, an upload) holds the frame and its View items:
        // the next window opens once it has ended.
        runUntil([&] { return !program->forms->frameHeld(); }, 600000, 100);
        const std::vector<Form*> before = program->forms->loaded();
        view->trigger();
        run(1000, 100);
        // The function window the item opened.
        QString name;
        for (Form* f : program->forms->loaded())
            if (f->isMdiChild() && std::find(before.begin(), before.end(), f) == before.end()) name = f->objectName();
        if (name.isEmpty()) continue;
        walk(name, [&, name]() -> Form* {
            if (Form* w = loadedWindow(*program->forms, name)) return w;
            view->trigger();
            run(1000, 100);
            return loadedWindow(*program->forms, name);
        });
    }
    QStringList boxes;
    for (const Probe& p : probes) boxes << p.where;
    if (qEnvironmentVariableIsSet("R48_TRACE_PRESSES")) qDebug().noquote() << boxes.join('\n');
    SCOPED_TRACE("boxes with a notice under them:\n" + boxes.join('\n').toStdString());
    EXPECT_GE(probes.size(), 10u) << "too few boxes found: the walk did not reach the windows' buttons";
    for (const Probe& p : probes) {
        EXPECT_FALSE(p.actedUnder) << p.where.toStdString() << ": the notice was acted on under the box";
        EXPECT_FALSE(p.windowGone) << p.where.toStdString() << ": the window closed under the box";
        // Confirmed, the alarm log's "Load all Alarms" asks for every alarm: that answers the
        // notice, and nothing more is asked.
        const int once = p.where == QStringLiteral("frmalarm.upload: Load all Alarms") ? 0 : 1;
        EXPECT_EQ(p.actedAfter, once) << p.where.toStdString() << ": acted on after the box";
    }
}

// The room graphic's set-up dialog (a window of the program that serves as its dialog): a notice
// waits while it is loaded and is acted on once it is closed.
TEST_F(NoticeUnderBoxes, TheGraphicSetUpDialog) {
    ASSERT_NO_FATAL_FAILURE(start());
    frame->mnustatusgon->trigger();
    QPointer<frmstatusg> g = program->forms->find<frmstatusg>();
    ASSERT_TRUE(g);
    run(2000, 100);
    QTest::mouseClick(g->cmdSetup, Qt::LeftButton);
    ASSERT_TRUE(g->setupMode());
    QTest::mouseClick(g->cmdTabNames, Qt::LeftButton);
    QPointer<frmSptCont> dialog = program->forms->find<frmSptCont>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(program->ui.openBoxes(), 1);
    const int requests = newAlarmRequests();
    unit->newAlarmNotice();
    rest();  // the notice taken in
    run(3000, 100);
    EXPECT_FALSE(frame->alarm_open) << "the notice was acted on under the set-up dialog";
    EXPECT_EQ(newAlarmRequests(), requests);
    EXPECT_TRUE(dialog && g);
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->Command3, Qt::LeftButton);  // Cancel
    EXPECT_EQ(program->ui.openBoxes(), 0);
    EXPECT_TRUE(runUntil([&] { return newAlarmRequests() > requests || alarmActiveBoxes() > 0; }, 10000, 100));
    run(3000, 100);
    EXPECT_EQ(newAlarmRequests() - requests + alarmActiveBoxes(), 1);
}

// A reply read only when the line falls silent (the power log's reset answer, which may still be
// the start of the set point echo the unit owes) shows its box, and the notice comes under it:
// it is acted on once the box has closed, not left unread until the unit next speaks.
TEST_F(NoticeUnderBoxes, UnderABoxOfAReplyReadAtTheLinesSilence) {
    namespace entry = testing_support::entry;
    ASSERT_NO_FATAL_FAILURE(start());
    frame->show();
    frame->mnuchannelson->trigger();
    channels* c = program->forms->find<channels>();
    ASSERT_TRUE(c);
    c->showMaximized_();
    ASSERT_TRUE(entry::activate(c));
    c->Command1[5]->click();
    // A set point write whose echo the unit garbles: that echo is another write's by its text,
    // so the unit owes this one's from then on.
    unitsim::ParamEcho::Echo garbled;
    garbled.changeValue = 4;
    unit->setpointWrites.next = {garbled};
    const int box = 43, next = 44;  // channel 5's high alarm delay and the box beside it
    entry::hover(c->Text1[box]);
    entry::leaveTo(c->Text1[next]);
    entry::hover(c->Text1[box]);
    entry::typeOver(c->Text1[box], QStringLiteral("41"));
    entry::leaveTo(c->Text1[next]);
    ASSERT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Update Not Completed")); }, 20000, 50));
    run(10000, 100);

    frame->mnupoweron->trigger();
    frmpower* power = program->forms->find<frmpower>();
    ASSERT_TRUE(power);
    run(1000, 100);
    const int requests = newAlarmRequests();
    bool under = false;
    program->ui.whileOpen = [&](const platform::RecordingUi::Box& b) {
        if (b.title != QStringLiteral("Data Log Reset")) return;
        under = true;
        unit->newAlarmNotice();
        rest();  // the notice taken in
        run(1000, 50);
    };
    program->ui.answers = {platform::Answer::OK};
    power->Command3->click();
    ASSERT_TRUE(runUntil([&] { return under; }, 20000, 50)) << "the reset's box never came";
    EXPECT_TRUE(runUntil([&] { return newAlarmRequests() > requests || frame->alarm_open; }, 10000, 100))
        << "the notice under the reset's box was never acted on";
}

}  // namespace
