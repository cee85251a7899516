// The log windows' chart around its data: the chart started and rebuilt, the span read-out, the
// four option boxes, the scroll bar that pages a zoomed chart along the log, Reset Zoom and the
// keys the zoom reads.
#include "logs/LogWindow.h"

#include "platform/MouseCodes.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <cmath>

using platform::DbError;
using platform::Recordset;

// Leaves batch mode on, so the caller has to end it. The time base comes from the first row alone:
// a blank date keeps the chart's previous base, and a text that is no date makes readLogDate
// throw.
void LogWindow::startChart(const QString& id) {
    Chart->setBatched(true);
    logRs_->MoveFirst();
    const QVariant first = logRs_->Fields(0);
    if (!isBlank(first)) Chart->setTimeBase(readLogDate(first.toString()));
    Chart->setLabelText(4, QStringLiteral("Frostrel ID = ") + id);
}

void LogWindow::beginGraph() {
    ui().setHourglass(true);
    Chart->setBatched(true);
    // When data_closed is already set, the name kept earlier in bound_database stands; rebindData
    // reopens the table from it, so it must be taken before the control closes.
    if (!data_closed) {
        bound_database = Data1->DatabaseName();
        Data1->Close();
    }
    data_closed = false;
}

void LogWindow::rebindData() {
    Data1->setDatabaseName(bound_database);
    Data1->Refresh();
    if (Recordset* rs = Data1->recordset(); rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
    }
}

void LogWindow::loadOptionBoxes() {
    QCheckBox* boxes[] = {Check1, Check3, Check2[0], Check2[1]};
    for (int i = 0; i < 4; ++i) {
        // The loop index picks both the box and the row, so the four option cells must lie in
        // consecutive rows in the order of boxes.
        const InfoCell c{cells::kShowPointsRow + i, optionColumn()};
        const QVariant v = cell(c);
        if (isBlank(v)) throw DbError(DbError::Other, QStringLiteral("Invalid use of Null"));
        bool ok = false;
        const double n = platform::ToNumber(v, &ok);
        // A 0 clears the box and a 1 ticks it; anything else, such as 2 or a text, ticks it and is
        // rewritten as 1. Null has already thrown.
        const bool on = !ok || n != 0;
        if (!ok || (n != 0 && n != 1)) setCell(c, 1);
        boxes[i]->setChecked(on);
        // setChecked emits no clicked signal, so the handler is called here to apply the option.
        // Each handler ends with setBatched(false), so batch mode is off after this loop.
        switch (i) {
        case 0: Check1_Click(); break;
        case 1: Check3_Click(); break;
        default: Check2_Click(i - 2); break;
        }
    }
    infoRs_->MoveFirst();
}

void LogWindow::data_span_show() {
    logRs_->MoveFirst();
    QString start;
    if (!isBlank(logRs_->Fields(0)) && !isBlank(logRs_->Fields(1))) {
        start = logRs_->Fields(0).toString();
        logRs_->MoveLast();
        // A last row without minutes leaves full_end at its earlier value.
        if (!isBlank(logRs_->Fields(1)))
            full_end = wholeOf(logRs_->Fields(1));
        else if (spanNeedsLastMinutes())
            start = QStringLiteral("No Data");
    } else {
        start = QStringLiteral("No Data");
    }
    // The closing date is read from the row the cursor stands on: the last row normally, the first
    // when that row lacked its date or minutes.
    Chart->setLabelText(2, QStringLiteral("Number of Data Points = %1\r\nFrom ").arg(logRs_->RecordCount()) + start +
                               QStringLiteral("\r\nTo ") + logRs_->Fields(0).toString());
    logRs_->MoveFirst();
    // Once set up, the scroll bar follows the log's length; a zoom keeps its window on it.
    if (scroll_set_up_) {
        // Without the blocker, moving the bar could run scrGraph_Change and shift the chart.
        const QSignalBlocker quiet(scrGraph);
        if (scrGraph->isEnabled() && view_end > view_start)
            scroll_window(view_start, view_end);
        else
            scroll_range();
    }
}

