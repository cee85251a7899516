#pragma once
// The line between a program and the simulated unit on a pseudo-terminal, watched from the test:
// virtual time runs in steps, and after each the test waits until the line is at rest (what the
// program wrote read by the unit, the unit's replies taken by the program), never for a fixed
// real-time step. A fixture attaches it once its program and unit are made, and again for a new
// program or unit.
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "platform/SerialPort.h"
#include "sim/SimUnit.h"
#include "tests/support/Harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>
#include <functional>
#include <utility>

#include <sys/ioctl.h>

namespace testing_support {

struct LineRest {
    // Counts from this program's port on; the unit's own counts run on. `scope` ends the watch.
    void attachLine(Program& program, unitsim::SimUnit& unit, QObject* scope) {
        lineProgram_ = &program;
        lineUnit_ = &unit;
        unreadBase_ = -unit.bytesRead();
        programRead_ = 0;
        unitWroteBase_ = unit.bytesWritten();
        lineEventsAtRest = ~quint64(0);
        // What may set the line moving: the program's writes and the unit's frames.
        UnitLine& line = UnitLine::of(*program.forms);
        port_ = line.findChild<QSerialPort*>();
        serial_ = line.findChild<platform::SerialPort*>();
        sentBase_ = serial_ ? serial_->bytesSent() : 0;
        if (port_) QObject::connect(port_, &QSerialPort::bytesWritten, scope, [this] { ++lineEvents; });
        QObject::connect(&unit, &unitsim::SimUnit::frameReceived, scope, [this] { ++lineEvents; });
        // What the port hands the program, counted as it does.
        line.tapPort([this](platform::CommEvent e, int waiting, const std::function<void()>& handle) {
            if (e == platform::CommEvent::Receive) programRead_ += waiting;
            handle();
        });
    }
    // The program is going: nothing of it is looked at until the next attachLine.
    void detachLine() {
        lineProgram_ = nullptr;
        port_ = nullptr;
        serial_ = nullptr;
    }

