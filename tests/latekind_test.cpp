// A reply that comes late (its request cut by the unit's silence, its window's time-out shown) in
// front of the reply of another kind the program awaits next, the two sent back to back in one
// write and cut anywhere: each is read whole by its own kind. The awaited one leaves what it
// leaves when it comes alone (every field of its rows, its screen, its boxes), and the late one
// changes no row. Every pair of the data log, power log, alarm, channel, front panel, the three
// logs' clears, the evaporator add-on, the five polled windows' replies (the temperature table,
// room graphic, multi-probe, plant table and graphic), the plant table's compressor monitor alarms,
// the set point and load shedding writes' echoes, the channel download's echo and its "donedown",
// and the identity; the late alarm, channel record and screen hold the closing word of the kind
// awaited next in their free text (where it fits; else the data or power log's), and the line is
// also cut right behind it: the awaited exchange keeps the line until its own reply.
// Not here: an order write's echo (the writes' kind, awaited as theirs), the upload or download of
// every channel (the channel kinds' requests, repeated), the identity's "K" after a dial (the
// connect's reply, on the modem line), the modem's results (no unit reply) and the unit's notices
// (no request: they come at any time, in every row's place of a reply).
// A log's clear (data, power, alarms) is awaited as long work; its answer shows its box when it
// is read, so a late one leaves that box at most (read whole) and nothing else. The evaporator
// add-on's start and its data are one exchange of two parts.
// A polled window is closed once its poll has timed out (it would ask again beside the next
// request): its late reply then has no window to take it. The graphics are late kinds only: their
// reply shows on panes set up; so is the download's "donedown" (awaited, it is the download's).
// Over the pty, through the controls.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "frontpanel/frmfront.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "common/SetpointColumns.h"
#include "link/ReplyTable.h"
#include "platform/Database.h"
#include "sim/AlarmReply.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/LinkedUnit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <type_traits>

using testing_support::LinkedUnit;
using testing_support::pumpUntil;

inline void PrintTo(const QVariant& v, std::ostream* os) { *os << '"' << v.toString().toStdString() << '"'; }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr int kIndex = 215;  // the channel transferred: the shortest record
constexpr int kAddon = 3, kControlType = 209;  // the evaporator add-on's channel, its control type column
constexpr int kHighAlarmDelay = 43;             // a channel value box (channel 5: row 4, column 18)
constexpr int kShedTime = 82, kShedWatts = 83;  // load shedding value boxes (row 0, column 96)

class LateKind;

// One reply kind: the window that asks for it and how, how the unit answers or keeps silent, the
// reply it would have sent, and what the program keeps of it.
struct Kind {
    const char* name;
    const char* timeOutTitle;  // none: the ask ends with no box
    std::function<void(LateKind&)> open;
    // The unit's next answer to the ask: one record told apart by `mark`; none when `silent`.
    std::function<void(LateKind&, int mark, bool silent)> prepare;
    std::function<void(LateKind&)> ask;
    std::function<QByteArray(LateKind&)> reply;   // what it would have sent for the last ask
    std::function<bool(LateKind&)> answered;      // the window waits for it no more
    std::function<QList<QVariantList>(LateKind&)> kept;  // every field of what it stores or shows
    // After its time-out: a window that would ask again by itself closes.
    std::function<void(LateKind&)> quiet = nullptr;
    // Awaited too: what its reply leaves can be seen (a graphic shows it only on panes set up).
    bool awaited = true;
    // The box its reply shows whenever it comes, late too (a clear's answer: the unit says what
    // it did); it is all a late one leaves.
    const char* lateBox = nullptr;
    // What it keeps is the plant table's view, which the other kind of that window shows afresh:
    // between the two, only the awaited one's view is compared.
    bool plantView = false;
};

class LateKind : public ::testing::TestWithParam<std::pair<int, int>>, protected LinkedUnit {
public:
    static const std::vector<Kind>& kinds();
    static void plantMarks(LateKind& t, int mark);
    int mark = 0;   // of the kind's last prepare
    // The closing word of the kind awaited next, which the late reply's free text holds (empty:
    // each late kind's own choice of another kind's word).
    QByteArray word;
    // `word` in a free text field of `width` characters, filled in front with `fill`; `otherwise`
    // where it is empty or does not fit.
    QByteArray wordIn(int width, char fill, const QByteArray& otherwise) const {
        return !word.isEmpty() && word.size() <= width ? word.rightJustified(width, fill) : otherwise;
    }
    int asked = 0;  // a count the kind's ask started from

    QList<QVariantList> table(const QString& name) {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        return db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
    }
    template <class W>
    W* window() const {
        return program->forms->find<W>();
    }
    void trigger(const char* toolbarButton) {
        for (QAction* a : frame->Toolbar1->actions())
            if (a->objectName() == QLatin1String(toolbarButton)) a->trigger();
    }

    struct Outcome {
        QList<QVariantList> kept;
        QStringList boxes;
    };
    // The awaited kind alone: what it leaves.
    Outcome alone(const Kind& a) {
        start();
        a.open(*this);
        a.prepare(*this, 2, false);
        program->ui.boxes.clear();
        const QList<QVariantList> before = a.kept(*this);
        a.ask(*this);
        runUntil([&] { return a.answered(*this); }, 20000, 50);
        run(2000, 50);
        // What the reply leaves must show, or a reply dropped would pass for one read.
        EXPECT_NE(a.kept(*this), before) << "the reply alone left nothing to compare";
        return {a.kept(*this), program->ui.titles()};
    }
};

