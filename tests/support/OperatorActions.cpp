// The random operator's hands: the menus, the toolbar, clicks, keys, tab pages, choice lists,
// grid cells, typing, and connecting (or dialling) the line; the work a quiet stretch is after.
#include "tests/support/RandomOperator.h"

#include "channels/transfer/TransferSteps.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace testing_support {

void RandomOperator::trigger(const char* what, const QList<QAction*>& actions) {
    if (actions.isEmpty()) return;
    QAction* a = actions[pick(int(actions.size()))];
    note(std::string(what) + " " + a->objectName().toStdString() + (a->isEnabled() ? "" : " (disabled)"));
    a->trigger();
    settle();
}

MDIForm1* RandomOperator::frame() const {
    return forms().find<MDIForm1>();
}

void RandomOperator::viewItem() {
    trigger("view", frame()->view->actions());
}

void RandomOperator::closeItem() {
    trigger("close", frame()->close->actions());
}

void RandomOperator::exitItem() {
    if (frame()->mnuexit->isEnabled()) lineAction("exit");
    trigger("file", {frame()->mnuexit});
}

void RandomOperator::toolbarButton() {
    QList<QAction*> buttons;
    for (QAction* a : frame()->Toolbar1->actions())
        if (!a->isSeparator() && a->objectName() != QLatin1String("tlbwth")) buttons << a;
    trigger("toolbar", buttons);
}

void RandomOperator::helpMenu() {
    trigger("help", {frame()->mnuhelp, frame()->mnuabout});
}

// Cascade, tile, or another window brought forward (a click on it, or Ctrl+Tab).
void RandomOperator::windowMenu() {
    MDIForm1* f = frame();
    const int roll = pick(5);
    if (roll < 3) return trigger("window", {f->WindowCascade, f->WindowTileHor, f->WindowTileVer});
    const QList<QMdiSubWindow*> subs = f->mdiArea->subWindowList();
    if (subs.isEmpty()) return;
    if (roll == 3) {
        QMdiSubWindow* s = subs[pick(int(subs.size()))];
        note("window forward " + (s->widget() ? s->widget()->objectName().toStdString() : std::string("?")));
        f->mdiArea->setActiveSubWindow(s);
    } else {
        note("key Ctrl+Tab");
        QTest::keyClick(f->mdiArea, Qt::Key_Tab, Qt::ControlModifier);
    }
    settle();
}

// The frame's own close box: refused while long work runs, the program's end otherwise.
void RandomOperator::frameCloseBox() {
    note("frame close box");
    if (!forms().frameHeld()) lineAction("frame close box");
    static_cast<QWidget*>(frame())->close();
    settle();
}

// The function windows, the selection window and the help and about windows as the
// operator sees them.
QList<Form*> RandomOperator::visibleWindows() const {
    QList<Form*> out;
    for (Form* f : forms().loaded())
        if (!qobject_cast<MDIForm1*>(f) && f->isVisible()) out << f;
    return out;
}

Form* RandomOperator::someWindow() {
    const QList<Form*> windows = visibleWindows();
    if (windows.isEmpty()) return nullptr;
    // While long work runs, often a window beside it: what it asks must not cross the work.
    if (forms().frameHeld() && chance(50)) {
        QList<Form*> others;
        for (Form* f : windows)
            if (!forms().holdsFrame(f)) others << f;
        if (!others.isEmpty()) return others[pick(int(others.size()))];
    }
    // The active window more often than the others.
    if (QMdiSubWindow* s = frame()->mdiArea->activeSubWindow(); s && chance(40))
        if (auto* f = qobject_cast<Form*>(s->widget()); f && windows.contains(f)) return f;
    return windows[pick(int(windows.size()))];
}

std::string RandomOperator::name(const QObject* o) {
    return o ? o->objectName().toStdString() : std::string("?");
}

void RandomOperator::clickButton() {
    Form* w = someWindow();
    if (!w) return;
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (usable(b, w) && allowed(w, b)) buttons << b;
    if (buttons.isEmpty()) return;
    QAbstractButton* b = buttons[pick(int(buttons.size()))];
    note("click " + name(w) + "." + name(b) + " \"" + b->text().toStdString() + "\"");
    pressed(w, b);
    touched_ = w;
    const QPointer<QAbstractButton> held(b);
    if (chance(70))
        QTest::mouseClick(held, Qt::LeftButton, {}, held->rect().center());
    else
        held->click();
    settle();
}

