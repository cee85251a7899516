// The reply reader: what the program asked for is taken whole by its layout, the rest read by
// the keyword table; the dispatcher runs it over the receive buffer.
#include "link/ReplyTable.h"
#include "link/UnitLine.h"
#include "link/layouts/LogRecordLayout.h"
#include "platform/Clock.h"

#include <QStringView>

#include <algorithm>
#include <climits>
#include <exception>

using namespace replies;

namespace {

// A reply that stops arriving for this long (times the line's slowness) is not coming whole.
constexpr int kReplySilenceMs = 1000;

int wordLength(const char* word) { return int(qstrlen(word)); }

// The longest end of `text` that is the start of a keyword (a keyword cut by the end of a read).
int keywordStartAtEnd(const QString& text) {
    for (int n = std::min(int(text.size()), kLongestKeyword - 1); n > 0; --n) {
        const QStringView tail = QStringView(text).right(n);
        for (const Keyword& k : kKeywords)
            if (QLatin1String(k.word).startsWith(tail) && qstrlen(k.word) > size_t(n)) return n;
    }
    return 0;
}

// The unit's notices, and the modem's results while a modem line is open: they come before or
// after a reply, never inside one.
bool isNotice(const UnitLine& w, const char* word) {
    for (const char* n : kUnitNotices)
        if (qstrcmp(n, word) == 0) return true;
    if (modemLineOpen(w))
        for (const char* n : kModemResults)
            if (qstrcmp(n, word) == 0) return true;
    return false;
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

bool isModemResult(const UnitLine& w, const char* word) {
    if (!modemLineOpen(w)) return false;
    for (const char* n : kModemResults)
        if (qstrcmp(n, word) == 0) return true;
    return false;
}

}  // namespace

const std::vector<int>& UnitLine::keywordPositions() {
    const int n = int(buffer_.size());
    if (scan_.current && scan_.searched == n) return scan_.at;
    const bool grown = scan_.appendedTo == n && scan_.at.size() == std::size(kKeywords) && scan_.searched <= n;
    // A keyword may straddle the old end: the new text is searched from its longest less one.
    const int from = grown ? std::max(0, scan_.searched - kLongestKeyword + 1) : 0;
    if (!grown) scan_.at.assign(std::size(kKeywords), -1);
    for (size_t k = 0; k < std::size(kKeywords); ++k)
        if (scan_.at[k] < 0) scan_.at[k] = int(buffer_.indexOf(QLatin1String(kKeywords[k].word), from));
    scan_.searched = n;
    scan_.appendedTo = -1;
    scan_.current = true;
    return scan_.at;
}

// Reads buffer_ by what was asked for: an awaited reply is taken whole by its layout, text outside
// it by the keyword table. Every reply is acted on alone; what it did not consume stays.
class ReplyReader {
public:
    enum class Step { Acted, Wait, NotHere };

    explicit ReplyReader(UnitLine& w) : w(w), self(&w), epoch(w.epoch_) {}

    bool gone() const { return !self || self->epoch_ != epoch; }

    // The rows whose reply is awaited now. An echo's length is remembered: once its wait has
    // ended nobody says it any more, and a late echo is read back from its keyword by it.
    static std::vector<const ReplyKindRow*> awaited(const UnitLine& w) {
        std::vector<const ReplyKindRow*> out;
        w.echo_lengths_.resize(std::size(kReplyKinds), -1);
        for (size_t i = 0; i < std::size(kReplyKinds); ++i) {
            const ReplyKindRow& r = kReplyKinds[i];
            if (!isAwaited(w, r)) continue;
            out.push_back(&r);
            if (r.strayIsPart) w.echo_lengths_[i] = r.length(w, {});
        }
        return out;
    }

    // Its window waits for it, or the line's exchange does, an owed reply of its kind read (the
    // window took that one for its own). A reply read where it stands, up to its word, with no
    // start of its own to find, is read so unawaited: awaited, its fields would go as noise.
    static bool isAwaited(const UnitLine& w, const ReplyKindRow& r) {
        const bool foundByStart = r.length(w, {}) != kToKeyword || r.startOf;
        return r.awaited(w) || (foundByStart && w.ex_.open && w.ex_.owedRead &&
                                std::find(w.ex_.answers.begin(), w.ex_.answers.end(), r.act) != w.ex_.answers.end());
    }