// What the plant room reports in both of its replies: the plant reply and the compressor monitor
// alarms (bank temperatures), told apart by `mark`.
void LateKind::plantMarks(LateKind& t, int mark) {
    t.unit->plant.bankTemp[0] = -100 - 7 * mark;
    t.unit->plant.bankTemp[1] = -200 - 7 * mark;
}

const std::vector<Kind>& LateKind::kinds() {
    const auto logEntry = [](int mark) {
        unitsim::LogEntry e;
        e.time = QStringLiteral("1%1:%2").arg(mark).arg(10 + mark).toLatin1();
        e.values = {{1, QByteArray::number(100 + mark)}, {2, QByteArray::number(-30 - mark)}};
        e.period = QByteArray::number(900 + mark);
        e.watts = QByteArray::number(1200 + 7 * mark);
        return e;
    };
    // A polled window: opened from its menu, asked by its Now, silent by its model's count; what
    // it shows is every text of its fields and labels but the times (the clock runs on
    // differently with a late reply in front).
    static const auto shown = [](QWidget* w) {
        QList<QVariantList> out;
        if (!w) return out;
        static const QRegularExpression time(QStringLiteral("\\d?\\d:\\d\\d(:\\d\\d)?|\\d\\d/\\d\\d/\\d{2,4}"));
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            out << QVariantList{e->objectName(), e->text().remove(time)};
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty()) out << QVariantList{l->objectName(), l->text().remove(time)};
        return out;
    };
    const auto polled = []<class W>(const char* name, QAction* MDIForm1::* on, QAction* MDIForm1::* off, bool plant,
                                         W* (*window)(LateKind&)) {
        return Kind{
            name, nullptr, [on](LateKind& t) { (t.frame->*on)->trigger(); },
            [plant](LateKind& t, int mark, bool silent) {
                if (plant) {
                    plantMarks(t, mark);
                    t.unit->plant.silentPolls = silent ? 1 : 0;
                } else {
                    t.unit->status.reading[0] = -150 - 7 * mark;
                    t.unit->status.reading[1] = 30 + mark;
                    t.unit->status.silentPolls = silent ? 1 : 0;
                }
            },
            [window](LateKind& t) { window(t)->nowstatus->click(); },
            [plant](LateKind& t) {
                return plant ? t.unit->plant.record() + "presss" : t.unit->status.record(t.unit->versionNumber()) + "status";
            },
            [window](LateKind& t) { return !window(t) || window(t)->nowstatus->isEnabled(); },
            [window](LateKind& t) { return shown(window(t)); },
            [off](LateKind& t) { (t.frame->*off)->trigger(); }, !std::is_base_of_v<graphics::GraphicWindow, W>, nullptr,
            std::is_same_v<W, frmstatusp>};
    };
    // A log's clear: its confirmation answered, long work until its answer, whose box is what
    // it leaves (a late answer shows none).
    const auto clear = [](const char* name, const char* box, const char* says, std::function<void(LateKind&)> open,
                          std::function<void(LateKind&, bool silent)> silence, std::function<QPushButton*(LateKind&)> button,
                          std::function<QByteArray(LateKind&)> reply) {
        return Kind{name, "Communications Fail", open, [silence](LateKind& t, int, bool silent) { silence(t, silent); },
                    [button](LateKind& t) {
                        t.program->ui.answers = {platform::Answer::OK};
                        button(t)->click();
                    },
                    reply, [](LateKind& t) { return !t.program->forms->frameHeld(); },
                    [says](LateKind& t) {
                        QVariantList shown;
                        for (const auto& b : t.program->ui.boxes)
                            if (b.lines.value(0) == QLatin1String(says)) shown << b.title;
                        return QList<QVariantList>{shown};
                    },
                    nullptr, true, box};
    };
    // A value write of a window with entry boxes: shown and active as the operator has it, a
    // box typed over and left; the unit echoes it (or keeps silent) and hears "X" or "V". What it
    // leaves: the value stored and the letters the unit heard after each of the window's writes.
    const auto write = []<class W>(const char* name, QAction* MDIForm1::* on, int preamble, int box, int next, int row,
                                   int column, int base, W* (*window)(LateKind&)) {
        return Kind{
            name, "Update Not Completed",
            [on, window](LateKind& t) {
                (t.frame->*on)->trigger();
                t.frame->show();
                window(t)->showMaximized_();
                ASSERT_TRUE(testing_support::entry::activate(window(t)));
                if constexpr (std::is_same_v<W, channels>) window(t)->Command1[5]->click();
            },
            [](LateKind& t, int mark, bool silent) {
                t.mark = mark;
                unitsim::ParamEcho::Echo e;
                e.silent = silent;
                t.unit->setpointWrites.next = {e};
            },
            [window, box, next, base](LateKind& t) {
                namespace entry = testing_support::entry;
                // A transfer button clicked last leaves the next leave of a box without effect:
                // the pointer passes over the box once first.
                entry::hover(window(t)->Text1[box]);
                entry::leaveTo(window(t)->Text1[next]);
                entry::hover(window(t)->Text1[box]);
                entry::typeOver(window(t)->Text1[box], QString::number(base + t.mark));
                entry::leaveTo(window(t)->Text1[next]);
            },
            [preamble](LateKind& t) {
                const auto& w = t.unit->setpointWrites.writes;
                for (auto it = w.rbegin(); it != w.rend(); ++it)
                    if (it->preamble == preamble) return unitsim::ParamEcho::echoOf(it->body);
                return QByteArray();
            },
            [window](LateKind& t) { return !window(t) || !window(t)->awaiting_echo(); },
            [preamble, row, column](LateKind& t) {
                QVariantList letters;
                for (const auto& w : t.unit->setpointWrites.writes)
                    if (w.preamble == preamble) letters << QString::fromLatin1(w.acks);
                return QList<QVariantList>{{t.folder->setpoint(QStringLiteral("1"), row, column)}, letters};
            }};
    };
    // The download of one channel: its record "d", echoed, then "e", answered "donedown". The
    // channel's description, set through the window's own rows, tells the runs apart; what it
    // leaves is that description in the unit. With `store` the unit keeps silent after the store
    // only ("donedown" late), else after the record.
    const auto download = [](const char* name, int index, bool store) {
        return Kind{
            name, "Comunications Failed",
            [index](LateKind& t) {
                t.frame->mnuchannelson->trigger();
                t.window<channels>()->Command1[index + 1]->click();
            },
            [index, store](LateKind& t, int mark, bool silent) {
                platform::Recordset& rows = *t.window<channels>()->setpoints;
                rows.setAbsolutePosition(index);
                rows.Edit();
                rows.setField(setpointcol::channel_description, QStringLiteral("Dnld%1").arg(mark, 2, 10, QLatin1Char('0')));
                rows.Update();
                if (store)
                    t.unit->silentStores = silent ? 1 : 0;
                else
                    t.unit->silentTransfers = silent ? t.unit->transferRequests() + 1 : 0;
            },
            [](LateKind& t) { t.window<channels>()->downloadchan->click(); },
            [store](LateKind& t) {
                if (store) return QByteArray("donedown");
                const auto& f = t.unit->frames();
                for (auto it = f.rbegin(); it != f.rend(); ++it)
                    if (it->preamble == 61 && it->body.startsWith('d'))
                        return unitsim::R48Unit::downloadEcho(it->body.mid(1));
                return QByteArray();
            },
            [](LateKind& t) {
                return !t.window<channels>() || t.window<channels>()->transfer_state == channels::Transfer::Idle;
            },
            [index](LateKind& t) { return QList<QVariantList>{{t.unit->channels.field(index, 7)}}; }, nullptr, !store};
    };
    static const std::vector<Kind> all = {
        {"Data", "Communications Fail", [](LateKind& t) { t.frame->mnuhistoryon->trigger(); },
         [logEntry](LateKind& t, int mark, bool silent) {
             t.unit->dataLog.records.push_back(logEntry(mark));
             t.unit->dataLog.silentAfter = silent ? 0 : -1;
         },
         [](LateKind& t) { t.window<frmhistory>()->uploadnew->click(); },
         [](LateKind& t) {
             const auto& r = t.unit->dataLog.records;
             return t.unit->dataLog.record(r.back(), QByteArray::number(1), true);
         },
         [](LateKind& t) { return !t.window<frmhistory>() || !t.window<frmhistory>()->log_upload_running; },
         [](LateKind& t) { return t.table(QStringLiteral("History")); }},
        {"Power", "Communications Fail", [](LateKind& t) { t.frame->mnupoweron->trigger(); },
         [logEntry](LateKind& t, int mark, bool silent) {
             t.unit->powerLog.records.push_back(logEntry(mark));
             t.unit->powerLog.silentAfter = silent ? 0 : -1;
         },
         [](LateKind& t) { t.window<frmpower>()->uploadnew->click(); },
         [](LateKind& t) {
             const auto& r = t.unit->powerLog.records;
             return t.unit->powerLog.record(r.back(), QByteArray::number(1), true);
         },
         [](LateKind& t) { return !t.window<frmpower>() || !t.window<frmpower>()->log_upload_running; },
         [](LateKind& t) { return t.table(QStringLiteral("Power")); }},
        {"Alarm", "Communications Fail", [](LateKind& t) { t.trigger("tlbalarmon"); },
         [](LateKind& t, int mark, bool silent) {
             unitsim::AlarmEntry e;
             e.channel = 20 + mark;
             // The late one's description holds the closing word of the kind awaited next where
             // it fits, else the data log's.
             e.description = mark == 1 ? t.wordIn(6, 'R', "Rhisty") : "Rm" + QByteArray::number(mark).rightJustified(4, '0');
             e.value = -100 - mark;
             e.minute = 10 + mark;
             t.unit->alarmLog.records.push_back(e);
             t.unit->alarmLog.silentAfter = silent ? 0 : -1;
         },
         [](LateKind& t) { t.window<frmalarm>()->uploadnew->click(); },
         [](LateKind& t) { return unitsim::AlarmReply::record(t.unit->alarmLog.records.back(), 1, true); },
         [](LateKind& t) { return !t.window<frmalarm>() || !t.window<frmalarm>()->alarm_upload_running; },
         [](LateKind& t) { return t.table(QStringLiteral("Alarm Log")); }},
        {"Channel", "Comunications Failed",
         [](LateKind& t) {
             t.frame->mnuchannelson->trigger();
             t.window<channels>()->Command1[kIndex + 1]->click();
         },
         [](LateKind& t, int mark, bool silent) {
             const QString own = QStringLiteral("Late%1").arg(mark, 2, 10, QLatin1Char('0'));
             t.unit->channels.setField(kIndex, 7, mark == 1 ? QString::fromLatin1(t.wordIn(6, 'L', own.toLatin1())) : own);
             t.unit->channels.setField(kIndex, 2, QString::number(mark % 2));
             t.unit->silentTransfers = silent ? t.unit->transferRequests() + 1 : 0;
         },
         [](LateKind& t) { t.window<channels>()->uploadchan->click(); },
         [](LateKind& t) { return t.unit->channels.uploadRecord(kIndex, 14) + "schanupload"; },
         [](LateKind& t) {
             return !t.window<channels>() || t.window<channels>()->transfer_state == channels::Transfer::Idle;
         },
         [](LateKind& t) { return QList<QVariantList>{t.table(QStringLiteral("setpoints")).value(kIndex)}; }},
        {"Screen", "Communications Fail",
         [](LateKind& t) {
             t.trigger("tlbfronton");
             t.program->clock.advance(500);  // the opening refresh and its screen
             pumpUntil([&] { return t.window<frmfront>() && !t.window<frmfront>()->key_pending; });
         },
         [](LateKind& t, int mark, bool silent) {
             // The late one's third line holds the closing word of the kind awaited next (else the
             // power log's), further from its start than a whole power record is long.
             t.unit->front.lines[2] = mark == 1 ? QStringLiteral("CH 1 %1 11").arg(QString::fromLatin1(t.wordIn(11, ' ', "power").trimmed()))
                                                : QStringLiteral("CH %1 ROOM %2").arg(mark).arg(mark * 11);
             t.unit->front.silentKeys = silent ? 1 : 0;
         },
         [](LateKind& t) { t.window<frmfront>()->Command1->click(); },
         [](LateKind& t) { return t.unit->front.screen(14); },
         [](LateKind& t) { return !t.window<frmfront>() || !t.window<frmfront>()->key_pending; },
         [](LateKind& t) {
             QVariantList shown;
             if (frmfront* f = t.window<frmfront>()) {
                 for (int i = 0; i < 4; ++i) shown << f->TxtLcd[i]->text();
                 shown << f->LedValue->text() << f->ChanNum->text();
             }
             return QList<QVariantList>{shown};
         }},
        clear("DataClear", "Data Log Reset", "The Data Log has been reset", [](LateKind& t) { t.frame->mnuhistoryon->trigger(); },
              [](LateKind& t, bool silent) { t.unit->dataLog.silentClear = silent; },
              [](LateKind& t) { return static_cast<QPushButton*>(t.window<frmhistory>()->Command3); },
              [](LateKind&) { return QByteArray("dlres"); }),
        clear("PowerClear", "Data Log Reset", "The Power Used Data Log has been reset", [](LateKind& t) { t.frame->mnupoweron->trigger(); },
              [](LateKind& t, bool silent) { t.unit->powerLog.silentClear = silent; },
              [](LateKind& t) { return static_cast<QPushButton*>(t.window<frmpower>()->Command3); },
              [](LateKind&) { return QByteArray("plres"); }),
        clear("AlarmClear", "Alarm Log Reset", "The Alarm or Alarms have been reset", [](LateKind& t) { t.trigger("tlbalarmon"); },
              [](LateKind& t, bool silent) {
                  // The unit answers "realarms" with alarms to clear.
                  if (t.unit->alarmLog.records.empty()) t.unit->alarmLog.records.push_back(unitsim::AlarmEntry{});
                  t.unit->alarmLog.silentClear = silent;
              },
              [](LateKind& t) { return static_cast<QPushButton*>(t.window<frmalarm>()->Command3); },
              [](LateKind&) { return QByteArray("realarms"); }),
        {"Evaporator", "No Frostrel",
         [](LateKind& t) {
             t.setpoint(kAddon - 1, kControlType, 7);
             t.frame->mnucoilmarkon->trigger();
         },
         [](LateKind& t, int mark, bool silent) {
             auto& f = t.unit->evaporator.addon(kAddon);
             for (int k = 0; k < 8; ++k) f[size_t(k)] = 10 * mark + k;
             t.unit->evaporator.silentRequests = silent ? 1 : 0;
             t.unit->evaporator.dataDelayMs = 300;
         },
         [](LateKind& t) { t.window<frmcoilmark>()->Command1[kAddon]->click(); },
         // The start and its data: one exchange of two parts.
         [](LateKind& t) { return QByteArray("dxstart") + t.unit->evaporator.record(kAddon); },
         [](LateKind& t) { return !t.window<frmcoilmark>() || !t.window<frmcoilmark>()->request_pending; },
         [](LateKind& t) { return shown(t.window<frmcoilmark>()); }},
        polled("Temperature", &MDIForm1::mnustatuson, &MDIForm1::mnustatusoff, false,
               +[](LateKind& t) { return t.window<frmstatus>(); }),
        polled("RoomGraphic", &MDIForm1::mnustatusgon, &MDIForm1::mnustatusgoff, false,
               +[](LateKind& t) { return t.window<frmstatusg>(); }),
        polled("Probes", &MDIForm1::mnumultiprobeson, &MDIForm1::mnumultiprobesoff, false,
               +[](LateKind& t) { return t.window<frmmultiprobes>(); }),
        polled("Plant", &MDIForm1::mnustatuspon, &MDIForm1::mnustatuspoff, true,
               +[](LateKind& t) { return t.window<frmstatusp>(); }),
        polled("PlantGraphic", &MDIForm1::mnustatuspgon, &MDIForm1::mnustatuspgoff, true,
               +[](LateKind& t) { return t.window<frmstatuspg>(); }),
        write("SetPoint", &MDIForm1::mnuchannelson, 61, kHighAlarmDelay, kHighAlarmDelay + 1, 4, setpointcol::high_alarm_delay, 40,
              +[](LateKind& t) { return t.window<channels>(); }),
        write("LoadShed", &MDIForm1::mnuloadshedon, 105, kShedTime, kShedWatts, 0, 96, 60,
              +[](LateKind& t) { return t.window<frmloadshed>(); }),
        download("Download", kIndex - 1, false),
        download("Store", kIndex - 2, true),
        // The identity: asked by a connect after a disconnect; the unit leaves the first attempt
        // unanswered when silent, and the next attempt connects. Its late reply is another
        // record (other resets and time) than the one taken.
        {"Identity", nullptr,
         [](LateKind& t) {
             t.frame->show();
             testing_support::clickDisconnect(*t.frame);
         },
         [](LateKind& t, int mark, bool silent) {
             t.unit->resets = 10 + mark;
             t.unit->timeAndDate = QStringLiteral("08:0%1:00 05/01/2026").arg(mark);
             t.unit->ignoreFirst = silent ? t.unit->requestsSeen() + 1 : 0;
         },
         [](LateKind& t) { testing_support::click(t.sel->Command3); },
         [](LateKind& t) {
             const int resets = t.unit->resets;
             t.unit->resets = 50;
             const QByteArray record = t.unit->identityRecord();
             t.unit->resets = resets;
             return record;
         },
         [](LateKind& t) { return !t.sel->direct_connecting; },
         [](LateKind& t) {
             return QList<QVariantList>{{t.sel->version->text(), t.sel->resets->text(), t.sel->time->text(),
                                         t.sel->Text3[1]->text()}};
         }},
        // The plant table's compressor monitor alarms "t", asked after each plant reply: the
        // window opened and its opening request's alarms in, then Now. Awaited, the plant reply
        // goes first on its own and the alarms are what the unit answers back to back.
        {"Monitors", nullptr,
         [](LateKind& t) {
             t.frame->mnustatuspon->trigger();
             ASSERT_TRUE(t.runUntil(
                 [&] { return t.unit->plant.monitorPolls > 0 && !UnitLine::of(*t.program->forms).exchangeHolds(); },
                 30000, 50));
         },
         [](LateKind& t, int mark, bool silent) {
             plantMarks(t, mark);
             t.unit->plant.silentPolls = 0;
             t.unit->plant.silentMonitorPolls = silent ? 1 : 0;
         },
         [](LateKind& t) {
             t.asked = t.unit->plant.monitorPolls;
             t.window<frmstatusp>()->nowstatus->click();
             if (!t.unit->gathering()) return;
             ASSERT_TRUE(t.runUntil([&] { return !t.unit->gathered().isEmpty(); }, 30000, 20));
             t.unit->sendGathered();
             t.unit->gather();
         },
         [](LateKind& t) { return t.unit->plant.alarmRecord(t.unit->versionNumber()) + "motorv"; },
         [](LateKind& t) {
             return !t.window<frmstatusp>() || (t.unit->plant.monitorPolls > t.asked &&
                                                !UnitLine::of(*t.program->forms).exchangeOf(t.window<frmstatusp>()));
         },
         [](LateKind& t) { return shown(t.window<frmstatusp>()); },
         [](LateKind& t) { t.frame->mnustatuspoff->trigger(); }, true, nullptr, true},
    };
    return all;
}

