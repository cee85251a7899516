#pragma once
// The set point write both set point windows send, the echo the unit must give back for it,
// and the acknowledgements. One frame builder and one echo check for every writer.
#include <QByteArray>
#include <QString>
#include <QStringList>

class Forms;
class QLineEdit;
class QObject;
namespace platform {
class Recordset;
}  // namespace platform

namespace paramwrite {

// One write: the fields after the command letter. Channel and value travel as text: the
// channel field is "0" for a plant-wide value, the value is the box's text verbatim.
struct Write {
    int function = 0;
    QString channel;
    int element = 0;
    int flag = 0;
    QString value;
    int count = 0;
    // The toggles send some functions in their own spelling ("041", and "0" without a count).
    QString functionText;  // empty: the number
    bool counted = true;
    // The other values of a whole-group write, after the count.
    QStringList more;
};

// Preamble, "P", the six fields each followed by ",", EOT.
QByteArray command(const QByteArray& preamble, const Write& w);
// The six fields joined by "," and ",sret".
QString echo(const Write& w);

// An order write: a whole list in one command. Preamble, "P", the function, ",", each value
// followed by ",", EOT; its echo is the function, ",", the same values with their commas, "sret".
QByteArray orderCommand(const QByteArray& preamble, int function, const QStringList& values);
QString orderEcho(int function, const QStringList& values);
// A column of rows 0 .. rows-1 as an order write carries it: an empty cell goes as "0".
QStringList orderValues(const platform::Recordset& rs, int column, int rows);
// The unit's reply, whole: copied into `received`, then compared exactly with the expected echo
// (echoMatches).
bool echoAccepted(const QString& reply, QLineEdit* received, const QLineEdit* expected);
// An echo is right only as the whole reply, character for character: a part, or the echo with
// anything before or after it, is not. The channel download checks its echoes the same way.
bool echoMatches(const QString& expected, const QString& received);
// "X": the echo was right; it closes the write's exchange. Written whatever the port state says.
void accept(Forms& forms, const QObject* asker);
// "V": no right echo came in time; the write's late window follows. Only while the port is open.
void abandon(Forms& forms, const QObject* asker);

// A user's description the unit can carry: 1-6 printable characters without "," (a field
// separator) and without "sret" or "BUSY" (taken for reply keywords when it comes back).
bool descriptionAllowed(const QString& text);
// The same test without the length (the download pads and cuts to six itself).
bool descriptionUnsafe(const QString& text);

}  // namespace paramwrite