// What a press means for the rules: a line action, the operator's own request for new alarms.
void RandomOperator::pressed(Form* w, QAbstractButton* b) {
    if (qobject_cast<ccForm1*>(w)) lineAction("selection window button");
    if (auto* a = qobject_cast<frmalarm*>(w); a && b == a->uploadnew) ++operatorAsks_;
}

// The selection window's line buttons of the other line would open a port the unit is not
// on; its connection type, sort and flow options stay as set up. Its registry buttons are
// the operator's (the unit under test is never deleted: its box is answered No).
bool RandomOperator::allowed(Form* w, QAbstractButton* b) const {
    if (b->objectName().isEmpty()) return false;
    if (w->objectName() != QLatin1String("ccForm1")) return true;
    if (!qobject_cast<QPushButton*>(b)) return false;
    static const QStringList direct = {QStringLiteral("Command3"), QStringLiteral("Command6")};
    static const QStringList modem = {QStringLiteral("dial_num"),  QStringLiteral("cancel_dial"),
                                      QStringLiteral("cancel_redial"), QStringLiteral("ModemGet"),
                                      QStringLiteral("ModemSave"), QStringLiteral("ModemTest")};
    return !(line_ == Line::Modem ? direct : modem).contains(b->objectName());
}

void RandomOperator::typeInBox() {
    Form* w = someWindow();
    if (!w) return;
    QList<QLineEdit*> boxes;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        // The selection window's unit list is left alone (it would take the unit under test
        // away), its typed entry included.
        if (usable(e, w) && !e->isReadOnly() && !(qobject_cast<ccForm1*>(w) && qobject_cast<QComboBox*>(e->parent())))
            boxes << e;
    if (boxes.isEmpty()) return;
    QLineEdit* box = boxes[pick(int(boxes.size()))];
    static const char* kTexts[] = {"0", "1", "5", "12", "45", "99", "250", "-3", "x", "1.5", "", "9999"};
    const QString text = QString::fromLatin1(kTexts[pick(int(std::size(kTexts)))]);
    note("type " + name(w) + "." + name(box) + " \"" + text.toStdString() + "\"");
    if (qobject_cast<ccForm1*>(w)) lineAction("selection window box");
    // The alarm log's record boxes: the operator edits a stored alarm by hand.
    if (auto* a = qobject_cast<frmalarm*>(w))
        for (const auto& [i, record] : a->Text1)
            if (record == box) handEdited_ = true;
    const QPointer<QLineEdit> held(box);
    box->setFocus(Qt::MouseFocusReason);
    if (!held) return;
    held->selectAll();
    if (text.isEmpty())
        QTest::keyClick(held, Qt::Key_Backspace);
    else
        QTest::keyClicks(held, text);
    if (held && chance(50)) QTest::keyClick(held, Qt::Key_Return);
    // On to another control: the leave.
    if (held) {
        QWidget* next = held->nextInFocusChain();
        if (next && next != held) next->setFocus(Qt::TabFocusReason);
    }
    settle();
}

// Ctrl+F4, Escape, Enter or (Shift+)Tab at the control with the focus in a window.
void RandomOperator::pressKey() {
    Form* w = someWindow();
    if (!w) return;
    QWidget* target = w->focusWidget();
    if (!target || !target->isVisible() || !w->isAncestorOf(target)) target = w;
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    static const Key kKeys[] = {{"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier},
                                {"Escape", Qt::Key_Escape, Qt::NoModifier},
                                {"Enter", Qt::Key_Return, Qt::NoModifier},
                                {"Tab", Qt::Key_Tab, Qt::NoModifier},
                                {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}};
    const Key& k = kKeys[pick(int(std::size(kKeys)))];
    note(std::string("key ") + k.name + " at " + name(w) + "." + name(target));
    touched_ = w;
    if (qobject_cast<ccForm1*>(w)) lineAction("selection window key");
    QTest::keyClick(target, k.key, k.mods);
    settle();
}

// A tab of a window's tab row.
void RandomOperator::tabPage() {
    Form* w = someWindow();
    if (!w) return;
    QList<QTabBar*> bars;
    for (QTabBar* b : w->findChildren<QTabBar*>())
        if (usable(b, w) && b->count() > 1) bars << b;
    if (bars.isEmpty()) return;
    QTabBar* bar = bars[pick(int(bars.size()))];
    QList<int> tabs;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabEnabled(i) && bar->isTabVisible(i) && i != bar->currentIndex()) tabs << i;
    if (tabs.isEmpty()) return;
    const int i = tabs[pick(int(tabs.size()))];
    note("tab " + name(w) + "." + name(bar) + " \"" + bar->tabText(i).toStdString() + "\"");
    const QRect r = bar->tabRect(i);
    if (r.isValid())
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
    else
        bar->setCurrentIndex(i);
    settle();
}

