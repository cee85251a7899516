// The receive path, the reply dispatcher and the direct connection, against the simulated unit
// on a pseudo-terminal with the virtual clock.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "link/layouts/FrontScreen.h"
#include "link/upload.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "mainwindow/MDIForm1.h"
#include "sim/R48Unit.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/Controls.h"
#include "tests/support/Harness.h"
#include "tests/support/LineRest.h"
#include "tests/support/SplitReplies.h"

#include <QFile>
#include <set>
#include <gtest/gtest.h>
#include "tests/support/LineProbe.h"

using platform::Answer;
using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::pumpUntil;

namespace {

// One running program over a folder that holds a single unit, used by both the plain tests and the
// direct line fixture. Loading frmSplash is what brings ccForm1 and MDIForm1 up, so the two
// lookups come after it; a lookup that fails leaves a null pointer, which the fixture checks
// before going on.
class Selection {
public:
    explicit Selection(const QString& id = QStringLiteral("1")) {
        folder.addUnit(id, QStringLiteral("Demo Unit"));
        program = std::make_unique<Program>(folder.path());
        program->forms->Load<frmSplash>();
        sel = program->forms->find<ccForm1>();
        frame = program->forms->find<MDIForm1>();
    }
    QStringList titles() const { return program->ui.titles(); }
    // Declared ahead of program so that it is destroyed after it: the program runs on files in
    // this folder and must be gone before the folder is.
    ProgramFolder folder;
    std::unique_ptr<Program> program;
    // Borrowed from the program's forms, as is frame; both are good only while program lives.
    ccForm1* sel = nullptr;
    MDIForm1* frame = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- receive buffer

TEST(ReceivePath, AppendReceivedTable) {
    // Each row appends its chunks one by one to box and compares the text left and the number of
    // message boxes raised. A backspace takes the character before it, so AB, backspace, C after
    // XY gives XYAC. A line feed is dropped and a carriage return becomes a CR LF pair, which is
    // why a pair split over two chunks still comes out as one line end.
    Selection s;
    struct Case {
        QString box;
        // Several chunks in one row stand for one text that arrives in pieces, so state at the
        // chunk border is tested too.
        QStringList chunks;
        // Two backspaces at the head of a chunk take just one character of the old text: XY
        // becomes XQ, not Q. On an empty box a leading backspace raises one message box and the
        // rest of the chunk is still added.
        QString after;
        int boxes;
    } cases[] = {
        {"XY", {"AB\bC"}, "XYAC", 0},
        {"XY", {"\bQR"}, "XQR", 0},
        {"XY", {"\b\bQ"}, "XQ", 0},
        {"", {"\bQ"}, "Q", 1},
        {"a", {"x\r\ny"}, "ax\r\ny", 0},
        {"", {"x\ny"}, "xy", 0},
        {"", {"x\ry"}, "x\r\ny", 0},
        {"", {"x\r", "\ny"}, "x\r\ny", 0},
    };
    for (const Case& c : cases) {
        s.program->ui.boxes.clear();
        QString box = c.box;
        // append changes box in place, so each chunk works on the result of the one before.
        for (const QString& chunk : c.chunks) LineProbe(s.sel).append(box, chunk);
        EXPECT_EQ(box, c.after) << c.chunks.join("|").toStdString();
        EXPECT_EQ(int(s.program->ui.boxes.size()), c.boxes) << c.chunks.join("|").toStdString();
    }

    // The length is looked at before the new text is added. 16001 is over the limit of 16000, so
    // the oldest 4096 characters go, which are exactly the a's, and 11905 b's plus the Z remain.
    QString big = QString(4096, 'a') + QString(11905, 'b');  // 16001 characters
    LineProbe(s.sel).append(big, "Z");
    EXPECT_EQ(big, QString(11905, 'b') + "Z");
    // The transcript keeps only its recent end while the modem terminal is not in use.
    // (cut back to 16000 once it passes twice that, not on every chunk).
    s.sel->terminal_transcript = QString(32000, 't');
    // 32000 plus 3 passes the 32000 mark, so this small chunk sets off the cut to 16000. The cut
    // comes after the text is added, since the new end must still be there.
    LineProbe(s.sel).append(big, "end");
    EXPECT_EQ(s.sel->terminal_transcript.size(), 16000);
    EXPECT_TRUE(s.sel->terminal_transcript.endsWith("end"));
    // Exactly 16000 is not over the limit: nothing is cut and the buffer grows to 16001. The next
    // append would be the one to cut.
    QString limit(16000, 'c');
    LineProbe(s.sel).append(limit, "Z");
    EXPECT_EQ(limit.size(), 16001);
    // Chunks longer than one cut, never read: the buffer stays within the limit plus one chunk.
    QString unread;
    // One cut of 4096 per append would not be enough here. The sizes would run 5000, 10000, 15000,
    // 20000, 20904 and then 21808, past the 21000 allowed, so the cut has to go on until the old
    // text is back within the limit.
    for (int i = 0; i < 8; ++i) {
        LineProbe(s.sel).append(unread, QString(5000, QLatin1Char('a' + i)));
        EXPECT_LE(unread.size(), 16000 + 5000) << i;
    }
    // The eighth chunk is made of h's; it has to be there in full, because cutting takes old text
    // and never the chunk just received.
    EXPECT_TRUE(unread.endsWith(QString(5000, 'h')));
}

// ---------------------------------------------------------------- dispatcher routing

namespace {

// Takes every reply kind the dispatcher names, so its routing is seen without the windows.
class StandIn : public Form {
public:
    explicit StandIn(Forms& f) : Form(f) {}
};

}  // namespace

// A whole screen of a version 14 unit.
const QString kScreen = QString(frontscreen::length(14), QLatin1Char('S')) + QStringLiteral("frosfront");

TEST(Dispatcher, RoutingTable) {
    using K = ReplyKind;
    using Q = ReplyQuestion;
    // buffer is what has been received, open the windows that count as open, version the unit's
    // version. kinds lists the replies handed out in order, after is what must stay in the buffer,
    // and boxes the titles of the message boxes raised.
    struct Case {
        QString buffer;
        std::vector<Q> open;
        QString version;
        std::vector<K> kinds;
        QString after;
        QStringList boxes;
    };
    // A reply runs up to and including its keyword, so xstatusypresss is read as xstatus and then
    // ypresss, and the sret row leaves the ab behind it. Where several windows could take one
    // keyword the order is fixed: the status table before the graphic, the graphic before the
    // probes, the plant table before its graphic, and the set point window before load shedding. A
    // reply whose window is closed is still removed, or it would block what follows.
    const Case cases[] = {
        {"1234status", {Q::StatusOpen}, "14", {K::TemperatureTable}, "", {}},
        {"status", {Q::StatusgOpen, Q::MultiprobesOpen}, "14", {K::TemperatureGraphic}, "", {}},
        {"status", {Q::MultiprobesOpen}, "14", {K::TemperatureProbes}, "", {}},
        {"status", {}, "14", {}, "", {}},
        // Each reply in the buffer is read in turn, in the order it came.
        {"xstatusypresss", {Q::StatusOpen, Q::StatuspOpen}, "14", {K::TemperatureTable, K::PlantTable}, "", {}},
        {"presss", {Q::StatuspgOpen}, "14", {K::PlantGraphic}, "", {}},
        {"presss", {Q::StatuspOpen, Q::StatuspgOpen}, "14", {K::PlantTable}, "", {}},
        {"motorv", {Q::StatuspOpen}, "14", {K::CompressorAddon}, "", {}},
        {"motorv", {Q::StatuspOpen}, "7.5", {}, "", {}},
        // An echo with neither set point window open is cut out; the search goes on.
        {"sret", {}, "14", {}, "", {}},
        {"52,2,0,0,2,1,sretab", {}, "14", {}, "ab", {}},
        {"sret", {Q::LoadShedOpen}, "14", {K::LoadShedEcho}, "", {}},
        {"sret", {Q::LoadShedOpen, Q::ChannelsOpen}, "14", {K::SetPointEcho}, "", {}},
        {"sretstatus", {Q::StatusOpen}, "14", {K::TemperatureTable}, "", {}},
        {"histy", {Q::HistoryOpen}, "14", {K::DataLogRecord}, "", {}},
        {"histy", {}, "14", {}, "", {}},
        {"power", {Q::PowerOpen}, "14", {K::PowerLogRecord}, "", {}},
        {"almlog", {Q::AlarmOpen}, "14", {K::AlarmRecord}, "", {}},
        // A screen for a closed front panel is cut out; the search goes on with what is left.
        {"frosfront", {}, "14", {}, "", {}},
        {"frosfrontdxstart", {Q::CoilmarkOpen}, "14", {K::EvaporatorStart}, "", {}},
        {"ab frosfrontcd", {}, "14", {}, "cd", {}},
        {kScreen, {Q::FrontOpen}, "14", {K::FrontScreen}, "", {}},
        // Shorter than a screen, and no key waits for one: the rest of a screen cut by the panel's
        // closing.
        {"frosfront", {Q::FrontOpen}, "14", {}, "", {}},
        // Add-on replies for a closed window are cut out the same way.
        {"dxstartevapfrst", {}, "14", {}, "", {}},
        {"ab evapfrstcd", {}, "14", {}, "cd", {}},
        {"evapfrst", {Q::CoilmarkOpen}, "14", {K::EvaporatorStatus}, "", {}},
        {"dxstart", {Q::CoilmarkOpen}, "14", {K::EvaporatorStart}, "", {}},
        // Transfer replies go to whoever takes them, open flag or not.
        {"schanupload", {}, "14", {K::ChannelRecord}, "", {}},
        {"downcheck", {}, "14", {K::ChannelEcho}, "", {}},
        {"donedown", {}, "14", {K::ChannelStored}, "", {}},
        // Modem result words count only while the modem line is open.
        {"BUSY", {}, "14", {}, "BUSY", {}},
        {"NO CARRIER", {}, "14", {}, "NO CARRIER", {}},
        {"CONNECT", {}, "14", {}, "CONNECT", {}},
        {"dlres", {}, "14", {K::DataLogReset}, "", {"Data Log Reset"}},
        {"plres", {}, "14", {K::PowerLogReset}, "", {"Data Log Reset"}},
        {"realarms", {}, "14", {K::AlarmsResetting, K::AlarmsResetEnded}, "", {"Alarm Log Reset"}},
        {"noalarms", {}, "14", {K::AlarmsResetting, K::AlarmsResetEnded}, "", {"No Alarms"}},
        {"no keyword yet", {}, "14", {}, "no keyword yet", {}},
    };
    Selection s;
    Forms& forms = *s.program->forms;
    StandIn& standIn = forms.Load<StandIn>();
    std::vector<K> taken;
    QStringList texts;
    // Takes the kinds from 0 up to EvaporatorStatus, which is treated as the last one; a kind
    // added after it would have no taker here. k is captured by value because the loop goes on
    // changing it, while taken and texts are shared by all the handlers.
    for (int k = 0; k <= int(K::EvaporatorStatus); ++k)
        forms.replies.take(&standIn, K(k), "stand-in", [&taken, &texts, k](const QString& reply) {
            taken.push_back(K(k));
            texts << reply;
        });
    std::set<Q> open;
    // Each answer looks in the set at the moment the dispatcher asks, so the answers are
    // registered once and a row changes them by refilling the set. The loop relies on the open
    // questions lying together from ChannelsOpen to CoilmarkOpen.
    for (int q = int(Q::ChannelsOpen); q <= int(Q::CoilmarkOpen); ++q)
        forms.replies.answer(&standIn, Q(q), [&open, q] { return int(open.count(Q(q))); });
    for (const Case& c : cases) {
        // Assigned to the same set object, since the answers registered above hold a reference to
        // it.
        open = {c.open.begin(), c.open.end()};
        forms.link.unit_version = c.version;
        taken.clear();
        s.program->ui.boxes.clear();
        // Fills the buffer directly, past append, so that line end and backspace handling cannot
        // alter the text under test.
        LineProbe(s.sel).buffer() = c.buffer;
        LineProbe(s.sel).dispatch();
        EXPECT_EQ(taken, c.kinds) << c.buffer.toStdString();
        EXPECT_EQ(LineProbe(s.sel).buffer(), c.after) << c.buffer.toStdString();
        EXPECT_EQ(s.titles(), c.boxes) << c.buffer.toStdString();
    }
    // The taker gets the whole reply.
    open = {Q::FrontOpen};
    // texts has been growing through all the rows, so it is emptied to leave the one reply checked
    // below.
    texts.clear();
    // The filler has the full screen length for version 14, the version left by the last row, so
    // the reply counts as a whole screen. The text handed over must include the frosfront keyword
    // at its end.
    LineProbe(s.sel).buffer() = kScreen;
    LineProbe(s.sel).dispatch();
    EXPECT_EQ(texts, QStringList{kScreen});
}

// A notice just ahead of an alarm record still coming waits for the record and leaves the
// record's start in the buffer: the record is taken whole once the rest has come, then the notice
// is acted on.
TEST(Dispatcher, NoticeAheadOfAnAwaitedRecordKeepsItsStart) {
    using K = ReplyKind;
    Selection s;
    Forms& forms = *s.program->forms;
    StandIn& standIn = forms.Load<StandIn>();
    QStringList taken;
    QStringList texts;
    // Plays the part of a window waiting for a record: true until the record handler has run, and
    // set again for each cut.
    bool awaited = true;
    forms.replies.take(&standIn, K::AlarmRecord, "stand-in", [&taken, &texts, &awaited](const QString& reply) {
        taken << "record";
        texts << reply;
        awaited = false;
    });
    // The two signals are what acting on a notice comes to here, so logging them next to the
    // record shows the order of events. standIn is the context object, which ends the connections
    // with the form.
    UnitLine& line = UnitLine::of(forms);
    QObject::connect(&line, &UnitLine::alarmLogWanted, &standIn, [&taken] { taken << "alarm log"; });
    QObject::connect(&line, &UnitLine::newAlarmsWanted, &standIn, [&taken] { taken << "new alarms"; });
    s.frame->alarm_open = true;
    forms.replies.answer(&standIn, ReplyQuestion::AlarmRecordAwaited, [&awaited] { return awaited ? 1 : 0; });
    // Connected: a notice read with the line gone is dropped.
    LineProbe(forms).setOpen(true);
    const QString record = QString(55, QLatin1Char('x')) + "almlog";
    // The record is 55 filler characters and the six of almlog, 61 in all. The cuts fall inside
    // the keyword and leave a, alm or almlo at the end; alm is also how the notice itself begins,
    // so a partial keyword must not be taken for part of a notice.
    for (const int cut : {56, 58, 60}) {
        taken.clear();
        texts.clear();
        awaited = true;
        // The notice comes first and the unfinished record straight after it, as if both had
        // arrived in one chunk.
        LineProbe(s.sel).buffer() = "alm-new" + record.left(cut);
        LineProbe(s.sel).dispatch();
        // Nothing may be acted on yet: the notice is only held, its own text is gone from the
        // buffer, and the cut record stays untouched so that the rest can be added to it.
        EXPECT_TRUE(taken.empty()) << cut;
        EXPECT_TRUE(LineProbe(forms).noticeHeld()) << cut;
        EXPECT_EQ(LineProbe(s.sel).buffer(), record.left(cut)) << cut;
        // Adds exactly the characters held back, so the buffer now holds the 61 character record
        // and nothing else.
        LineProbe(s.sel).buffer() += record.mid(cut);
        LineProbe(s.sel).dispatch();
        ASSERT_FALSE(taken.empty()) << cut;
        EXPECT_EQ(taken.front(), "record") << cut;
        EXPECT_EQ(texts.front(), record) << cut;
        EXPECT_TRUE(LineProbe(s.sel->forms).unreadChars() == 0) << cut;
        // The held notice may be acted on later from the event loop, so the test waits for all
        // three entries. The record has to be first; the request for the alarm log and then the
        // one for new alarms follow.
        pumpUntil([&] { return taken.size() == 3; }, 2000);
        EXPECT_EQ(taken, (QStringList{"record", "alarm log", "new alarms"})) << cut;
    }
}

// Each window takes its kinds under the handler name the traces show, and acts on them.
TEST(Dispatcher, EachWindowTakesItsKinds) {
    using K = ReplyKind;
    Selection s;
    Forms& forms = *s.program->forms;
    // load is a plain function pointer, which the lambdas in the table can convert to because they
    // capture nothing. It lets windows of different types go through one loop.
    struct Row {
        Form& (*load)(Forms&);
        std::vector<std::pair<K, QString>> kinds;
    };
    const Row rows[] = {
        {[](Forms& f) -> Form& { return f.Load<channels>(); },
         {{K::SetPointEcho, "channels.ret_handel"},
          {K::ChannelRecord, "channels.sin_chan_up_load"},
          {K::ChannelEcho, "channels.down_check"},
          {K::ChannelStored, "channels.done_down"}}},
        {[](Forms& f) -> Form& { return f.Load<frmloadshed>(); }, {{K::LoadShedEcho, "frmloadshed.ret_handel"}}},
        {[](Forms& f) -> Form& { return f.Load<frmstatus>(); }, {{K::TemperatureTable, "frmstatus.status_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmstatusg>(); }, {{K::TemperatureGraphic, "frmstatusg.status_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmmultiprobes>(); },
         {{K::TemperatureProbes, "frmmultiprobes.status_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmstatusp>(); },
         {{K::PlantTable, "frmstatusp.statusp_do"}, {K::CompressorAddon, "frmstatusp.statuspa_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmstatuspg>(); }, {{K::PlantGraphic, "frmstatuspg.statuspg_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmhistory>(); }, {{K::DataLogRecord, "frmhistory.history_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmpower>(); }, {{K::PowerLogRecord, "frmpower.power_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmalarm>(); },
         {{K::AlarmRecord, "frmalarm.alarm_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmfront>(); }, {{K::FrontScreen, "frmfront.Front_do"}}},
        {[](Forms& f) -> Form& { return f.Load<frmcoilmark>(); },
         {{K::EvaporatorStart, "frmcoilmark.start_do"}, {K::EvaporatorStatus, "frmcoilmark.status_do"}}},
    };
    // Loads one window at a time and looks at its routes without sending a reply. Unloading has to
    // remove each of them again, or a later reply would be handed to a window that no longer
    // exists.
    for (const Row& r : rows) {
        Form& w = r.load(forms);
        for (const auto& [kind, name] : r.kinds) {
            const auto route = forms.replies.route(kind);
            // An assertion that stops the test, because the next line reads through route.
            ASSERT_TRUE(route) << name.toStdString();
            EXPECT_EQ(route->name, name);
        }
        forms.Unload(&w);
        for (const auto& [kind, name] : r.kinds) EXPECT_FALSE(forms.replies.route(kind)) << name.toStdString();
    }
    // A screen without its LED flags is a failed reply, for the window that takes it.
    forms.Load<frmfront>();
    // Loading the window does not settle where a reply goes; the flag in the main window has to
    // say the front panel is open as well. The screen has its full length in blanks, so it reaches
    // the window, and it is the window that reports the failure.
    s.frame->front_open = true;
    LineProbe(s.sel).buffer() = QString(frontscreen::length(14), QLatin1Char(' ')) + "frosfront";
    LineProbe(s.sel).dispatch();
    EXPECT_EQ(s.titles(), QStringList{"Communications Fail"});
}

// The dispatcher knows reply kinds, not windows: whatever loaded window takes a kind gets it,
// and a window's routes go when it unloads.
TEST(Dispatcher, HandsAKindToTheLoadedWindowThatTakesIt) {
    Selection s;
    Forms& forms = *s.program->forms;
    // upload is a window that takes no data log records of its own in the table above, so a record
    // arriving here can only come from the route registered next.
    upload& taker = forms.Load<upload>();
    QStringList got, seen;
    forms.replies.take(&taker, ReplyKind::DataLogRecord, "taker.history", [&](const QString& r) { got << r; });
    // The trace hook receives the name given with the route, which shows that the name belongs to
    // the registration and not to the reply kind.
    UnitLine::of(s.sel->forms).traceDispatch = [&](const QString& h) { seen << h; };
    s.frame->history_open = true;
    LineProbe(s.sel).buffer() = "0101histy";
    LineProbe(s.sel).dispatch();
    EXPECT_EQ(got, QStringList{"0101histy"});
    EXPECT_EQ(seen, QStringList{"taker.history"});
    forms.replies.answer(&taker, ReplyQuestion::AlarmRecordAwaited, [] { return 1; });
    EXPECT_EQ(forms.replies.ask(ReplyQuestion::AlarmRecordAwaited), 1);

    // history_open stays true on purpose: the reply still has an open flag but no taker. It must
    // be removed from the buffer all the same and call nothing.
    forms.Unload<upload>();
    got.clear();
    LineProbe(s.sel).buffer() = "0101histy";
    LineProbe(s.sel).dispatch();
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(LineProbe(s.sel->forms).unreadChars() == 0);
    // A question nobody answers gives -1, which callers can tell from an answer of 0 or 1.
    EXPECT_EQ(forms.replies.ask(ReplyQuestion::AlarmRecordAwaited), -1);
}

// The channels window is not loaded, so the record has no taker. It is still cut out of the
// buffer, and the dispatcher must not load the window just to deliver it.
TEST(Dispatcher, TransferRepliesNeverCreateTheChannelWindow) {
    Selection s;
    LineProbe(s.sel).buffer() = "001,schanupload";
    LineProbe(s.sel).dispatch();
    EXPECT_EQ(s.program->forms->find<channels>(), nullptr);
    EXPECT_TRUE(LineProbe(s.sel->forms).unreadChars() == 0);
}

// Puts the program by hand into the state of a running status poll, with the table loaded, its
// open flag set and stopstatus enabled, then lets a new alarm notice come in. The operator must be
// told by a box, and the notice must leave nothing in the buffer.
TEST(Dispatcher, NewAlarmWhileTheStatusTablePolls) {
    Selection s;
    s.program->forms->Load<frmstatus>();
    s.frame->status_open = true;
    s.program->forms->find<frmstatus>()->stopstatus->setEnabled(true);
    // Connected: a notice read with the line gone is dropped.
    LineProbe(*s.program->forms).setOpen(true);
    LineProbe(s.sel).buffer() = "alm-new";
    LineProbe(s.sel).dispatch();
    // Acted on once the reader has gone through the buffer.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.titles(), QStringList{"Alarm Active"});
    EXPECT_TRUE(LineProbe(s.sel->forms).unreadChars() == 0);
}

// ---------------------------------------------------------------- direct connection

namespace {

// Virtual time runs in steps with the line at rest after each.
class DirectLine : public ::testing::Test, protected testing_support::LineRest {
protected:
    void SetUp() override { start("1"); }
    // Can be called again within a test to begin with a fresh program and unit, which is why it
    // first tears down what is there. The program comes first because the unit is linked into its
    // folder as port 1 and reads its clock. The unit gets the selected id so that the identity
    // check passes unless a test changes it.
    void start(const QString& id) {
        TearDown();
        s = std::make_unique<Selection>(id);
        ASSERT_NE(s->sel, nullptr) << s->titles().join(",").toStdString();
        // Frames are stamped with the program's virtual time, so tests can compare them with the
        // times they ran the clock to. The lambda looks s up on each call and needs the program to
        // be alive then.
        unit = std::make_unique<unitsim::R48Unit>([this] { return s->program->clock.msecs(); });
        QString error;
        ASSERT_TRUE(unit->open(&error)) << error.toStdString();
        ASSERT_TRUE(unit->linkAs(s->folder.path(), 1, &error)) << error.toStdString();
        unit->id = id;
        testing_support::splitReplies(*unit);
        watched = std::make_unique<QObject>();
        attachLine(*s->program, *unit, watched.get());
    }
    // The watch on the line ends first, then the program, and the unit last: a unit that went away
    // under a connected program would be reported as a lost device. It can run twice or before
    // anything exists, since resetting an empty pointer does nothing.
    void TearDown() override {
        detachLine();
        watched.reset();
        s.reset();
        unit.reset();
    }
    // The same label shows Connecting earlier on, so the text has to match. isVisibleTo asks
    // whether the label would show if the form did, which works even when the form itself is not
    // on screen.
    bool connected() { return s->sel->Label1[2]->text() == "Connected To" && s->sel->Label1[2]->isVisibleTo(s->sel); }
    // Puts each frame the unit has split up back into the bytes on the line: the leading Z's, the
    // body and the closing 0x04 if there was one. The results can be compared directly with
    // kConnect and kDisconnect.
    std::vector<std::pair<qint64, QByteArray>> sent() const {
        std::vector<std::pair<qint64, QByteArray>> out;
        for (const auto& f : unit->frames()) out.emplace_back(f.at, QByteArray(f.preamble, 'Z') + f.body + (f.eot ? "\x04" : ""));
        return out;
    }
    std::unique_ptr<Selection> s;
    std::unique_ptr<unitsim::R48Unit> unit;
    std::unique_ptr<QObject> watched;  // the line's watch, ended before its program
};

// The connect request has 30 Z's ahead of it and ends with 0x04; the disconnect request has 34 and
// no end byte. The comparisons are exact, so a changed preamble length fails the tests.
const QByteArray kConnect = QByteArray(30, 'Z') + "CONNECTK\x04";
const QByteArray kDisconnect = QByteArray(34, 'Z') + "ATH";

}  // namespace

// A request goes out at once and then every 3 s, five in all, the last at 12 s. Another 3 s
// without an answer ends the attempt at 15 s with the box, the disconnect request and a closed
// port.
TEST_F(DirectLine, SilentUnitGetsFiveRequestsThenNoFrostrel) {
    unit->answer = unitsim::R48Unit::Answer::Silent;
    testing_support::click(s->sel->Command3);
    EXPECT_EQ(s->sel->Text3[2]->text(), "Port Open");
    EXPECT_EQ(s->sel->Label1[2]->text(), "Connecting");
    EXPECT_FALSE(s->sel->Frame4->isEnabled());
    // Stops 100 ms short of the limit to show that the box does not come early; the next 200 ms
    // carry the clock past 15 s.
    run(14900);
    EXPECT_TRUE(s->titles().isEmpty());
    run(200);
    // Running the virtual clock does not by itself carry the bytes through the pseudo-terminal, so
    // the test waits until the unit has seen the sixth frame.
    ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() >= 6; }));
    EXPECT_EQ(s->titles(), QStringList{"No Frostrel"});
    const auto frames = sent();
    ASSERT_EQ(frames.size(), 6u);
    const qint64 at[] = {0, 3000, 6000, 9000, 12000};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i].second, kConnect);
        EXPECT_NEAR(frames[i].first, at[i], 100) << i;
    }
    EXPECT_EQ(frames[5].second, kDisconnect);
    EXPECT_NEAR(frames[5].first, 15000, 100);
    EXPECT_FALSE(UnitLine::of(*s->program->forms).portOpen());
    EXPECT_EQ(s->sel->Text3[2]->text(), "Port Closed");
    EXPECT_TRUE(s->sel->Command3->isEnabled());
    // The count must be back at zero, or the next attempt would begin with its requests already
    // used up.
    EXPECT_EQ(s->sel->direct_attempts, 0);
}

TEST_F(DirectLine, GoodIdentityConnects) {
    unit->version = "8.5";
    unit->resets = 12;
    unit->timeAndDate = "13:45:10 24/11/2026";
    // Forces the program to collect the identity record over several reads, so it must wait for
    // the whole record before checking it.
    unit->setChunking(5);  // the record arrives in many pieces
    testing_support::click(s->sel->Command3);
    ASSERT_TRUE(pumpUntil([&] { return connected(); }));
    EXPECT_TRUE(s->titles().isEmpty());
    EXPECT_EQ(s->program->forms->link.unit_version, "8.5");
    // The fields keep a fixed width: the version is filled up on the right to seven characters,
    // the resets on the left to five.
    EXPECT_EQ(s->sel->version->text(), "8.5    ");
    EXPECT_EQ(s->sel->resets->text(), "   12");
    EXPECT_EQ(s->sel->time->text().trimmed(), "13:45:10 24/11/2026");
    EXPECT_EQ(s->sel->Text3[1]->text(), "ID No. 1");
    EXPECT_FALSE(s->sel->Timer8->Enabled());
    EXPECT_FALSE(s->sel->direct_connecting);
    EXPECT_TRUE(s->sel->Command6->isEnabled());
    EXPECT_TRUE(LineProbe(s->sel->forms).unreadChars() == 0);
    // Well past the 15 s of a whole connect attempt, so a retry timer left running would show as a
    // second frame.
    run(20000);  // nothing more is sent once connected
    EXPECT_EQ(unit->frames().size(), 1u);

    testing_support::click(s->sel->Command6);
    ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() == 2; }));
    EXPECT_EQ(sent()[1].second, kDisconnect);
    EXPECT_EQ(s->sel->version->text(), "????");
}

// The version is checked before the id: A.1 is refused with unit_version reading 14, while a bad
// or wrong id leaves the unit's own version stored. Ids are compared as text, so 42 does not match
// a selected 042. The last row is the good case, with no box.
TEST_F(DirectLine, IdentityFailures) {
    struct Case {
        QString version, id, selected;
        QString title;
        QString unitVersion;
    } cases[] = {
        {"A.1", "1", "1", "Invalid Version Number", "14"},
        {"9.8", "x1", "1", "Invalid ID Number", "9.8"},
        {"9.6", "2", "1", "Wrong ID", "9.6"},
        {"8", "42", "042", "Wrong ID", "8"},
        {"14", "42", "42", "", "14"},
    };
    for (const Case& c : cases) {
        start(c.selected);
        unit->version = c.version;
        unit->id = c.id;
        testing_support::click(s->sel->Command3);
        // Ends on either outcome, so one wait serves the good row and the refused ones.
        ASSERT_TRUE(pumpUntil([&] { return connected() || !s->titles().isEmpty(); })) << c.id.toStdString();
        EXPECT_EQ(s->titles(), c.title.isEmpty() ? QStringList() : QStringList{c.title}) << c.id.toStdString();
        EXPECT_EQ(s->program->forms->link.unit_version, c.unitVersion) << c.id.toStdString();
        if (!c.title.isEmpty()) {
            ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() == 2; }));
            EXPECT_EQ(sent()[1].second, kDisconnect);
            EXPECT_EQ(s->sel->Text3[2]->text(), "Port Closed");
            EXPECT_TRUE(s->sel->Command3->isEnabled());
            EXPECT_FALSE(s->sel->Command6->isEnabled());
        }
        TearDown();
    }
}

