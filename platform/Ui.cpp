/*
 * Shows message boxes and file and colour dialogs, and holds work back until none is open. The
 * public calls of Ui go through modal, which counts the open box in open_ around the showBox,
 * openFile, saveFile or pickColor of the class in use. Work given to whenNoBox runs at once or
 * waits in afterBoxes_ until that count is back at zero. QtUi answers with real Qt dialogs;
 * RecordingUi notes each request and answers from queues filled beforehand.
 */
#include "platform/Ui.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

// A box or dialog opens over the window the operator works in, on its screen; with no window
// active (the program's own windows all inactive) over the first one shown, not on any screen.
QWidget* ownerWindow() {
    // The modal window is asked for first, since it blocks the program's other windows while it is
    // open.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    // Popups and tooltips go away by themselves, so they are passed over as owners.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) return w;
    return nullptr;
}

}  // namespace


template <class F>
auto Ui::modal(F&& f) {
    // The destructor lowers the count even when f throws. It runs after f's result is made but
    // before the caller has it, so waiting work runs ahead of the code that handles the answer.
    struct Open {
        Ui& ui;
        explicit Open(Ui& u) : ui(u) { ++ui.open_; }
        ~Open() { ui.closed(); }
    } open(*this);
    return f();
}

void Ui::closed() {
    // With a box opened from within another, open_ goes 2, 1, 0, and only the last step releases
    // the waiting work.
    if (--open_ > 0) return;
    // What waited for the boxes may open one of its own: it then waits again.
    std::vector<std::function<void()>> due;
    // The list is emptied before anything runs: a function that opens a box may add new work to
    // afterBoxes_, which must not grow under the loop.
    due.swap(afterBoxes_);
    for (auto& fn : due) fn();
}

void Ui::dialogWindowOpened() { ++open_; }

void Ui::dialogWindowClosed() {
    // A close without its open is ignored; a count below zero would make whenNoBox queue work with
    // no box open.
    if (open_ > 0) closed();
}

Answer Ui::MsgBox(const QString& title, const QStringList& lines, Icon icon, Buttons buttons) {
    return modal([&] { return showBox(title.isEmpty() ? kProgramTitle : title, lines, icon, buttons); });
}

QString Ui::OpenFile(const FileDialog& d) {
    return modal([&] { return openFile(d); });
}

QString Ui::SaveFile(const FileDialog& d) {
    return modal([&] { return saveFile(d); });
}

std::optional<QColor> Ui::PickColor(const QColor& initial) {
    return modal([&] { return pickColor(initial); });
}

void Ui::whenNoBox(std::function<void()> fn) {
    // With no box open, fn has finished by the time this returns; otherwise it runs later, in the
    // order given, so what it captures must live until then.
    if (open_ == 0)
        fn();
    else
        afterBoxes_.push_back(std::move(fn));
}

void Ui::EndProgram() {
    if (ended_) return;
    // Set before onEnd, so that a second call, even one made from within onEnd, does nothing.
    ended_ = true;
    onEnd();
}

namespace {
// The answer RecordingUi gives when no prepared one is left.
Answer defaultButton(Buttons b) {
    switch (b) {
    case Buttons::YesNoDefaultNo: return Answer::No;
    case Buttons::OK:
    case Buttons::OKCancel: return Answer::OK;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    }
    return Answer::OK;
}
}  // namespace

// ---- Qt ----

