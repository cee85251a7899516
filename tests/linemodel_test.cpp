// The line as a model: seeded sequences of what an operator does in every window that asks the
// unit (the status tables and graphic polling, the plant table's add-on, front panel keys, the
// data, power and alarm logs' uploads and clears, the new-alarm notice's request), through menus
// and buttons, over the pty. The unit decides each reply's fate as it reads the request: at once,
// split anywhere, late inside or after the late window, cut, garbled or never; it sends its
// notice at any moment between replies, and places the keywords of every other kind at any
// offset of its free texts (front panel lines, alarm descriptions).
// The oracle, judged on the unit's side: no request reaches the unit while an earlier exchange
// is open (its reply not yet whole on the line, its late window not passed). On the program's
// side: each exchange whose reply did not come whole by its deadline gets its window's one
// time-out box and none more (a write's wrong echo may renew its wait: one more); the front
// panel shows the screen the unit sent; no window waits with the busy cursor past two of the
// longest exchanges (the one holding the line, its own); a last reload stores the unit's records (from an empty log, "no data log", it changes no row).
// LINEMODEL_SEEDS ("first-last") and LINEMODEL_STEPS run other sequences (scripts/soak-line.sh).
#include "channels/display/channels.h"
#include "channels/transfer/TransferSteps.h"
#include "frontpanel/frmfront.h"
#include "link/ReplyTable.h"
#include "link/layouts/FrontScreen.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "platform/Database.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/LinkedUnit.h"
#include "tests/support/UnitChannels.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>

using testing_support::click;
using testing_support::LinkedUnit;
namespace unitchannels = testing_support::unitchannels;

namespace {

enum class Fate { Whole, Split, LateIn, LateAfter, Cut, Garbled, Never };
const char* const kFateNames[] = {"whole", "split", "late", "after its window", "cut", "garbled", "never"};

// One request as the unit read it, and what became of its reply.
struct Asked {
    QByteArray request;
    qint64 at = 0;
    bool exchange = false;  // its window opened an exchange for it (stated below)
    qint64 deadline = -1, lateUntil = -1;
    QPointer<QObject> asker;
    QByteArray reply;
    Fate fate = Fate::Whole;
    qint64 doneAt = -1;   // the reply's last byte went out (whole or garbled), virtual ms
    bool boxing = false;  // its window shows a time-out box of its own
    // Boxes its failure shows: a screen cut after its own word in one of its lines is read at the
    // line's silence as the short screen it looks like (the bad reply's box), and its key's
    // time-out still comes (a second).
    int boxes = 1;
    // Boxes it may show beyond those: a wrong echo of a write read in its wait or its late window,
    // after its time-out too, renews the wait under Timer1, whose time-out reports once more.
    int mayBoxes = 0;
    qint64 goneAt = -1;   // its window closed
    qint64 closedAt = -1; // the line closed under it (the unit read the disconnect), or a later write
                          // of its window took its place
    bool write = false;   // a set point write, its echo answered by "X"
};

// The simulated unit, its replies handed to the model before they go out.
class ModelUnit : public unitsim::R48Unit {
public:
    using R48Unit::R48Unit;
    std::function<void(const unitsim::Frame&, const QByteArray&)> onRequest;

protected:
    void onFrame(const unitsim::Frame& f) override {
        if (!onRequest) {
            R48Unit::onFrame(f);
            return;
        }
        gather();
        R48Unit::onFrame(f);
        onRequest(f, takeGathered());
    }
};

// The windows the operator opens: menu item on and off, and the class.
struct Win {
    const char* name;
    QAction* MDIForm1::* on;
    QAction* MDIForm1::* off;
    const char* cls;
};
const Win kWindows[] = {
    {"temperature table", &MDIForm1::mnustatuson, &MDIForm1::mnustatusoff, "frmstatus"},
    {"plant table", &MDIForm1::mnustatuspon, &MDIForm1::mnustatuspoff, "frmstatusp"},
    {"room graphic", &MDIForm1::mnustatusgon, &MDIForm1::mnustatusgoff, "frmstatusg"},
    {"multi-probe", &MDIForm1::mnumultiprobeson, &MDIForm1::mnumultiprobesoff, "frmmultiprobes"},
    {"front panel", &MDIForm1::mnufronton, &MDIForm1::mnufrontoff, "frmfront"},
    {"data log", &MDIForm1::mnuhistoryon, &MDIForm1::mnuhistoryoff, "frmhistory"},
    {"power log", &MDIForm1::mnupoweron, &MDIForm1::mnupoweroff, "frmpower"},
    {"alarm log", &MDIForm1::mnualarmon, &MDIForm1::mnualarmoff, "frmalarm"},
};

// The words that end or start a reply of each kind, but the unit's notices and the modem's
// results (which act wherever they stand once no reply is awaited).
std::vector<QByteArray> replyWords() {
    std::vector<QByteArray> out;
    for (const auto& k : replies::kKeywords) {
        const QByteArray w(k.word);
        bool event = false;
        for (const char* n : replies::kUnitNotices) event |= w == n;
        for (const char* n : replies::kModemResults) event |= w == n;
        if (!event) out.push_back(w);
    }
    return out;
}

// The boxes that end a window's work when its exchange failed: its time-out, a record unread.
// The time a burst of replies takes on the line at its fastest (three records at 9600 baud),
// times the line's slowness.
constexpr qint64 kOnTheWireMs = 250;
// The channel window's: a write's time-out and a record's bad value ("Update Not Completed"), a
// transfer's time-out.
const QStringList kTimeOutTitles = {QStringLiteral("Communications Fail"), QStringLiteral("Data Logged Upload Fail"),
                                    QStringLiteral("Update Not Completed"), QStringLiteral("Comunications Failed")};

class LineModel : public ::testing::Test, protected LinkedUnit {
protected:
    std::mt19937 rng;
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    qint64 now() const { return program->clock.msecs(); }
    ModelUnit* mu() const { return static_cast<ModelUnit*>(unit.get()); }