// After nocomp the port closes without the usual disconnect request. The second half shows that
// this holds for that one closing: the next connect and disconnect give frames two and three, and
// the third is the disconnect request.
TEST_F(DirectLine, NoCompSkipsOneDisconnectRequest) {
    unit->answer = unitsim::R48Unit::Answer::NoComp;
    testing_support::click(s->sel->Command3);
    ASSERT_TRUE(pumpUntil([&] { return !s->titles().isEmpty(); }));
    EXPECT_EQ(s->titles(), QStringList{"Frostrel Invaild"});
    EXPECT_FALSE(UnitLine::of(s->sel->forms).portOpen());
    // Gives a disconnect request time to turn up before the frames are counted.
    run(500);
    EXPECT_EQ(unit->frames().size(), 1u);  // no disconnect request after "nocomp"

    unit->answer = unitsim::R48Unit::Answer::Silent;
    testing_support::click(s->sel->Command3);
    testing_support::click(s->sel->Command6);
    ASSERT_TRUE(pumpUntil([&] { return unit->frames().size() == 3; }));
    EXPECT_EQ(sent()[2].second, kDisconnect);
}

// The same notice is sent in two states. While connecting it must neither raise a box nor close
// the port; once connected it means the unit has lost the session, so the program reports No
// Response, closes the port and sends the disconnect request.
TEST_F(DirectLine, RestartNoticeIgnoredWhileConnectingAndDisconnectsAfter) {
    unit->answer = unitsim::R48Unit::Answer::Silent;
    testing_support::click(s->sel->Command3);
    run(100);
    unit->restartNotice();
    run(500);
    EXPECT_TRUE(s->titles().isEmpty());
    EXPECT_TRUE(UnitLine::of(s->sel->forms).portOpen());

    // Starts from an empty buffer so that nothing left by the first notice stands ahead of the
    // identity record. The unit is set to silent, so the record is sent by hand.
    LineProbe(s->sel).buffer().clear();
    unit->send(unit->identityRecord());
    ASSERT_TRUE(pumpUntil([&] { return connected(); }));
    unit->restartNotice();
    ASSERT_TRUE(pumpUntil([&] { return !s->titles().isEmpty(); }));
    EXPECT_EQ(s->titles(), QStringList{"No Response"});
    EXPECT_FALSE(UnitLine::of(s->sel->forms).portOpen());
    ASSERT_TRUE(pumpUntil([&] { return !unit->frames().empty() && sent().back().second == kDisconnect; }));
}