// A choice list: the keys move its choice, or it is dropped down and an item picked.
void RandomOperator::chooseInList() {
    Form* w = someWindow();
    if (!w) return;
    QList<QComboBox*> lists;
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (usable(c, w) && c->count() > 0 && listAllowed(w, c)) lists << c;
    if (lists.isEmpty()) return;
    QComboBox* c = lists[pick(int(lists.size()))];
    const QPointer<QComboBox> held(c);
    static const Qt::Key kMoves[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown};
    if (chance(30)) {
        const int i = pick(c->count());
        note("list " + name(w) + "." + name(c) + " dropped, item " + std::to_string(i));
        c->setFocus(Qt::MouseFocusReason);
        c->showPopup();
        if (held && held->view()) {
            held->view()->setCurrentIndex(held->model()->index(i, held->modelColumn(), held->rootModelIndex()));
            QTest::keyClick(held->view(), Qt::Key_Return);
        }
        if (held) held->hidePopup();
    } else {
        const Qt::Key k = kMoves[pick(int(std::size(kMoves)))];
        note("list " + name(w) + "." + name(c) + " key " + std::to_string(int(k) - Qt::Key_Home));
        c->setFocus(Qt::MouseFocusReason);
        if (held) QTest::keyClick(held, k);
    }
    if (held) {
        QWidget* next = held->nextInFocusChain();
        if (next && next != held && held->hasFocus()) next->setFocus(Qt::TabFocusReason);
    }
    settle();
}

// The selection window's lists set the port, its format and the unit: they would take the
// line or the unit under test away.
bool RandomOperator::listAllowed(Form* w, QComboBox*) {
    return w->objectName() != QLatin1String("ccForm1");
}

// A cell of a grid: a click, or a double click.
void RandomOperator::clickCell() {
    Form* w = someWindow();
    if (!w) return;
    QList<QAbstractItemView*> grids;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (usable(v, w) && v->model() && v->model()->rowCount(v->rootIndex()) > 0 && !qobject_cast<QComboBox*>(v->parent()) &&
            v->window() == w->window())
            grids << v;
    if (grids.isEmpty()) return;
    QAbstractItemView* v = grids[pick(int(grids.size()))];
    QAbstractItemModel* m = v->model();
    const int rows = m->rowCount(v->rootIndex()), columns = std::max(1, m->columnCount(v->rootIndex()));
    const QModelIndex i = m->index(pick(rows), pick(columns), v->rootIndex());
    const bool twice = chance(25);
    note("cell " + name(w) + "." + name(v) + " " + std::to_string(i.row()) + "," + std::to_string(i.column()) +
         (twice ? " double click" : ""));
    v->scrollTo(i);
    const QRect r = v->visualRect(i);
    if (!r.isValid()) return;
    const QPointer<QWidget> port(v->viewport());
    QTest::mouseClick(port, Qt::LeftButton, {}, r.center());
    if (twice && port) QTest::mouseDClick(port, Qt::LeftButton, {}, r.center());
    settle();
}

void RandomOperator::closeWindow() {
    Form* w = someWindow();
    if (!w) return;
    note("close box " + name(w));
    if (QMdiSubWindow* s = w->subWindow())
        s->close();
    else
        w->close();
    settle();
}