    std::vector<Asked> asked;
    std::vector<std::string> failures;
    std::deque<std::string> lastSteps;
    bool quiet = false;  // every reply whole and at once (the closing stretch)
    int fateWeights[7] = {50, 12, 8, 6, 8, 6, 10};
    qint64 lastDeadlineSeen = -1;
    int boxesForgiven = 0;
    size_t boxesSeen = 0;
    std::map<const QObject*, qint64> busySince;
    qint64 longestBound = 0;
    QByteArray lastScreen;  // the last screen the unit sent whole in time (empty: none, or unknown)
    QPointer<QObject> screenFor;  // the front panel window that asked for it
    int logMinute = 0, alarmNumber = 0;
    std::vector<QByteArray> words = replyWords();
    const bool trace = qEnvironmentVariableIsSet("LINEMODEL_TRACE");
    bool everyWindow = false;  // the walk includes the channel window and the selection window
    int lastWrite = -1;        // the last set point write the unit read
    int echoesOwed = 0;        // exact echoes of the last write sent whole and not answered by "X"

    // ---------------------------------------------------------------- the unit's output, in order
    struct Out {
        qint64 at;
        QByteArray bytes;
        int askedIndex;  // >= 0: the last piece of that request's reply
        int owner = -1;  // the request whose reply it is a piece of
    };
    std::deque<Out> out;
    qint64 outTail = 0;
    std::unique_ptr<QObject> outTimers;

    void queueOut(qint64 at, const QByteArray& bytes, int index, int owner = -1) {
        at = std::max({at, outTail, now()});
        outTail = at;
        out.push_back({at, bytes, index, index >= 0 ? index : owner});
        if (out.size() == 1) armOut();
    }
    void armOut() {
        if (out.empty()) return;
        const qint64 delay = out.front().at - now();
        if (delay <= 0) {
            flushOut();
            return;
        }
        auto* t = new platform::Timer(program->clock, outTimers.get(), int(delay), false);
        t->onTimer = [this, t] {
            t->setEnabled(false);
            ++lineEvents;
            t->deleteLater();
            flushOut();
        };
        t->setEnabled(true);
    }
    void flushOut() {
        while (!out.empty() && out.front().at <= now()) {
            const Out o = out.front();
            out.pop_front();
            mu()->send(o.bytes);
            if (trace) std::cout << now() << " sent \"" << unitsim::printable(o.bytes.left(80)).toStdString() << "\"\n";
            if (o.askedIndex >= 0) {
                Asked& a = asked[size_t(o.askedIndex)];
                if (!a.write || a.doneAt < 0) a.doneAt = now();
                // An earlier write's echo equal to the last one's is that one's too: it answers it.
                if (a.write && a.fate != Fate::Garbled && lastWrite >= 0 && a.request == asked[size_t(lastWrite)].request) {
                    ++echoesOwed;
                    if (asked[size_t(lastWrite)].doneAt < 0) asked[size_t(lastWrite)].doneAt = now();
                }
            }
        }
        armOut();
    }

