#pragma once
// A random operator: from one seed, against the simulated unit over the pty with split replies,
// it works the program as an operator does: the View, Close, Window and Help menus, the toolbar,
// the frame's close box and Exit, enabled buttons of every window on screen (the selection
// window's registry buttons too), keys (Ctrl+F4, Escape, Enter, Tab), tab pages, choice lists,
// grid cells and typing into boxes; it answers boxes (letting time and the line run under some
// of them), starts long work and has the unit send its notices, log new records, fall silent or
// answer again at random moments: late records after a give-up (under its box, or after it
// with a press or a notice first; the unit's log cleared first so that its very first record is
// the late one; held through a second give-up, so that two answers are owed), reloads of the
// alarm log cut and followed by notices, notices under boxes, set point and download echoes
// garbled; each kind of long work meets each of the line's ends. After every action it checks
// what must always hold.
//
// A run is a fixed number of actions, so every machine walks the same way: the line is let come
// to rest after each action and before each timer fires (the clock's pump), so what the program
// sees depends on the seed and the virtual clock, not on how fast the machine is. A time cap is
// only a safety net. A broken rule is reported with the seed, the step and the last actions, so
// the run can be replayed (R48_OPERATOR_SEED, R48_OPERATOR_STEPS).
// On the modem line the operator connects by dialling, hangs up, cancels a redial, and the far
// end may drop the call (carrier lost); the unit's notices come only while a call is up.
//
// One class, its members defined by concern:
//   OperatorWalk.cpp        the walk: set-up, the choice of action and its weights, quiet and
//                           eventful stretches, the closing stretch, long work started
//   OperatorActions.cpp     the operator's hands: menus, toolbar, clicks, keys, lists, cells,
//                           typing, connecting and dialling; the work a quiet stretch is after
//   OperatorBoxes.cpp       boxes and dialogs: answered, held open, what their titles mean
//   OperatorFrontPanel.cpp  the front panel worked and its updates watched
//   OperatorUnitSide.cpp    the unit's side: its records, events, busy spells and silences, and
//                           each request as it reads it
//   OperatorCutReloads.cpp  reloads of each log cut among the unit's new records, and the
//                           uploads of new records after them
//   OperatorRules.cpp       the rules: what must hold after each action, at each box and at each
//                           request the unit reads, each a function of its own name
//   OperatorOracles.cpp     the oracles: the database (and the front panel's screen) compared with
//                           what the unit holds and sent
#include "channels/display/channels.h"
#include "frontpanel/frmfront.h"
#include "link/UnitLine.h"
#include "logs/LogWindow.h"
#include "logs/frmalarm.h"
#include "logs/frmpower.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Ui.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

class QComboBox;

namespace testing_support {

class RandomOperator {
public:
    enum class Line { Direct, Modem };

    RandomOperator(std::uint32_t seed, Line line = Line::Direct);

    // A walk that keeps the front panel open with its updates running, and does around it only
    // what leaves the window open (the unit's events and what they open included).
    bool watchingFrontPanel = false;

    // Takes `steps` actions; false at the first broken rule (`failure()` says which, with the last
    // actions). `capSeconds` of real time ends the walk early (cappedOut()): a safety net only.
    bool run(int steps, double capSeconds);
    // After the walk, whatever it left behind: one quiet stretch, up to `steps` more actions, until
    // every kind of work in `kinds` has completed with no box at least once. Whether a walk's own
    // quiet stretches got that far depends on the machine's pace; this does not.
    bool completeEvery(const std::vector<std::string>& kinds, int steps);
    // The walk's end: the unit answers and the line is left free until every notice heard is
    // acted on (or excused by the line's going); false when one is not.
    bool drainNotices();

