// The receive buffer test3: received chunks appended as the terminal would show them, cut when
// it grows too long, and cleared by a reply's handler.
#include "link/ccForm1.h"

#include "link/ReplyTable.h"
#include "platform/Ui.h"

#include <algorithm>

namespace {

constexpr int kBufferLimit = 16000;
constexpr int kBufferDrop = 4096;

}  // namespace

void ccForm1::AppendReceived(QString& box, QString chunk) {
    const bool searched = &box == &test3 && scan_.current && scan_.searched == int(box.size());
    scan_.appendedTo = -1;
    if (&box == &test3) scan_.current = false;
    const bool dropped = box.size() > kBufferLimit;
    // Cut in steps of kBufferDrop until within the limit: chunks longer than one step, never
    // read, would otherwise grow the buffer without bound.
    if (dropped) {
        int cut = 0;
        while (box.size() - cut > kBufferLimit) cut += kBufferDrop;
        box = box.mid(cut);
        if (&box == &test3) {
            held_.chars = std::max(0, held_.chars - cut);
            kept_notice_ = std::max(0, kept_notice_ - cut);
        }
    }
    const int n = int(box.size());
    int selStart = n, selLength = 0;
    for (int i; (i = int(chunk.indexOf(QChar(8)))) >= 0;) {
        if (i == 0) {
            if (n == 0)
                ui().MsgBox(platform::kProgramTitle, QStringLiteral("Invalid procedure call or argument"));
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
        box.append(chunk);
    else
        box.replace(selStart, selLength, chunk);
    if (searched && !dropped && selLength == 0) scan_.appendedTo = int(box.size());
    terminal_transcript += chunk;
    // Outside the modem terminal nobody reads the transcript: keep only its recent end (cut
    // now and then, not on every chunk).
    if (!modem_command_mode && terminal_transcript.size() > 2 * kBufferLimit)
        terminal_transcript = terminal_transcript.right(kBufferLimit);
}

void ccForm1::ClearReply() {
    scan_.current = false;
    // A handler clears only the reply it was given: what came after it, in the buffer or still in
    // the port, is read on.
    if (acting_) {
        test3.clear();
        return;
    }
    // A timer giving up on a reply, or a new exchange: what the port still holds has not been
    // read, and a notice cut by this moment is finished by the bytes still to come. A held
    // reply's text is no notice, whatever it ends with.
    const QStringView tail = QStringView(test3).mid(std::min<qsizetype>(held_.chars, test3.size()));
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
    test3 = test3.right(keep);
    held_ = {};
    kept_notice_ = int(keep);
}