    // The rest of a modem result's line is the result's own: it goes, up to the line's end.
    Step readResultLine() {
        if (!w.resultLine_) return Step::NotHere;
        qsizetype end = 0;
        while (end < w.buffer_.size() && !isLineEnd(w.buffer_[end])) ++end;
        if (end < w.buffer_.size()) w.resultLine_ = false;
        while (end < w.buffer_.size() && isLineEnd(w.buffer_[end])) ++end;
        if (end == 0) return Step::NotHere;
        dropFront(int(end));
        return Step::Acted;
    }

    // A notice's start kept by a clear that what came next did not finish is noise.
    Step readKeptNotice() {
        if (w.kept_notice_ == 0) return Step::NotHere;
        if (noticeInFront() != 0) return Step::NotHere;
        dropFront(std::min<int>(w.kept_notice_, int(w.buffer_.size())));
        return Step::Acted;
    }

    // A held reply whose wait has ended: taken whole if it has come whole by its layout, else
    // dropped whole, unread.
    Step readHeld() {
        const ReplyKindRow* r = w.held_.row;
        if (w.held_.chars == 0 || !r || isAwaited(w, *r)) return Step::NotHere;
        const int n = layoutLength(*r, w.buffer_);
        if (n >= 0 && QStringView(w.buffer_).mid(n).startsWith(QLatin1String(r->keyword)))
            takeWhole(n + wordLength(r->keyword), *r);
        else
            dropFront(w.held_.chars);
        return Step::Acted;
    }

    Step readAwaited(const std::vector<const ReplyKindRow*>& rows) {
        if (w.held_.chars == 0) {
            // Line ends between replies.
            qsizetype ends = 0;
            while (ends < w.buffer_.size() && (w.buffer_[ends] == QLatin1Char('\r') || w.buffer_[ends] == QLatin1Char('\n'))) ++ends;
            if (ends > 0) {
                dropFront(int(ends));
                if (w.buffer_.isEmpty()) return Step::Acted;
            }
            // A notice in front of the reply is read on its own; the start of one waits for the rest.
            const int notice = noticeInFront();
            if (notice > 0) {
                readPart(notice);
                return Step::Acted;
            }
            if (notice < 0) return w.waiting_over_ ? Step::NotHere : Step::Wait;
        }

        // The awaited reply that is whole first.
        const ReplyKindRow* r = nullptr;
        int at = -1, length = 0;
        bool shortReply = false;  // the reply chosen is shorter than its layout
        for (const ReplyKindRow* row : rows) {
            const QLatin1String word(row->keyword);
            const int n = row->length(w, w.buffer_);
            int found = -1;
            if (n >= 0) {
                found = layoutKeyword(*row, n);
            } else if (n == kToKeyword) {
                found = closingWord(*row);
            }
            // The line fell silent: a short reply is taken as it stands, but one read only whole
            // (an alarm record cut right after a description beginning with its word is no
            // record: its exchange waits on for its deadline).
            bool cut = false;
            if (found < 0 && w.waiting_over_ && !row->wholeOnly) {
                found = int(w.buffer_.indexOf(word));
                cut = n >= 0;
            }
            if (found >= 0 && (!r || found + int(word.size()) < at + int(qstrlen(r->keyword)))) {
                r = row;
                at = found;
                length = n;
                shortReply = cut;
            }
        }
        if (!r) return holdStart(rows);
        // Not where its layout puts it from the buffer's start: the word may stand in the free
        // text of an owed reply still coming in front (a late screen's line).
        if (hasLayout(*r) && at != length && owedMayStillCome()) return Step::Wait;
        const QLatin1String word(r->keyword);
        int start = 0;
        // A whole reply with a layout of another kind (a late one) around the word holds it in
        // its free text (a screen's line, a description): that reply is read first.
        const Late late = wholeLayoutReply();
        if (late.row && late.row != r && late.start < at && late.end > at) {
            readPart(late.end);
            return Step::Acted;
        }
        if (!hasLayout(*r)) {
            // A reply ended by its closing word holds no keyword of its own: a whole reply of
            // another kind in front (a late one) ends at the last keyword before it.
            // It starts where its own layout says (a record's head), or at its word when it has
            // no fields; text in front is noise, or the rest of something else.
            start = replyStart(*r, at);
        } else if (at > 0 && at != length) {
            // Something came in front of the reply: its start is read back from its keyword (also
            // when what came first hid its length or told a longer one).
            start = length >= 0 && at > length ? at - length : 0;
            if (const int s = startBefore(*r, at); s >= 0) start = s;
        }
        if (start > 0 && w.held_.chars > 0 && late.row && late.start == 0 && late.end <= start) {
            // What was held is the start of a reply with a layout that has come whole in front
            // (a late one): it is read as that reply below, not dropped.
            w.held_ = {};
        }
        if (start > 0 && w.held_.chars > 0 && !r->strayIsPart) {
            // The start of a reply that never came whole: it goes as it stands, unread. (In front
            // of an echo it is the echo's own stray text, compared with it.)
            const int k = std::min(w.held_.chars, start);
            dropFront(k);
            at -= k;
            start -= k;
        }
        if (start > 0) {
            // A whole reply of another kind in front is read first; text with no keyword there
            // is noise, or the echo's own stray text.
            if (holdsKeyword(QStringView(w.buffer_).left(start))) {
                readPart(start);
                return Step::Acted;
            }
            if (!r->strayIsPart) {
                dropFront(start);
                at -= start;
            }
        }
        return actOn(at + int(word.size()), r->act, shortReply) == Outcome::Refused ? Step::NotHere : Step::Acted;
    }

