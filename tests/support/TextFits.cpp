/*
 * Measures the widgets of a live window against the room they have and turns each shortfall into a
 * line of text; an empty list means nothing was found. One pass walks the visible descendants that
 * show text and asks two questions of each: does the text fit the control by its own font and
 * style, and do the control's ancestors show it. The paged variant repeats that pass while it
 * switches tab strips and merges the findings. The remaining checks compare whole windows, scroll
 * areas and the MDI area. Sizes are read as they stand, so layouts must have settled before a
 * check.
 */
#include "tests/support/TextFits.h"

#include "status/graphics/SSPanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace testing_support {

// Screens sit left to right on one row: for 1280x1024 and 1024x768 the first gets x 0 and the
// second x 1280, named Screen0 and Screen1. The scale is fixed at 96 dpi with a pixel ratio of 1,
// so a pixel count means the same on each of them.
QString useFixedScreens(std::initializer_list<QSize> sizes) {
    QString screens;
    int x = 0, n = 0;
    for (const QSize& s : sizes) {
        if (!screens.isEmpty()) screens += QLatin1Char(',');
        screens += QStringLiteral(R"({"name": "Screen%1", "x": %2, "y": 0, "width": %3, "height": %4,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(n++)
                       .arg(x)
                       .arg(s.width())
                       .arg(s.height());
        x += s.width();
    }
    // The process id in the name keeps test programs running at the same time from overwriting
    // each other's configuration.
    const QString path = QDir::temp().filePath(QStringLiteral("r48-screens-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [%1]})").arg(screens).toUtf8());
    // Qt reads this variable while the application object is built, so setting it later has no
    // effect. It replaces a platform already chosen in the environment.
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path).toLocal8Bit());
    return path;
}