// Where the line cuts the two replies back to back: none (one read), around the join, inside
// each, right behind every keyword in the first one's text (the line falls quiet as another
// kind's word has come whole), and two more drawn from the run's split seed (every byte boundary
// with R48_ALL_CUTS=1).
std::vector<int> cuts(int late, int total, const QByteArray& first = {}) {
    std::set<int> at{0, late / 2, late - 1, late, late + 1, late + (total - late) / 2, total - 1};
    for (const auto& k : replies::kKeywords)
        for (qsizetype p = first.indexOf(k.word); p >= 0; p = first.indexOf(k.word, p + 1))
            if (p + qsizetype(qstrlen(k.word)) < late) at.insert(int(p + qsizetype(qstrlen(k.word))));
    if (qEnvironmentVariable("R48_ALL_CUTS") == QLatin1String("1"))
        for (int i = 1; i < total; ++i) at.insert(i);
    std::mt19937_64 random(testing_support::splitSeed() + quint64(late) * 131 + quint64(total));
    std::uniform_int_distribution<int> any(1, total - 1);
    for (int k = 0; k < 2; ++k) at.insert(any(random));
    std::vector<int> out;
    for (const int a : at)
        if (a >= 0 && a < total) out.push_back(a);
    return out;
}

TEST_P(LateKind, EachIsReadWholeByItsOwnKind) {
    const Kind& late = kinds()[size_t(GetParam().first)];
    const Kind& awaited = kinds()[size_t(GetParam().second)];
    SCOPED_TRACE(std::string(late.name) + " late in front of " + awaited.name);
    const Outcome expected = alone(awaited);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(expected.kept.isEmpty());
    // Not the identity's word: the connect follows a disconnect, after which nothing asked before
    // is owed, and a screen's line cannot be told from an identity cut there.
    if (awaited.name != std::string("Identity"))
        for (const auto& k : replies::kKeywords)
            if (awaited.reply(*this).endsWith(k.word)) word = k.word;
    int total = -1, lateSize = -1;
    for (int cut = 0, round = 0; round == 0 || cut >= 0; ++round) {
        ASSERT_NO_FATAL_FAILURE(start());
        // The late kind's request is cut by silence: its window's time-out says so.
        late.open(*this);
        late.prepare(*this, 1, true);
        program->ui.boxes.clear();
        late.ask(*this);
        ASSERT_TRUE(runUntil(
            [&] {
                return late.timeOutTitle ? program->ui.titles().contains(QString::fromLatin1(late.timeOutTitle))
                                         : late.answered(*this);
            },
            30000, 50))
            << program->ui.titles().join(',').toStdString();
        run(1000, 50);
        if (late.quiet) late.quiet(*this);
        const QByteArray lateReply = late.reply(*this);
        // The awaited kind is asked; the unit answers the late request and it back to back.
        awaited.open(*this);
        const QList<QVariantList> lateKept = late.kept(*this);
        awaited.prepare(*this, 2, false);
        program->ui.boxes.clear();
        unit->clearSplit();
        unit->gather();
        awaited.ask(*this);
        // An upload pressed waits out the time the late record may still come in.
        ASSERT_TRUE(runUntil([&] { return !unit->gathered().isEmpty(); }, 30000, 20));
        run(200, 20);
        if (round == 0) {
            lateSize = int(lateReply.size());
            total = lateSize + int(unit->gathered().size());
        }
        const std::vector<int> at = cuts(lateSize, total, lateReply);
        cut = at[size_t(round)];
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(total) + " (the join at " +
                     std::to_string(lateSize) + ")");
        sel->terminal_transcript.clear();
        QStringList handled;
        UnitLine::of(sel->forms).traceDispatch = [&](const QString& h) { handled << h; };
        if (cut > 0) unit->holdNextAfter(cut);
        unit->sendGathered(lateReply);
        if (cut > 0) {
            ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= cut; }));
            // Held at the cut (longer than a waiting press or poll takes to look again, inside
            // every reply's time), a reply lies half read: nothing may go out, or its rest would
            // be read as the new request's reply. At the join itself the late reply has come
            // whole and nothing is unread: a press may go then.
            const int seen = unit->requestsSeen();
            run(150, 10);
            if (cut != lateSize) {
                EXPECT_EQ(unit->requestsSeen(), seen) << "a request went out while a reply lay half read";
            }
            // Inside the late reply, a word of its text ends nothing: the awaited reply is still
            // to come, and the line stays its exchange's. (Not so before the monitor alarms: the
            // plant reply read in between says the unit owes nothing older, so a late record's
            // start cannot be told from the alarms' own text.)
            if (cut < lateSize && awaited.name != std::string("Monitors")) {
                EXPECT_TRUE(UnitLine::of(*program->forms).lineHeld()) << "the line was let go inside the late reply";
            }
            unit->releaseHeld();
        }
        EXPECT_TRUE(runUntil([&] { return awaited.answered(*this); }, 20000, 50));
        run(2000, 50);
        EXPECT_EQ(awaited.kept(*this), expected.kept)
            << "the awaited reply was not read whole by its kind; handled: " << handled.join(',').toStdString()
            << "; sent: " << QString::fromLatin1(lateReply).toStdString();
        if (!late.lateBox) {
            EXPECT_EQ(program->ui.titles(), expected.boxes);
            if (!(late.plantView && awaited.plantView)) {
                EXPECT_EQ(late.kept(*this), lateKept) << "the late reply changed what its kind keeps";
            }
        } else {
            // Its box shows once if it is read whole, or not at all if it was read off as text
            // ahead of the awaited reply; nothing else changes.
            QStringList with = expected.boxes, seen = program->ui.titles();
            with << QString::fromLatin1(late.lateBox);
            with.sort();
            seen.sort();
            QStringList without = expected.boxes;
            without.sort();
            EXPECT_TRUE(seen == with || seen == without) << seen.join(',').toStdString();
        }
        if (size_t(round) + 1 >= at.size()) cut = -1;
        UnitLine::of(sel->forms).traceDispatch = nullptr;
        stop();
    }
}