    // The keyword table on text outside any awaited reply. A reply with a layout whose keyword
    // has come is taken whole first. Otherwise the first keyword to end in the text ends the first
    // reply there, and among those ending there the table's order picks; a refused keyword stays,
    // as text of the reply whose keyword comes after it. A notice behind text may be inside a
    // reply still coming: it waits for that reply's keyword or for the line's silence.
    Step readOutside() {
        if (const Step s = lateReply(); s != Step::NotHere) return s;
        if (owedMayStillCome()) return Step::Wait;
        const std::vector<int> at = w.keywordPositions();
        std::vector<int> ends;
        for (size_t k = 0; k < std::size(kKeywords); ++k)
            if (at[k] >= 0) ends.push_back(at[k] + wordLength(kKeywords[k].word));
        std::sort(ends.begin(), ends.end());
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        for (const int end : ends)
            for (size_t k = 0; k < std::size(kKeywords); ++k) {
                if (at[k] < 0 || at[k] + wordLength(kKeywords[k].word) != end) continue;
                if (isNotice(w, kKeywords[k].word) && insideText(at[k])) {
                    if (const Step s = replyAroundNotice(int(k), at); s != Step::NotHere) return s;
                    if (!w.waiting_over_ && !bounded_) return Step::Wait;
                }
                const Outcome o = actOn(end, kKeywords[k].act);
                if (gone()) return Step::Acted;
                if (o != Outcome::Refused) {
                    w.resultLine_ = isModemResult(w, kKeywords[k].word);
                    return Step::Acted;
                }
            }
        return Step::NotHere;
    }

private:
    void touched() { w.scan_.current = false; }

    // Text stands right in front of buffer_'s character `at`: no reply holds a line end, so a
    // word after one (or at the start) begins something of its own.
    bool insideText(int at) const { return at > 0 && !isLineEnd(w.buffer_[at - 1]); }

    // buffer_'s first `n` characters go, unread.
    void dropFront(int n) {
        w.buffer_.remove(0, n);
        w.held_.chars = std::max(0, w.held_.chars - n);
        if (w.held_.chars == 0) w.held_ = {};
        w.kept_notice_ = std::max(0, w.kept_notice_ - n);
        touched();
    }

    // Characters before the keyword of a reply of `r` that starts `reply`, as its layout says;
    // an echo nobody awaits any more by the length it last had.
    int layoutLength(const ReplyKindRow& r, QStringView reply) const {
        if (r.strayIsPart && !isAwaited(w, r)) {
            const size_t i = size_t(&r - kReplyKinds.data());
            const int n = i < w.echo_lengths_.size() ? w.echo_lengths_[i] : -1;
            return n >= 0 ? n : kToKeyword;
        }
        return r.length(w, reply);
    }

