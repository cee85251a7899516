/*
 * Shows the recordset of a data control as a table of text. The model takes its row count from the
 * recordset at each reload and fetches cell values in blocks when the view asks for them, keeping
 * one block at a time. Row numbers equal recordset positions, so a click can pass its row straight
 * to the data control, and Refresh can select the row of the current position. After the recordset
 * changes or is opened again, Refresh must run, since the count and the block are otherwise kept.
 */
#include "platform/DataGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPointer>

namespace platform {

// Read-only model behind the grid. It holds the column list and one block of rows, and looks the
// recordset up through the data control at each use, so a reopened recordset needs no new model.
class DataGridModel : public QAbstractTableModel {
public:
    explicit DataGridModel(DataControl* data, QObject* parent) : QAbstractTableModel(parent), data_(data) {}

    struct Column {
        QString caption, field;
    };
    std::vector<Column> columns;

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        return rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns.size()); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return section < int(columns.size()) ? columns[size_t(section)].caption : QString();
        return {};
    }
    // Leaves out the editable flag, so cells can be selected but not changed.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return text(index.row(), index.column());
    }

    // Text of one cell, from the kept block if the row is in it. Anything out of range, or without
    // a recordset, gives an empty string.
    QString text(int row, int column) const {
        Recordset* rs = data_ ? data_->recordset() : nullptr;
        if (!rs || row < 0 || row >= rows_ || column < 0 || column >= int(columns.size())) return {};
        // Blocks start at multiples of kBlock: row 450 gives 450 - 50 = 400, so rows 400 to 599
        // are read.
        if (row < blockStart_ || row >= blockStart_ + int(block_.size())) {
            // A screenful at a time: a table of many rows is never read whole for the view.
            blockStart_ = row - row % kBlock;
            try {
                block_ = rs->Rows(blockStart_, kBlock, ordinalsOf(*rs));
            } catch (const DbError&) {
                // A failed read shows as empty cells instead of throwing into the view's painting.
                // With the block empty, the next request tries again.
                block_.clear();
            }
        }
        const size_t i = size_t(row - blockStart_);
        // The last block may be shorter than kBlock, or empty after a failed read.
        if (i >= size_t(block_.size())) return {};
        // The block holds column 0's value in place of a missing field, and this keeps it from
        // being shown.
        if (rs->ordinal(columns[size_t(column)].field) < 0) return {};
        // Values lie in grid column order, as ordinalsOf asked for them, not in table order.
        const QVariant v = block_[qsizetype(i)].value(column);
        return v.isNull() ? QString() : v.toString();
    }

    // Takes the count again and drops the block inside a model reset, so the view discards its old
    // indexes and its selection.
    void reload() {
        beginResetModel();
        Recordset* rs = data_ ? data_->recordset() : nullptr;
        rows_ = rs ? rs->RecordCount() : 0;
        block_.clear();
        blockStart_ = 0;
        endResetModel();
    }

private:
    static constexpr int kBlock = 200;
    // A field the table lacks holds its column's place and reads as empty.
    QList<int> ordinalsOf(const Recordset& rs) const {
        QList<int> out;
        for (const Column& c : columns) {
            const int o = rs.ordinal(c.field);
            // Rows throws on a negative ordinal, which would blank the whole block, so a valid one
            // stands in.
            out << (o < 0 ? 0 : o);
        }
        return out;
    }

    // The window's own control, which may go before the grid when the window is deleted.
    QPointer<DataControl> data_;
    int rows_ = 0;
    // Mutable because text is const for the view but fills the block on demand.
    mutable int blockStart_ = 0;
    mutable QList<QVariantList> block_;
};

DataGrid::DataGrid(DataControl* data, QWidget* parent)
    : QTableView(parent), data_(data), model_(new DataGridModel(data, this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize());
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // MoveTo writes edited bound boxes before it moves, so a click in the grid also saves.
        if (index.isValid() && data_) data_->MoveTo(index.row());
    });
}

void DataGrid::addColumn(const QString& caption, const QString& field) {
    model_->columns.push_back({caption, field});
    // The kept block lacks the new column, so it has to be dropped.
    model_->reload();
    // Set after the reload, when the header has a section for the new column.
    setColumnWidth(int(model_->columns.size()) - 1, 180);
}

QString DataGrid::columnCaption(int column) const {
    return model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void DataGrid::Refresh() {
    // Comes before the selection, because the model reset clears it.
    model_->reload();
    Recordset* rs = data_ ? data_->recordset() : nullptr;
    const int current = rs ? rs->AbsolutePosition() : -1;
    // The position is -1 when there is no current record; then no row is selected. selectRow does
    // not emit clicked, so this does not move the data control again.
    if (current >= 0 && current < model_->rowCount()) {
        selectRow(current);
        scrollTo(model_->index(current, 0));
    }
}

int DataGrid::rowCount() const { return model_->rowCount(); }
QString DataGrid::text(int row, int column) const { return model_->text(row, column); }

}  // namespace platform
