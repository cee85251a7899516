/*
 * Routes each received frame to the model that answers it and handles identity requests and
 * channel transfers itself. onFrame() first decides whether the unit is stalled, then offers the
 * frame to the status, plant, evaporator, panel, log and set point handlers, and last to
 * onTransfer(). A channel download takes two steps: "d" decodes and echoes a record, and a later
 * "e" puts it in the store. Counters set by a test make the unit ignore, corrupt or hold back
 * replies.
 */
#include "sim/R48Unit.h"

namespace unitsim {

QByteArray R48Unit::identityRecord() const {
    // The fixed columns add up to 39 characters before the device word; ID "1" goes out as
    // "00001", padded with zeros where the others use blanks.
    const QString record = version.leftJustified(7, QLatin1Char(' '), true) +
                           id.rightJustified(5, QLatin1Char('0'), true) +
                           QString::number(resets).rightJustified(5, QLatin1Char(' '), true) +
                           timeAndDate.leftJustified(22, QLatin1Char(' '), true) + QStringLiteral("Frostrel");
    return record.toLatin1();
}

void R48Unit::answerIdentity() {
    ++requests_;
    // The count includes the ignored requests, so with ignoreFirst 2 the third one is the first to
    // be answered.
    if (requests_ <= ignoreFirst) return;
    switch (answer) {
    case Answer::Identity: send(identityRecord() + identityTrailer); break;
    case Answer::NoComp: send("nocomp"); break;
    case Answer::Silent: break;
    }
}

void R48Unit::answerHeld() {
    stalled_ = false;
    // Taken out of held_ first, because a replayed frame may stall the unit again; the frames
    // after it are then held anew, in order. The qualified call keeps a subclass's onFrame() from
    // handling them twice.
    const std::vector<Frame> held = std::move(held_);
    held_.clear();
    for (const Frame& f : held) R48Unit::onFrame(f);
}

void R48Unit::onFrame(const Frame& frame) {
    const bool nextRecord = frame.preamble == 0 && frame.eot && frame.body.isEmpty();
    if (nextRecord && stallAfterRecords >= 0) {
        const size_t after = size_t(stallAfterRecords);
        // The setting is cleared before the frame is held, so replaying this same request does not
        // stall the unit once more.
        if ((dataLog.active() && dataLog.sent() >= after) || (powerLog.active() && powerLog.sent() >= after) ||
            (alarmLog.active() && alarmLog.sent() >= after)) {
            stallAfterRecords = -1;
            stalled_ = true;
        }
    }
    if (stalled_) {
        held_.push_back(frame);
        return;
    }
    const bool connectRequest = frame.preamble == 30 && frame.body == "CONNECTK" && frame.eot;
    const bool identityRequest = frame.preamble == 0 && frame.body == "K" && !frame.eot;
    if (connectRequest || identityRequest) answerIdentity();
    if (frame.preamble == 0 && frame.body == "F" && frame.eot) status.answer(*this, versionNumber());
    if (frame.preamble == 0 && frame.body == "T" && frame.eot) plant.answer(*this);
    if (frame.preamble == 85 && frame.body == "t" && frame.eot) plant.answerMonitors(*this, versionNumber());
    if (frame.preamble == 85 && frame.eot) evaporator.answer(*this, frame.body);
    if (const auto screen = front.answer(frame, versionNumber())) send(*screen, front.delayMs);
    // The log handlers show that they took a new request only by their counters, so these are
    // compared before and after. The || stops at the first log that takes the frame.
    const int alarmAsked = alarmLog.requests, dataAsked = dataLog.requests, powerAsked = powerLog.requests;
    const bool logFrame = alarmLog.answer(*this, frame) || dataLog.answer(*this, frame) || powerLog.answer(*this, frame);
    // One upload at a time: a request of one log ends another still waiting for its EOT, so a
    // later EOT is not answered by an upload the program gave up long ago.
    if (alarmLog.requests != alarmAsked) {
        dataLog.abandon();
        powerLog.abandon();
    }
    if (dataLog.requests != dataAsked) {
        alarmLog.abandon();
        powerLog.abandon();
    }
    if (powerLog.requests != powerAsked) {
        alarmLog.abandon();
        dataLog.abandon();
    }
    if (logFrame) return;
    // Set point writes and transfers share the preamble 61; a body starting with "P" is taken
    // here.
    if (setpointWrites.answer(*this, frame)) return;
    onTransfer(frame);
}

void R48Unit::sendRecord(int index) {
    QByteArray record = channels.uploadRecord(index, versionNumber());
    // At most one corruption applies to a record: the first for this channel with times left.
    for (auto it = corruptions.begin(); it != corruptions.end(); ++it) {
        if (it->index != index || it->times <= 0) continue;
        // The field goes out as the noise made it; the store keeps its value.
        const QString held = channels.field(index, it->field);
        channels.setField(index, it->field, QString::fromLatin1(it->text));
        record = channels.uploadRecord(index, versionNumber());
        channels.setField(index, it->field, held);
        --it->times;
        break;
    }
    recordsSent.push_back(index);
    send(record + "schanupload", transferDelayMs);
}

void R48Unit::onTransfer(const Frame& frame) {
    const QByteArray& body = frame.body;
    const bool ask = frame.preamble == 61 && frame.eot && body.startsWith('a') && body.endsWith(',');
    const bool next = frame.preamble == 61 && frame.eot && body == "c";
    const bool download = frame.preamble == 61 && frame.eot && body.startsWith('d');
    const bool store = frame.preamble == 0 && !frame.eot && body == "e";
    if (!ask && !next && !download && !store) return;
    ++transferRequests_;
    // The first "c" of a run starts at channel index 0 and any other transfer request ends the
    // run. This is done before the silent check, but an unanswered "c" does not advance nextIndex,
    // so asking again brings the same channel.
    if (next && !inRun_) {
        inRun_ = true;
        nextIndex = 0;
    }
    if (!next) inRun_ = false;
    if (transferRequests_ <= silentTransfers) return;

    if (ask) {
        bool ok = false;
        // "a5," gives index 5; the "a" and the comma are cut off.
        const int index = body.mid(1, body.size() - 2).toInt(&ok);
        if (!ok || index < 0 || index >= ChannelStore::Channels) return;
        sendRecord(index);
        return;
    }
    if (next) {
        sendRecord(nextIndex);
        if (++nextIndex >= ChannelStore::Channels) {
            nextIndex = 0;
            inRun_ = false;
        }
        return;
    }
    if (download) {
        const QByteArray record = body.mid(1);
        pending_ = ChannelStore::readDownload(record, versionNumber());
        // A record that does not decode also cancels an earlier one still waiting for its "e".
        hasPending_ = pending_.error.isEmpty();
        if (!hasPending_) downloadErrors.push_back(pending_.error);
        downloadsReceived.push_back(pending_.index);
        QByteArray echo = record;
        if (corruptEchoes > 0 && !echo.isEmpty()) {
            --corruptEchoes;
            // Changes the character after the first comma, so "3,40," is echoed as "3,00,".
            // Without a comma, or with nothing after it, the first character changes. The decoded
            // record is not touched.
            const int at = std::max<qsizetype>(0, echo.indexOf(',') + 1) % echo.size();
            echo[at] = echo[at] == '0' ? '1' : '0';
        }
        send(downloadEcho(echo), transferDelayMs);
        return;
    }
    // A record is stored once. When "donedown" is lost and "e" comes again, nothing is stored a
    // second time but the unit still answers.
    if (hasPending_) {
        channels.store(pending_);
        downloadsStored.push_back(pending_.index);
        hasPending_ = false;
    }
    if (silentStores > 0) {
        --silentStores;
        return;
    }
    send("donedown", transferDelayMs);
}

}  // namespace unitsim