namespace {

// Builds the label a finding starts with: class name, then object name, as in "QLabel lblState".
// An unnamed control gives "QLabel in grpState" instead; ancestors named "qt_..." are passed over
// because Qt gives such names to its own inner widgets, which would not help to find the control.
QString nameOf(const QWidget* w) {
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) n += QLatin1Char(' ') + w->objectName();
    // An unnamed control is told by its nearest named ancestor.
    for (const QWidget* p = w->parentWidget(); p && w->objectName().isEmpty(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            n += QStringLiteral(" in ") + p->objectName();
            break;
        }
    return n;
}

// Gives the caption as it is drawn, without mnemonic marks: "Save && E&xit" becomes "Save & Exit".
// Doubled ampersands are parked as \x01 first, since removing single ones straight away would
// delete the literal ones too.
QString plain(const QString& caption) {
    QString t = caption;
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Width of the longest line, because horizontalAdvance does not break at newlines and would
// measure a two-line caption as one long line. Empty text gives 0.
int widest(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The inner widgets of composite controls are checked as the control they belong to.
bool insideComposite(const QWidget* w, const QWidget* window) {
    // The walk stops before the window under test, so what lies around that window has no
    // influence. A table's headers count as inside the table and are therefore not visited on
    // their own; the table branch of textMisfit measures the horizontal one.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QTextEdit*>(p) || qobject_cast<const QScrollBar*>(p))
            return true;
    return false;
}

// Rows of a table whose cells are measured: a few screenfuls.
constexpr int kRowsLooked = 300;

// The text of the control does not fit: a line saying what and by how much, else empty.
QString textMisfit(const QWidget* w) {
    // Each kind of control has its own branch, which returns at the first shortfall, so one
    // control yields at most one text finding. The metrics come from the control's own font, not
    // the application's.
    const QFontMetrics fm = w->fontMetrics();
    // Callers pass the need before the room, but the line prints the room first: need 52 and have
    // 40 give `QLabel lblState "Ready": wide 40 px, needs 52`.
    auto tooSmall = [&](const QString& text, int need, int have, const char* dim) {
        return QStringLiteral("%1 \"%2\": %3 %4 px, needs %5").arg(nameOf(w), text, QLatin1String(dim)).arg(have).arg(need);
    };
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        const QRect cr = l->contentsRect();
        if (l->wordWrap()) {
            // A wrapped label gets taller as it gets narrower, so the question is how high it must
            // be at its present width. The answer includes the label's margins and is compared
            // with the full height.
            const int need = l->heightForWidth(l->width());
            return need > l->height() ? tooSmall(l->text(), need, l->height(), "high") : QString();
        }
        // The hint includes margins and frame, hence the full width here. Height is judged by one
        // line of the font against the contents, so a label lower than its hint still passes if
        // that line fits.
        const QSize hint = l->sizeHint();
        if (hint.width() > l->width()) return tooSmall(l->text(), hint.width(), l->width(), "wide");
        if (fm.height() > cr.height()) return tooSmall(l->text(), fm.height(), cr.height(), "high");
        return {};
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = plain(b->text());
        if (text.isEmpty()) return {};
        if (qobject_cast<const QToolButton*>(w)) {
            // The style's own hint already allows for a tool button's icon, text and margins, so
            // nothing is added up by hand.
            const QSize hint = b->sizeHint();
            return hint.width() > b->width() ? tooSmall(text, hint.width(), b->width(), "wide") : QString();
        }
        // The option is filled in by hand because initStyleOption is protected in Qt's button
        // classes.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        // An icon shares the contents rectangle with the text: a 16 px icon takes 20 px with its
        // gap. The indicator of a check box or radio button needs no such allowance, as their
        // contents rectangles leave it out.
        int extra = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        if (qobject_cast<const QCheckBox*>(w)) contents = QStyle::SE_CheckBoxContents;
        if (qobject_cast<const QRadioButton*>(w)) contents = QStyle::SE_RadioButtonContents;
        const QRect r = b->style()->subElementRect(contents, &opt, b);
        const int need = widest(fm, text) + extra;
        if (need > r.width()) return tooSmall(text, need, r.width(), "wide");
        // Both limits must be exceeded. With a 16 px font and 14 px of contents, a 20 px high
        // button passes, since the text still shows across the style's margin; a 15 px high one is
        // reported.
        if (fm.height() > r.height() && fm.height() > b->height()) return tooSmall(text, fm.height(), b->height(), "high");
        return {};
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        const QString text = plain(g->title());
        if (text.isEmpty()) return {};
        // The extra 12 px leave room beside the title for the frame: an 80 px title needs a box at
        // least 92 px wide.
        const int need = fm.horizontalAdvance(text) + 12;
        return need > g->width() ? tooSmall(text, need, g->width(), "wide") : QString();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // A box without a frame gives the whole width to its contents, so the frame width must
        // drop to 0 or the room would come out too small.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                            .marginsRemoved(e->textMargins());
        const int haveW = r.width() - 4, haveH = r.height();  // the box keeps 2 px either side of its text
        // displayText is what is drawn, for instance the masking characters of a password box. The
        // height is tested even when the box is empty, because text may be typed into it later.
        const QString text = e->displayText();
        if (fm.height() > haveH) return tooSmall(text, fm.height(), haveH, "high");
        if (!text.isEmpty() && fm.horizontalAdvance(text) > haveW)
            return tooSmall(text, fm.horizontalAdvance(text), haveW, "wide");
        return {};
    }
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        // The edit field rectangle leaves out the arrow button, so only the space the text can use
        // is counted.
        const QRect r = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        if (fm.height() > r.height()) return tooSmall(c->currentText(), fm.height(), r.height(), "high");
        // All entries are measured, not just the current one, since any of them may be chosen; the
        // first that is too wide is reported.
        for (int i = 0; i < c->count(); ++i) {
            const QString text = c->itemText(i);
            const int need = fm.horizontalAdvance(text) + 2;
            if (need > r.width()) return tooSmall(text, need, r.width(), "wide");
        }
        return {};
    }
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        QStyleOptionSpinBox opt;
        opt.initFrom(s);
        opt.frame = s->hasFrame();
        opt.buttonSymbols = s->buttonSymbols();
        const QRect r = s->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, s);
        // The text includes any prefix and suffix, but only the present value is measured, not the
        // longest one the range allows.
        const QString text = s->text();
        const int need = fm.horizontalAdvance(text) + 4;
        if (need > r.width()) return tooSmall(text, need, r.width(), "wide");
        return {};
    }
    if (auto* p = qobject_cast<const graphics::SSPanel*>(w)) {
        // The caption is drawn centred and wrapped at words: every word and every line shows.
        const QString text = p->Caption();
        if (text.isEmpty()) return {};
        const QRect cr = p->contentsRect();
        // Word wrap cannot break inside a word, so a single word wider than the panel would be cut
        // however many lines there are.
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > cr.width()) return tooSmall(text, fm.horizontalAdvance(word), cr.width(), "wide");
        // The rectangle returned may be larger than the one passed in, and that excess is the
        // finding: two words that fit singly but not side by side need two lines of height.
        const QRect need = fm.boundingRect(cr, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (need.height() > cr.height()) return tooSmall(text, need.height(), cr.height(), "high");
        return {};
    }
    if (auto* t = qobject_cast<const QTabBar*>(w)) {
        const QRect bar = t->rect();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i)) continue;
            const QRect r = t->tabRect(i);
            const QString text = plain(t->tabText(i));
            const int need = fm.horizontalAdvance(text) + 8;
            if (need > r.width()) return tooSmall(text, need, r.width(), "wide (tab)");
            // A tab can be wide enough for its caption and still be scrolled out of a crowded
            // strip, hence the second test.
            if (!bar.contains(r)) return QStringLiteral("%1 tab \"%2\" lies outside its bar").arg(nameOf(w), text);
        }
        return {};
    }
    if (auto* h = qobject_cast<const QHeaderView*>(w)) {
        auto* model = h->model();
        if (!model) return {};
        for (int i = 0; i < h->count(); ++i) {
            // Sections are addressed by logical index in both the size and the header text, so
            // columns the user has moved still match their captions.
            if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
            const QString text = model->headerData(i, h->orientation()).toString();
            if (text.isEmpty()) continue;
            // A section's size is a width in a horizontal header but a row height in a vertical
            // one, so the vertical case compares it with the font height.
            const int need = h->orientation() == Qt::Horizontal ? widest(fm, text) + 8 : fm.height();
            if (need > h->sectionSize(i)) return tooSmall(text, need, h->sectionSize(i), "(header section)");
        }
        return {};
    }
    if (auto* t = qobject_cast<const QTableView*>(w)) {
        // Each shown column's header and its widest cell among the rows loaded.
        const QAbstractItemModel* model = t->model();
        if (!model) return {};
        // The recursive call measures the header with the header's own font, which may differ from
        // that of the cells.
        const QString header = textMisfit(t->horizontalHeader());
        if (!header.isEmpty()) return header;
        // Mirrors the item delegate's text margin of the focus margin plus 1 on each side: with a
        // metric of 2 the padding is 6, and a 50 px text needs a 56 px column.
        const int pad = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        // Caps the work on long tables: of 5000 rows the first 300 are measured. With no rows the
        // need stays 0 and the columns pass on their headers alone.
        const int rows = std::min(model->rowCount(), kRowsLooked);
        for (int c = 0; c < model->columnCount(); ++c) {
            if (t->isColumnHidden(c) || t->columnWidth(c) == 0) continue;
            int need = 0;
            QString widestText;
            for (int r = 0; r < rows; ++r) {
                const QString text = model->index(r, c).data().toString();
                const int n = fm.horizontalAdvance(text) + pad;
                if (n > need) need = n, widestText = text;
            }
            if (need > t->columnWidth(c)) return tooSmall(widestText, need, t->columnWidth(c), "wide (cell)");
        }
        return {};
    }
    if (auto* t = qobject_cast<const QTextEdit*>(w)) {
        // A text box without scroll bars shows all it holds.
        if (t->horizontalScrollBar()->isVisible() || t->verticalScrollBar()->isVisible() || t->toPlainText().isEmpty())
            return {};
        const QSizeF doc = t->document()->size();
        const QSize view = t->viewport()->size();
        if (t->lineWrapMode() == QTextEdit::NoWrap && doc.width() > view.width())
            return tooSmall(t->toPlainText(), int(doc.width()), view.width(), "wide");
        // The document height is fractional, so one pixel of slack keeps rounding from being
        // reported: 100.6 in a view of 100 passes, 101.5 does not.
        if (doc.height() > view.height() + 1) return tooSmall(t->toPlainText(), int(doc.height()), view.height(), "high");
        return {};
    }
    if (auto* v = qobject_cast<const QListView*>(w)) {
        if (v->horizontalScrollBar()->isVisible() || !v->model()) return {};
        const int have = v->viewport()->width();
        for (int i = 0; i < v->model()->rowCount(v->rootIndex()); ++i) {
            // Rows are taken below the view's root index and from its model column, the entries
            // the list really shows, which need not be column 0 of the model's top level.
            const QModelIndex ix = v->model()->index(i, v->modelColumn(), v->rootIndex());
            const QString text = ix.data().toString();
            const int need = fm.horizontalAdvance(text) + 8;
            if (need > have) return tooSmall(text, need, have, "wide (list entry)");
        }
        return {};
    }
    return {};
}