// A request of a kind whose reply cannot say which request it answers, given up on in silence
// past its late window, is still owed: the operator asks again, and the unit answers the owed
// request and the new one back to back (cut anywhere), or the new one only (it dropped the
// older). Judged on the unit's side, no request reaches it while the pair may still be coming
// (the owed reply's handler's next request is held); on screen, the window keeps what the unit
// sent for the new request, shows no box but what its give-up and the replies' own show, and no
// busy cursor is left; the request held goes once (the unit hears as many as when it answers at
// once). A download asked again with the same record owes an echo its own cannot be told from:
// the store "e" goes once, after the pair. The kinds are those whose exchange has a late window, no text of its own request (a
// channel record's index) and no answer that closes it (a write's "X"). The log and alarm records
// are such kinds too, but what the unit answers after one it owed depends on its log (which
// records went out): they are judged against a model of the log in the upload tests. The plant
// table's compressor monitor alarms are never owed: the plant reply comes between two of their
// requests.
class OwedKind : public LateKind {
public:
    // Every frame the unit has read: requests, a transfer's store "e", a write's "X" or "V".
    int heard() const { return int(unit->frames().size()); }
    // Frames the unit reads from the ask until the exchanges are over and the window has
    // answered; a polled window is then closed, or its next rounds would count.
    int askedUntilDone(const Kind& k, int from) {
        EXPECT_TRUE(runUntil(
            [&] { return k.answered(*this) && !UnitLine::of(*program->forms).lineHeld() && !unit->holding(); }, 30000,
            20));
        if (k.quiet) {
            const int n = heard() - from;
            k.quiet(*this);
            return n;
        }
        run(3000, 50);
        return heard() - from;
    }
    static bool busyCursorShown() {
        for (QWidget* w : QApplication::allWidgets())
            if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BusyCursor) return true;
        return false;
    }
};

