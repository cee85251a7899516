#pragma once
// The simulated unit behind a Hayes-compatible dial-up modem. The program first talks to the
// modem in command mode ("AT" lines answered with echo and verbose result words); a dial is
// answered as the far end is set up to answer; once connected everything goes to the unit,
// until "+++" framed by the guard time brings the modem back to command mode.
#include "sim/R48Unit.h"

#include <deque>
#include <vector>

namespace unitsim {

class ModemUnit : public R48Unit {
    Q_OBJECT
public:
    using R48Unit::R48Unit;

    // How the far end answers a dial.
    enum class Outcome { Connect, Busy, NoCarrier, NoDialTone, Silent };
    Outcome outcome = Outcome::Connect;
    std::deque<Outcome> nextOutcomes;  // used up one per dial before `outcome` applies

    qint64 answerAfterMs = 5000;   // from the dial to its result
    qint64 carrierWaitMs = 50000;  // a blind dial (X0, X1; X3 for dial tone) gives up after this (S7)
    qint64 guardMs = 1000;         // escape guard time (S12)
    bool powered = true;           // switched off: no echo, no result, nothing
    QByteArray connectRate = "9600";
    QByteArray modulation = "V34,1,300,33600,300,33600";  // the answer to AT+MS?

    // Command: no call. Dialling: waiting for the far end. Online: data goes to the unit.
    // Escaped: command mode with the call still up.
    enum class State { Command, Dialling, Online, Escaped };
    State state() const { return state_; }
    bool echo() const { return echo_; }
    int resultLevel() const { return x_; }
    std::vector<QByteArray> dialStrings;  // what followed "D" in each dial
    int hangUps = 0;                      // calls ended by ATH0

    // The far end hangs up during a call: "NO CARRIER", back to command mode.
    void carrierLost();

    // Clock for the dial results and the guard time (a test's virtual clock); also used for
    // the unit's own delayed replies.
    void setClock(Scheduler scheduler);

protected:
    void onFrame(const Frame& frame) override;

private:
    void commandLine(const Frame& frame);
    void onlineFrame(const Frame& frame);
    void dial(const QByteArray& number);
    void escape();
    void endCall();
    void reset();
    void result(const QByteArray& word);
    void after(qint64 ms, std::function<void()> fn);

    Scheduler clock_;
    State state_ = State::Command;
    bool echo_ = true;
    int x_ = 4;
    quint64 generation_ = 0;  // a pending dial result or guard check belongs to one generation
    bool escapePending_ = false;
    qint64 escapeAt_ = 0;
    qint64 lastDataAt_ = 0;
};

}  // namespace unitsim
