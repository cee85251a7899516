/*
 * Builds a fixed-size dialog whose three pages, set-up, tab names and colours, share one grid
 * cell, and hands what is entered to the GraphicWindow that the design names. build() makes the
 * widgets and has to run before Form_Load(), which disables the window and fills the pages. The OK
 * handlers store through the window before they unload the dialog, while the Cancel handlers
 * unload without storing. Message boxes and stores can outlive the dialog or the window, so
 * handlers hold both through Held where they need them afterwards.
 */
#include "status/graphics/SetupDialog.h"

#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "platform/Ui.h"
#include "status/graphics/GraphicWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <exception>

namespace graphics {

namespace {

constexpr int kHeightTwips = 4335;
// The left value also serves as the right and bottom margin of the page.
constexpr int kPageLeftTwips = 60, kPageTopTwips = 120;
constexpr int kTabNameLength = 16;

const char* const kTabLabels[kTabs] = {"Tag 1 (Left hand side)", "Tag 2", "Tag 3", "Tag 4", "Tag 5 (Right hand side)"};

const QString kInvalidNumber = QStringLiteral("Invalid Number");

// A sample of a colour row: the look of the window's labels.
QLabel* sampleLabel(const ColourRow& row, QWidget* parent) {
    auto* l = new QLabel(QString::fromLatin1(row.sample), parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setToolTip(QString::fromLatin1(row.tip));
    l->setMinimumSize(platform::pixels(615), platform::pixels(210));
    return l;
}

// Runs a store of the window; a failure is told, and the dialog still closes.
template <class F>
void store(platform::Ui& ui, F&& f) {
    // Only exceptions derived from std::exception are caught; others pass through to the caller.
    try {
        f();
    } catch (const std::exception& e) {
        ui.MsgBox({}, QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
    }
}

}  // namespace

namespace {
// The frame owns the dialog: it stays above the frame and never falls behind it.
QWidget* owner(const Forms& forms) { return forms.mainFrame ? forms.mainFrame() : nullptr; }
}  // namespace

// Sets up the window frame only; no page or button exists until build() has run.
SetupDialog::SetupDialog(Forms& f, const SetupDialogDesign& design) : Form(f, owner(f)), design_(design) {
    setObjectName(QString::fromLatin1(design.objectName));
    setWindowTitle(QStringLiteral("Status Items to Display"));
    // A fixed border and no close box: the dialog closes through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Arial"), 8));
}

void SetupDialog::build() {
    auto* root = new QGridLayout(this);
    root->setContentsMargins(platform::pixels(kPageLeftTwips), platform::pixels(kPageTopTwips),
                             platform::pixels(kPageLeftTwips), platform::pixels(kPageLeftTwips));

    // Set-up page.
    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* setup = new QVBoxLayout(Frame3);
    // Frame3 must exist by now, as the helpers make their widgets in it. Text1 must exist
    // afterwards, because its signal is connected below.
    buildSetupPage(setup);
    Command1 = new QPushButton(QStringLiteral("OK"), Frame3);
    setup->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    // All three pages go into cell (0, 0), so hiding two of them leaves the third the whole area.
    root->addWidget(Frame3, 0, 0);

    // Tab names page.
    Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* names = new QGridLayout(Frame4);
    for (int i = 0; i < kTabs; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kTabLabels[i]), Frame4);
        Label2.add(i, label);
        auto* box = new QLineEdit(Frame4);
        box->setObjectName(QStringLiteral("txTabName_%1").arg(i));
        box->setMaxLength(kTabNameLength);
        txTabName.add(i, box);
        names->addWidget(label, i, 0);
        names->addWidget(box, i, 1);
    }
    auto* instruction = new QLabel(QString::fromLatin1(design_.tabInstruction), Frame4);
    instruction->setWordWrap(true);
    Label2.add(5, instruction);
    names->addWidget(instruction, kTabs, 0, 1, 2);
    Command2 = new QPushButton(QStringLiteral("OK"), Frame4);
    Command3 = new QPushButton(QStringLiteral("Cancel"), Frame4);
    auto* nameButtons = new QHBoxLayout;
    nameButtons->addWidget(Command2);
    nameButtons->addWidget(Command3);
    names->addLayout(nameButtons, kTabs + 1, 0, 1, 2);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    Frame4->setMinimumWidth(platform::pixels(design_.tabPageWidthTwips));
    root->addWidget(Frame4, 0, 0);