// The box for dlres runs an event loop, and new bytes can arrive in it while the dispatcher is
// still busy. The reply must already be out of the buffer by then, or the nested pass would find
// dlres again and raise a second box.
TEST_F(DirectLine, ChunkArrivingUnderABoxIsDispatchedAfterIt) {
    testing_support::click(s->sel->Command3);
    ASSERT_TRUE(pumpUntil([&] { return connected(); }));
    bool injected = false;
    s->program->ui.whileOpen = [&](const platform::RecordingUi::Box&) {
        // Sends the tail once, even if a further box opens; otherwise each box would feed the
        // next.
        if (injected) return;
        injected = true;
        unit->send("tail");
        // The condition is never met, so this pumps events for the full 50 ms and gives the tail
        // time to arrive while the box is open.
        pumpUntil([&] { return false; }, 50);  // the box's own event loop runs
    };
    unit->send("dlres");
    ASSERT_TRUE(pumpUntil([&] { return injected; }));
    pumpUntil([&] { return LineProbe(s->sel).buffer() == "tail"; }, 500);
    EXPECT_EQ(s->titles(), QStringList{"Data Log Reset"});  // once, not again for "tail"
    EXPECT_EQ(LineProbe(s->sel).buffer(), "tail");
}

// OK on the error box leaves the port open, Cancel closes it and clears the id. Both lead to the
// status text, which goes back to empty after 2 s.
TEST_F(DirectLine, PortErrorCancelClosesTheLineOkKeepsIt) {
    testing_support::click(s->sel->Command3);
    ASSERT_TRUE(pumpUntil([&] { return connected(); }));
    s->program->ui.answers = {Answer::OK};
    // Hands the event to the handler directly, since a real transmit overflow cannot be brought
    // about on demand.
    LineProbe(s->sel).onComm(platform::CommEvent::TxFull);
    EXPECT_EQ(s->titles(), QStringList{"Click Cancel to quit, OK to ignore."});
    EXPECT_EQ(s->program->ui.boxes[0].lines, (QStringList{"Transmit Buffer Full", "Check communication setup"}));
    EXPECT_EQ(s->program->ui.beeps, 1);
    EXPECT_EQ(s->sel->sbrStatusPanel->text(), "Status: Transmit Buffer Full");
    EXPECT_TRUE(UnitLine::of(s->sel->forms).portOpen());

    s->program->ui.answers = {Answer::Cancel};
    LineProbe(s->sel).onComm(platform::CommEvent::DCB);
    EXPECT_FALSE(UnitLine::of(*s->program->forms).portOpen());
    EXPECT_EQ(s->sel->Text3[2]->text(), "Port Closed");
    EXPECT_EQ(s->sel->Text3[1]->text(), "");
    run(2000);
    EXPECT_EQ(s->sel->sbrStatusPanel->text(), "Status: ");

    // A line event shows for 2 s and asks nothing.
    s->program->ui.boxes.clear();
    LineProbe(s->sel).onComm(platform::CommEvent::CD);
    EXPECT_EQ(s->sel->sbrStatusPanel->text(), "Status: Change in CD Detected");
    EXPECT_TRUE(s->titles().isEmpty());
    run(2000);
    EXPECT_EQ(s->sel->sbrStatusPanel->text(), "Status: ");
}

