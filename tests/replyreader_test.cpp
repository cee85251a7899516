// Replies read by what was asked for, over the pseudo-terminal: a reply whose fields hold any
// keyword, cut by the line at any point, leaves the same rows, screen and line traffic as the
// reply sent whole; the unit's notices around a reply are acted on once, wherever the line cuts
// them; bytes that come while a reply is handled are read.
#include "channels/display/channels.h"
#include "frontpanel/frmfront.h"
#include "logs/frmalarm.h"
#include "platform/Database.h"
#include "sim/AlarmReply.h"
#include "tests/support/LinkedUnit.h"

#include <QThread>
#include <gtest/gtest.h>

#include <functional>

using testing_support::LinkedUnit;
using testing_support::pumpUntil;

namespace {

// Keywords of the dispatcher that fit a six-character description, and starts of the longer ones.
const char* const kWords[] = {"BUSY",   "sret",   "AT&FE0", "dlres",  "histy",  "plres",  "power",
                              "status", "presss", "motorv", "almlog", "nocomp", "alm-ne", "schanu",
                              "NO CAR", "downch", "donedo", "frosfr", "CONNEC", "Frostr", "dxstar"};

class ReplyReader : public ::testing::Test, protected LinkedUnit {
protected:
    void TearDown() override { stop(); }

    // Asks (by `ask`, as the operator does) for a reply that the unit hands over in two writes
    // cut at `at` (0: whole): the program reads the first part on its own before the rest comes.
    // False when the unit did not answer.
    bool cutReply(int at, const std::function<void()>& ask) {
        unit->clearSplit();
        sel->terminal_transcript.clear();
        if (at > 0) unit->holdNextAfter(at);
        ask();
        if (at > 0) {
            if (!pumpUntil([&] { return sel->terminal_transcript.size() >= at; })) return false;
            pumpUntil([] { return false; }, 3);
            unit->releaseHeld();
        }
        return true;
    }
    // The line is quiet and the program has read everything.
    void drain() {
        pumpUntil([&] { return !unit->inFlight() && !sel->MSComm1->InBufferCount(); });
        pumpUntil([] { return false; }, 3);
    }
    QStringList titles() const { return program->ui.titles(); }
    // Every frame the unit received, as written on the line.
    QList<QByteArray> traffic() const {
        QList<QByteArray> out;
        for (const auto& f : unit->frames()) out << QByteArray(f.preamble, 'Z') + f.body + (f.eot ? "\x04" : "");
        return out;
    }
    QVariantList row(const QString& table, const QString& order, int offset) {
        auto db = platform::Database::Open(folder->file(QStringLiteral("t-1.mdb")));
        const auto rows = db->select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2 LIMIT 1 OFFSET %3").arg(table, order).arg(offset));
        return rows.empty() ? QVariantList{} : rows.front();
    }
    int framesLike(int preamble, const QByteArray& body) const {
        int n = 0;
        for (const auto& f : unit->frames())
            if (f.preamble == preamble && f.body == body) ++n;
        return n;
    }
};

// ---------------------------------------------------------------- channel transfers

class CutTransfer : public ReplyReader {
protected:
    static constexpr int kIndex = 215;  // the shortest record: block 1 only
    // `description`: the computer's description of the channel, for downloads.
    void openChannel(const char* description = nullptr) {
        ASSERT_NO_FATAL_FAILURE(start());
        if (description) setpoint(kIndex, 25, QString::fromLatin1(description).leftJustified(6));
        frame->mnuchannelson_Click();
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
        w->Command1[kIndex + 1]->click();
        unit->clearLog();
        program->ui.boxes.clear();
    }
    bool idle() const { return w->transfer_state == channels::Transfer::Idle; }
    channels* w = nullptr;
};

TEST_F(CutTransfer, AnUploadRecordHoldingAKeywordIsStoredWhereverTheLineCutsIt) {
    ASSERT_NO_FATAL_FAILURE(openChannel());
    const QByteArray probe = unit->channels.uploadRecord(kIndex, 14) + "schanupload";
    for (const char* word : kWords) {
        unit->channels.setField(kIndex, 7, QString::fromLatin1(word));
        unit->channels.setField(kIndex, 2, QStringLiteral("1"));
        QVariantList whole;
        QStringList wholeTitles;
        QList<QByteArray> wholeTraffic;
        for (int at = 0; at < probe.size(); ++at) {
            unit->clearLog();
            program->ui.boxes.clear();
            ASSERT_TRUE(cutReply(at, [&] { w->uploadchan->click(); })) << word << " " << at;
            ASSERT_TRUE(pumpUntil([&] { return idle(); })) << word << " " << at;
            drain();
            const QVariantList stored = row(QStringLiteral("setpoints"), QStringLiteral("rowid"), kIndex);
            if (at == 0) {
                whole = stored;
                wholeTitles = titles();
                wholeTraffic = traffic();
                EXPECT_EQ(stored.value(25).toString(), QString::fromLatin1(word).leftJustified(6)) << word;
                EXPECT_TRUE(wholeTitles.isEmpty()) << word << wholeTitles.join(",").toStdString();
                continue;
            }
            EXPECT_EQ(stored, whole) << word << " " << at;
            EXPECT_EQ(titles(), wholeTitles) << word << " " << at << titles().join(",").toStdString();
            EXPECT_EQ(traffic(), wholeTraffic) << word << " " << at;
            ASSERT_TRUE(program->forms->link.port_open) << word << " " << at;
            EXPECT_TRUE(sel->test3.isEmpty()) << word << " " << at;
        }
    }
}

TEST_F(CutTransfer, ADownloadEchoHoldingAKeywordIsTakenWhereverTheLineCutsIt) {
    for (const char* word : kWords) {
        ASSERT_NO_FATAL_FAILURE(openChannel(word));
        program->ui.boxes.clear();
        ASSERT_TRUE(cutReply(0, [&] { w->downloadchan->click(); }));
        ASSERT_TRUE(pumpUntil([&] { return idle(); })) << word;
        drain();
        const QByteArray echo = traffic().value(0).mid(62).chopped(1) + "downcheck";
        const QList<QByteArray> wholeTraffic = traffic();
        const QStringList wholeTitles = titles();
        ASSERT_EQ(wholeTraffic.size(), 2) << word;
        EXPECT_TRUE(wholeTitles.isEmpty()) << word << wholeTitles.join(",").toStdString();
        const size_t stored = unit->downloadsStored.size();
        for (int at = 1; at < echo.size(); ++at) {
            unit->clearLog();
            program->ui.boxes.clear();
            ASSERT_TRUE(cutReply(at, [&] { w->downloadchan->click(); })) << word << " " << at;
            ASSERT_TRUE(pumpUntil([&] { return idle(); })) << word << " " << at;
            drain();
            EXPECT_EQ(traffic(), wholeTraffic) << word << " " << at;
            EXPECT_EQ(titles(), wholeTitles) << word << " " << at << titles().join(",").toStdString();
            EXPECT_EQ(unit->downloadsStored.size(), stored + size_t(at)) << word << " " << at;
            ASSERT_TRUE(program->forms->link.port_open) << word << " " << at;
        }
    }
}

}  // namespace