    // ---------------------------------------------------------------- the unit reads a request
    void onRequest(const unitsim::Frame& f, const QByteArray& reply) {
        // The disconnect ends every exchange before it; the unit drops what it had still to send.
        if (f.preamble == 34 && f.body == "ATH") {
            for (Asked& b : asked)
                if (b.closedAt < 0) b.closedAt = now();
            out.clear();
            outTail = now();
            lastScreen.clear();
            echoesOwed = 0;
            note("the unit read the disconnect");
        }
        // "X" answers an exact echo of the last write, come whole; one "X" each.
        if (f.preamble == 0 && !f.eot && f.body == "X") {
            if (echoesOwed == 0)
                failures.push_back("the unit read \"X\" at " + std::to_string(now()) +
                                   " ms with no exact echo of the last write sent whole before it");
            else
                --echoesOwed;
        }
        Asked a;
        a.write = unitsim::ParamEcho::isWrite(f);
        a.request = f.body;
        a.at = now();
        a.reply = reply;
        // A frame the unit does not answer ("X", "V", the disconnect) opens no exchange: one stated
        // by now is the request's read behind it.
        if (const auto s = LineProbe(*program->forms).stated();
            !reply.isEmpty() && s && s->deadline != lastDeadlineSeen && s->deadline >= now()) {
            lastDeadlineSeen = s->deadline;
            a.exchange = true;
            a.deadline = s->deadline;
            a.lateUntil = s->deadline + s->lateMs;
            a.asker = const_cast<QObject*>(s->asker);
            const auto* w = qobject_cast<const Form*>(a.asker.data());
            a.boxing = w && boxes(w);
            if (a.asker) {
                const size_t index = asked.size();
                QObject::connect(a.asker, &QObject::destroyed, outTimers.get(), [this, index] {
                    // Freed after its unload (noted then), or closed as it is freed.
                    if (index < asked.size() && asked[index].goneAt < 0) asked[index].goneAt = now();
                });
            }
            longestBound = std::max(longestBound, a.lateUntil - a.at);
        }
        // What the unit does not answer (a log's abandon "V") crosses no reply: not judged.
        if (!reply.isEmpty()) judgeRequest(a, f);
        const int index = int(asked.size());
        // A reply held past its late window goes before the next one, whatever the next asks: the
        // unit answers its requests in the order they came (the simulated unit's stall). Behind a
        // held reply of the same kind the next reply follows back to back, as a unit working
        // through what it holds sends it.
        bool behindSameKind = false;
        for (const Out& o : out)
            behindSameKind |= o.owner >= 0 && asked[size_t(o.owner)].fate == Fate::LateAfter &&
                              closingWord(asked[size_t(o.owner)].reply) == closingWord(reply);
        a.fate = reply.isEmpty() || !a.exchange || quiet ? Fate::Whole : chooseFate();
        if (a.write) {
            lastWrite = index;
            echoesOwed = 0;
        }
        if (behindSameKind && a.fate != Fate::Whole) a.fate = chance(50) ? Fate::Whole : Fate::Split;
        // A write takes the place of its window's earlier write: that one's wait ends here.
        if (a.write && a.exchange)
            for (Asked& b : asked)
                if (b.write && b.exchange && b.asker == a.asker && b.closedAt < 0) b.closedAt = a.at;
        asked.push_back(a);
        if (trace)
            std::cout << a.at << " read " << f.preamble << " \"" << unitsim::printable(f.body).toStdString() << "\""
                      << (a.exchange ? " exchange to " + std::to_string(a.deadline) + "/" + std::to_string(a.lateUntil) + " of " +
                                           (a.asker ? a.asker->metaObject()->className() : "?")
                                     : std::string())
                      << " reply " << reply.size() << " " << kFateNames[int(a.fate)] << "\n";
        if (reply.isEmpty()) return;
        const qsizetype n = reply.size();
        const qint64 t0 = now();
        const int cutAt = n > 1 ? 1 + pick(int(n - 1)) : 0;
        switch (a.fate) {
        case Fate::Whole: queueOut(t0, reply, index); break;
        case Fate::Split:
            queueOut(t0, reply.left(cutAt), -1, index);
            // Within the reader's patience: a line silent for a second mid-reply has dropped it.
            queueOut(t0 + pick(int(std::clamp<qint64>((a.deadline - t0) / 2, 1, 800))), reply.mid(cutAt), index);
            break;
        case Fate::LateIn: {
            const qint64 room = a.lateUntil - a.deadline;
            if (room < 400) {
                queueOut(t0, reply, index);
                break;
            }
            queueOut(a.deadline + 100 + pick(int(room - 300)), reply, index);
            break;
        }
        case Fate::LateAfter: queueOut(a.lateUntil + 100 + pick(3000), reply, index); break;
        case Fate::Cut:
            queueOut(t0, reply.left(cutAt), -1, index);
            if (FrontPanelKey(f) && reply.left(cutAt).contains(frontscreen::kKeyword)) asked.back().boxes = 2;
            break;
        case Fate::Garbled: {
            // A field's character changed; the closing word stays.
            QByteArray g = reply;
            const int span = int(n) - replies::kLongestKeyword - 1;
            if (span <= 0) {
                queueOut(t0, reply.left(cutAt), -1, index);
                asked.back().fate = Fate::Cut;
                break;
            }
            const int at = pick(span);
            g[at] = g[at] == '#' ? '~' : '#';
            queueOut(t0, g, index);
            // A screen that fails its window's reading shows the bad reply's box, and its key's
            // time-out still comes.
            if (FrontPanelKey(f)) asked.back().boxes = 2;
            if (a.write) asked.back().mayBoxes = 1;
            break;
        }
        case Fate::Never: break;
        }
        if (FrontPanelKey(f)) {
            lastScreen = a.fate == Fate::Whole || a.fate == Fate::Split ? reply : QByteArray();
            screenFor = program->forms->find<frmfront>();
        }
    }
    // The reply's kind, by the keyword it ends with.
    static QByteArray closingWord(const QByteArray& reply) {
        for (const auto& k : replies::kKeywords)
            if (reply.endsWith(k.word)) return k.word;
        return reply.right(replies::kLongestKeyword);
    }
    static bool FrontPanelKey(const unitsim::Frame& f) { return unitsim::FrontPanel::decode(f).has_value(); }