    const std::string& failure() const { return failure_; }
    // What the run went through: windows opened, boxes shown, long work completed.
    std::string tally() const;
    int steps() const { return steps_; }
    // Work completed with no box, by kind: Upload all, Download all, one channel either way,
    // and the uploads of each log.
    const std::map<std::string, int>& completed() const { return done_; }
    int actions() const { return actions_; }
    bool cappedOut() const { return cappedOut_; }

private:
    // Long work whose end the rules look at.
    enum class Work { History, Power, Alarms, UploadAll, DownloadAll, OneChannel };
    static constexpr Work kWorks[] = {Work::History, Work::Power, Work::Alarms, Work::UploadAll, Work::DownloadAll, Work::OneChannel};
    struct RunState {
        bool explained = false;  // a box or a line action may have cut it
        bool fresh = false;      // an upload of the new records only
        QString file;            // the database it writes into
        // One channel's transfer: which way, and the unit's records sent and downloads stored
        // when it began.
        bool download = false;
        size_t sentFrom = 0, storedFrom = 0;
        QList<QVariantList> rowsBefore;  // the channel table when it began
    };
    struct OpenBox {
        std::string title;
        quint64 seq;
        bool endsWork;  // the box that ended long work (or one shown while it runs)
        bool ofWork;    // that, or a box of the line's going or of long work's confirmation
    };
    // Notices heard and not acted on yet.
    struct Notice {
        quint64 seq;
        qint64 at;
        bool droppable;  // the line went since: it may be gone with it
        qint64 end;      // where it ends in the unit's output
    };

    // Virtual time after a unit failure or a line action in which a box may still blame the unit.
    static constexpr qint64 kTroubleMs = 30000;
    // Virtual time a notice may wait with the line free (no work, press, exchange, box or
    // dialog) before it counts as lost: the program acts on it as the line comes free.
    static constexpr qint64 kNoticeBoundMs = 3000;

    // ---------------------------------------------------------------- the walk (OperatorWalk.cpp)
    bool step();
    void forgetProgram();
    bool begin();
    void hook();
    bool startAgain(const std::string& why);
    qint64 now() const { return u_->program->clock.msecs(); }
    Forms& forms() const { return *u_->program->forms; }
    void settle();
    void advance(qint64 ms);
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    void note(const std::string& s);
    void remark(const std::string& s);
    void act();
    // One of `choices`, by the weight `weightOf` gives each. An action that finds nothing to act
    // on (no list in the window picked, say) makes way for another: every step does something.
    template <class Choice, size_t N, class Weight>
    void actOneOf(const Choice (&choices)[N], const Weight& weightOf) {
        int total = 0;
        for (const Choice& c : choices) total += weightOf(c);
        for (int attempt = 0; attempt < 8; ++attempt) {
            int roll = pick(total);
            for (const Choice& c : choices) {
                roll -= weightOf(c);
                if (roll >= 0) continue;
                acted_ = false;
                (this->*c.fn)();
                break;
            }
            if (acted_ || !u_->program || u_->program->ui.ended()) return;
        }
    }
    void passTime();
    void nextPhase();
    void quietAct(bool working);
    void outlastedUpload(Work k, bool cleared = false);
    void clearThenOneRecord(Work k);
    void followFirstLate();
    void towardsGiveUp();
    void besideWork();
    void restartNow();
    void switchedOff();
    void busyUnitWork();
    void longWork();
    void press(QAbstractButton* b, QWidget* owner);
    void redoLongWork();
    bool neighboursDiffer(int index) const;
    static bool neighboursDiffer(int index, const QList<QVariantList>& rows);
    // What runs.
    bool outlasting() const;
    bool logUploadRunning() const;
    bool alarmUploadRunning() const;
    bool running(Work k) const;
    static bool isPower(const LogWindow* l);
    static const char* workName(Work k);
    static unsigned bit(Work k) { return 1u << unsigned(k); }
    unsigned runningWorks() const;
    bool transferRunning() const;
    bool workRunning() const;
    std::string worksRunning() const;

