// The reply reader: what the program asked for is taken whole by its layout, the rest read by
// the keyword table; the dispatcher runs it over the receive buffer.
#include "link/ReplyTable.h"
#include "link/ccForm1.h"

#include <QStringView>

#include <algorithm>
#include <exception>

using namespace replies;

namespace {

// A reply that stops arriving for this long (times the line's slowness) is not coming whole.
constexpr int kReplySilenceMs = 1000;

std::vector<const ReplyKindRow*> awaitedReplies(ccForm1& w) {
    std::vector<const ReplyKindRow*> out;
    for (const ReplyKindRow& r : kReplyKinds)
        if (r.awaited(w)) out.push_back(&r);
    return out;
}

// The longest end of `text` that is the start of a keyword (a keyword cut by the end of a read).
int keywordStartAtEnd(const QString& text) {
    for (int n = std::min(int(text.size()), kLongestKeyword - 1); n > 0; --n) {
        const QStringView tail = QStringView(text).right(n);
        for (const Keyword& k : kKeywords)
            if (QLatin1String(k.word).startsWith(tail) && qstrlen(k.word) > size_t(n)) return n;
    }
    return 0;
}
}  // namespace

const std::vector<int>& ccForm1::keywordPositions() {
    const int n = int(test3.size());
    if (scan_.current && scan_.searched == n) return scan_.at;
    const bool grown = scan_.appendedTo == n && scan_.at.size() == std::size(kKeywords) && scan_.searched <= n;
    // A keyword may straddle the old end: the new text is searched from its longest less one.
    const int from = grown ? std::max(0, scan_.searched - kLongestKeyword + 1) : 0;
    if (!grown) scan_.at.assign(std::size(kKeywords), -1);
    for (size_t k = 0; k < std::size(kKeywords); ++k)
        if (scan_.at[k] < 0) scan_.at[k] = int(test3.indexOf(QLatin1String(kKeywords[k].word), from));
    scan_.searched = n;
    scan_.appendedTo = -1;
    scan_.current = true;
    return scan_.at;
}

// Reads test3 by what was asked for: an awaited reply is taken whole by its layout, text outside
// it by the keyword table. Every reply is acted on alone; what it did not consume stays.
class ReplyReader {
public:
    enum class Step { Acted, Wait, NotHere };

    explicit ReplyReader(ccForm1& w) : w(w), self(w) {}

    bool gone() const { return !self; }

    Step readAwaited(const std::vector<const ReplyKindRow*>& rows) {
        // Line ends between replies.
        qsizetype ends = 0;
        while (ends < w.test3.size() && (w.test3[ends] == QLatin1Char('\r') || w.test3[ends] == QLatin1Char('\n'))) ++ends;
        if (ends > 0) {
            w.test3.remove(0, ends);
            touched();
            if (w.test3.isEmpty()) return Step::Acted;
        }
        // A notice in front of the reply is read on its own; the start of one waits for the rest.
        const int notice = noticeInFront();
        if (notice > 0) {
            readPart(notice);
            return Step::Acted;
        }
        if (notice < 0) return w.waiting_over_ ? Step::NotHere : Step::Wait;

        // The awaited reply that is whole first.
        const ReplyKindRow* r = nullptr;
        int at = -1, length = 0;
        for (const ReplyKindRow* row : rows) {
            const QLatin1String word(row->keyword);
            const int n = row->length(w, w.test3);
            int found = -1;
            if (n >= 0) {
                if (w.test3.size() >= n + word.size())
                    found = QStringView(w.test3).mid(n, word.size()) == word ? n : int(w.test3.indexOf(word, n));
            } else if (n == kToKeyword) {
                found = int(w.test3.indexOf(word));
            }
            // The line fell silent: a short reply is taken as it stands.
            if (found < 0 && w.waiting_over_) found = int(w.test3.indexOf(word));
            if (found >= 0 && (!r || found + int(word.size()) < at + int(qstrlen(r->keyword)))) {
                r = row;
                at = found;
                length = n;
            }
        }
        if (!r) return w.waiting_over_ ? Step::NotHere : Step::Wait;
        const QLatin1String word(r->keyword);
        int start = 0;
        if (length >= 0 && at > length) {
            // Something came in front of the reply: its start is read back from its keyword.
            start = at - length;
            for (int s = at - 1; s >= 0; --s)
                if (r->length(w, QStringView(w.test3).mid(s)) == at - s) {
                    start = s;
                    break;
                }
        }
        if (start > 0) {
            // A whole reply of another kind in front is read first; text with no keyword there
            // is noise, or the echo's own stray text.
            if (holdsKeyword(QStringView(w.test3).left(start))) {
                readPart(start);
                return Step::Acted;
            }
            if (!r->strayIsPart) {
                w.test3.remove(0, start);
                touched();
                at -= start;
            }
        }
        return actOn(at + int(word.size()), r->act) == Outcome::Refused ? Step::NotHere : Step::Acted;
    }

    // The keyword table on text outside any awaited reply. The first keyword to end in the text
    // ends the first reply there, and among those ending there the table's order picks; a
    // refused keyword stays, as text of the reply whose keyword comes after it.
    Step readOutside() {
        if (const Step s = lateReply(); s != Step::NotHere) return s;
        const std::vector<int> at = w.keywordPositions();
        std::vector<int> ends;
        for (size_t k = 0; k < std::size(kKeywords); ++k)
            if (at[k] >= 0) ends.push_back(at[k] + int(qstrlen(kKeywords[k].word)));
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (const int end : ends)
            for (size_t k = 0; k < std::size(kKeywords); ++k) {
                if (at[k] < 0 || at[k] + int(qstrlen(kKeywords[k].word)) != end) continue;
                if (actOn(end, kKeywords[k].act) != Outcome::Refused || gone()) return Step::Acted;
            }
        return Step::NotHere;
    }

private:
    void touched() { w.scan_.current = false; }