// Where a control is seen: every ancestor shows it whole, except that a scrolled area shows any
// part of what it holds once scrolled there, so the control must only be no larger than its view.
QString placeMisfit(const QWidget* w, const QWidget* top) {
    // The rectangle is carried upward, expressed in each ancestor's coordinates in turn. A label
    // at 10,5 on a page at 0,300 becomes 10,305 in the scroll area's viewport; only its size is
    // tested there, then it restarts at 0,0 for the ancestors further out.
    QRect r = w->rect();
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        // Only the viewport is treated as scrollable. Other children of a scroll area, and the
        // area itself, must be shown whole by their parents.
        auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && p == area->viewport()) {
            if (r.width() > p->width() || r.height() > p->height())
                return QStringLiteral("%1 is %2x%3 in a view of %4x%5")
                    .arg(nameOf(w))
                    .arg(r.width())
                    .arg(r.height())
                    .arg(p->width())
                    .arg(p->height());
            r = QRect(QPoint(0, 0), r.size());  // scrolled to it
        } else if (!p->rect().contains(r)) {
            return QStringLiteral("%1 (%2,%3 %4x%5) is cut by %6 (%7x%8)")
                .arg(nameOf(w))
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(nameOf(p))
                .arg(p->width())
                .arg(p->height());
        }
        // The test comes after the check, so `top` itself must still contain the control, while
        // nothing beyond it is looked at.
        if (p == top) break;
    }
    return {};
}

