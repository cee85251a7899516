// The receive buffer test3: received chunks appended as the terminal would show them, cut when
// it grows too long, and cleared by a reply's handler.
#include "link/ccForm1.h"

#include "platform/Ui.h"

namespace {

constexpr int kBufferLimit = 16000;
constexpr int kBufferDrop = 4096;

}  // namespace

void ccForm1::AppendReceived(QString& box, QString chunk) {
    const bool searched = &box == &test3 && scan_.current && scan_.searched == int(box.size());
    scan_.appendedTo = -1;
    if (&box == &test3) scan_.current = false;
    const bool dropped = box.size() > kBufferLimit;
    if (dropped) box = box.mid(kBufferDrop);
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
    // A handler clears only the reply it was given: what came after it, in the buffer or still in
    // the port, is read on.
    if (!acting_) MSComm1->clearInput();
    test3.clear();
    scan_.current = false;
}