    // ---------------------------------------------------------------- the operator's hands (OperatorActions.cpp)
    void trigger(const char* what, const QList<QAction*>& actions);
    MDIForm1* frame() const;
    void viewItem();
    void closeItem();
    void exitItem();
    void toolbarButton();
    void helpMenu();
    void windowMenu();
    void frameCloseBox();
    QList<Form*> visibleWindows() const;
    Form* someWindow();
    static std::string name(const QObject* o);
    // Usable by the operator: shown and enabled within its window, and the window itself enabled.
    static bool usable(const QWidget* c, const Form* w) { return c->isVisibleTo(w) && c->isEnabled(); }
    void clickButton();
    void pressed(Form* w, QAbstractButton* b);
    bool allowed(Form* w, QAbstractButton* b) const;
    void typeInBox();
    void pressKey();
    void tabPage();
    void chooseInList();
    static bool listAllowed(Form* w, QComboBox*);
    void clickCell();
    void closeWindow();
    void statusNowBeside();
    void clearLog();
    void targetWork();
    void connect();
    void dial(ccForm1* sel, MDIForm1* f);

    // ---------------------------------------------------------------- boxes and dialogs (OperatorBoxes.cpp)
    void underBox(const platform::RecordingUi::Box& b);
    qint64 programWrote() const;
    void underDialog(const QString& kind);
    static const QStringList& endingTitles();
    static const QStringList& generalFailureTitles();
    static const QStringList& failureTitles();
    static const QStringList& confirmTitles();
    static bool lineEventBox(const platform::RecordingUi::Box& b);
    static std::vector<Work> workBoxKinds(const platform::RecordingUi::Box& b);
    static bool logGaveUp(const platform::RecordingUi::Box& b);

    // ---------------------------------------------------------------- the front panel (OperatorFrontPanel.cpp)
    void frontPanel();
    QAbstractButton* pickFrontButton(frmfront* fp);
    void frontPanelPress(frmfront* fp, QAbstractButton* press = nullptr);
    void watchFront();
    void watchFrontTime();
    void wireFront(frmfront* fp);

    // ---------------------------------------------------------------- the unit's side (OperatorUnitSide.cpp)
    unitsim::LogEntry logEntry(int minute, bool power);
    unitsim::AlarmEntry nextAlarm();
    void unitChanges();
    void keypadChange();
    void logNewRecords();
    void stallUnit();
    void answerHeld();
    bool unitHeard() const;
    bool programHears() const;
    // One of the unit's events; `unmetEnd`: one that long work running has not met yet.
    void unitEvent() { unitEventOf(false); }
    void unitEventOf(bool unmetEnd);
    std::vector<int> unmetEnds() const;
    void noticeThenCut();
    void nocompNow();
    void noticeUnderBox();
    void answerAgain(bool late);
    void frontPanelTrouble();
    void afterWork(bool work, bool held);
    void onUnitFrame(const unitsim::Frame& f);
    void garbleEcho();
    void cutAlarmReload();
    void afterCutAlarmReload();
    void pressBeforeLateRecords();
    void askNewAlarms();
    bool secondReloadAfterOwedAlarm();
    LogWindow* logWindow(bool power) const;
    void cutLogReload();
    void afterCutLogReload();
    void newRecordsAfterCut();