TEST_F(DirectLine, InvalidPort) {
    // Takes away the folder's link to the simulated unit, so nothing on port 1 can answer in place
    // of the missing port.
    QFile::remove(s->folder.file("COM1"));
    // Port numbers count from 1 and the device names from 0, so COM250 is looked for as
    // /dev/ttyS249, and the message names both.
    UnitLine::of(s->sel->forms).setCommPort(250);
    s->sel->Command3->click();
    EXPECT_EQ(s->titles(), QStringList{"Invalid Port"});
    EXPECT_EQ(s->program->ui.boxes[0].lines,
              (QStringList{"This is an invalid port number,", "Select a port that this computer uses.",
                           "Port not found: COM250 (/dev/ttyS249)"}));
    EXPECT_EQ(s->sel->Text3[2]->text(), "Port Closed");
    EXPECT_FALSE(s->sel->Timer8->Enabled());
}

// Cancel on the port error box while connecting: the retry timer must not open the port again.
TEST_F(DirectLine, PortErrorCancelWhileConnectingSendsNothingMore) {
    unit->answer = unitsim::R48Unit::Answer::Silent;
    s->sel->Command3->click();
    // One second in, the first request is out and the retry due at 3 s is still ahead, so the
    // timer is running when Cancel is chosen.
    run(1000);
    s->program->ui.answers = {Answer::Cancel};
    LineProbe(s->sel).onComm(platform::CommEvent::TxFull);
    EXPECT_FALSE(UnitLine::of(s->sel->forms).portOpen());
    EXPECT_FALSE(s->sel->Timer8->Enabled());
    // Covers all the times at which a retry could have been due. The single frame below also shows
    // that no disconnect request follows this Cancel.
    run(20000);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(unit->frames().size(), 1u);  // the first connect request only
    EXPECT_FALSE(UnitLine::of(s->sel->forms).portOpen());
    EXPECT_EQ(s->sel->Text3[2]->text(), "Port Closed");
    EXPECT_TRUE(s->sel->Command3->isEnabled());
    EXPECT_EQ(s->titles(), QStringList{"Click Cancel to quit, OK to ignore."});
}

