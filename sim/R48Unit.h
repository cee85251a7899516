#pragma once
// The simulated R-48: answers the program's commands from its own model of a unit. Its encoders
// are written from the message layouts, never from the program's tables, so a test compares two
// independent readings of a layout. Each reply family has a file of its own (ChannelStore,
// ParamEcho, FrontPanel, StatusReply, PlantReply, LogReply, AlarmReply, EvaporatorReply).
#include "sim/ChannelStore.h"
#include "sim/EvaporatorReply.h"
#include "sim/FrontPanel.h"
#include "sim/AlarmReply.h"
#include "sim/LogReply.h"
#include "sim/ParamEcho.h"
#include "sim/PlantReply.h"
#include "sim/SimUnit.h"
#include "sim/StatusReply.h"

#include <QString>

#include <vector>

namespace unitsim {

class R48Unit : public SimUnit {
    Q_OBJECT
public:
    using SimUnit::SimUnit;

    // Identity the unit reports: version text (7 wide), ID (5 wide), resets (5 wide),
    // time and date (22 wide), then the device word.
    QString version = QStringLiteral("14");
    QString id = QStringLiteral("1");
    int resets = 3;
    QString timeAndDate = QStringLiteral("08:00:00 05/01/2026");
    // Answers to the connect request and "K": the identity record, "nocomp", or nothing.
    enum class Answer { Identity, NoComp, Silent };
    Answer answer = Answer::Identity;
    // The first this many requests get no answer at all.
    int ignoreFirst = 0;
    // Bytes sent after the identity record (a unit that adds a line end, say).
    QByteArray identityTrailer;

    QByteArray identityRecord() const;
    // Unsolicited notices.
    void restartNotice() { send("AT&FE0"); }
    void newAlarmNotice() { send("alm-new"); }

    int requestsSeen() const { return requests_; }

    // ---- live status ----
    StatusModel status;
    PlantModel plant;
    EvaporatorModel evaporator;

    // ---- channel transfers ----
    // The unit's set points; uploads are answered from here and stored downloads land here.
    ChannelStore channels;
    // The version as a number, as the record layouts switch on it.
    double versionNumber() const { return version.trimmed().toDouble(); }
    // Every transfer reply (record, echo, "donedown") goes out this much later.
    qint64 transferDelayMs = 0;
    // The first this many transfer requests ("a", "c", "d", "e") get no answer.
    int silentTransfers = 0;
    // The next this many stores "e" are done but not answered ("donedown" lost).
    int silentStores = 0;
    // An upload field sent as `text` instead of its value, the next `times` times that
    // channel's record goes out (line noise; the store keeps the value).
    struct Corruption {
        int index = 0;
        int field = 0;
        QByteArray text;
        int times = 1;
    };
    std::vector<Corruption> corruptions;
    // The next this many download echoes come back with one character changed.
    int corruptEchoes = 0;
    // The channel that the next-channel request "c" sends; a run of "c" starts at channel 1.
    int nextIndex = 0;

    int transferRequests() const { return transferRequests_; }
    // The echo of a download record (without its "d") as the unit sends it back.
    static QByteArray downloadEcho(const QByteArray& record) { return record + "downcheck"; }
    // Download records that did not decode (count or index wrong), in arrival order.
    std::vector<QString> downloadErrors;
    // Channel indexes of the download records taken, and of those stored by "e".
    std::vector<int> downloadsReceived, downloadsStored;
    std::vector<int> recordsSent;  // channel indexes of the upload records sent

    // ---- front panel ----
    FrontPanel front;

    // ---- logs ----
    LogReply dataLog{LogReply::Data};
    LogReply powerLog{LogReply::Power};
    AlarmReply alarmLog;
    // ---- set point writes ----
    ParamEcho setpointWrites;

    // ---- a busy unit ----
    // While stalled the unit takes requests in and answers none of them; answerHeld() answers
    // every request it holds, back to back, in the order they came. Notices still go out.
    void stall() { stalled_ = true; }
    // The unit stalls at the request for the next record of a log upload once this many records
    // of it have gone (then the setting is spent).
    int stallAfterRecords = -1;
    void answerHeld();
    bool stalled() const { return stalled_; }
    size_t heldRequests() const { return held_.size(); }

protected:
    void onFrame(const Frame& frame) override;

private:
    void answerIdentity();
    void onTransfer(const Frame& frame);
    void sendRecord(int index);
    int requests_ = 0;
    int transferRequests_ = 0;
    bool inRun_ = false;  // answering a run of "c"
    ChannelStore::Download pending_;
    bool hasPending_ = false;
    bool stalled_ = false;
    std::vector<Frame> held_;
};

}  // namespace unitsim