const std::vector<int>& owedKinds() {
    static const std::vector<int> out = [] {
        static const std::set<std::string> names = {"Screen",      "DataClear", "PowerClear", "AlarmClear",  "Evaporator",
                                                   "Temperature", "RoomGraphic", "Probes",   "Plant",       "PlantGraphic",
                                                   "Download",    "Store"};
        std::vector<int> v;
        for (int i = 0; i < int(LateKind::kinds().size()); ++i)
            if (names.count(LateKind::kinds()[size_t(i)].name)) v.push_back(i);
        return v;
    }();
    return out;
}

TEST_P(OwedKind, TheOwedReplyComesFirstAndNothingIsAskedBeside) {
    const Kind& k = kinds()[size_t(GetParam().first)];
    const bool both = GetParam().second != 1;
    // The same record both times: the owed reply's text is the own one's.
    const int ownMark = GetParam().second == 2 ? 1 : 2;
    SCOPED_TRACE(std::string(k.name) + (both ? ": the owed reply and its own" : ": its own only"));
    // At once: what the window keeps, and how many requests the unit hears.
    ASSERT_NO_FATAL_FAILURE(start());
    k.open(*this);
    k.prepare(*this, ownMark, false);
    program->ui.boxes.clear();
    const QList<QVariantList> before = k.kept(*this);
    int from = heard();
    k.ask(*this);
    const int askedAlone = askedUntilDone(k, from);
    const QList<QVariantList> once = k.kept(*this);
    const QStringList expectedBoxes = program->ui.titles();
    ASSERT_NE(once, before) << "the reply alone left nothing to compare";
    // A clear's answer shows its box whenever it comes: the owed one says the earlier clear was done.
    QList<QVariantList> expected = once;
    if (both && k.lateBox) expected = {once.value(0) + once.value(0)};
    int total = -1;
    for (int cut = 0, round = 0; round == 0 || cut >= 0; ++round) {
        ASSERT_NO_FATAL_FAILURE(start());
        k.open(*this);
        if (k.quiet) {
            // A polled window polls as it opens. Were that poll the silent one, the ask's answer,
            // read after its silence as the exchange's own, would leave nothing owed, and the
            // pair below would be two answers to one request. So the opening poll and what follows
            // its reply (the plant table's monitor alarms, half a second on) are answered first.
            const auto settled = [&] { return k.answered(*this) && !UnitLine::of(*program->forms).lineHeld(); };
            ASSERT_TRUE(runUntil(settled, 30000, 50));
            run(1000, 50);
            ASSERT_TRUE(runUntil(settled, 30000, 50));
        }
        k.prepare(*this, 1, true);
        program->ui.boxes.clear();
        k.ask(*this);
        ASSERT_TRUE(runUntil(
            [&] { return k.timeOutTitle ? program->ui.titles().contains(QString::fromLatin1(k.timeOutTitle)) : k.answered(*this); },
            30000, 50))
            << program->ui.titles().join(',').toStdString();
        const QStringList giveUp = program->ui.titles();
        // Past the late window in silence: the line is free again.
        ASSERT_TRUE(runUntil([&] { return !UnitLine::of(*program->forms).lineHeld(); }, 30000, 50));
        run(500, 50);
        if (k.quiet) k.quiet(*this);
        const QByteArray owed = both ? k.reply(*this) : QByteArray();
        if (k.quiet) k.open(*this);
        k.prepare(*this, ownMark, false);
        program->ui.boxes.clear();
        unit->clearSplit();
        unit->gather();
        from = heard();
        k.ask(*this);
        ASSERT_TRUE(runUntil([&] { return !unit->gathered().isEmpty(); }, 30000, 20));
        run(200, 20);
        if (round == 0) total = int(owed.size() + unit->gathered().size());
        const std::vector<int> at = cuts(int(owed.size()), total);
        cut = at[size_t(round)];
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(total) + " (the join at " +
                     std::to_string(owed.size()) + ")");
        const int seen = heard();
        if (cut > 0) unit->holdNextAfter(cut);
        unit->sendGathered(owed);
        if (cut > 0) {
            sel->terminal_transcript.clear();
            ASSERT_TRUE(pumpUntil([&] { return sel->terminal_transcript.size() >= cut; }));
            // Held at the cut, the join too: what came may be the owed reply whole, its own
            // still to come.
            run(150, 10);
            EXPECT_EQ(heard(), seen) << "a request went out while the pair was coming";
            unit->releaseHeld();
        }
        const int asked = askedUntilDone(k, from);
        EXPECT_EQ(k.kept(*this), expected) << "sent: " << QString::fromLatin1(owed).toStdString();
        EXPECT_EQ(asked, askedAlone) << "the unit heard another count of requests than when it answers at once";
        // Only what the give-up showed, and what the replies' own show (a clear's answer).
        for (const QString& t : expectedBoxes) {
            EXPECT_TRUE(program->ui.titles().contains(t)) << "no " << t.toStdString();
        }
        QStringList allowed = expectedBoxes + giveUp;
        if (both && k.lateBox) allowed << QString::fromLatin1(k.lateBox);
        for (const QString& t : program->ui.titles()) {
            EXPECT_TRUE(allowed.removeOne(t)) << "a box too many: " << program->ui.titles().join(',').toStdString();
        }
        EXPECT_FALSE(busyCursorShown()) << "a busy cursor left behind";
        if (size_t(round) + 1 >= at.size()) cut = -1;
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, OwedKind, ::testing::ValuesIn([] {
                             std::vector<std::pair<int, int>> out;
                             for (int k : owedKinds()) {
                                 for (int variant : {0, 1}) out.emplace_back(k, variant);
                                 if (LateKind::kinds()[size_t(k)].name == std::string("Download")) out.emplace_back(k, 2);
                             }
                             return out;
                         }()),
                         [](const auto& i) {
                             return std::string(LateKind::kinds()[size_t(i.param.first)].name) +
                                    (i.param.second == 0 ? "OwedThenOwn" : i.param.second == 1 ? "OwnOnly" : "SameOwedThenOwn");
                         });