// Keep this list in step with the branches of textMisfit: a kind missing here is never visited,
// and one missing there is checked for its place only.
bool readsText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QHeaderView*>(w) || qobject_cast<const QListView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QTableView*>(w) ||
           qobject_cast<const graphics::SSPanel*>(w);
}

}  // namespace

// A control can add two lines, one for its text and one for its place. Pages of a tab strip that
// are not showing are invisible and so skipped, which is why the paged variant exists.
QStringList textMisfits(const QWidget& window, Within within) {
    QStringList out;
    // With Within::Window the climb is skipped and `window` itself is the outermost widget that
    // must contain its controls.
    const QWidget* top = &window;
    while (within == Within::Screen && !top->isWindow() && top->parentWidget()) top = top->parentWidget();
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !readsText(w) || insideComposite(w, &window)) continue;
        // The main frame's own bars are checked with the frame, not with each window inside it.
        if (w->window() != window.window()) continue;
        const QString t = textMisfit(w);
        if (!t.isEmpty()) out << t;
        const QString p = placeMisfit(w, top);
        if (!p.isEmpty()) out << p;
    }
    return out;
}

QStringList textMisfitsOnEveryPage(QWidget& window, const std::function<void()>& onPage, Within within) {
    QStringList out;
    // Controls outside the tab pages are found again on each page, so repeated lines are dropped.
    auto add = [&](const QStringList& found) {
        for (const QString& s : found)
            if (!out.contains(s)) out << s;
    };
    if (onPage) onPage();
    add(textMisfits(window, within));
    // Each visible strip's other pages, one after the other; nested strips come up as their page shows.
    QList<QTabBar*> done;
    // Each round handles one strip not yet done, then searches the window afresh; the loop ends
    // when a round finds none. A strip of three pages that starts on page 1 has had that page
    // checked already, so it shows 0, then 2, then returns to 1.
    for (bool more = true; more;) {
        more = false;
        for (QTabBar* bar : window.findChildren<QTabBar*>()) {
            if (done.contains(bar) || !bar->isVisible()) continue;
            done << bar;
            more = true;
            const int first = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                if (i == first || !bar->isTabVisible(i)) continue;
                bar->setCurrentIndex(i);
                // The page switch only queues layout work; without running the events, the check
                // would measure old sizes.
                QApplication::processEvents();
                if (onPage) onPage();
                add(textMisfits(window, within));
            }
            bar->setCurrentIndex(first);
            QApplication::processEvents();
            break;  // the set of visible strips may have changed
        }
    }
    return out;
}

