// How the graphic windows read the unit's cells: several rows in one query (RecordCells) and
// the conversions the toolkit made.
#include "status/graphics/GraphicWindow.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace graphics {

// Fetches the listed columns of all rows in one call. If that call throws, rows_ is left empty,
// which makes the range test in operator() fail for every row.
RecordCells::RecordCells(const platform::Recordset& rs, QList<int> columns) : rs_(rs), columns_(std::move(columns)) {
    try {
        rows_ = rs.Rows(0, rs.RecordCount(), columns_);
    } catch (const std::exception&) {
        rows_.clear();  // every cell from the recordset
    }
}

// Uses a fetched value only when no edit is open, the position lies inside the fetched rows and
// the column was asked for. The second index is the place in columns_, not the column number: with
// columns {3, 7}, column 7 is read at index 1.
QVariant RecordCells::operator()(int column) const {
    const int row = rs_.AbsolutePosition();
    const qsizetype k = columns_.indexOf(column);
    if (rs_.editing() || row < 0 || row >= rows_.size() || k < 0) return rs_.Fields(column);
    return rows_[row][k];
}

// ---- cells ----

QString GraphicWindow::cellText(const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); }

double GraphicWindow::cellNumber(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    return ok && std::isfinite(n) ? n : 0;
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; text that is no number, or
// 40000, gives no value.
std::optional<int> GraphicWindow::cellWhole(const QVariant& v) {
    bool ok = false;
    const double n = platform::ToNumber(v, &ok);
    if (!ok || std::abs(n) > 32767.5) return std::nullopt;
    return int(platform::RoundHalfEven(n));
}

int GraphicWindow::wholeNumber(const QVariant& v) {
    const auto n = cellWhole(v);
    if (!n) throw std::invalid_argument("Type mismatch");
    return *n;
}

// Clamps where cellWhole refuses: 40000 gives 32767.
int GraphicWindow::clampedWhole(double n) { return int(platform::RoundHalfEven(std::clamp(n, -32768.0, 32767.0))); }

}  // namespace graphics