    Fate chooseFate() {
        int total = 0;
        for (int w : fateWeights) total += w;
        int roll = pick(total);
        for (int i = 0; i < 7; ++i) {
            roll -= fateWeights[i];
            if (roll < 0) return Fate(i);
        }
        return Fate::Whole;
    }

    // No request reaches the unit while an earlier exchange holds the line: its reply not yet
    // whole on the line and its late window not passed. Judged on the unit's side.
    void judgeRequest(const Asked& a, const unitsim::Frame& f) {
        for (const Asked& b : asked) {
            if (b.reply.isEmpty()) continue;
            const bool answered = b.doneAt >= 0 && b.doneAt <= a.at && b.fate != Fate::LateAfter;
            const bool passed = b.exchange ? a.at >= b.lateUntil : b.doneAt >= 0;
            // A close of the line ends it; so does a later write of the same window, which takes
            // its place (its echo tells the two apart).
            const bool closed = b.closedAt >= 0 && b.closedAt <= a.at;
            const bool replaced = a.write && b.write && a.exchange && b.exchange && a.asker == b.asker;
            if (answered || passed || closed || replaced) continue;
            std::ostringstream s;
            s << "the unit read \"" << unitsim::printable(f.body).toStdString() << "\" (preamble " << f.preamble
              << ") at " << a.at << " ms while the exchange of \"" << unitsim::printable(b.request).toStdString()
              << "\" (asked at " << b.at << ", deadline " << b.deadline << ", late window to " << b.lateUntil
              << ", its reply " << kFateNames[int(b.fate)] << ") held the line";
            failures.push_back(s.str());
            return;
        }
    }

    // ---------------------------------------------------------------- the program's side
    // The windows closed by now, an operator's step closing one (opening another closes every
    // other) included: noted when it happens, not when the window object goes later.
    void noteGone() {
        for (Asked& a : asked)
            if (const auto* w = qobject_cast<const Form*>(a.asker.data()); w && a.goneAt < 0 && !program->forms->isLoaded(w))
                a.goneAt = now();
    }
    qint64 lineSlowness() const { return std::max(1, program->forms->link.baud_factor); }
    void checkProgram() {
        const qint64 t = now();
        noteGone();
        // Each exchange past its deadline with no whole reply by then owes its window's one box,
        // unless the window closed before it.
        int settled = 0, due = 0;
        QStringList counted;  // the requests whose boxes are settled
        for (Asked& a : asked) {

            // A garbled reply may be taken (its field read as it came) or fail its window's work.
            const bool garbled = a.fate == Fate::Garbled && a.doneAt >= 0 && a.doneAt <= a.deadline;
            // A cut reply may fail its window's work once the line has fallen silent after it.
            const qint64 failsAt = garbled ? a.doneAt : a.fate == Fate::Cut ? a.at : a.deadline;
            if (!a.exchange || !a.boxing || t < failsAt) continue;
            // The line closed under it first, or a write took its place: its window may still
            // show its box, or not.
            if (a.closedAt >= 0 && a.closedAt <= failsAt) {
                if (a.goneAt < 0 || a.goneAt >= failsAt) due += a.boxes + a.mayBoxes;
                continue;
            }
            const bool inTime = a.doneAt >= 0 && a.doneAt <= a.deadline && !garbled;
            // A reply ended by the unit just before the deadline is still on the wire (and behind
            // what the unit sent before it): its window's time-out may come first.
            const bool onTheWire = inTime && a.doneAt > a.deadline - kOnTheWireMs * lineSlowness();
            if ((inTime && !onTheWire) || (a.goneAt >= 0 && a.goneAt < failsAt)) continue;
            due += a.boxes + a.mayBoxes;
            if (!garbled && !onTheWire && t >= a.deadline + 300 && (a.goneAt < 0 || a.goneAt >= a.deadline)) {
                settled += a.boxes;
                counted << QString::fromLatin1(unitsim::printable(a.request.left(12)));
            }
        }
        int seen = 0;
        for (const auto& b : program->ui.boxes) seen += kTimeOutTitles.contains(b.title);
        if (seen - boxesForgiven < settled || seen - boxesForgiven > due) {
            std::ostringstream s;
            s << "time-out boxes: " << seen - boxesForgiven << ", exchanges with no whole reply by their deadline: " << settled
              << " to " << due << " at " << t << " ms (" << counted.join(QStringLiteral(", ")).toStdString() << ")";
            failures.push_back(s.str());
            boxesForgiven = seen - settled;  // reported once
        }
        // A press waits for the line seen and bounded: for the exchange holding the line, then
        // for its own reply.
        for (const Form* w : program->forms->loaded()) {
            if (w->cursor().shape() != Qt::BusyCursor) {
                busySince.erase(w);
                continue;
            }
            const qint64 since = busySince.emplace(w, t).first->second;
            if (t - since > 2 * longestBound + 1000)
                failures.push_back(std::string(w->metaObject()->className()) + " waits with the busy cursor since " +
                                   std::to_string(since) + " ms, past twice the longest exchange's bound");
        }
    }
    // Windows whose exchanges' time-out shows a box of its own.
    static bool boxes(const Form* w) {
        return w->inherits("frmfront") || w->inherits("LogWindow") || w->inherits("frmalarm") || w->inherits("channels");
    }