// An alarm upload whose first request the unit dropped, on a slow line (2400 baud): the unit
// answers the record it owed an earlier request, then nothing, so that record was this upload's
// own. The record's handler asks for the next, held until the line's silence says so.
class OwedAlarm : public OwedKind {
protected:
    frmalarm* w = nullptr;
    int nextAsked = 0;
    void SetUp() override {
        const Kind& k = *std::find_if(kinds().begin(), kinds().end(), [](const Kind& c) { return c.name == std::string("Alarm"); });
        beforeLoad = [](testing_support::ProgramFolder& f) { f.setInfo(QStringLiteral("1"), 2, 41, QStringLiteral("2400,n,8,1")); };
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_EQ(program->forms->link.baud_factor, 4);
        k.open(*this);
        k.prepare(*this, 1, true);
        k.ask(*this);
        ASSERT_TRUE(runUntil([&] { return program->ui.titles().contains(QStringLiteral("Communications Fail")); }, 60000, 50));
        ASSERT_TRUE(runUntil([&] { return !UnitLine::of(*program->forms).lineHeld(); }, 60000, 50));
        // The record owed, with more to follow: its handler asks for the next one.
        const QByteArray owed = unitsim::AlarmReply::record(unit->alarmLog.records.back(), 2, false);
        k.prepare(*this, 2, false);
        program->ui.boxes.clear();
        unit->clearSplit();
        unit->gather();
        k.ask(*this);
        ASSERT_TRUE(runUntil([&] { return !unit->gathered().isEmpty(); }, 60000, 20));
        unit->takeGathered();  // the unit answers the owed request, then what it is asked next
        nextAsked = unit->alarmLog.nextRecords;
        w = window<frmalarm>();
        unit->send(owed);
        ASSERT_TRUE(runUntil([&] { return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BusyCursor; }, 10000, 10))
            << "the owed record's next request was not held";
    }
};

