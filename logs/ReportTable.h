#pragma once
// The report of the print window as a document: page set-up, heading lines, the logo, a title
// and the power table or one or two data log tables. Data in, document out: the window shows,
// prints and exports what this builds, and shows the message it returns.
#include "platform/Printer.h"

#include <QImage>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace report {

// Only the first rows of the power table are shaded; the data log shades every odd row.
inline constexpr int kPowerShadedRows = 99;
inline constexpr int kMaxChannelsPerTable = 10;
inline const QString kDefaultHeading = QStringLiteral("Orbel Instruments Pty. Ltd.");
inline const QString kLogoFile = QStringLiteral("orbel.jpg");

// The choices of the "Borders" option buttons, in their order.
enum class Borders { None, BoxColumns, Columns, TopBottom, All };

// One chart slot of info rows 0-19: its channel cell and caption cell.
struct Slot {
    QVariant channel, caption;
};

struct Input {
    bool power = false;
    int from = 0, to = 0;  // record positions from 0; put in order by the build
    QString heading[3];
    int fontSize = 8;
    Borders borders = Borders::None;
    bool shading = false;
    QString fromText, toText;  // as the two lists show them
    int recordCount = 0;
    // Columns (by ordinal) of the records at positions first..first+count-1, in table order.
    std::function<QList<QVariantList>(int first, int count, const QList<int>& ordinals)> read;
    std::vector<Slot> chartSlots;  // data log only
    QImage logo;              // null when the file is missing
};

struct Message {
    QString title;
    QStringList lines;
};

struct Result {
    platform::PrintDocument doc;
    bool ended = false;              // false when the build stopped at a message
    std::optional<Message> message;  // to be shown by the window
};

// Builds the whole report; exchanges in.from and in.to when from lies after to.
Result build_print_table(Input& in);

// A stored value as a report cell shows it: numbers in their shortest form.
QString cellText(const QVariant& v);

}  // namespace report