// frameGeometry includes title bar and borders, and for top-level windows it is in screen
// coordinates, so both arguments must be top-level for the comparison to hold. A dialog at 900,100
// of 300x200 reaches x 1200 and is reported on a 1024 px wide screen.
QStringList placementMisfits(const QWidget& dialog, const QWidget& frame) {
    QStringList out;
    const QRect d = dialog.frameGeometry();
    const QScreen* screen = dialog.screen();
    // Without a screen the rectangle is null and contains nothing, so the dialog is reported
    // instead of passing unnoticed.
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!avail.contains(d))
        out << QStringLiteral("%1 at %2 is not inside the screen %3").arg(dialog.objectName(), text(d), text(avail));
    const QRect f = frame.frameGeometry();
    if (!f.contains(d))
        out << QStringLiteral("%1 at %2 is not inside the frame %3").arg(dialog.objectName(), text(d), text(f));
    return out;
}

QStringList innerScrollMisfits(const QWidget& window) {
    QStringList out;
    // Only QScrollArea is searched for: tables, lists and text boxes may scroll their own contents
    // without a finding. The page's minimum size hint is printed beside the view size to show how
    // much room is lacking, or 0x0 if the area holds no page.
    for (const QScrollArea* a : window.findChildren<QScrollArea*>()) {
        if (!a->isVisible()) continue;
        if (a->horizontalScrollBar()->isVisible() || a->verticalScrollBar()->isVisible())
            out << QStringLiteral("%1 scrolls: %2x%3 shown of %4x%5")
                       .arg(nameOf(a))
                       .arg(a->viewport()->width())
                       .arg(a->viewport()->height())
                       .arg(a->widget() ? a->widget()->minimumSizeHint().width() : 0)
                       .arg(a->widget() ? a->widget()->minimumSizeHint().height() : 0);
    }
    return out;
}

QStringList fitsWindowArea(const QWidget& window) {
    QStringList out;
    auto* sub = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // A window that is not placed in an MDI area has nothing to fit, so the result is empty, the
    // same as for a window that fits.
    if (!area) return out;
    const QSize view = area->viewport()->size();
    // Takes the larger value per dimension: a hint of 600x400 with a set minimum of 500x450 needs
    // 600x450. It is the sub-window that is measured, so its title bar and borders count too.
    const QSize need = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    // The scroll bars are tested as well because a window whose minimum would fit can still be
    // sized or placed past the edge of the view.
    if (need.width() > view.width() || need.height() > view.height() || area->horizontalScrollBar()->isVisible() ||
        area->verticalScrollBar()->isVisible())
        out << QStringLiteral("%1 needs %2x%3 in a window area of %4x%5")
                   .arg(window.objectName())
                   .arg(need.width())
                   .arg(need.height())
                   .arg(view.width())
                   .arg(view.height());
    return out;
}

}  // namespace testing_support