    // Acts on test3's first `end` characters as one reply, alone: the action sees only them, and
    // the rest is read after it. A refused reply leaves test3 as it was.
    Outcome actOn(int end, Outcome (*act)(ccForm1&)) {
        const QString reply = w.test3.left(end);
        const QString rest = w.test3.mid(end);
        w.test3 = reply;
        touched();
        struct Acting {
            ccForm1& w;
            const Held<ccForm1>& self;
            bool outer;
            ~Acting() {
                if (self) w.acting_ = outer;
            }
        } acting{w, self, w.acting_};
        w.acting_ = true;
        Outcome o = Outcome::Refused;
        try {
            o = act(w);
        } catch (...) {
            // The reply stays in the buffer, ahead of what came after it.
            if (self) w.test3 = reply + rest;
            throw;
        }
        if (!self) return o;
        if (o == Outcome::Refused) {
            w.test3 = reply + rest;
        } else {
            // Line ends after a reply belong to it.
            qsizetype ends = 0;
            while (ends < rest.size() && (rest[ends] == QLatin1Char('\r') || rest[ends] == QLatin1Char('\n'))) ++ends;
            w.test3 = rest.mid(ends);
        }
        touched();
        return o;
    }

    // Reads test3's first `n` characters as outside text on their own; what is left of them with
    // no keyword is noise and goes.
    void readPart(int n) {
        const QString rest = w.test3.mid(n);
        w.test3.truncate(n);
        touched();
        while (!w.test3.isEmpty()) {
            const Step s = readOutside();
            if (gone()) return;
            if (s != Step::Acted) break;
        }
        w.test3 = rest;
        touched();
    }

    // A screen or alarm record nobody awaits any more, whole at the end of the buffer: taken as a
    // reply of its layout, what came before it read first.
    Step lateReply() {
        for (const ReplyKindRow& r : kReplyKinds) {
            const QLatin1String word(r.keyword);
            if (!r.whenLast || !w.test3.endsWith(word)) continue;
            const int at = int(w.test3.size() - word.size());
            int start = 0;
            for (int s = at - 1; s >= 0; --s)
                if (r.length(w, QStringView(w.test3).mid(s)) == at - s) {
                    start = s;
                    break;
                }
            if (start > 0) {
                readPart(start);
                return Step::Acted;
            }
            const Outcome o = actOn(int(w.test3.size()), r.act);
            if (o != Outcome::Refused || gone()) return Step::Acted;
        }
        return Step::NotHere;
    }

    // The length of the notice test3 starts with; -1 when test3 is only the start of one; 0.
    int noticeInFront() const {
        bool start = false;
        const auto look = [&](const char* notice) {
            const QLatin1String n(notice);
            if (w.test3.startsWith(n)) return int(n.size());
            if (n.startsWith(w.test3)) start = true;
            return 0;
        };
        for (const char* n : kUnitNotices)
            if (const int k = look(n)) return k;
        if (modemLineOpen(w))
            for (const char* n : kModemResults)
                if (const int k = look(n)) return k;
        return start ? -1 : 0;
    }

    static bool holdsKeyword(QStringView text) {
        for (const Keyword& k : kKeywords)
            if (text.contains(QLatin1String(k.word))) return true;
        return false;
    }

    ccForm1& w;
    const Held<ccForm1> self;
};

bool ccForm1::replyAwaited() { return !awaitedReplies(*this).empty(); }

void ccForm1::DispatchReply() {
    reply_wait->setEnabled(false);
    ReplyReader reader(*this);
    for (;;) {
        if (test3.isEmpty()) return;
        ReplyReader::Step step = ReplyReader::Step::NotHere;
        const std::vector<const ReplyKindRow*> awaited = awaitedReplies(*this);
        if (!awaited.empty()) step = reader.readAwaited(awaited);
        if (reader.gone()) return;  // a box of the action let the program end
        if (step == ReplyReader::Step::NotHere) step = reader.readOutside();
        if (reader.gone()) return;
        if (step == ReplyReader::Step::Acted) continue;
        if (step == ReplyReader::Step::Wait) break;
        // No keyword outside a reply: the text waits for more. A keyword's start cut by the end of
        // the read waits for its rest, and goes as noise only once the line has fallen silent.
        const int kept = keywordStartAtEnd(test3);
        if (kept == 0) return;
        if (waiting_over_ && kept == test3.size()) {
            test3.clear();
            scan_.current = false;
            return;
        }
        break;
    }
    if (test3.isEmpty()) return;
    reply_wait->setInterval(kReplySilenceMs * std::max(1, link().baud_factor));
    reply_wait->setEnabled(true);
}

void ccForm1::ReplySilence() {
    reply_wait->setEnabled(false);
    // Under a box the buffer is dispatched when the box is gone.
    if (dispatching_ || modem_command_mode || test3.isEmpty()) return;
    const Held<ccForm1> self(*this);
    dispatching_ = waiting_over_ = true;
    try {
        DispatchReply();
    } catch (const std::exception&) {
    }
    if (!self) return;
    dispatching_ = waiting_over_ = false;
}