    // The front panel shows the screen the unit sent last, once nothing more is on its way (a
    // panel opened since shows its own, not one sent to a panel closed before).
    void checkScreen() {
        auto* fp = program->forms->find<frmfront>();
        if (!fp || fp->key_pending || lastScreen.isEmpty() || fp != screenFor) return;
        for (const Asked& a : asked)
            if (a.doneAt < 0 && a.fate != Fate::Never && a.fate != Fate::Cut && !a.reply.isEmpty()) return;
        const QString shown = fp->TxtLcd[0]->text() + fp->TxtLcd[1]->text() + fp->TxtLcd[2]->text() + fp->TxtLcd[3]->text();
        const QString sent = QString::fromLatin1(lastScreen.left(80));
        if (shown.trimmed().simplified() != sent.trimmed().simplified())
            failures.push_back("the front panel shows \"" + shown.toStdString() + "\", the unit sent \"" + sent.toStdString() + "\"");
        lastScreen.clear();
    }

    // ---------------------------------------------------------------- the operator and the unit
    void note(const std::string& s) {
        if (trace) {
            std::cout << now() << " -- " << s << " [unread " << LineProbe(*program->forms).buffer().size() << " \"" << unitsim::printable(LineProbe(*program->forms).buffer().toLatin1().left(30)).toStdString() << "\"]";
            if (auto* fp = program->forms->find<frmfront>())
                std::cout << " (panel: key " << (fp->key_pending ? "pending" : "free") << (fp->Timer1->Enabled() ? ", timer on" : "") << ")";
            std::cout << " {";
            for (const Form* w : program->forms->loaded()) std::cout << w->metaObject()->className() << " ";
            std::cout << "}\n";
        }
        lastSteps.push_back(std::to_string(now()) + " " + s);
        if (lastSteps.size() > 12) lastSteps.pop_front();
    }
    Form* window(const char* cls) const {
        for (Form* w : program->forms->loaded())
            if (w->inherits(cls)) return w;
        return nullptr;
    }
    QAbstractButton* button(const char* cls, const char* name) const {
        Form* w = window(cls);
        auto* b = w ? w->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
        return b && b->isVisible() && b->isEnabled() ? b : nullptr;
    }
    bool press(const char* cls, const char* name, bool confirm = false) {
        QAbstractButton* b = button(cls, name);
        if (!b) return false;
        note(std::string(cls) + "." + name);
        if (confirm) program->ui.answers = {platform::Answer::OK};
        click(b);
        program->ui.answers.clear();
        return true;
    }

    // A free text of the unit: `width` characters holding a reply's word (cut at the end, if it
    // is longer than the room) at any offset, or plain.
    QByteArray freeText(int width, const QByteArray& plain) {
        if (chance(30)) return plain.leftJustified(width, ' ', true);
        const QByteArray& w = words[size_t(pick(int(words.size())))];
        QByteArray t = plain.leftJustified(width, ' ', true);
        const int at = pick(width);
        t.replace(at, std::min<int>(int(w.size()), width - at), w.left(width - at));
        return t.left(width);
    }

    void unitTexts() {
        auto& lines = mu()->front.lines;
        for (int i = 0; i < 3; ++i) lines[size_t(i)] = QString::fromLatin1(freeText(20, "LINE " + QByteArray::number(i)));
        note("the unit's texts changed");
    }
    void unitLogs() {
        for (int k = 0, n = 1 + pick(3); k < n; ++k) {
            unitsim::LogEntry e;
            ++logMinute;
            e.dayMonth = QByteArray::number(1 + logMinute / 1440 % 28).rightJustified(2, '0') + "/01/";
            e.time = QByteArray::number(logMinute / 60 % 24).rightJustified(2, '0') + ":" +
                     QByteArray::number(logMinute % 60).rightJustified(2, '0');
            e.values = {{1, QByteArray::number(100 + logMinute % 50)}};
            e.watts = QByteArray::number(1000 + logMinute);
            mu()->dataLog.records.push_back(e);
            mu()->powerLog.records.push_back(e);
            unitsim::AlarmEntry a;
            ++alarmNumber;
            a.channel = 1 + alarmNumber % 40;
            a.description = freeText(6, "Rm" + QByteArray::number(alarmNumber));
            a.day = 1 + alarmNumber % 28;
            a.hour = alarmNumber / 60 % 24;
            a.minute = alarmNumber % 60;
            a.value = -100 - alarmNumber;
            mu()->alarmLog.records.push_back(a);
        }
        note("the unit logged more");
    }
    void notice() {
        note("alm-new");
        queueOut(now() + pick(500), "alm-new", -1);
    }

