#pragma once
// A read-only grid over a data control's recordset: one column per named field, rows read in
// blocks as they come into view, the data control's current row selected; a click on a row
// makes it the data control's current row.
#include "platform/DataControl.h"

#include <QPointer>
#include <QTableView>

namespace platform {

class DataGridModel;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(DataControl* data, QWidget* parent = nullptr);

    void addColumn(const QString& caption, const QString& field);
    QString columnCaption(int column) const;
    // Reads the rows again and selects the data control's current row.
    void Refresh();
    int rowCount() const;
    QString text(int row, int column) const;

private:
    QPointer<DataControl> data_;
    DataGridModel* model_;
};

}  // namespace platform