// While long work runs, a status table beside it asked for its values now: stopped first if
// it polls, as an operator who wants one reading does.
void RandomOperator::statusNowBeside() {
    if (!forms().frameHeld()) return;
    for (Form* w : visibleWindows()) {
        if (forms().holdsFrame(w)) continue;
        auto* now = w->findChild<QAbstractButton*>(QStringLiteral("nowstatus"));
        if (!now) continue;
        if (auto* stop = w->findChild<QAbstractButton*>(QStringLiteral("stopstatus")); stop && usable(stop, w)) {
            note("beside the work: " + name(w) + ".stopstatus");
            QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
            settle();
        }
        if (forms().isLoaded(w) && usable(now, w)) {
            note("beside the work: " + name(w) + ".nowstatus");
            QTest::mouseClick(now, Qt::LeftButton, {}, now->rect().center());
            settle();
        }
        return;
    }
}

void RandomOperator::connect() {
    ccForm1* sel = forms().find<ccForm1>();
    MDIForm1* f = frame();
    if (!sel || !f) return;
    if (line_ == Line::Modem) return dial(sel, f);
    if (!sel->Command3->isEnabled() || !sel->isEnabled()) {
        // Back to the selection window first, as the toolbar's first button does.
        QAction* back = f->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"));
        if (back && back->isEnabled()) trigger("toolbar", {back});
    }
    const QPointer<ccForm1> held(sel);
    if (!held || !held->Command3->isEnabled()) return;
    note("connect");
    lineAction("connect");
    held->Command3->click();
    settle();
    for (int i = 0; i < 50 && held && held->Label1[2]->text() != QLatin1String("Connected To") &&
                    !u_->program->ui.ended() && UnitLine::of(forms()).portOpen();
         ++i)
        advance(100);
}

// The selection window's dial, and the virtual time the modem and the unit take to answer.
void RandomOperator::dial(ccForm1* sel, MDIForm1* f) {
    if (!sel->dial_num->isEnabled() || !sel->isEnabled()) {
        QAction* back = f->Toolbar1->findChild<QAction*>(QStringLiteral("tlbccform1on"));
        if (back && back->isEnabled()) trigger("toolbar", {back});
    }
    const QPointer<ccForm1> held(sel);
    if (!held || !held->dial_num->isEnabled() || !held->dial_num->isVisible()) return;
    // Keys at the selection window may have moved its connection type: set back to modem.
    if (quiet_ && !held->Option2[0]->isChecked() && usable(held->Option2[0], held)) {
        note("click ccForm1.Option2_0 (modem)");
        QTest::mouseClick(held->Option2[0], Qt::LeftButton, {}, held->Option2[0]->rect().center());
        settle();
        if (!held) return;
    }
    note("dial");
    lineAction("dial");
    held->dial_num->click();
    settle();
    const qint64 bound = u_->modem->answerAfterMs + 3000;
    const auto identified = [&] { return held && held->Text3[4]->text() == QLatin1String("ID No. 1"); };
    for (qint64 done = 0; done < bound; done += 100) {
        if (!held || u_->program->ui.ended() || identified() || !UnitLine::of(forms()).portOpen()) break;
        advance(100);
    }
    const bool up = !u_->program->ui.ended() && identified();
    remark(up ? "  connected"
              : "  no call (modem " + std::to_string(int(u_->modem->state())) + ", program " +
                    (forms().link.modem_connected ? "connected" : "not connected") + (UnitLine::of(forms()).portOpen() ? ", port open" : ", port closed") + ", dials " + std::to_string(u_->modem->dialStrings.size()) + ")");
    if (up) ++tally_["calls connected"];
    failedDials_ = up ? 0 : failedDials_ + 1;
    // In a quiet stretch, a program that will not dial any more is started again.
    if (!up && quiet_ && failedDials_ >= 3 && !u_->program->ui.ended()) {
        failedDials_ = 0;
        return switchedOff();
    }
    // In a quiet stretch the operator hangs up what is left of the call before dialling again.
    if (!up && quiet_ && held && !u_->program->ui.ended() && usable(held->cancel_dial, held)) {
        note("click ccForm1.cancel_dial (no call)");
        QTest::mouseClick(held->cancel_dial, Qt::LeftButton, {}, held->cancel_dial->rect().center());
        settle();
        advance(1500);
    }
}