    // ---------------------------------------------------------------- the other windows' steps
    // The channel window (its set point sheet, a channel chosen, one channel's upload or
    // download) and the selection window (connect, the toolbar's disconnect).
    void actEveryWindow() {
        auto* c = program->forms->find<channels>();
        const int roll = pick(100);
        if (!UnitLine::of(*program->forms).portOpen() && roll < 50) return connectUnit();
        if (roll < 6) return disconnectUnit();
        if (!c || !c->isVisible()) {
            note("open channel window");
            frame->mnuchannelson->trigger();
            if (auto* w = program->forms->find<channels>(); w && w->isVisible()) testing_support::entry::activate(w);
            return;
        }
        if (roll < 12) {
            note("close channel window");
            frame->mnuchannelsoff->trigger();
            return;
        }
        if (roll < 30) return chooseChannel(c);
        if (roll < 70) return writeSetpoint(c);
        const bool up = chance(50);
        pressOwn(up ? c->uploadchan : c->downloadchan, up ? "channels.uploadchan" : "channels.downloadchan");
    }
    // A button the window holds by its member (it has no object name).
    bool pressOwn(QAbstractButton* b, const std::string& name) {
        if (!usable(b)) return false;
        note(name);
        click(b);
        return true;
    }
    static bool usable(const QWidget* w) { return w->isVisible() && w->isEnabled(); }
    void chooseChannel(channels* c) {
        std::vector<int> shown;
        for (int i = 1; i <= unitchannels::kChannels; ++i)
            if (c->Command1.has(i) && usable(c->Command1[i])) shown.push_back(i);
        if (shown.empty()) return;
        const int n = shown[size_t(pick(int(shown.size())))];
        note("channel " + std::to_string(n));
        click(c->Command1[n]);
    }
    // A value box of the sheet typed over and ENTER: a value beside the one shown (a number
    // in its range, mostly), or a digit.
    void writeSetpoint(channels* c) {
        std::vector<int> boxes;
        for (const auto& [i, e] : c->Text1)
            if (i != 81 && usable(e) && !e->isReadOnly()) boxes.push_back(i);
        if (boxes.empty()) return;
        const int i = boxes[size_t(pick(int(boxes.size())))];
        QLineEdit* box = c->Text1[i];
        bool number = false;
        const int was = box->text().trimmed().toInt(&number);
        const QString text = QString::number(number ? (was > 0 && chance(50) ? was - 1 : was + 1) : 1 + pick(9));
        note("type \"" + text.toStdString() + "\" into channels.Text1(" + std::to_string(i) + ") and ENTER");
        const QPointer<QLineEdit> held(box);
        box->setFocus(Qt::MouseFocusReason);
        if (held) testing_support::entry::typeOver(held, text);
        if (held) testing_support::entry::enter(held);
    }
    QAction* toolbarBack() const { return frame->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on")); }
    void connectUnit() {
        if (!usable(sel->Command3)) {
            QAction* back = toolbarBack();
            if (!back || !back->isEnabled()) return;
            note("back to the selection window");
            back->trigger();
        }
        if (!sel || !usable(sel->Command3)) return;
        note("connect");
        click(sel->Command3);
    }
    void disconnectUnit() {
        QAction* back = toolbarBack();
        if (back && back->isEnabled() && UnitLine::of(*program->forms).portOpen()) {
            note("disconnect and back to the selection window");
            back->trigger();
        }
    }

    void act() {
        if (everyWindow && chance(30)) return actEveryWindow();
        const int roll = pick(100);
        if (roll < 14) {
            const Win& w = kWindows[pick(int(std::size(kWindows)))];
            note(std::string("open ") + w.name);
            (frame->*(w.on))->trigger();
            return;
        }
        if (roll < 18) {
            const Win& w = kWindows[pick(int(std::size(kWindows)))];
            if (!window(w.cls)) return;
            note(std::string("close ") + w.name);
            (frame->*(w.off))->trigger();
            return;
        }
        if (roll < 30) {
            static const char* const polled[] = {"frmstatus", "frmstatusp", "frmstatusg", "frmmultiprobes"};
            static const char* const buttons[] = {"nowstatus", "nowstatus", "startstatus", "stopstatus"};
            press(polled[pick(4)], buttons[pick(4)]);
            return;
        }
        if (roll < 46) {
            auto* fp = program->forms->find<frmfront>();
            if (!fp) return;
            QAbstractButton* b = chance(20) ? fp->Command1 : chance(50) ? fp->LeftKey[pick(10)] : fp->RightKey[pick(10)];
            if (!b->isVisible() || !b->isEnabled()) return;
            note("front panel key " + b->text().toStdString());
            click(b);
            return;
        }
        if (roll < 62) {
            static const char* const logs[] = {"frmhistory", "frmpower", "frmalarm"};
            const char* l = logs[pick(3)];
            const int b = pick(10);
            if (b < 6) press(l, "uploadnew");
            else if (b < 9) press(l, "upload", true);
            else press(l, "Command3", true);
            return;
        }
        if (roll < 68) return notice();
        if (roll < 76) return unitTexts();
        if (roll < 84) return unitLogs();
        note("time passes");
        run(200 + pick(5000), 50);
    }

    void stepAndCheck() {
        noteGone();
        run(50 + pick(1500), 50);
        checkProgram();
        checkScreen();
    }

    // ---------------------------------------------------------------- a sequence
    void runSequence(unsigned seed, int steps, bool walkEveryWindow) {
        rng.seed(seed);
        everyWindow = walkEveryWindow;
        makeUnit = [](std::function<qint64()> now) { return std::make_unique<ModelUnit>(now); };
        ASSERT_NO_FATAL_FAILURE(start());
        outTimers = std::make_unique<QObject>();
        mu()->dataLog.delayMs = mu()->powerLog.delayMs = mu()->alarmLog.delayMs = 0;
        // The line's pieces follow the sequence's seed: a seed replays its sequence.
        if (testing_support::splitting()) {
            unitsim::SimUnit::Split split;
            split.seed = seed;
            mu()->setSplit(split);
        }
        unitLogs();
        // Valid values in every channel: a whole upload stores them with no box.
        if (everyWindow) unitchannels::fillUnit(*mu(), unitchannels::descriptorBounds(folder->file(QStringLiteral("t-1.mdb"))));
        mu()->onRequest = [this](const unitsim::Frame& f, const QByteArray& r) { onRequest(f, r); };
        if (trace) {
            program->ui.whileOpen = [this](const platform::RecordingUi::Box& b) {
                std::cout << now() << " box \"" << b.title.toStdString() << "\"\n";
            };
            UnitLine::of(*program->forms).traceDispatch = [this](const QString& h) {
                const QByteArray b = LineProbe(*program->forms).buffer().toLatin1();
                std::cout << now() << " read by " << h.toStdString() << ": \"" << unitsim::printable(b.left(120)).toStdString()
                          << "\" (" << b.size() << " unread, ending \"" << unitsim::printable(b.right(24)).toStdString() << "\")\n";
            };
        }
        for (int i = 0; i < steps && failures.empty(); ++i) {
            act();
            stepAndCheck();
        }
        // The closing stretch: every reply whole and at once, until nothing holds the line; then
        // the screen and a reload of each open log.
        quiet = true;
        note("quiet");
        runUntil([&] { return out.empty() && !LineProbe(*program->forms).exchangeOpen() && !program->forms->frameHeld(); }, 60000, 50);
        run(3000, 50);
        checkProgram();
        checkScreen();
        if (everyWindow && failures.empty()) uploadShownChannel();
        if (failures.empty()) reloadLogs();
    }

    // Connected again if the walk left the line closed; then the channel the channel window
    // shows, uploaded, stores exactly the unit's record of that channel.
    void uploadShownChannel() {
        if (!UnitLine::of(*program->forms).portOpen()) {
            connectUnit();
            runUntil([&] { return sel && sel->Label1[2]->text() == QLatin1String("Connected To"); }, 20000, 50);
            if (!UnitLine::of(*program->forms).portOpen()) failures.push_back("the quiet line did not connect");
            return;
        }
        auto* c = program->forms->find<channels>();
        if (!c || !usable(c->uploadchan)) return;
        const int index = transfer::shownChannelIndex(*c);
        pressOwn(c->uploadchan, "channels.uploadchan");
        runUntil([&] { return !program->forms->frameHeld(); }, 60000, 50);
        run(500, 50);
        const auto rows = unitchannels::tableRows(folder->file(QStringLiteral("t-1.mdb")), QStringLiteral("setpoints"));
        const QStringList wrong = unitchannels::differences(rows.value(index), *mu(), index, mu()->versionNumber(), true);
        if (!wrong.isEmpty())
            failures.push_back("channel " + std::to_string(index + 1) + " uploaded: " + wrong.join(QStringLiteral("; ")).toStdString());
    }

    // A reload of each open log at the end stores exactly the unit's records; from an empty log
    // ("no data log") it changes no row.
    void reloadLogs() {
        struct L {
            const char* cls;
            const char* table;
            size_t records;
        };
        const L logs[] = {{"frmhistory", "History", mu()->dataLog.records.size()},
                          {"frmpower", "Power", mu()->powerLog.records.size()},
                          {"frmalarm", "Alarm Log", mu()->alarmLog.records.size()}};
        const auto rows = [&](const char* table, size_t* dated) {
            auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
            QStringList text;
            for (const QVariantList& r : db->select(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)))) {
                *dated += !r.value(0).toString().isEmpty();
                QStringList cells;
                for (const QVariant& v : r) cells << v.toString();
                text << cells.join(QLatin1Char('|'));
            }
            return text;
        };
        for (const L& l : logs) {
            if (!button(l.cls, "upload")) continue;
            size_t datedBefore = 0;
            const QStringList before = rows(l.table, &datedBefore);
            press(l.cls, "upload", true);
            runUntil([&] { return !program->forms->frameHeld(); }, 60000, 50);
            run(500, 50);
            size_t dated = 0;
            const QStringList text = rows(l.table, &dated);
            if (l.records == 0 ? text != before : dated != l.records)
                failures.push_back(std::string(l.cls) + ": a reload stored " + std::to_string(dated) + " records of the unit's " +
                                   std::to_string(l.records) + ": " + text.join(QStringLiteral("; ")).toStdString());
        }
    }

