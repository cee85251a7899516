/*
 * Steps through the records of one table and keeps the bound text boxes in line with the current
 * one. Refresh opens the recordset from the stored path, table and order, so these are set
 * beforehand. The arrow buttons and MoveTo go through move, which saves the boxes, changes the
 * position and shows the new record, in that order. Database errors met there go to onError, while
 * Refresh and UpdateRecord throw them to their caller.
 */
#include "platform/DataControl.h"

#include <QHBoxLayout>

namespace platform {

DataControl::DataControl(QWidget* parent) : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto make = [this, l](const QString& text, const QString& name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        l->addWidget(b);
        return b;
    };
    firstButton = make(QStringLiteral("|<"), QStringLiteral("first"));
    previousButton = make(QStringLiteral("<"), QStringLiteral("previous"));
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setMinimumWidth(120);
    // The stretch factor gives the caption the width that the buttons leave over.
    l->addWidget(caption_, 1);
    nextButton = make(QStringLiteral(">"), QStringLiteral("next"));
    lastButton = make(QStringLiteral(">|"), QStringLiteral("last"));
    connect(firstButton, &QToolButton::clicked, this, [this] { MoveFirst(); });
    connect(previousButton, &QToolButton::clicked, this, [this] { MovePrevious(); });
    connect(nextButton, &QToolButton::clicked, this, [this] { MoveNext(); });
    connect(lastButton, &QToolButton::clicked, this, [this] { MoveLast(); });
}

void DataControl::setRecordSource(const QString& table, const QString& orderBy) {
    table_ = table;
    orderBy_ = orderBy;
}

// Builds a description only; Refresh works from the table and order directly. Table T ordered by F
// reads "select * from [T] Order by [F]".
QString DataControl::RecordSource() const {
    QString s = QStringLiteral("select * from [%1]").arg(table_);
    if (!orderBy_.isEmpty()) s += QStringLiteral(" Order by [%1]").arg(orderBy_);
    return s;
}

void DataControl::Refresh() {
    // Dropped first, so if opening fails there is no recordset rather than an outdated one.
    rs_.reset();
    // The connection is reused as long as the path is the same.
    if (!db_ || db_->path() != path_) db_ = Database::Open(path_);
    rs_ = std::make_unique<Recordset>(db_, table_, orderBy_);
    showCurrent();
}

void DataControl::Close() {
    rs_.reset();
    db_.reset();
}

void DataControl::bind(QLineEdit* box, const QString& field) { bound_.emplace_back(box, field); }

void DataControl::UpdateRecord() {
    // The position is -1 with no record, after a delete and during AddNew, so nothing is written
    // then.
    if (!rs_ || rs_->AbsolutePosition() < 0) return;
    bool editing = false;
    for (const auto& [box, field] : bound_) {
        const QVariant v = rs_->Fields(field);
        // Compared as text, with null equal to an empty box, so merely showing a null field does
        // not turn it into an edit.
        if (box->text() == (v.isNull() ? QString() : v.toString())) continue;
        if (!editing) {
            // Begun at the first difference only, so an untouched record causes no write.
            rs_->Edit();
            editing = true;
        }
        // An emptied box is stored as null, not as an empty string.
        rs_->setField(field, box->text().isEmpty() ? QVariant() : QVariant(box->text()));
    }
    if (editing) rs_->Update();
}

void DataControl::showCurrent() {
    const bool has = rs_ && rs_->AbsolutePosition() >= 0;
    for (const auto& [box, field] : bound_) {
        QString t;
        if (has) {
            const QVariant v = rs_->Fields(field);
            t = v.isNull() ? QString() : v.toString();
        }
        box->setText(t);
        box->setModified(false);
    }
    // Runs without a current record too, after the boxes have been emptied.
    if (Reposition) Reposition();
}

template <class F>
void DataControl::move(F f) {
    if (!rs_) return;
    try {
        // If saving throws, the step is skipped and the boxes keep what was typed.
        UpdateRecord();
        f();
        showCurrent();
    } catch (const DbError& e) {
        if (onError) onError(e);
    }
}

void DataControl::MoveFirst() {
    move([this] { rs_->MoveFirst(); });
}
void DataControl::MoveLast() {
    move([this] { rs_->MoveLast(); });
}
// The arrows stop on the first and last record instead of running off the end.
void DataControl::MovePrevious() {
    move([this] {
        // Positions count from 0, so at the first record, or with none current, no step is taken.
        if (rs_->AbsolutePosition() > 0) rs_->MovePrevious();
    });
}
void DataControl::MoveNext() {
    move([this] {
        // With three records, position 2 fails 2 + 1 < 3 and the control stays on the last one.
        if (rs_->AbsolutePosition() >= 0 && rs_->AbsolutePosition() + 1 < rs_->RecordCount()) rs_->MoveNext();
    });
}
void DataControl::MoveTo(int position) {
    // A position outside the recordset throws, which move hands to onError.
    move([this, position] { rs_->setAbsolutePosition(position); });
}

}  // namespace platform