// The far end of the line goes away: one report, the line closed, the pins no longer polled.
TEST_F(DirectLine, LostDeviceIsReportedOnceAndClosesTheLine) {
    s->sel->Command3->click();
    ASSERT_TRUE(pumpUntil([&] { return connected(); }));
    unit.reset();  // the far end of the pseudo-terminal closes
    ASSERT_TRUE(pumpUntil([&] { return !s->titles().isEmpty(); }));
    // Gives the pin polling time to run into the dead device again; a second box would mean it had
    // not been stopped.
    run(2000);
    pumpUntil([] { return false; }, 300);
    // Stops the test if the box is missing, because the next line reads the first one.
    ASSERT_EQ(s->titles(), QStringList{"Click Cancel to quit, OK to ignore."});
    EXPECT_EQ(s->program->ui.boxes[0].lines, (QStringList{"Error retrieving DCB", "Check communication setup"}));
    // Taken as Cancel, even though the box was answered OK.
    EXPECT_FALSE(UnitLine::of(*s->program->forms).portOpen());
    EXPECT_EQ(s->sel->Text3[2]->text(), "Port Closed");
    EXPECT_TRUE(s->sel->Command3->isEnabled());
    EXPECT_FALSE(s->sel->Timer8->Enabled());
    run(5000);
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(s->titles().size(), 1);
}