    std::string report(unsigned seed, int steps) const {
        std::ostringstream s;
        s << "failing seed " << seed << ": " << failures.front() << "\n  last steps:";
        for (const std::string& l : lastSteps) s << "\n    " << l;
        s << "\n  replay: LINEMODEL_SEEDS=" << seed << "-" << seed << " LINEMODEL_STEPS=" << steps
          << (everyWindow ? "" : " LINEMODEL_WALK=first") << " LINEMODEL_TRACE=1 build/tests/linemodel_test";
        return s.str();
    }

    void reset() {
        asked.clear();
        failures.clear();
        lastSteps.clear();
        quiet = false;
        lastDeadlineSeen = -1;
        boxesForgiven = 0;
        busySince.clear();
        longestBound = 0;
        lastScreen.clear();
        screenFor = nullptr;
        out.clear();
        outTail = 0;
        logMinute = alarmNumber = 0;
        lastWrite = -1;
        echoesOwed = 0;
    }
};

// The suite's seeds: 1-12, and sequences the soak found that no table shows as well (a reload
// after an upload whose late answer came past its window, after a cut upload whose owed answer
// has come since, after an upload given up on with part of its answer come; a window's next
// request inside its own exchange: the plant table's "t" behind its own "T"; a screen whose lines
// hold its own word, behind a late alarm record; an awaited record behind a late reset answer; a
// late screen whose line holds the identity's word; an alarm record cut right after a description
// beginning with its word; a screen cut right after its own word in a line; a reload after an
// alarm request the unit never answered; two replies of a kind back to back, the first owed to
// a request given up on: a log's next record asked between them, a screen's line holding another
// kind's word read outside the second, a held next record's time-out run from its asking; a
// record cut short and never given up on by its window, its part still unread when the next
// upload's request went out past the late window; an owed alarm record whose exchange's own
// answer came after a notice, and then ended the upload; a garbled screen, its box and its key's
// time-out; a burst of owed alarm records ending just before the last one's deadline). These
// walk the windows they were found with. The walk of every window (the channel window's writes
// and transfers, connect and disconnect beside them) runs the seeds after them, and any range
// given (LINEMODEL_WALK=first walks a range the first way): channel 1's record read behind a
// download echo come after its window; a write pressed in its window's upload's late window,
// and in its download's; an "X" to an exact echo only; a transfer pressed in another window's
// late window; a write's window closed, and freed only later; a write behind its last one's
// cut echo; two writes of one text, the first's echo answering the second.
struct Seed {
    unsigned n;
    bool everyWindow;
};
std::vector<Seed> seeds() {
    const QByteArray range = qgetenv("LINEMODEL_SEEDS");
    std::vector<Seed> out;
    if (range.isEmpty()) {
        for (unsigned s = 1; s <= 12; ++s) out.push_back({s, false});
        for (unsigned s : {60, 172, 3719, 1003, 2041, 1009, 1266, 1545, 8005, 1862, 7978, 4723, 1465, 404, 6880, 8051, 4712, 6952, 2997})
            out.push_back({s, false});
        for (unsigned s : {14, 259, 254, 55, 25, 74, 982, 1439}) out.push_back({s, true});
        return out;
    }
    const bool every = qgetenv("LINEMODEL_WALK") != "first";
    const QList<QByteArray> ends = range.split('-');
    for (unsigned s = ends.value(0).toUInt(), last = ends.value(ends.size() - 1).toUInt(); s <= last; ++s) out.push_back({s, every});
    return out;
}

TEST_F(LineModel, EveryExchangeAloneOnTheLineWithItsOwnReply) {
    const std::vector<Seed> all = seeds();
    const int steps = qEnvironmentVariableIsSet("LINEMODEL_STEPS") ? qEnvironmentVariableIntValue("LINEMODEL_STEPS") : 30;
    int failed = 0;
    for (const auto [seed, every] : all) {
        reset();
        const int partsBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        runSequence(seed, steps, every);
        const bool asserted = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() != partsBefore;
        if (!failures.empty() || asserted) {
            ++failed;
            if (failures.empty()) failures.push_back("see above");
            ADD_FAILURE() << report(seed, steps);
            if (!qEnvironmentVariableIsSet("LINEMODEL_ALL")) return;
        }
        outTimers.reset();
        stop();
    }
    std::cout << "line model: " << all.size() << " sequences of " << steps << " steps, " << failed << " failed\n";
}

}  // namespace