    // A reply of `r` has fields of its own, which its layout measures.
    bool hasLayout(const ReplyKindRow& r) const { return r.length(w, QStringView()) != kToKeyword; }

    // Where a reply of `r` whose keyword stands at `p` starts by its layout, read back from its
    // keyword; -1 when no start fits.
    int startBefore(const ReplyKindRow& r, int p) const {
        if (r.strayIsPart) {
            const int n = layoutLength(r, {});
            return n >= 0 && p >= n ? p - n : -1;
        }
        // A start behind whole replies first: a longer record may hold, in its own fields, the
        // place where a shorter one's layout would fit.
        int fits = -1;
        for (int s = p - 1; s >= 0; --s)
            if (layoutLength(r, QStringView(w.buffer_).mid(s)) == p - s) {
                if (wholeInFront(s)) return s;
                if (fits < 0) fits = s;
            }
        return fits;
    }

    // Where the keyword of an awaited reply of `r` stands where its layout puts it: `n`
    // characters from the buffer's start, or behind what came in front of the reply. Its word may
    // also stand in the reply's own fields (a screen's line): a reply's start is taken only behind
    // whole replies (text ending at a keyword or a line end), or, once the line has fallen silent,
    // the last word whose start fits stands (the reply's own word ends it). An echo's stray text
    // is its own: its word is the first from `n` on.
    int layoutKeyword(const ReplyKindRow& r, int n) const {
        const QLatin1String word(r.keyword);
        if (w.buffer_.size() >= n + word.size() && QStringView(w.buffer_).mid(n, word.size()) == word) return n;
        int last = -1;
        for (int p = int(w.buffer_.indexOf(word)); p >= 0; p = int(w.buffer_.indexOf(word, p + 1))) {
            if (r.strayIsPart) {
                if (p >= n) return p;
                continue;
            }
            const int s = startBefore(r, p);
            if (s < 0) continue;
            if (wholeInFront(s)) return p;
            last = p;
        }
        return w.waiting_over_ ? last : -1;
    }

    // buffer_'s first `s` characters end where a reply or a notice ends, or at a line end.
    bool wholeInFront(int s) const {
        if (s == 0 || isLineEnd(w.buffer_[s - 1])) return true;
        const QStringView front = QStringView(w.buffer_).left(s);
        for (const Keyword& k : kKeywords)
            if (front.endsWith(QLatin1String(k.word))) return true;
        return false;
    }

    // No awaited reply has come whole. Text that may be the start of one is held: no keyword in
    // it acts, and when the line falls silent it waits for the reply's own time-out. Text where a
    // reply's keyword ends beyond what the awaited layouts can span is no such start: it is read
    // by the keyword table once the line has fallen silent.
    Step holdStart(const std::vector<const ReplyKindRow*>& rows) {
        const int size = int(w.buffer_.size());
        int span = 0;
        const ReplyKindRow* row = nullptr;
        for (const ReplyKindRow* r : rows) {
            const int n = layoutLength(*r, w.buffer_);
            const int h = n == kNeedMore ? INT_MAX : n >= 0 ? n + wordLength(r->keyword) : 0;
            if (h > span) {
                span = h;
                row = r;
            }
        }
        if (row && !replyEndsBeyond(span)) {
            w.held_ = {std::min(size, span), row};
            return Step::Wait;
        }
        if (w.held_.chars > 0) {
            // A reply came after what was held: unless the held text is that reply's own start, the
            // held reply is not coming whole.
            const Late late = wholeLayoutReply();
            if (late.row && late.start < w.held_.chars) {
                w.held_ = {};
            } else {
                if (!w.waiting_over_) return Step::Wait;
                dropFront(w.held_.chars);
                return Step::Acted;
            }
        }
        return w.waiting_over_ ? Step::NotHere : Step::Wait;
    }

    // A keyword other than a notice ends in buffer_ after its first `span` characters.
    bool replyEndsBeyond(int span) {
        const std::vector<int>& at = w.keywordPositions();
        for (size_t k = 0; k < std::size(kKeywords); ++k)
            if (at[k] >= 0 && at[k] + wordLength(kKeywords[k].word) > span && !isNotice(w, kKeywords[k].word)) return true;
        return false;
    }

