#include "logs/LogWindow.h"

#include "mainwindow/WindowFlags.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>

using platform::DbError;

QDateTime readLogDate(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QDate d = parts.size() == 2 ? QDate::fromString(parts[0], QStringLiteral("dd/MM/yyyy")) : QDate();
    const QTime t = parts.size() == 2 ? QTime::fromString(parts[1], QStringLiteral("HH:mm:ss")) : QTime();
    if (!d.isValid() || !t.isValid()) throw DbError(DbError::Other, QStringLiteral("Type mismatch"));
    return QDateTime(d, t, Qt::UTC);
}

QString logDateText(const QDateTime& d) { return QLocale::c().toString(d, QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

LogWindow::LogWindow(Forms& f, const QString& name, const QString& table, int optionColumn)
    : Form(f), zoom(*this), table_(table), optionColumn_(optionColumn) {
    setObjectName(name);
    auto* top = new QVBoxLayout(this);
    Chart = new platform::Chart(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    zoom.geometry = Chart;
    Chart->MouseDown = [this](int b, int s, int x, int y) { zoom.MouseDown(b, s, x, y); };
    Chart->MouseMove = [this](int b, int s, int x, int y) { zoom.MouseMove(b, s, x, y); };
    Chart->MouseUp = [this](int b, int s, int x, int y) { zoom.MouseUp(b, s, x, y); };
    scrGraph = new QScrollBar(Qt::Horizontal, this);
    scrGraph->setObjectName(QStringLiteral("scrGraph"));
    scrGraph->setEnabled(false);
    Label4 = new QLabel(QStringLiteral("No Point Selected"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    top->addWidget(Chart, 1);
    top->addWidget(scrGraph);
    top->addWidget(Label4);
    controls_ = new QWidget(this);
    top->addWidget(controls_);

    auto button = [this](QPushButton*& b, const char* n) {
        b = new QPushButton(controls_);
        b->setObjectName(QLatin1String(n));
    };
    button(cmdResetZoom, "cmdResetZoom");
    button(printgraph, "printgraph");
    button(upload, "upload");
    button(uploadnew, "uploadnew");
    button(Command1, "Command1");
    button(Command2, "Command2");
    button(Command3, "Command3");
    button(savedb, "savedb");
    button(Command4, "Command4");
    button(Command5, "Command5");
    Check1 = new QCheckBox(controls_);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check3 = new QCheckBox(controls_);
    Check3->setObjectName(QStringLiteral("Check3"));
    for (int i = 0; i < 2; ++i) {
        auto* c = new QCheckBox(controls_);
        c->setObjectName(QStringLiteral("Check2_%1").arg(i));
        Check2.add(i, c);
        connect(c, &QCheckBox::clicked, this, [this, i] { guarded([&] { Check2_Click(i); }); });
    }
    Text1 = new QLineEdit(controls_);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text3 = new QLineEdit(controls_);
    Text3->setObjectName(QStringLiteral("Text3"));
    auto* id = new QLineEdit(controls_);
    id->setObjectName(QStringLiteral("Text10_0"));
    id->setReadOnly(true);
    Text10.add(0, id);
    Data1 = new platform::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setVisible(false);
    Data1->setRecordSource(table, {});
    Timer1 = new platform::Timer(clock(), this, 1000, false);
    Timer1->onTimer = [this] { Timer1_Timer(); };
    Timer3 = new platform::Timer(clock(), this, 5000, false);

    connect(Check1, &QCheckBox::clicked, this, [this] { guarded([&] { Check1_Click(); }); });
    connect(Check3, &QCheckBox::clicked, this, [this] { guarded([&] { Check3_Click(); }); });
    connect(scrGraph, &QScrollBar::valueChanged, this, [this] { guarded([&] { scrGraph_Change(); }); });
    connect(cmdResetZoom, &QPushButton::clicked, this, [this] { guarded([&] { cmdResetZoom_Click(); }); });
    setFocusPolicy(Qt::StrongFocus);
}

LogWindow::~LogWindow() = default;

void LogWindow::guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
    }
}

QVariant LogWindow::cell(InfoCell c) {
    if (!infoRs_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
    infoRs_->setAbsolutePosition(c.row);
    if (c.column >= infoRs_->FieldCount())
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    return infoRs_->Fields(c.column);
}

void LogWindow::setCell(InfoCell c, const QVariant& v) {
    if (!infoRs_) throw DbError(DbError::NoCurrentRecord, QStringLiteral("Object variable not set"));
    infoRs_->setAbsolutePosition(c.row);
    infoRs_->Edit();
    infoRs_->setField(c.column, v);
    infoRs_->Update();
    infoRs_->MoveFirst();
}

void LogWindow::scroll_reset() {
    full_start = 0;
    view_start = 0;
    view_end = full_end;
    scrGraph->setMinimum(0);
    if (full_end < 0 || qint64(full_end) + 1 > 32767) {
        scrGraph->setMaximum(32767);
        scrGraph->setPageStep(3276);
    } else {
        scrGraph->setMaximum(full_end + 1);
        scrGraph->setPageStep(full_end < 10 ? full_end + 1 : int(platform::RoundHalfEven(full_end / 10.0)));
    }
    scrGraph->setSingleStep(1);
    scrGraph->setValue(0);
    scrGraph->setEnabled(false);
}

void LogWindow::scrGraph_Change() {
    Chart->setBatched(true);
    view_end = scrGraph->value();
    view_start = scrGraph->value() - scrGraph->pageStep();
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
    Timer1->setEnabled(false);
    scroll_reset();
}

void LogWindow::Form_KeyDown(int, int shift) { key_shift = shift; }
void LogWindow::Form_KeyUp(int, int) { key_shift = 0; }

namespace {
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}
}  // namespace

void LogWindow::keyPressEvent(QKeyEvent* e) {
    Form_KeyDown(e->key(), shiftOf(e->modifiers()));
    Form::keyPressEvent(e);
}

void LogWindow::keyReleaseEvent(QKeyEvent* e) {
    Form_KeyUp(e->key(), shiftOf(e->modifiers()));
    Form::keyReleaseEvent(e);
}