// The texts of the port's error events; framing, parity, overrun and break are passed over.
TEST(ReceivePath, PortErrorTexts) {
    using platform::CommEvent;
    // An empty text means the event raises no box at all. DeviceLost shares its text with DCB, so
    // the two cannot be told apart by what the operator sees.
    const std::pair<CommEvent, QString> cases[] = {
        {CommEvent::CTSTO, "CTS Timeout"},
        {CommEvent::DSRTO, "DSR Timeout"},
        {CommEvent::CDTO, "Carrier Detect Timeout"},
        {CommEvent::RxOver, "Receive Buffer Overflow"},
        {CommEvent::TxFull, "Transmit Buffer Full"},
        {CommEvent::DCB, "Error retrieving DCB"},
        {CommEvent::DeviceLost, "Error retrieving DCB"},
        {CommEvent::Unknown, "Unknown error or event"},
        {CommEvent::Break, ""},
        {CommEvent::Frame, ""},
        {CommEvent::Overrun, ""},
        {CommEvent::RxParity, ""},
    };
    Selection s;
    for (const auto& [event, text] : cases) {
        s.program->ui.boxes.clear();
        // No port is opened in this test; the events go straight to the handler, so what is tested
        // is the choice of text and not how an event is detected.
        LineProbe(s.sel).onComm(event);
        if (text.isEmpty()) {
            EXPECT_TRUE(s.titles().isEmpty()) << int(event);
        } else {
            ASSERT_EQ(s.titles(), QStringList{"Click Cancel to quit, OK to ignore."}) << int(event);
            EXPECT_EQ(s.program->ui.boxes[0].lines, (QStringList{text, "Check communication setup"}));
            EXPECT_EQ(s.sel->sbrStatusPanel->text(), "Status: " + text);
        }
    }
}