    // Colour page: the first half of the rows on the left, the rest on the right.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* colours = new QGridLayout(Frame2);
    Frame6 = new QGroupBox(Frame2);
    Frame5 = new QGroupBox(Frame2);
    colours->addWidget(Frame6, 0, 0);
    colours->addWidget(Frame5, 0, 1);
    const auto rows = design_.rows();
    // An odd count gives the left side the extra row: nine rows split into five and four.
    const int left = int(rows.size() + 1) / 2;
    auto* leftGrid = new QGridLayout(Frame6);
    auto* rightGrid = new QGridLayout(Frame5);
    // The design's small dialog: pages without margins of their own, rows close together.
    for (QLayout* l : {static_cast<QLayout*>(setup), static_cast<QLayout*>(names), static_cast<QLayout*>(colours)})
        l->setContentsMargins(0, 0, 0, 0);
    setup->setSpacing(2);
    names->setVerticalSpacing(2);
    colours->setSpacing(2);
    for (QGridLayout* g : {leftGrid, rightGrid}) {
        g->setContentsMargins(2, 1, 2, 1);
        g->setHorizontalSpacing(1);
        g->setVerticalSpacing(0);
    }
    for (int k = 0; k < int(rows.size()); ++k) {
        QGroupBox* frame = k < left ? Frame6 : Frame5;
        QGridLayout* grid = k < left ? leftGrid : rightGrid;
        const int line = 2 * (k < left ? k : k - left);
        auto* caption = new QLabel(QString::fromLatin1(rows[size_t(k)].caption), frame);
        // The caption elements are numbered with the halves swapped: rows 0 to 4 become 5 to 9 and
        // rows from 5 on start at 0, so k = 7 is element 2.
        Label3.add(k < 5 ? k + 5 : k - 5, caption);
        QLabel* sample = sampleLabel(rows[size_t(k)], frame);
        sample->setObjectName(QStringLiteral("lblChan_%1").arg(k));
        lblChan.add(k, sample);
        auto* fore = new QPushButton(QStringLiteral("Foreground"), frame);
        auto* back = new QPushButton(QStringLiteral("Background"), frame);
        forGround.add(k, fore);
        backGround.add(k, back);
        grid->addWidget(caption, line, 0, 1, 3);
        grid->addWidget(sample, line + 1, 0);
        grid->addWidget(fore, line + 1, 1);
        grid->addWidget(back, line + 1, 2);
        connect(fore, &QPushButton::clicked, this, [this, k] { forGround_Click(k); });
        connect(back, &QPushButton::clicked, this, [this, k] { backGround_Click(k); });
    }
    Command4 = new QPushButton(QStringLiteral("OK"), Frame2);
    Command5 = new QPushButton(QStringLiteral("Cancel"), Frame2);
    auto* colourButtons = new QHBoxLayout;
    colourButtons->addWidget(Command4);
    colourButtons->addWidget(Command5);
    colours->addLayout(colourButtons, 1, 0, 1, 2);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    root->addWidget(Frame2, 0, 0);

    int n = 1;
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5})
        b->setObjectName(QStringLiteral("Command%1").arg(n++));
    Frame4->hide();
    Frame2->hide();

    // Buttons as wide as their captions need, not the style's usual width, so that the pages
    // fit the design's client area.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 4);

    // The design's client area, or what the controls cannot do without when that is more.
    const QSize design(platform::pixels(design_.widthTwips), platform::pixels(kHeightTwips));
    // A layout leaves hidden widgets out of its minimum size, so each page is shown alone and
    // measured in turn. The set-up page comes last and stays visible.
    Frame2->show();
    Frame3->hide();
    QSize needed = minimumSizeHint();
    Frame2->hide();
    Frame4->show();
    needed = needed.expandedTo(minimumSizeHint());
    Frame4->hide();
    Frame3->show();
    // expandedTo() takes the larger width and the larger height separately: a design of 300 x 289
    // and a need of 320 x 250 give 320 x 289.
    setFixedSize(design.expandedTo(needed.expandedTo(minimumSizeHint())));
}