    // ---------------------------------------------------------------- the rules (OperatorRules.cpp)
    // A rule is a function of its own name: true while it holds; when broken it calls fail() (after
    // an action) or laterFail() (under a box, or as the unit reads a request: reported at the next
    // check).
    bool check();
    void judgeBox(const platform::RecordingUi::Box& b);
    void newAlarmsActedOn(const std::string& how, qint64 readAt, const std::vector<OpenBox>& openThen);
    bool fail(const std::string& what);
    void laterFail(const std::string& what);
    void trouble();
    void lineAction(const std::string& what);
    void refreshTrouble();
    void forgiveNotices();
    std::string closedWindowTimer();
    QList<QAction*> closingControls() const;
    // After each action.
    bool noClosedWindowTimer();
    bool frontUpdatesRunUntilStopped();
    bool frameFollowsWork();
    bool callFollowsModem();
    bool oneBoxWhenCallDrops();
    bool lineLooksFree() const;
    void sampleLine();
    bool noticeNeverLost();
    // At a box, as it opens.
    bool lineEndsWorkBeforeItsBox(const platform::RecordingUi::Box& b);
    bool oneBoxPerEnding(const platform::RecordingUi::Box& b);
    bool noFailureWhileAnswering(const platform::RecordingUi::Box& b);
    // At an act on a notice.
    bool noticeActedOnOnce(const std::string& how, bool oneRead);
    bool noticeNotUnderBoxes(const std::string& how, const Notice& n, const std::vector<OpenBox>& openThen);
    bool noticeActNotUnderABox();
    // At each request the unit reads.
    bool transfersAloneOnTheLine(const unitsim::Frame& f, bool transfer);
    bool logsAloneOnTheLine(const unitsim::Frame& f, const std::string& request, unsigned kinds);
    bool frameHeldAtEachRequest(const std::string& request, unsigned kinds);
    bool quietUnderBoxes(const unitsim::Frame& f, const std::string& request, unsigned kinds);
    bool noAcceptAfterWrongEcho(const unitsim::Frame& f);
    bool lateWindowKept(const std::string& request);
    // At a confirmed clear or reset.
    void clearConfirmed(const platform::RecordingUi::Box& b);
    bool clearLeavesOneBlankRow(const QString& table, const QPointer<Form>& w);
    bool unitClearLeavesTable(const platform::RecordingUi::Box& b);

    // ---------------------------------------------------------------- the oracles (OperatorOracles.cpp)
    QString unitFile() const;
    static std::string fileStamp(const QString& file);
    static QString logTable(Work k);
    static QList<QVariantList> datedRows(const QString& file, const QString& table);
    static QString keyOf(const QDateTime& t);
    static QDateTime dateOf(const QString& text);
    static QDateTime dateOf(const unitsim::LogEntry& e);
    static QList<QVariantList> select(const QString& file, const QString& sql);
    static std::string logRowDiff(const QVariantList& row, const unitsim::LogEntry& e, bool power);
    static QStringList alarmRow(const unitsim::AlarmEntry& e);
    bool checkRuns();
    bool checkCompleted(Work k, const RunState& r);
    // Each compares the database (or a window) with the unit.
    std::string gaveUpLogChanged();
    bool logUploadWhole(Work k, const RunState& r);
    bool alarmUploadWhole(const RunState& r);
    bool wholeTransferMatchesUnit(Work k, const RunState& r);
    bool oneChannelMatchesUnit(const RunState& r);
    bool logRowsAsLoggedOnce(const QString& file, const QString& table);
    bool alarmRowsAsLoggedOnce();
    bool frontScreenAsSent(const frmfront& fp, const unitsim::FrontPanel& panel);