QString QtUi::qtFilter(const QString& filter) {
    // Descriptions and patterns alternate: "Text|*.txt;*.log" becomes "Text (*.txt *.log)", and
    // further pairs are joined with ";;". A last description without patterns is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already shows its patterns ("mdb Files (*.mdb)") keeps them once.
        if (parts[i].trimmed().endsWith(QLatin1Char(')')))
            out << parts[i];
        else
            out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

Answer QtUi::showBox(const QString& title, const QStringList& lines, Icon icon, Buttons buttons) {
    QMessageBox box(ownerWindow());
    box.setWindowTitle(title);
    box.setText(lines.join(QLatin1Char('\n')));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    using SB = QMessageBox::StandardButton;
    QMessageBox::StandardButtons sb;
    switch (buttons) {
    case Buttons::OK: sb = SB::Ok; break;
    case Buttons::OKCancel: sb = SB::Ok | SB::Cancel; break;
    case Buttons::AbortRetryIgnore: sb = SB::Abort | SB::Retry | SB::Ignore; break;
    case Buttons::YesNoCancel: sb = SB::Yes | SB::No | SB::Cancel; break;
    case Buttons::YesNo: sb = SB::Yes | SB::No; break;
    case Buttons::RetryCancel: sb = SB::Retry | SB::Cancel; break;
    case Buttons::YesNoDefaultNo: sb = SB::Yes | SB::No; break;
    }
    box.setStandardButtons(sb);
    // Has to follow setStandardButtons, because Qt looks the default up among the buttons the box
    // already has.
    if (buttons == Buttons::YesNoDefaultNo) box.setDefaultButton(SB::No);
    // A pending hourglass must not hide the pointer over the box.
    const bool busy = hourglass_ > 0;
    // Override cursors stack, so the arrow lies over the hourglass and one restore uncovers it.
    // The flag is read once to keep the push and the pop matched.
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    switch (r) {
    case SB::Ok: return Answer::OK;
    case SB::Cancel: return Answer::Cancel;
    case SB::Abort: return Answer::Abort;
    case SB::Retry: return Answer::Retry;
    case SB::Ignore: return Answer::Ignore;
    case SB::Yes: return Answer::Yes;
    case SB::No: return Answer::No;
    default: break;
    }
    // Closed with Escape or the title bar: the box's cancelling answer.
    switch (buttons) {
    case Buttons::OK: return Answer::OK;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Cancel;
    }
}

QString QtUi::openFile(const FileDialog& d) {
    for (;;) {
        QString f = QFileDialog::getOpenFileName(ownerWindow(), d.title,
                                                 d.folder + QLatin1Char('/') + d.fileName, qtFilter(d.filter));
        // Cancelling gives an empty name and always ends the loop; a missing file opens the dialog
        // again only when mustExist is set.
        if (f.isEmpty() || !d.mustExist || QFileInfo::exists(f)) return f;
    }
}

QString QtUi::saveFile(const FileDialog& d) {
    QFileDialog dialog(ownerWindow(), d.title, d.folder, qtFilter(d.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A proposed name of wildcards ("*.mdb") only tells the kind of file: the operator names it.
    const auto wildcards = [](const QString& name) {
        return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    };
    if (!wildcards(d.fileName)) dialog.selectFile(d.fileName);
    // The extension comes with its dot and Qt is given it without: ".mdb" becomes "mdb". An empty
    // one or a lone dot sets no suffix.
    if (d.defaultExt.size() > 1) dialog.setDefaultSuffix(d.defaultExt.mid(1));
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!wildcards(QFileInfo(chosen).fileName())) return chosen;
        dialog.selectFile(QString());  // a pattern is no file name: ask again
    }
}

std::optional<QColor> QtUi::pickColor(const QColor& initial) {
    QColor c = QColorDialog::getColor(initial, ownerWindow());
    // Qt reports a cancelled dialog as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
}

// Each switching on adds an override cursor, and one switching off removes them all: after three
// calls with true, a single false brings the normal pointer back.
void QtUi::setHourglass(bool on) {
    if (on) {
        ++hourglass_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (hourglass_ > 0) {
            --hourglass_;
            QApplication::restoreOverrideCursor();
        }
    }
}

void QtUi::Beep() { QApplication::beep(); }

bool QtUi::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString QtUi::FindProgram(const QStringList& names) {
    // The order of names is the order of preference; the first one found wins, and an empty path
    // means none was.
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

// No shell and no arguments: the path alone is run.
bool QtUi::StartProgram(const QString& path) { return QProcess::startDetached(path, {}); }

void QtUi::onEnd() {
    setHourglass(false);
    // This only asks the event loop to return, so the code after the call still runs.
    QCoreApplication::exit(0);
}

// ---- recording ----

Answer RecordingUi::showBox(const QString& title, const QStringList& lines, Icon icon, Buttons buttons) {
    boxes.push_back({title, lines, icon, buttons});
    // A copy is handed on, since whileOpen may show another box and so add to boxes.
    const Box box = boxes.back();
    if (whileOpen) whileOpen(box);
    // Answers are taken after whileOpen has run: with Yes and No queued, a box opened from it gets
    // Yes and this one gets No.
    if (answers.empty()) return defaultButton(buttons);
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString RecordingUi::openFile(const FileDialog& d) {
    dialogs.push_back(d);
    if (whileDialog) whileDialog(QStringLiteral("open"));
    // An empty queue stands for a cancelled dialog, as it does in saveFile and pickColor.
    if (openFiles.empty()) return {};
    QString f = openFiles.front();
    openFiles.pop_front();
    return f;
}

QString RecordingUi::saveFile(const FileDialog& d) {
    dialogs.push_back(d);
    if (whileDialog) whileDialog(QStringLiteral("save"));
    if (saveFiles.empty()) return {};
    QString f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

std::optional<QColor> RecordingUi::pickColor(const QColor& initial) {
    ++colorDialogs;
    colorsOpenedOn.push_back(initial);
    if (whileDialog) whileDialog(QStringLiteral("color"));
    if (colors.empty()) return std::nullopt;
    auto c = colors.front();
    colors.pop_front();
    return c;
}

QString RecordingUi::FindProgram(const QStringList& names) {
    // Looks only in programsOnPath, never on the disk, and makes up a path under /usr/bin.
    for (const QString& name : names)
        if (programsOnPath.contains(name)) return QStringLiteral("/usr/bin/") + name;
    return {};
}

bool RecordingUi::StartProgram(const QString& path) {
    // A start told to fail is not recorded in startedPrograms.
    if (startProgramFails) return false;
    startedPrograms.push_back(path);
    return true;
}

QStringList RecordingUi::titles() const {
    QStringList t;
    for (const Box& b : boxes) t << b.title;
    return t;
}

}  // namespace platform