void LogWindow::scroll_range() {
    // The bar needs full_end + 1 steps, so 32766 is the last length with one step per minute;
    // qint64 keeps the addition from overflowing. With full_end 65533 the scale is 65534 / 32767 =
    // 2, and the page of 3276 steps covers 6552 minutes.
    if (full_end < 0 || qint64(full_end) + 1 > 32767) {
        scrGraph->setMaximum(32767);
        scrGraph->setPageStep(3276);
        scroll_scale = full_end > 0 ? (double(full_end) + 1) / 32767 : 1;
    } else {
        scrGraph->setMaximum(full_end + 1);
        // A page is a tenth of the log, halves going to the even number: 25 gives 2, 35 gives 4.
        // Below 10 one page spans the whole bar.
        scrGraph->setPageStep(full_end < 10 ? full_end + 1 : int(platform::RoundHalfEven(full_end / 10.0)));
        scroll_scale = 1;
    }
    scroll_width = int(std::lround(scrGraph->pageStep() * scroll_scale));
}

int LogWindow::scroll_steps(int minutes) const {
    return scroll_scale == 1 ? minutes : int(std::lround(minutes / scroll_scale));
}

void LogWindow::scroll_reset() {
    full_start = 0;
    view_start = 0;
    view_end = full_end;
    // scroll_window raises the minimum to its page, so it must drop back before the value can be
    // set to 0.
    scrGraph->setMinimum(0);
    scroll_range();
    scrGraph->setSingleStep(1);
    scrGraph->setValue(0);
    scrGraph->setEnabled(false);
    scroll_set_up_ = true;
}

void LogWindow::scroll_window(int lo, int hi) {
    // The range first, so the bar can hold the window wherever the log has grown to.
    scroll_range();
    // Must follow scroll_range, which sets the width to its default page.
    scroll_width = hi - lo;
    scrGraph->setEnabled(true);
    // Set in this order the bar describes [lo, hi] even where each setting runs the handler.
    const int page = std::max(1, scroll_steps(hi - lo));
    scrGraph->setPageStep(page);
    // The bar's value is the window's right edge, so a minimum of one page keeps the left edge
    // from passing 0. For [100, 160] at scale 1, page and minimum are 60 and the value 160, which
    // scrGraph_Change turns back into 100 to 160.
    scrGraph->setMinimum(page);
    scrGraph->setValue(scroll_steps(hi));
}

void LogWindow::scrGraph_Change() {
    Chart->setBatched(true);
    // A step of a spread-out bar is more than a minute: its page keeps the width it was given.
    view_end = scroll_scale == 1 ? scrGraph->value() : int(std::lround(scrGraph->value() * scroll_scale));
    view_start = view_end - (scroll_scale == 1 ? scrGraph->pageStep() : scroll_width);
    Chart->setXMin(view_start);
    Chart->setXMax(view_end);
    Chart->setBatched(false);
}

void LogWindow::cmdResetZoom_Click() {
    Chart->setBatched(true);
    Chart->setXMin(full_start);
    Chart->setXMax(full_end);
    view_start = full_start;
    view_end = full_end;
    Chart->setBatched(false);
    // A disabled bar is also how data_span_show knows that no zoom window has to be kept.
    scrGraph->setEnabled(false);
    Chart->ResetView();
}

void LogWindow::Check1_Click() {
    setCell({cells::kShowPointsRow, optionColumn_}, Check1->isChecked() ? 1 : 0);
    point_symbols();
    Chart->setBatched(false);
}

void LogWindow::Check3_Click() {
    Chart->setBatched(true);
    const int v = Check3->isChecked() ? 1 : 0;
    setCell({cells::kShowLegendRow, optionColumn_}, v);
    Chart->setLegendVisible(v == 1);
    Chart->setBatched(false);
}

void LogWindow::Check2_Click(int index) {
    const int v = Check2[index]->isChecked() ? 1 : 0;
    setCell({index == 0 ? cells::kTimeMarkerRow : cells::kValueMarkerRow, optionColumn_}, v);
    Chart->setMarkerVisible(index == 0 ? QStringLiteral("X") : QStringLiteral("Y"), v != 0);
    Chart->setBatched(false);
}

void LogWindow::Timer1_Timer() {
    // Stopped first, so the set-up runs once per start of the timer.
    Timer1->setEnabled(false);
    scroll_reset();
}

void LogWindow::Form_KeyDown(int, int shift) { key_shift = shift; }
// Releasing any key clears the whole state, even with a modifier still down, until the next key
// press.
void LogWindow::Form_KeyUp(int, int) { key_shift = 0; }

void LogWindow::keyPressEvent(QKeyEvent* e) {
    Form_KeyDown(e->key(), platform::vbShift(e->modifiers()));
    Form::keyPressEvent(e);
}

void LogWindow::keyReleaseEvent(QKeyEvent* e) {
    Form_KeyUp(e->key(), platform::vbShift(e->modifiers()));
    Form::keyReleaseEvent(e);
}