    // ---------------------------------------------------------------- state
    std::uint32_t seed_;
    std::mt19937 rng_;
    Line line_;
    bool trace_ = false;
    std::unique_ptr<LinkedUnit> u_;
    std::vector<QPointer<Form>> seen_;
    std::deque<std::string> last_;
    std::map<std::string, int> tally_;
    std::string failure_, later_;
    int steps_ = 0, actions_ = 0, depth_ = 0;
    bool cappedOut_ = false;
    std::chrono::steady_clock::time_point until_;
    bool closing_ = false;  // the closing quiet stretch: it lasts until the walk ends
    bool acted_ = false;
    QPointer<QAbstractButton> lastWork_;  // the last long work button pressed
    bool redo_ = false;                   // a box asked to do it again
    std::string checkedStamp_;
    std::map<Work, RunState> runs_;
    QSet<QString> cutFresh_;  // tables whose last upload of new records was cut
    bool workAtLastCheck_ = false;
    std::vector<OpenBox> boxes_;
    quint64 seq_ = 0;
    quint64 boxesSeen_ = 0;
    QPointer<frmfront> wiredFront_, updatingFront_;
    int frontWatch_ = 0;  // steps left of watching the updates
    // The unit's trouble: the last unit event or line action, silence, the last "nocomp".
    qint64 troubleAt_ = 0, nocompAt_ = 0;
    bool silent_ = false;
    // Long work ended by a restart, "nocomp" or a lost call, by the box that said so.
    std::map<Work, std::string> cutBy_;
    std::set<Work> worksAtLastCheck_;
    std::deque<Notice> notices_;  // heard, not acted on
    // The program's last act on a notice: how far into the unit's output it had read, and the
    // boxes open then.
    struct LastAct {
        qint64 readAt = 0;
        std::vector<OpenBox> boxes;
    } lastAct_;
    qint64 oldProgramWrote_ = -1;  // where what the last program wrote ends, as the unit reads
    qint64 freeSince_ = -1;  // the line free since (virtual time), -1 while busy
    QPointer<Form> touched_;  // the window the operator last clicked or keyed in
    bool clearMeant_ = false;  // the operator pressed a clear meaning to confirm it
    int noticeWatch_ = 0;      // steps left of waiting quietly for a notice heard in long work
    // A log's table as a clear of the unit's log was confirmed: the program leaves it as it is.
    std::map<QString, QList<QVariantList>> unitClears_;
    // Data and power tables whose unit log was cleared since their last completed reload: rows
    // the unit no longer holds, which a reload removes.
    QSet<QString> unitCleared_;
    // Set point and download echoes the unit garbles: the writes and downloads they answer.
    bool echoWrong_ = false;      // the last download's echo was garbled
    bool garbleNext_ = false;       // the download pressed next has its echo garbled
    bool nocompDue_ = false;        // the long work just started meets the unit's "nocomp"
    size_t garbledWrites_ = 0;    // set point writes whose echo went out garbled so far
    // A cut reload of the alarm log: the notice that follows once it has ended.
    int cutAlarms_ = 0;  // 1: to start, 2: running or ended, the notice still to come
    bool alarmNoticeDue_ = false;
    // Late records held past the give-up box: a press or a notice first, then the records.
    enum class Late { None, Press, Released } late_ = Late::None;
    qint64 lateWrote_ = 0;  // the program's writes as the press went
    int cutAt_ = 0;         // alarms the last cut reload stored
    int reconnects_ = 0;    // tries to connect again before the notice after a cut reload
    // The new alarms after a cut reload are not asked for yet; a program started again meanwhile
    // lost the notice with its line, and the operator asks for them instead.
    bool newAlarmsDue_ = false, pressNewAlarms_ = false;
    bool secondCut_ = false;
    // The cut alarm reload has the busy unit holding the alarm asked for past the give-up.
    bool alarmOwed_ = false;
    bool primed_ = false;  // the reload before the cut one, that puts the unit's mark behind a few alarms
    // A cut reload of the data or power log: 1 to start, 2 running or ended, 3 the unit's new
    // records logged, the operator's upload of them still to press.
    int cutLog_ = 0;
    Work cutLogWork_ = Work::History;
    int operatorAsks_ = 0;
    bool deferredAsk_ = false;  // the operator's press for new alarms, put off by the alarm log
    int transferCountdown_ = 0;  // transfer requests still answered before the unit falls silent
    bool transferHeard_ = false; // the unit has read a request of the transfer running
    bool logHeard_ = false;      // the unit has read a request of the log upload running
    int logMinute_ = 0, alarmNumber_ = 0;
    qint64 adriftSince_ = -1;
    int boxesSinceDrop_ = -1;  // boxes after the lost carrier's box, while long work holds the frame
    std::string dropBoxes_;
    // Quiet and eventful stretches.
    bool quiet_ = true;
    int phaseLeft_ = 0;
    bool restartSoon_ = false;    // a log upload was cut: the program may end before the next
    int target_ = -1;             // the kind of work a quiet stretch is after
    int failedDials_ = 0;         // dials in a row that brought no call
    bool noticeThenCut_ = false;  // the eventful stretch begins with a notice and a cut
    // The operator has typed into the alarm log's record boxes since its last reload: its rows
    // need not be as the unit sent them.
    bool handEdited_ = false;
    // Work completed with no box, by kind, over the whole walk.
    std::map<std::string, int> done_;
    // Every record the unit ever logged, by its key (date, or channel for an alarm).
    std::map<QString, unitsim::LogEntry> everData_, everPower_;
    // The data and power logs' clears the unit was asked for, and the clears before each record
    // was logged: a reload writes its records from the first row, so only records logged between
    // the same two clears keep their time order among the rows.
    int dataClears_ = 0, powerClears_ = 0;
    std::map<QString, int> dataGeneration_, powerGeneration_;
    std::map<QString, unitsim::AlarmEntry> everAlarms_;
    std::map<int, unitchannels::Bounds> bounds_;
    // The boxes and dialogs open, outermost first: what each is, and how far the program's
    // writes reached as it opened.
    struct OpenMark {
        std::string what;
        qint64 written;  // the program's writes as it opened
        unsigned works;  // the long work running as it opened
    };
    std::vector<OpenMark> openMarks_;
    std::unique_ptr<QObject> stallTimer_;  // owns the timer that ends the unit's busy spell
    std::optional<Work> outlast_;  // the log upload the busy unit holds out until it gives up
    std::optional<Work> lateLog_;  // the eventful stretch begins with such an upload
    // Such an upload with the unit's log cleared first and one record logged: the unit's very
    // first record is the one held past the give-up. Once a walk at least, the first time.
    std::optional<Work> clearFirst_;
    bool clearedFirst_ = false;
    // The busy unit holds out the upload pressed after a give-up until it gives up too: two
    // answers owed at once. Once a walk at least.
    // The unit's very first record came late to an idle line: a record more, an upload of the new
    // records (1) and a reload (2) of that log follow.
    int afterFirstLate_ = 0;
    Work firstLateLog_ = Work::History;
    bool confirmWork_ = false;  // the operator confirms the reload pressed
    int heldTwice_ = 0;  // 1: the second give-up still to come
    int heldAt_ = -1;    // the request the unit holds the upload out from (-1: not known)
    bool heldTwice() const { return tally_.count("uploads held out twice before the late records") > 0; }
    // Long work met by each of the unit's line ends and echo garbles, this walk: (work, event).
    std::set<std::pair<int, int>> metEnds_;
    // The upload pressed for it: the request the unit holds from (0 its first, n its n-th for a
    // next record), and the last one it read (-1 before the first).
    struct Armed {
        Work work;
        int at, seen;
    };
    std::optional<Armed> armed_;
    // A data or power log upload that gave up: its table's file, its rows that hold a record
    // (every column) as it gave up, the file's stamp when last compared, and the box.
    struct GaveUp {
        QString file;
        QList<QVariantList> rows;
        std::string stamp, box;
    };
    std::map<Work, GaveUp> gaveUp_;
    // The last data or power record asked for (virtual time), and the end of the late window of
    // one such request given up while the unit still holds it (-1: none open).
    qint64 logAskedAt_ = -1, lateUntil_ = -1, lateWait_ = 0;
    // The action in which the unit last read one channel's upload request (download record),
    // and its count of records sent (downloads stored) before it.
    std::pair<int, size_t> oneAsked_{-1, 0}, oneSent_{-1, 0};
};

}  // namespace testing_support