// A clear: a log window's table ("Clear Data Base") or the unit's log, mostly confirmed.
void RandomOperator::clearLog() {
    std::vector<std::pair<Form*, QAbstractButton*>> buttons;
    for (Form* w : visibleWindows()) {
        if (auto* l = qobject_cast<LogWindow*>(w))
            for (QAbstractButton* b : {l->Command1, l->Command1, l->Command3})
                if (usable(b, w)) buttons.push_back({w, b});
        if (auto* a = qobject_cast<frmalarm*>(w))
            for (QAbstractButton* b : {a->Command1, a->Command1, a->Command3})
                if (usable(b, w)) buttons.push_back({w, b});
    }
    if (buttons.empty()) return trigger("view", {frame()->mnuhistoryon, frame()->mnupoweron, frame()->mnualarmon});
    const auto [w, b] = buttons[size_t(pick(int(buttons.size())))];
    clearMeant_ = chance(80);
    note("click " + name(w) + "." + name(b) + " \"" + b->text().toStdString() + "\"" + (clearMeant_ ? " (to confirm)" : ""));
    touched_ = w;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    clearMeant_ = false;
    settle();
}

// In a quiet stretch, the work completed least often so far: its window opened first.
void RandomOperator::targetWork() {
    static const char* kKinds[] = {"Upload all",       "Download all",      "one channel uploaded",
                                   "one channel downloaded", "data log upload", "power log upload",
                                   "alarm log upload", "data log reload",  "power log reload",
                                   "alarm log reload", "one channel downloaded, its neighbours differ",
                                   "data log table cleared", "power log table cleared", "alarm log table cleared",
                                   "data log reloaded after the unit's log was cleared",
                                   "power log reloaded after the unit's log was cleared",
                                   "a download echo garbled", "a set point echo garbled",
                                   "long work met by the unit's \"nocomp\""};
    // Once each kind is done, the whole-unit transfers (the longest work) come up less.
    const auto count = [&](int i) { return done_[kKinds[i]] + (i <= 1 && done_[kKinds[i]] > 0 ? 1 : 0); };
    // Kept until its button is pressed: opening another window may close this one.
    if (target_ < 0) {
        target_ = 0;
        for (int i = 1; i < int(std::size(kKinds)); ++i)
            if (count(i) < count(target_) || (count(i) == count(target_) && chance(30))) target_ = i;
    }
    // The work each kind presses (as kKinds[0..6]): a reload or a clear is the log window's too;
    // the neighbours' download and a garbled download one channel's; the unit's log cleared and
    // then a reload the data or power log's; "nocomp" meets Upload all (a short log reload
    // may complete before the unit's "nocomp" is read).
    static const int kWork[] = {0, 1, 2, 3, 4, 5, 6, 4, 5, 6, 3, 4, 5, 6, 4, 5, 3, -1, 0};
    static_assert(std::size(kWork) == std::size(kKinds));
    const int kind = target_;
    const int least = kind == 18 ? 0 : kWork[kind];
    const bool unitClear = kind == 14 || kind == 15;
    const bool reload = (kind >= 7 && kind <= 9) || unitClear;
    const bool clear = kind >= 11 && kind <= 13;
    // A set point written, its echo garbled by the unit.
    if (kind == 17) {
        target_ = -1;
        return garbleEcho();
    }
    // After the unit's log was cleared the reload has rows to remove: the unit logs one record,
    // and its log is cleared again when it holds as many records as the table holds rows.
    if (unitClear) {
        const Work k = least == 5 ? Work::Power : Work::History;
        unitsim::LogReply& log = k == Work::Power ? u_->unit->powerLog : u_->unit->dataLog;
        if (unitCleared_.contains(logTable(k)) && log.records.size() >= size_t(datedRows(unitFile(), logTable(k)).size()))
            unitCleared_.remove(logTable(k));
        if (unitCleared_.contains(logTable(k)) && log.records.empty()) {
            log.records.push_back(logEntry(logMinute_++, k == Work::Power));
            note("unit: one record logged in its cleared log");
        }
        // The clear leaves rows behind only when the table holds some: a reload fills it first.
        if (!unitCleared_.contains(logTable(k)) && log.records.size() < 2 && datedRows(unitFile(), logTable(k)).size() < 2)
            logNewRecords();
    }
    // A log the unit holds nothing in (cleared at its end) answers every upload with its box: the
    // plant logs something first, so that the upload can complete.
    if (least >= 4 && !clear) {
        unitsim::R48Unit& unit = *u_->unit;
        if (least == 6 && unit.alarmLog.records.empty()) {
            unit.alarmLog.records.push_back(nextAlarm());
            note("unit: an alarm logged, its notice lost (its log was empty)");
        } else if (least < 6 && (least == 5 ? unit.powerLog : unit.dataLog).records.empty()) {
            logNewRecords();
        }
    }
    MDIForm1* m = frame();
    QAbstractButton* b = nullptr;
    QWidget* owner = nullptr;
    bool unitClearPress = false;
    if (least <= 3) {
        auto* c = forms().find<channels>();
        // Often with the plant table open beside it, whose Now may be pressed meanwhile.
        if ((!c || !c->isVisible()) && !m->statusp_open && chance(40)) return trigger("view", {m->mnustatuspon});
        if (!c || !c->isVisible()) return trigger("view", {m->mnuchannelson});
        b = least == 0 ? c->uploadall : least == 1 ? c->downloadall : least == 2 ? c->uploadchan : c->downloadchan;
        // Neighbours that hold what the channel holds come from no Upload all yet: one first.
        if (target_ == 10 && !neighboursDiffer(transfer::shownChannelIndex(*c))) b = c->uploadall;
        owner = c;
    } else if (least <= 5) {
        LogWindow* l = nullptr;
        for (Form* f : forms().loaded())
            if (auto* w = qobject_cast<LogWindow*>(f); w && isPower(w) == (least == 5)) l = w;
        if (!l || !l->isVisible()) return trigger("view", {least == 5 ? m->mnupoweron : m->mnuhistoryon});
        b = clear ? l->Command1 : !reload && chance(60) ? l->uploadnew : l->upload;
        const QString table = logTable(least == 5 ? Work::Power : Work::History);
        unitClearPress = unitClear && !unitCleared_.contains(table) && datedRows(unitFile(), table).size() > 1;
        if (unitClearPress) b = l->Command3;
        owner = l;
    } else {
        auto* a = forms().find<frmalarm>();
        if (!a || !a->isVisible()) return trigger("view", {m->mnualarmon});
        b = clear ? a->Command1 : !reload && chance(60) ? a->uploadnew : a->upload;
        owner = a;
    }
    if (b->isEnabled()) {
        nocompDue_ = kind == 18;
        garbleNext_ = kind == 16;
        target_ = -1;
    }
    clearMeant_ = clear || unitClearPress;
    note(std::string(clearMeant_ ? "clear (quiet) " : "long work (quiet) ") + name(owner) + "." + name(b) + " \"" +
         b->text().toStdString() + "\"" + (b->isEnabled() ? "" : " (disabled)"));
    if (clearMeant_) touched_ = static_cast<Form*>(owner);
    press(b, owner);
    clearMeant_ = false;
    garbleNext_ = false;
}

