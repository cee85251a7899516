#include "link/layouts/LogRecordLayout.h"

#include <QChar>

namespace logrecords {

namespace {

constexpr int kHeadWidth = kPowerPeriodAt - 1;  // day and month, year, time, count

bool numberChar(QChar c) { return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char('-'); }

bool numbers(QStringView text, int from, int to) {
    for (int i = from; i < to; ++i)
        if (!numberChar(text[i])) return false;
    return true;
}

// Day and month and the count are read by the decoder, which judges them; the year is a number
// and the time of day hours and minutes with a colon between: text of another kind (a screen's
// line) rarely holds both where a record's head has them.
bool headAt(QStringView text, int s) {
    if (s < 0 || s + kHeadWidth > text.size()) return false;
    for (int i = 0; i < kHeadWidth; ++i)
        if (text[s + i].unicode() < 0x20) return false;
    if (text[s + 14] != QLatin1Char(':')) return false;
    for (int i : {12, 13, 15, 16})
        if (!text[s + i].isDigit() && text[s + i] != QLatin1Char(' ')) return false;
    return numbers(text, s + 6, s + 12);
}

bool powerAt(QStringView text, int s) { return headAt(text, s) && s + kPowerRecordShortest == text.size(); }

// Its length follows from its flags: a reading for each channel flagged "1", then the more-field.
// What the fields hold beyond that is for the decoder to judge.
bool dataAt(QStringView text, int s) {
    if (!headAt(text, s) || s + kDataRecordShortest > text.size()) return false;
    int flagged = 0;
    for (int c = 0; c < kDataChannels; ++c) flagged += text[s + kDataFlagsAt - 1 + c] == QLatin1Char('1');
    return s + kDataValuesAt - 1 + qsizetype(flagged + 1) * kFieldWidth == text.size();
}

}  // namespace

int recordStart(QStringView text, int from, bool power) {
    if (power) {
        const int s = int(text.size()) - kPowerRecordShortest;
        return s >= from && powerAt(text, s) ? s : -1;
    }
    for (int s = from; s + kDataRecordShortest <= text.size(); ++s)
        if (dataAt(text, s)) return s;
    return -1;
}

}  // namespace logrecords