    // Acts on buffer_'s first `end` characters as one reply, alone: the action sees only them, and
    // the rest is read after it. A refused reply leaves buffer_ as it was.
    // A reply shorter than its layout (`cut`, taken at the line's silence) is read, but is no
    // whole reply: its exchange keeps its deadline and late window, in which the rest may come.
    Outcome actOn(int end, Outcome (*act)(UnitLine&, const QString&), bool cut = false) {
        const QString reply = w.buffer_.left(end);
        const QString rest = w.buffer_.mid(end);
        w.buffer_ = reply;
        w.held_ = {};
        w.kept_notice_ = 0;
        touched();
        struct Acting {
            const ReplyReader& r;
            bool outer;
            ~Acting() {
                if (!r.gone()) r.w.acting_ = outer;
            }
        } acting{*this, w.acting_};
        w.acting_ = true;
        // The reply is read: it closes the exchange it answers, whether or not a window takes it
        // (one that closed while it came, say), before its handler opens the next one.
        const UnitLine::Exchange before = w.ex_;
        if (!w.replyRead(act, reply)) {
            // Of the exchange's kind, but another request's by its own text: it goes unread.
            w.buffer_ = rest;
            touched();
            return Outcome::Handled;
        }
        // Short, it is no whole reply: neither its own nor an owed one.
        if (cut && (!w.ex_.open || w.ex_.owed != before.owed || w.ex_.owedFirst != before.owedFirst)) w.ex_ = before;
        Outcome o = Outcome::Refused;
        try {
            o = act(w, reply);
        } catch (...) {
            // The reply stays in the buffer, ahead of what came after it.
            if (!gone()) w.buffer_ = reply + rest;
            throw;
        }
        if (gone()) return o;
        if (o == Outcome::Refused) {
            // Not this kind's reply after all: the exchange still waits for its own.
            if (!w.ex_.open || w.ex_.owed != before.owed || w.ex_.owedFirst != before.owedFirst) w.ex_ = before;
            w.buffer_ = reply + rest;
        } else {
            // Line ends after a reply belong to it.
            qsizetype ends = 0;
            while (ends < rest.size() && (rest[ends] == QLatin1Char('\r') || rest[ends] == QLatin1Char('\n'))) ++ends;
            w.buffer_ = rest.mid(ends);
        }
        touched();
        w.replyHandled();
        return o;
    }

    // A reply with a layout, taken whole or dropped whole: never read inside.
    void takeWhole(int end, const ReplyKindRow& r) {
        if (actOn(end, r.act) == Outcome::Refused && !gone()) dropFront(end);
    }

    // Reads buffer_'s first `n` characters as outside text on their own, all there is of it; what
    // is left of them with no keyword is noise and goes. A held reply's start among them goes
    // unread.
    void readPart(int n) {
        if (w.held_.chars > 0) {
            const int k = std::min(w.held_.chars, n);
            dropFront(k);
            n -= k;
        }
        const QString rest = w.buffer_.mid(n);
        w.buffer_.truncate(n);
        touched();
        const bool outer = bounded_;
        bounded_ = true;
        while (!w.buffer_.isEmpty()) {
            const Step s = readOutside();
            if (gone()) return;
            if (s != Step::Acted) break;
        }
        bounded_ = outer;
        w.buffer_ = rest;
        w.held_ = {};
        w.kept_notice_ = 0;
        touched();
    }

    // Where the closing word of a reply of `r` stands: the first that ends a reply of the kind,
    // or the unit's word that it has nothing to send. Where its kind has a layout, that layout
    // must end a reply there (a word in a late screen's line, with its own keyword still to come,
    // ends no record), whatever stands in front; else the reply is its word.
    int closingWord(const ReplyKindRow& r) const {
        const QLatin1String word(r.keyword);
        for (int p = int(w.buffer_.indexOf(word)); p >= 0; p = int(w.buffer_.indexOf(word, p + 1))) {
            const QStringView before = QStringView(w.buffer_).left(p);
            if (before.endsWith(QLatin1String(logrecords::kNoDataLog))) return p;
            if (!r.startOf || r.startOf(before, 0) >= 0) return p;
        }
        return -1;
    }

