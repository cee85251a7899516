#pragma once
// The record navigator: first/previous/next/last buttons with a caption over one recordset,
// with bound text boxes whose edits are written into the record before it moves.
#include "platform/Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);

    void setDatabaseName(const QString& path) { path_ = path; }
    QString DatabaseName() const { return path_; }
    void setRecordSource(const QString& table, const QString& orderBy);
    QString RecordSource() const;

    // (Re)opens the recordset; the first record becomes current. Throws DbError.
    void Refresh();
    void Close();
    Recordset* recordset() const { return rs_.get(); }
    DatabasePtr database() const { return db_; }

    void bind(QLineEdit* box, const QString& field);
    // Writes edited bound boxes into the current record. Throws DbError.
    void UpdateRecord();
    // Shows the current record in the bound boxes and runs Reposition.
    void showCurrent();

    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();
    void MoveTo(int position);

    void setCaption(const QString& text) { caption_->setText(text); }
    QString Caption() const { return caption_->text(); }

    std::function<void()> Reposition;
    // Failures while the operator navigates (the toolkit showed them itself).
    std::function<void(const DbError&)> onError;

    QToolButton *firstButton, *previousButton, *nextButton, *lastButton;

private:
    template <class F>
    void move(F f);
    QString path_, table_, orderBy_;
    DatabasePtr db_;
    std::unique_ptr<Recordset> rs_;
    std::vector<std::pair<QLineEdit*, QString>> bound_;
    QLabel* caption_;
};

}  // namespace platform