void RandomOperator::press(QAbstractButton* b, QWidget* owner) {
    if (b->isEnabled() && b->isVisible()) {
        if (auto* a = qobject_cast<frmalarm*>(owner); a && b == a->uploadnew) ++operatorAsks_;
        // A download's echo garbled now and then, in any stretch: the record goes again, and the
        // download completes all the same.
        if (auto* c = qobject_cast<channels*>(owner); c && (b == c->downloadall || b == c->downloadchan) &&
            (std::exchange(garbleNext_, false) || chance(35))) {
            u_->unit->corruptEchoes = 1;
            note("unit: the next download echo garbled");
        }
        // Now and then the table goes to the unit to put back set points changed at its keypad.
        if (auto* c = qobject_cast<channels*>(owner); c && b == c->downloadall && chance(80)) keypadChange();
        lastWork_ = b;
        redo_ = false;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    settle();
}

// "Re do the last command": after a box that says so, the operator often presses the same
// button again.
void RandomOperator::redoLongWork() {
    QAbstractButton* b = lastWork_;
    redo_ = false;
    if (!b || !b->isEnabled() || !b->isVisible()) return;
    QWidget* owner = b;
    while (owner && !qobject_cast<Form*>(owner)) owner = owner->parentWidget();
    if (!owner || !forms().isLoaded(static_cast<Form*>(owner))) return;
    note("long work again " + name(owner) + "." + name(b) + " \"" + b->text().toStdString() + "\"");
    press(b, owner);
}

}  // namespace testing_support