    // Where the reply of `r` whose closing word stands at `at` starts. Only one taken at the
    // line's silence without its layout (a cut or garbled record) has no start of its own: it is
    // what came after the last keyword in front.
    int replyStart(const ReplyKindRow& r, int at) const {
        const QStringView before = QStringView(w.buffer_).left(at);
        const QLatin1String none(logrecords::kNoDataLog);
        if (before.endsWith(none)) return at - int(none.size());
        if (!r.startOf) return at;
        if (const int s = r.startOf(before, 0); s >= 0) return s;
        return lastKeywordEnd(before);
    }

    // A reply with a layout (channel record, echo, alarm record, screen) whose keyword has come,
    // whether or not it is still awaited, where its layout puts its start. Of several, the one
    // that starts first (then the longest) is it.
    struct Late {
        const ReplyKindRow* row = nullptr;
        int start = -1, end = -1;
    };
    Late wholeLayoutReply() {
        const std::vector<int>& at = w.keywordPositions();
        Late best;
        for (const ReplyKindRow& r : kReplyKinds) {
            const int p = keywordAt(r.keyword, at);
            if (p < 0 || !hasLayout(r)) continue;
            const int s = startBefore(r, p);
            const int e = p + wordLength(r.keyword);
            if (s < 0) continue;
            if (!best.row || s < best.start || (s == best.start && e > best.end)) best = {&r, s, e};
        }
        return best;
    }

    // Such a reply is taken whole, what came before it read first. A screen or an alarm record
    // whose keyword ends the text and whose start its layout does not find is all of the text.
    Step lateReply() {
        const Late late = wholeLayoutReply();
        if (!late.row) {
            for (const ReplyKindRow& r : kReplyKinds)
                if (r.whenLast && w.buffer_.endsWith(QLatin1String(r.keyword))) {
                    takeWhole(int(w.buffer_.size()), r);
                    return Step::Acted;
                }
            return Step::NotHere;
        }
        if (late.start > 0) {
            readPart(late.start);
            return Step::Acted;
        }
        takeWhole(late.end, *late.row);
        return Step::Acted;
    }

    // The buffer, from its start, may still be a reply with a layout that the unit owes a request
    // given up on (in its late window or past it, nothing of its reply read), and that no window
    // awaits by its layout any more. Until it has come as long as that layout, no keyword in it
    // ends anything: the word may stand in the owed reply's free text (an alarm's description, a
    // screen's line) while another kind's exchange is open. Whole, it is read off by its own kind
    // (lateReply); as long with its keyword elsewhere, it is not that reply. At the line's
    // silence the text is read as it stands: a reply that ends at its closing word alone (a status
    // reply, a clear's answer) cannot be told from an owed one cut right after that word.
    bool owedMayStillCome() {
        if (w.waiting_over_ || bounded_) return false;
        qsizetype off = 0;
        while (off < w.buffer_.size() && isLineEnd(w.buffer_[off])) ++off;
        const QStringView text = QStringView(w.buffer_).mid(off);
        for (const char* n : kUnitNotices)
            if (text.startsWith(QLatin1String(n)) || QLatin1String(n).startsWith(text)) return false;
        // A reply with a layout has come whole in front: it is read first, and says what the unit
        // no longer owes.
        if (const Late late = wholeLayoutReply(); late.row && late.start == off) return false;
        for (const ReplyKindRow& r : kReplyKinds) {
            if (!hasLayout(r) || isAwaited(w, r) || !w.owes(r.act)) continue;
            const int n = layoutLength(r, text);
            if (n == kNeedMore || (n >= 0 && text.size() < n + wordLength(r.keyword))) return true;
        }
        return false;
    }

    // Keyword `k`, a notice, stands behind text. A reply with a layout whose keyword comes after
    // the notice in the text but before it in the table's order holds it, as far as the table
    // says: the reply is taken whole from the start of the text (its own start was not found by
    // its layout, or lateReply would have taken it).
    Step replyAroundNotice(int k, const std::vector<int>& at) {
        const int noticeEnd = at[size_t(k)] + wordLength(kKeywords[size_t(k)].word);
        for (int j = 0; j < k; ++j) {
            const int p = at[size_t(j)];
            if (p < 0 || p + wordLength(kKeywords[size_t(j)].word) <= noticeEnd) continue;
            for (const ReplyKindRow& r : kReplyKinds) {
                if (qstrcmp(r.keyword, kKeywords[size_t(j)].word) != 0 || !hasLayout(r)) continue;
                takeWhole(p + wordLength(r.keyword), r);
                return Step::Acted;
            }
        }
        return Step::NotHere;
    }