// The window's watchdog after a record runs as long as the line is slow: the held request goes
// at the silence, once, and the upload ends with no box.
TEST_F(OwedAlarm, TheWatchdogWaitsOutTheSilenceOnASlowLine) {
    ASSERT_TRUE(runUntil([&] { return !UnitLine::of(*program->forms).workHolds() && !UnitLine::of(*program->forms).lineHeld(); },
                         60000, 20));
    EXPECT_FALSE(program->ui.titles().contains(QStringLiteral("Communications Fail"))) << "gave up though the unit answered";
    EXPECT_EQ(unit->alarmLog.nextRecords, nextAsked + 1) << "the held request went not exactly once";
    EXPECT_FALSE(busyCursorShown());
}

// The line closing inside the owed wait ("nocomp") drops the held request and its busy cursor.
TEST_F(OwedAlarm, TheLineClosingInsideTheOwedWaitDropsTheHeldRequestAndItsCursor) {
    unit->send("nocomp");
    ASSERT_TRUE(runUntil([&] { return !UnitLine::of(*program->forms).workHolds(); }, 10000, 10));
    EXPECT_FALSE(busyCursorShown()) << "the held request's busy cursor stayed";
    run(8000, 50);
    EXPECT_EQ(unit->alarmLog.nextRecords, nextAsked) << "the held request went after the line closed";
    EXPECT_FALSE(busyCursorShown());
}

std::vector<std::pair<int, int>> pairs() {
    std::vector<std::pair<int, int>> out;
    const int n = int(LateKind::kinds().size());
    for (int l = 0; l < n; ++l)
        for (int a = 0; a < n; ++a)
            if (l != a && LateKind::kinds()[size_t(a)].awaited) out.emplace_back(l, a);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Replies, LateKind, ::testing::ValuesIn(pairs()), [](const auto& i) {
    return std::string(LateKind::kinds()[size_t(i.param.first)].name) + "LateBefore" +
           LateKind::kinds()[size_t(i.param.second)].name;
});

}  // namespace