// Looked up anew at each call and possibly null, so callers test the result.
GraphicWindow* SetupDialog::window() const { return design_.owner(forms); }

// The group box is returned without being placed; the caller adds it to its page.
QGroupBox* SetupDialog::buildKinds(const QStringList& captions) {
    Frame1 = new QGroupBox(QStringLiteral("Type"), Frame3);
    auto* type = new QVBoxLayout(Frame1);
    for (int i = 0; i < captions.size(); ++i) {
        auto* o = new QRadioButton(captions[i], Frame1);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        type->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    return Frame1;
}

void SetupDialog::buildNumberAndCaption(QVBoxLayout* page, const QString& numberLabel) {
    Label1.add(0, new QLabel(numberLabel, Frame3));
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1.add(1, new QLabel(QStringLiteral("Name, 20 Charactures Max. Type \"Blank\" to hide tab (without the \"\")."),
                             Frame3));
    Label1[1]->setWordWrap(true);
    Text2 = new QLineEdit(Frame3);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(kTextLength);
    // The order of this list is the order from top to bottom on the page.
    for (QWidget* w : {static_cast<QWidget*>(Label1[0]), static_cast<QWidget*>(Text1),
                       static_cast<QWidget*>(Label1[1]), static_cast<QWidget*>(Text2)})
        page->addWidget(w);
    page->addStretch();
}

void SetupDialog::chooseOther(int other) {
    Option1[other]->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand.
    Option1_Click(other);
    Text1->hide();
    Label1[0]->hide();
    // The hidden field still needs a valid number: setting it runs Text1_Change(), and 1 lies
    // within the range that is checked there.
    Text1->setText(QStringLiteral("1"));
    Text2->setText(QStringLiteral("Isle"));
}

void SetupDialog::Form_Load() {
    GraphicWindow* w = window();
    // The window stays disabled while the dialog is open; Form_Unload() enables it again.
    if (w) w->setFormEnabled(false);
    loadSetupPage();
    const auto rows = design_.rows();
    for (int k = 0; k < int(rows.size()); ++k) {
        const ColourRow& row = rows[size_t(k)];
        // The samples start with the colours now in use, read from the first template of the row,
        // which therefore must not be empty. Without a window or a template label the row's own
        // colours are shown.
        const QLabel* templ = w ? w->labelTemplate(row.templates.front()) : nullptr;
        platform::setForeColour(lblChan[k], templ ? platform::foreColour(templ) : row.fore);
        platform::setBackColour(lblChan[k], templ ? platform::backColour(templ) : row.back);
    }
    showPage(SetupPage::Panel, QStringLiteral("Status Items to Display"));
}

void SetupDialog::Form_Unload() {
    if (GraphicWindow* w = window()) w->setFormEnabled(true);
}

void SetupDialog::showPage(SetupPage page, const QString& caption) {
    setWindowTitle(caption);
    Frame3->setVisible(page == SetupPage::Panel);
    Frame4->setVisible(page == SetupPage::TabNames);
    Frame2->setVisible(page == SetupPage::Colours);
}

// Returns true for a whole number from low to high, and for an empty field unless emptyRefused is
// set. Otherwise it tells the operator, empties the field and returns false.
bool SetupDialog::checkText1(int low, int high, const QString& firstLine, bool emptyRefused) {
    const QString text = Text1->text();
    if (text.isEmpty() && !emptyRefused) return true;
    // One to three digits, the first not 0: no blank, sign, point or leading zero gets through.
    const int digits = platform::WholeDigits(text);
    // The length is limited before toInt(), so the conversion cannot overflow. With the range 1 to
    // 100, "100" passes, "101" fails on the range, and "07" and "1234" fail here.
    if (digits >= 1 && digits <= 3 && text[0] != QLatin1Char('0')) {
        const int value = text.toInt();
        if (value >= low && value <= high) return true;
    }
    const bool number = digits > 0;
    // The dialog may be gone once the message box closes; its fields are touched only if self
    // still holds.
    const Held<SetupDialog> self(*this);
    ui().MsgBox(kInvalidNumber, {firstLine, QStringLiteral("which corresponds to the channel number of the Frostrel,"),
                                 QStringLiteral("that this room indication is attached to.")});
    if (!self) return false;
    if (number) {
        // Clearing emits textChanged() and so runs Text1_Change() again. That call accepts an
        // empty field, so no second message appears.
        Text1->clear();
        Text1->setFocus();
    } else {
        Text1->setFocus();
        Text1->clear();
    }
    return false;
}

// Runs at each change of the text, including those made by code. The result is not needed, since
// checkText1() has already emptied a refused field.
void SetupDialog::Text1_Change() { checkText1(1, 100, kChannelRange, false); }

void SetupDialog::acceptPanel(const QString& tag) {
    GraphicWindow* w = window();
    if (!w) {
        forms.Unload(this);
        return;
    }
    const Held<SetupDialog> self(*this);
    // Dialog and window are held separately because either can go without the other: self is
    // tested after the store, owner after the unloading.
    const Held<GraphicWindow> owner(*w);
    // The tag is in place before temp_panel_setup() runs. If the window has no panel with that
    // index, the tag is dropped and the set-up still runs.
    if (w->SSPanel1.has(w->new_panel_index)) w->SSPanel1[w->new_panel_index]->Tag = tag;
    w->pendingPanel_ = 0;
    store(ui(), [w] { w->temp_panel_setup(); });
    if (!self) return;
    forms.Unload(this);
    if (!owner) return;
    // Only the local w is used from here on, as the dialog may no longer exist after Unload().
    w->setFormEnabled(true);
    w->cmdTabNames->setEnabled(true);
    w->colorSet->setEnabled(true);
}

// Shared end of both Cancel buttons and of the colour page's OK. It enables the two buttons of the
// window but not the window itself, which is left to Form_Unload().
void SetupDialog::finish(bool storeColours) {
    GraphicWindow* w = window();
    const Held<SetupDialog> self(*this);
    if (w) {
        w->cmdTabNames->setEnabled(true);
        w->colorSet->setEnabled(true);
        // Stored before the unloading, while the samples with the chosen colours still exist.
        if (storeColours) store(ui(), [w] { w->UpdateColor(); });
    }
    if (self) forms.Unload(this);
}

void SetupDialog::Command2_Click() {
    GraphicWindow* w = window();
    const Held<SetupDialog> self(*this);
    if (w) {
        // The tabs carry the new captions before save_tab() is called.
        for (int i = 0; i < kTabs; ++i) w->tabMain->setTabCaption(i, txTabName[i]->text());
        store(ui(), [w] { w->save_tab(); });
    }
    if (!self) return;
    forms.Unload(this);
    if ((w = window())) {
        w->setFormEnabled(true);
        w->cmdTabNames->setEnabled(true);
        w->colorSet->setEnabled(true);
    }
}

void SetupDialog::Command3_Click() { finish(false); }
void SetupDialog::Command4_Click() { finish(true); }
void SetupDialog::Command5_Click() { finish(false); }

void SetupDialog::forGround_Click(int k) { colourChoice(k, true); }
void SetupDialog::backGround_Click(int k) { colourChoice(k, false); }

// Changes the sample only. The window takes the colours in UpdateColor(), which finish() calls for
// OK alone, so Cancel drops the choice.
void SetupDialog::colourChoice(int k, bool fore) {
    GraphicWindow* w = window();
    if (!w || !lblChan.has(k)) return;
    const Held<SetupDialog> self(*this);
    const auto chosen = w->CommonDialog1.ShowColor(ui());
    // Without a chosen colour the sample keeps the one it has.
    if (!self || !chosen) return;
    if (fore)
        platform::setForeColour(lblChan[k], *chosen);
    else
        platform::setBackColour(lblChan[k], *chosen);
}

void SetupDialog::keyPressEvent(QKeyEvent* e) {
    // Escape is kept from the base class, so on the set-up page it does nothing at all; other keys
    // are handled there as usual.
    if (e->key() != Qt::Key_Escape) {
        Form::keyPressEvent(e);
        return;
    }
    // Escape is the Cancel of the pages that have one; the set-up page has none.
    e->accept();
    // The visible page tells which Cancel is meant, as showPage() shows one page at a time.
    if (Frame4->isVisible())
        Command3_Click();
    else if (Frame2->isVisible())
        Command5_Click();
}

}  // namespace graphics