    static int keywordAt(const char* word, const std::vector<int>& at) {
        for (size_t k = 0; k < std::size(kKeywords); ++k)
            if (qstrcmp(kKeywords[k].word, word) == 0) return at[k];
        return -1;
    }

    // The length of the notice buffer_ starts with; -1 when buffer_ is only the start of one; 0.
    int noticeInFront() const {
        bool start = false;
        const auto look = [&](const char* notice) {
            const QLatin1String n(notice);
            if (w.buffer_.startsWith(n)) return int(n.size());
            if (n.startsWith(w.buffer_)) start = true;
            return 0;
        };
        for (const char* n : kUnitNotices)
            if (const int k = look(n)) return k;
        if (modemLineOpen(w))
            for (const char* n : kModemResults)
                if (const int k = look(n)) return k;
        return start ? -1 : 0;
    }

    // Where the last keyword in `text` ends; 0 when it holds none.
    static int lastKeywordEnd(QStringView text) {
        int end = 0;
        for (const Keyword& k : kKeywords)
            if (const qsizetype p = text.lastIndexOf(QLatin1String(k.word)); p >= 0)
                end = std::max(end, int(p) + wordLength(k.word));
        return end;
    }

    static bool holdsKeyword(QStringView text) {
        for (const Keyword& k : kKeywords)
            if (text.contains(QLatin1String(k.word))) return true;
        return false;
    }

    UnitLine& w;
    const QPointer<UnitLine> self;
    const int epoch;
    bool bounded_ = false;  // the text read is all there is of it (a part in front of a reply)
};

bool UnitLine::readerAwaits() const { return !ReplyReader::awaited(*this).empty(); }

void UnitLine::dispatch() {
    reply_wait_->setEnabled(false);
    ReplyReader reader(*this);
    for (;;) {
        if (buffer_.isEmpty()) return;
        ReplyReader::Step step = reader.readResultLine();
        if (step == ReplyReader::Step::NotHere) step = reader.readKeptNotice();
        if (step == ReplyReader::Step::NotHere) step = reader.readHeld();
        if (reader.gone()) return;
        if (step == ReplyReader::Step::NotHere) {
            const std::vector<const replies::ReplyKindRow*> awaited = ReplyReader::awaited(*this);
            if (!awaited.empty()) step = reader.readAwaited(awaited);
            if (reader.gone()) return;  // a box of the action let the program end
        }
        if (step == ReplyReader::Step::NotHere) step = reader.readOutside();
        if (reader.gone()) return;
        if (step == ReplyReader::Step::Acted) continue;
        if (step == ReplyReader::Step::Wait) break;
        // No keyword outside a reply: the text waits for more. A keyword's start cut by the end of
        // the read waits for its rest, and goes as noise only once the line has fallen silent; so
        // does all of it when no reply is awaited: it answers nothing, and unread it holds the line.
        const int kept = keywordStartAtEnd(buffer_);
        if (waiting_over_ && (kept == buffer_.size() || (!exchangeHolds() && !readerAwaits()))) {
            resultLine_ = false;
            buffer_.clear();
            held_ = {};
            kept_notice_ = 0;
            scan_.current = false;
            return;
        }
        break;
    }
    if (buffer_.isEmpty()) return;
    reply_wait_->setInterval(kReplySilenceMs * std::max(1, forms.link.baud_factor));
    reply_wait_->setEnabled(true);
}

void UnitLine::replySilence() {
    reply_wait_->setEnabled(false);
    // Under a box the buffer is read when the box is gone.
    if (dispatching_ || buffer_.isEmpty() || forms.replies.ask(ReplyQuestion::TerminalOpen) > 0) return;
    const QPointer<UnitLine> self(this);
    const int epoch = epoch_;
    dispatching_ = waiting_over_ = true;
    try {
        dispatch();
    } catch (const std::exception&) {
    }
    if (!self || epoch_ != epoch) return;
    dispatching_ = waiting_over_ = false;
    readPending();
}
