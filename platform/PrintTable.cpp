// The tables a document carries: column format strings and the cells with their shading.
#include "platform/Printer.h"

#include <QStringList>
#include <algorithm>

namespace platform {

// Each part between bars is a run of marks followed by a size with its unit. "+^2cm|>30mm" gives a
// centred column of 56.7 points with a centred header, then a right-aligned one of 85.0. One
// unreadable part, even an empty one after a trailing bar, fails the whole string.
std::vector<PrintColumn> ParseColumnFormat(const QString& format) {
    std::vector<PrintColumn> out;
    for (const QString& part : format.split(QLatin1Char('|'))) {
        PrintColumn c;
        qsizetype i = 0;
        // Marks may come in any order; of several alignments the last one wins.
        for (; i < part.size(); ++i) {
            const QChar m = part[i];
            if (m == QLatin1Char('+')) c.centredHeader = true;
            else if (m == QLatin1Char('<')) c.align = PrintAlign::Left;
            else if (m == QLatin1Char('^')) c.align = PrintAlign::Centre;
            else if (m == QLatin1Char('>')) c.align = PrintAlign::Right;
            else break;
        }
        QString size = part.mid(i).trimmed().toLower();
        struct Unit {
            const char* name;
            double points;
        };
        static const Unit kUnits[] = {{"cm", 72 / 2.54}, {"mm", 72 / 25.4}, {"in", 72}, {"pt", 1}};
        double perUnit = 0;
        for (const Unit& u : kUnits)
            if (size.endsWith(QLatin1String(u.name))) {
                perUnit = u.points;
                // Relies on every unit name in the table being two letters long.
                size.chop(2);
                break;
            }
        bool ok = false;
        const double n = size.toDouble(&ok);
        if (perUnit == 0 || !ok || n <= 0) throw PrinterError("column format not understood: " + part.toStdString());
        c.width = n * perUnit;
        out.push_back(c);
    }
    return out;
}

// The columns must be set beforehand, since their number sizes the cell store. Earlier texts and
// shading are dropped.
void PrintTable::setRows(int rows) {
    rows_ = std::max(rows, 0);
    cells_.assign(size_t(rows_) * columns.size(), QString());
    shade_.clear();
}

bool PrintTable::setCell(int row, int column, const QString& text) {
    if (row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return false;
    // Cells lie row by row and callers count from 1: with 4 columns, row 2 column 3 is at index 1
    // * 4 + 2 = 6.
    cells_[size_t(row - 1) * columns.size() + size_t(column - 1)] = text;
    return true;
}

QString PrintTable::cell(int row, int column) const {
    if (row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return {};
    return cells_[size_t(row - 1) * columns.size() + size_t(column - 1)];
}

bool PrintTable::setBackground(int row, int column, QColor colour) {
    if (row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return false;
    // The shading store is made on first use, so an unshaded table carries none.
    if (shade_.empty()) shade_.assign(cells_.size(), 0);
    shade_[size_t(row - 1) * columns.size() + size_t(column - 1)] = colour.rgba();
    return true;
}

QColor PrintTable::background(int row, int column) const {
    if (shade_.empty() || row < 1 || row > rows_ || column < 1 || column > int(columns.size())) return {};
    const QRgb v = shade_[size_t(row - 1) * columns.size() + size_t(column - 1)];
    // Zero stands for no shading, which paintRow sees as an invalid colour and leaves unfilled.
    return v ? QColor::fromRgba(v) : QColor();
}

}  // namespace platform
