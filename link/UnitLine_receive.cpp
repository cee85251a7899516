// The line's receive path: the port's events, the receive buffer as the terminal would show it
// (cut when it grows too long), and the clear of a reply read.
#include "link/ReplyTable.h"
#include "link/UnitLine.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"

#include <algorithm>
#include <exception>

using platform::CommEvent;

namespace {

constexpr int kBufferLimit = 16000;
constexpr int kBufferDrop = 4096;

}  // namespace

void UnitLine::startReading() {
    reply_wait_ = new platform::Timer(forms.clock, this, 1000, false);
    reply_wait_->onTimer = [this] { replySilence(); };
    port_->OnComm = [this](CommEvent e) {
        if (tap_)
            tap_(e, port_->InBufferCount(), [this, e] { onComm(e); });
        else
            onComm(e);
    };
}

void UnitLine::onComm(CommEvent event) {
    if (event != CommEvent::Receive) {
        emit portEvent(event);
        return;
    }
    if (forms.replies.ask(ReplyQuestion::TerminalOpen) > 0) {
        // The modem terminal shows what comes; nothing of it is a reply.
        append(QString::fromLatin1(port_->Input()));
        return;
    }
    const QString chunk = QString::fromLatin1(port_->Input());
    if (chunk.isEmpty()) return;
    // A box shown by a reply's handler lets events in; their chunks wait for it to finish.
    pendingChunks_ << chunk;
    if (dispatching_) return;
    readPending();
}

void UnitLine::readPending() {
    const QPointer<UnitLine> self(this);
    const int epoch = epoch_;
    for (;;) {
        while (!pendingChunks_.isEmpty()) {
            append(pendingChunks_.takeFirst());
            dispatching_ = true;
            try {
                dispatch();
            } catch (const std::exception&) {
                // The reply stays in the buffer; the line goes on.
            }
            if (!self || epoch_ != epoch) return;
            dispatching_ = false;
        }
        // Bytes that came while a box was up raise no event of their own.
        const QString more = QString::fromLatin1(port_->Input());
        if (more.isEmpty()) break;
        pendingChunks_ << more;
    }
}

void UnitLine::append(QString chunk) {
    lastHeard_ = forms.clock.msecs();
    const bool searched = scan_.current && scan_.searched == int(buffer_.size());
    scan_.appendedTo = -1;
    scan_.current = false;
    const bool dropped = buffer_.size() > kBufferLimit;
    // Cut in steps of kBufferDrop until within the limit: chunks longer than one step, never
    // read, would otherwise grow the buffer without bound.
    if (dropped) {
        int cut = 0;
        while (buffer_.size() - cut > kBufferLimit) cut += kBufferDrop;
        buffer_ = buffer_.mid(cut);
        held_.chars = std::max(0, held_.chars - cut);
        kept_notice_ = std::max(0, kept_notice_ - cut);
    }
    const int n = int(buffer_.size());
    int selStart = n, selLength = 0;
    for (int i; (i = int(chunk.indexOf(QChar(8)))) >= 0;) {
        if (i == 0) {
            if (n == 0)
                forms.ui.MsgBox(platform::kProgramTitle, QStringLiteral("Invalid procedure call or argument"));
            else {
                selStart = n - 1;
                selLength = 1;
            }
            chunk.remove(0, 1);
        } else {
            chunk.remove(i - 1, 2);
        }
    }
    chunk.remove(QChar(10));
    chunk.replace(QChar(13), QStringLiteral("\r\n"));
    if (selLength == 0)
        buffer_.append(chunk);
    else
        buffer_.replace(selStart, selLength, chunk);
    if (searched && !dropped && selLength == 0) scan_.appendedTo = int(buffer_.size());
    emit received(chunk);
}

void UnitLine::clearReply() {
    scan_.current = false;
    // A handler clears only the reply it was given: what came after it, in the buffer or still in
    // the port, is read on.
    if (acting_) {
        buffer_.clear();
        return;
    }
    // A timer giving up on a reply, or a new exchange: what the port still holds has not been
    // read, and a notice cut by this moment is finished by the bytes still to come. A held
    // reply's text is no notice, whatever it ends with.
    const QStringView tail = QStringView(buffer_).mid(std::min<qsizetype>(held_.chars, buffer_.size()));
    qsizetype keep = 0;
    const auto look = [&](const char* notice) {
        const QLatin1String n(notice);
        for (qsizetype k = std::min<qsizetype>(tail.size(), n.size()); k > keep; --k)
            if (n.startsWith(tail.right(k))) {
                keep = k;
                return;
            }
    };
    for (const char* n : replies::kUnitNotices) look(n);
    if (replies::modemLineOpen(*this))
        for (const char* n : replies::kModemResults) look(n);
    buffer_ = buffer_.right(keep);
    held_ = {};
    kept_notice_ = int(keep);
}

bool UnitLine::textUnread() const {
    // A handler's own reply is all the buffer holds while it runs: what it asks next goes behind it.
    if (acting_ || (buffer_.isEmpty() && pendingChunks_.isEmpty())) return false;
    // The modem terminal's transcript is its window's, no reply.
    return forms.replies.ask(ReplyQuestion::TerminalOpen) == 0;
}

void UnitLine::dropUnread() {
    // The reader goes on through what it holds (a close read in a reply): the line's silence
    // drops what is left of it.
    if (dispatching_) return;
    buffer_.clear();
    held_ = {};
    kept_notice_ = 0;
    scan_.current = false;
    resultLine_ = false;
    reply_wait_->setEnabled(false);
}

void UnitLine::forget() {
    ++epoch_;
    buffer_.clear();
    pendingChunks_.clear();
    held_ = {};
    kept_notice_ = 0;
    scan_ = {};
    dispatching_ = waiting_over_ = acting_ = resultLine_ = false;
    reply_wait_->setEnabled(false);
}
