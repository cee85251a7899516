/*
 * Turns a write into the bytes for the unit and into the echo text expected back, both from one
 * field list so the two agree. The caller sends the command, keeps the echo in a box, hands the
 * reply to echoAccepted, then ends the exchange through accept or abandon. No state is held here
 * between calls.
 */
#include "channels/entry/ParamWrite.h"

#include "common/CommandFrame.h"
#include "link/UnitLine.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/SerialPort.h"

#include <QLineEdit>
#include <algorithm>
#include <iterator>

namespace paramwrite {

namespace {

// Function 41, channel "3", element 1, flag 0, value "72", count 1 give "41,3,1,0,72,1,"; with
// counted false the final "1," is left out.
QString fields(const Write& w) {
    QString f = (w.functionText.isEmpty() ? QString::number(w.function) : w.functionText) + QLatin1Char(',') +
                w.channel + QLatin1Char(',') + QString::number(w.element) + QLatin1Char(',') +
                QString::number(w.flag) + QLatin1Char(',') + w.value + QLatin1Char(',');
    if (w.counted) f += QString::number(w.count) + QLatin1Char(',');
    for (const QString& v : w.more) f += v + QLatin1Char(',');
    return f;
}

}  // namespace

QByteArray command(const QByteArray& preamble, const Write& w) {
    return preamble + 'P' + fields(w).toLatin1() + frame::EOT;
}

QString echo(const Write& w) { return fields(w) + QStringLiteral("sret"); }

QByteArray orderCommand(const QByteArray& preamble, int function, const QStringList& values) {
    // The 4 is the length of "sret": "12,3,0,sret" goes out as "12,3,0,". A change to that suffix
    // in orderEcho must change this count too.
    return preamble + 'P' + orderEcho(function, values).chopped(4).toLatin1() + frame::EOT;
}

QString orderEcho(int function, const QStringList& values) {
    QString s = QString::number(function) + QLatin1Char(',');
    for (const QString& v : values) s += v + QLatin1Char(',');
    return s + QStringLiteral("sret");
}

QStringList orderValues(const platform::Recordset& rs, int column, int rows) {
    QStringList values;
    for (const QVariantList& row : rs.Rows(0, rows, {column})) {
        const QVariant v = row.value(0);
        bool ok = false;
        // Numeric cells are respelled by NumText; other non-empty text goes as it stands.
        const double n = platform::ToNumber(v, &ok);
        if (ok) values << platform::NumText(n);
        else if (v.isNull() || v.toString().isEmpty()) values << QStringLiteral("0");
        else values << v.toString();
    }
    return values;
}

bool echoAccepted(const QString& reply, QLineEdit* received, const QLineEdit* expected) {
    received->setText(reply);
    // Compares what the boxes hold, so a maximum length set on either one affects the match.
    return echoMatches(expected->text(), received->text());
}

bool echoMatches(const QString& expected, const QString& received) { return received == expected; }

void accept(Forms& forms, const QObject* asker) {
    UnitLine::of(forms).answer(asker, QByteArrayLiteral("X"), UnitLine::Answer::Closes);
}

void abandon(Forms& forms, const QObject* asker) {
    UnitLine& line = UnitLine::of(forms);
    if (line.portOpen()) line.answer(asker, QByteArrayLiteral("V"), UnitLine::Answer::GivesUp);
}

bool descriptionUnsafe(const QString& d) {
    if (d.contains(QLatin1String("BUSY")) || d.contains(QLatin1String("sret"))) return true;
    // Passes 0x20 to 0x7E and 0xA0 to 0xFF, comma excepted; above 0xFF, toLatin1 in command would
    // lose the character.
    for (QChar c : d)
        if (c == QLatin1Char(',') || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) ||
            c.unicode() > 0xFF)
            return true;
    return false;
}

// The empty test is needed here, since descriptionUnsafe returns false for empty text.
bool descriptionAllowed(const QString& d) { return !d.isEmpty() && d.size() <= 6 && !descriptionUnsafe(d); }

}  // namespace paramwrite
