/*
 * Puts a modem in front of the unit. onFrame() sorts frames by state: online they go to R48Unit,
 * with "+++" held back until its guard time has passed; otherwise command lines go to
 * commandLine(), which may start dial(). Delayed steps run through after() and carry the value
 * generation_ had when they were planned. Each change that makes them stale raises generation_, so
 * an outdated callback finds a different number and does nothing.
 */
#include "sim/ModemUnit.h"

#include <QPointer>
#include <QTimer>

namespace unitsim {

namespace {

bool isCommandLine(const Frame& f)
{
    return f.preamble == 0 && !f.eot && f.body.size() >= 4 && f.body.endsWith("\r\n") &&
           (f.body.startsWith("AT") || f.body.startsWith("at"));
}

bool isEscape(const Frame& f) { return f.preamble == 0 && !f.eot && f.body == "+++"; }

QByteArray wire(const Frame& f) { return QByteArray(f.preamble, 'Z') + f.body + (f.eot ? QByteArray(1, Eot) : QByteArray()); }

// Digits after a command letter; `fallback` when there are none.
int number(const QByteArray& s, qsizetype& i, int fallback)
{
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return fallback;
    int n = 0;
    // The limit keeps n from overflowing. Digits left over are then read as a command letter and
    // end in ERROR.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1000)
        n = n * 10 + (s[i++] - '0');
    return n;
}

} // namespace

void ModemUnit::setClock(Scheduler scheduler)
{
    // Copied before the move, because after() needs the same scheduler as the base class.
    clock_ = scheduler;
    setScheduler(std::move(scheduler));
}

void ModemUnit::after(qint64 ms, std::function<void()> fn)
{
    // The scheduler may still hold the callback when the unit is gone; the guarded pointer then
    // turns it into a no-op.
    QPointer<ModemUnit> self(this);
    auto guarded = [self, fn = std::move(fn)] {
        if (self)
            fn();
    };
    if (clock_)
        clock_(ms, std::move(guarded));
    else
        QTimer::singleShot(std::chrono::milliseconds(ms), this, std::move(guarded));
}

void ModemUnit::result(const QByteArray& word) { send("\r\n" + word + "\r\n"); }

void ModemUnit::onFrame(const Frame& frame)
{
    if (!powered)
        return;
    switch (state_) {
    case State::Online:
        onlineFrame(frame);
        return;
    case State::Dialling:
        // Anything the program sends while the modem dials abandons the dial.
        ++generation_;
        // The frame is not lost: if it is itself a command line, it is carried out below.
        state_ = State::Command;
        break;
    case State::Command:
    case State::Escaped:
        break;
    }
    if (isCommandLine(frame))
        commandLine(frame);
}

void ModemUnit::onlineFrame(const Frame& frame)
{
    if (escapePending_) {
        // The frame can arrive before the timer's callback has run, so the guard time is also
        // checked here. With guardMs at 1000 and "+++" at 5000, a frame at 6000 finds the modem
        // escaped, while one at 5400 shows that "+++" was data.
        if (frame.at - escapeAt_ >= guardMs) {
            escape();
            if (isCommandLine(frame))
                commandLine(frame);
            return;
        }
        // Data too soon after it: the "+++" was data after all.
        escapePending_ = false;
        ++generation_;
        // The held "+++" goes to the unit first, with its own arrival time, so the bytes keep
        // their order.
        R48Unit::onFrame(Frame{escapeAt_, 0, "+++", false});
    }
    // Quiet is needed before "+++" as well as after it; straight after other data it passes
    // through as data.
    if (isEscape(frame) && frame.at - lastDataAt_ >= guardMs) {
        escapePending_ = true;
        escapeAt_ = frame.at;
        const quint64 g = ++generation_;
        after(guardMs, [this, g] {
            if (g == generation_ && escapePending_ && state_ == State::Online)
                escape();
        });
        return;
    }
    lastDataAt_ = frame.at;
    R48Unit::onFrame(frame);
}

void ModemUnit::escape()
{
    escapePending_ = false;
    // Makes the pending guard timer stale when a frame got here first, so "OK" is not sent twice.
    ++generation_;
    state_ = State::Escaped;
    result("OK");
}

void ModemUnit::endCall()
{
    // Counts only when a call was up; "ATH" in command state succeeds without adding to hangUps.
    if (state_ == State::Online || state_ == State::Escaped)
        ++hangUps;
    ++generation_;
    escapePending_ = false;
    state_ = State::Command;
}

void ModemUnit::carrierLost()
{
    // Without a call there is no carrier to lose, so a dial in progress is left to run. The loss
    // is not counted in hangUps.
    if (state_ != State::Online && state_ != State::Escaped)
        return;
    ++generation_;
    escapePending_ = false;
    state_ = State::Command;
    result("NO CARRIER");
}

void ModemUnit::reset()
{
    endCall();
    echo_ = true;
    x_ = 4;
}

void ModemUnit::commandLine(const Frame& frame)
{
    // Echoed before the line is carried out, so "ATE0" itself still comes back.
    if (echo_)
        send(wire(frame));
    // Upper case is for matching letters only. Positions stay the same as in frame.body, which
    // dial() needs later.
    const QByteArray s = frame.body.left(frame.body.size() - 2).toUpper();
    QByteArray info;
    bool error = false;
    // Commands take effect from left to right and an error does not undo earlier ones: "ATE0X9"
    // turns the echo off and then answers ERROR. Text gathered in info is dropped in that case.
    for (qsizetype i = 2; i < s.size() && !error;) {
        const char c = s[i++];
        switch (c) {
        case ' ':
            break;
        case 'E': {
            const int n = number(s, i, 0);
            if (n > 1)
                error = true;
            else
                echo_ = n == 1;
            break;
        }
        case 'X': {
            const int n = number(s, i, 0);
            if (n > 4)
                error = true;
            else
                x_ = n;
            break;
        }
        case 'H':
            if (number(s, i, 0) != 0)
                error = true;
            else
                endCall();
            break;
        case 'Z':
            // The digits are read only to step over them; whatever the number, the same defaults
            // are restored, and the rest of the line is still carried out.
            number(s, i, 0);
            reset();
            break;
        case 'M':
        case 'L':
            // Accepted for 0 to 3 and not stored, since nothing here depends on it.
            if (number(s, i, 0) > 3)
                error = true;
            break;
        case '&': {
            if (i >= s.size() || s[i] < 'A' || s[i] > 'Z') {
                error = true;
                break;
            }
            const char letter = s[i++];
            number(s, i, 0);
            // Other letters are accepted with their number and have no effect.
            if (letter == 'F')
                reset();
            break;
        }
        case '+':
            if (s.mid(i, 3) == "MS?") {
                info += "\r\n+MS: " + modulation + "\r\n";
                i += 3;
            } else {
                error = true;
            }
            break;
        case 'D':
            // Refused while an escaped call is still up. "ATH0DT1" works from there, because H has
            // already put the state back to Command.
            if (state_ != State::Command) {
                error = true;
                break;
            }
            if (!info.isEmpty())
                send(info);
            // Taken from the original frame to keep its case, without the CR LF: for "ATDT123" i
            // is 3 and the string is "T123". The rest of the line belongs to the number, and the
            // result word comes from dial(), so no "OK" follows.
            dial(frame.body.mid(i, frame.body.size() - 2 - i));
            return;
        default:
            error = true;
            break;
        }
    }
    if (error) {
        result("ERROR");
        return;
    }
    if (!info.isEmpty())
        send(info);
    result("OK");
}

void ModemUnit::dial(const QByteArray& number)
{
    dialStrings.push_back(number);
    // A queued outcome is used up by one dial; after the queue runs dry the standing outcome
    // applies again.
    Outcome o = outcome;
    if (!nextOutcomes.empty()) {
        o = nextOutcomes.front();
        nextOutcomes.pop_front();
    }
    QByteArray word;
    qint64 delay = answerAfterMs;
    switch (o) {
    case Outcome::Connect:
        word = x_ >= 1 ? "CONNECT " + connectRate : QByteArray("CONNECT");
        break;
    case Outcome::Busy:
        // The X level decides which words the modem may use. Busy is reported at 3 and 4, a
        // missing dial tone at 2 and 4; at other levels both end as "NO CARRIER" after the
        // longer-named wait, carrierWaitMs.
        if (x_ >= 3) {
            word = "BUSY";
        } else {
            word = "NO CARRIER";
            delay = carrierWaitMs;
        }
        break;
    case Outcome::NoDialTone:
        if (x_ == 2 || x_ == 4) {
            word = "NO DIALTONE";
        } else {
            word = "NO CARRIER";
            delay = carrierWaitMs;
        }
        break;
    case Outcome::NoCarrier:
        word = "NO CARRIER";
        break;
    case Outcome::Silent:
        break;
    }
    state_ = State::Dialling;
    const quint64 g = ++generation_;
    // A silent dial plans no callback and stays in Dialling until a frame abandons it or endCall()
    // runs.
    if (word.isEmpty())
        return;
    after(delay, [this, g, word] {
        // Skips the result if the dial was abandoned meanwhile, even when a newer dial has put the
        // state back to Dialling.
        if (g != generation_ || state_ != State::Dialling)
            return;
        const bool connected = word.startsWith("CONNECT");
        state_ = connected ? State::Online : State::Command;
        // The guard time before "+++" counts from the connection, so one sent at once is treated
        // as data.
        lastDataAt_ = now();
        result(word);
    });
}

} // namespace unitsim