    // Virtual time in steps, the line at rest between them: a step in which nothing was written
    // either way costs no real time.
    void run(qint64 ms, qint64 stepMs = 100) {
        for (qint64 done = 0; done < ms; done += stepMs) {
            lineProgram_->clock.advance(std::min(stepMs, ms - done));
            // A reply split into pieces comes in real time: virtual time waits for its last piece.
            if (lineUnit_) pumpUntil([&] { return !lineUnit_ || !lineUnit_->inFlight(); });
            restIfMoved(0);
        }
    }
    // Runs virtual time until `condition` holds, at most `boundMs`.
    bool runUntil(const std::function<bool()>& condition, qint64 boundMs, qint64 stepMs = 100) {
        for (qint64 done = 0; done <= boundMs && !condition(); done += stepMs) run(stepMs, stepMs);
        return condition();
    }
    // What the program wrote so far, read by the unit at once (the clock stands still in a
    // blocking pause).
    void lookAtLine() {
        if (!lineUnit_) return;
        const auto before = lineUnit_->received().size();
        QElapsedTimer t;
        t.start();
        do {
            lineUnit_->readNow();
            if (lineUnit_->received().size() != before) return;
            QThread::usleep(200);
        } while (t.elapsed() < 200);
    }
    // Real I/O, virtual time standing still, until nothing moves on the line for a few ms: what
    // the program wrote is read by the unit, the unit's replies are written and taken. What the
    // unit sends with a delay waits for virtual time, so how far work gets in a step of virtual
    // time does not depend on how fast the machine is. False when the line was still moving
    // after `boundMs` (scaled by the test patience).
    bool rest(int boundMs = 3000, int quietMs = 3) {
        QElapsedTimer total, still;
        total.start();
        const int bound = patience(boundMs);
        auto state = [&] {
            const qint64 port = selectionWindow() ? portBytes() : 0;
            return std::pair<qint64, qint64>{port, lineUnit_ ? lineUnit_->received().size() : 0};
        };
        auto last = state();
        bool quiet = false;
        for (;;) {
            // A request the program queued goes out now, not when the port's write notice comes
            // round: that notice can lag behind the line's quiet, and the request would be read
            // only at the next timer's rest, a different moment of virtual time on each run.
            if (port_ && port_->isOpen()) port_->flush();
            if (lineUnit_) lineUnit_->readNow();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const auto now = state();
            const bool moving = (lineUnit_ && lineUnit_->inFlight()) || now != last || bytesOnTheLine();
            const bool landing = unitBytesLanding();
            last = now;
            if (moving) {
                quiet = false;
            } else if (!quiet) {
                quiet = true;
                still.start();
            } else if (still.elapsed() >= (landing ? 20 : quietMs)) {
                // Bytes still not there after that were dropped with the port's input.
                if (landing) unitWroteBase_ = lineUnit_->bytesWritten() - programRead_;
                lineEventsAtRest = lineEvents;
                return true;
            }
            if (total.elapsed() > bound) return false;
            QThread::usleep(200);
        }
    }
    // rest(), unless nothing has been written either way since the line was last at rest: then
    // the events waiting are handled and that is all (a timer that only looks at the clock).
    void restIfMoved(int quietMs = 3) {
        const ccForm1* s = selectionWindow();
        const auto still = [&] {
            return lineEvents == lineEventsAtRest && (!lineUnit_ || !lineUnit_->inFlight()) && (!s || !portBytes()) &&
                   !bytesOnTheLine() && !unitBytesLanding();
        };
        if (still()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (still()) return;
        }
        rest(3000, quietMs);
    }
    const ccForm1* selectionWindow() const { return lineProgram_ ? lineProgram_->forms->find<ccForm1>() : nullptr; }
    quint64 lineEvents = 0;  // the program's writes, the unit's frames and scheduled sends
    quint64 lineEventsAtRest = ~quint64(0);
    // What the program's port holds that the line has not taken yet.
    qint64 portBytes() const { return port_ && port_->isOpen() ? port_->bytesAvailable() : 0; }
    // Bytes between the two ends: what the program wrote that the unit has not read yet, and
    // what waits in the program's port unread.
    bool bytesOnTheLine() {
        // What a closed port had not handed over is not waited for. The port tells of a write
        // after the event loop has run, so the unit may have read it before: never below none.
        // Counted as the program writes, not when the port tells of it from the event loop: the
        // line would look quiet meanwhile, and the unit read the request a timer later on one
        // run than on another.
        const qint64 wrote = serial_ ? serial_->bytesSent() - sentBase_ : 0;
        const qint64 unread = wrote - (lineUnit_ ? lineUnit_->bytesRead() : wrote) - unreadBase_;
        if (!port_ || !port_->isOpen()) {
            unreadBase_ += unread;
            return false;
        }
        if (port_->bytesToWrite() > 0) return true;
        int waiting = 0;
        if (::ioctl(int(port_->handle()), FIONREAD, &waiting) != 0) waiting = 0;
        return unread > 0 || waiting > 0;
    }
    // How far into what the unit wrote (as bytesWritten() counts) the program's port has handed
    // over; what went with a closed port's input counts as handed over.
    qint64 programReadAt() const { return unitWroteBase_ + programRead_; }
    // Bytes the unit wrote that the program's port has not handed over nor holds: on their way
    // through the pseudo-terminal, where nothing shows them yet.
    bool unitBytesLanding() {
        if (!lineUnit_) return false;
        if (!port_ || !port_->isOpen()) {
            unitWroteBase_ = lineUnit_->bytesWritten() - programRead_;
            return false;
        }
        int waiting = 0;
        if (::ioctl(int(port_->handle()), FIONREAD, &waiting) != 0) waiting = 0;
        return lineUnit_->bytesWritten() - unitWroteBase_ > programRead_ + waiting;
    }
    Program* lineProgram_ = nullptr;
    QPointer<unitsim::SimUnit> lineUnit_;
    QPointer<QSerialPort> port_;
    QPointer<platform::SerialPort> serial_;
    qint64 sentBase_ = 0, unreadBase_ = 0;
    qint64 programRead_ = 0, unitWroteBase_ = 0;
};

}  // namespace testing_support
