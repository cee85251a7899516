// The print window: layout, loading, the report's inputs and the data half's actions.
#include "logs/frmPrint.h"

#include "logs/LogCells.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "common/FrameFace.h"
#include "platform/Printer.h"
#include "platform/Ui.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The heading lines: rows 0-2 of their info column.
constexpr int kHeadingColumn = infocell::print_heading_column;
const QString kMaker = QStringLiteral("Orbel Instruments");

struct Choice {
    const char* group;  // the array's name
    std::initializer_list<const char*> captions;
};
// A caption's place is its button's index, which the click handlers receive and Form_Load uses for
// its defaults: optPL 2 is Printer, optSM 4 is To Width and optPF 0 is Bitmap. Reordering captions
// changes what those numbers select.
const Choice kPictureChoices[] = {
    {"optPL", {"Clipboard", "File", "Printer"}},
    {"optSM", {"None", "To Fit", "To Max", "To Height", "To Width"}},
    {"optPF", {"Bitmap", "Meta File", "EnhMeta File"}},
};
const char* const kPictureFrames[] = {"Print Location", "Scaling Methods", "Print Formats"};
// The order must match report::Borders, because the index of the checked button is cast straight
// to that enum: index 3 becomes TopBottom.
const char* const kBorders[] = {"None", "Box Colums", "Columns", "Top Bottom", "All"};
// The build parses the selected text with toInt, so each entry must be a plain whole number.
// Inserting a size before "8" also means moving the default index.
const char* const kFontSizes[] = {"6", "7", "8", "9", "10"};
constexpr int kDefaultFontSize = 2;  // "8"
const char* const kHeadingLabels[] = {"Company Name :", "2nd. Line Heading :", "3rd. Line Heading :"};

struct ButtonText {
    const char* name;
    const char* caption;
};
const ButtonText kButtons[] = {
    {"cmdPrint", "&Print"},          {"Command1", "Cancel"},          {"Command5", "Zoom Page Width"},
    {"Command6", "Zoom Whole Page"}, {"Command4", "Create PDF"},      {"Command2", "Print"},
    {"Command3", "Cancel"},
};

}  // namespace

// Creates and places the controls and connects their signals; no data is read until Form_Load.
// Option buttons, the check box and the lists are connected through clicked and activated, which
// fire for the user's actions and not when code sets a value. The heading boxes use textChanged,
// which fires for both.
frmPrint::frmPrint(Forms& f) : Form(f) {
    setObjectName(QStringLiteral("frmPrint"));
    setCaption(QStringLiteral("Print Graph"));
    fraGraph = new QGroupBox(QStringLiteral("Print Graph Only"), this);
    fraGraph->setObjectName(QStringLiteral("fraGraph"));
    fraData = new QGroupBox(QStringLiteral("Print Data Only (Channels That are Displayed on the Graph)"), this);
    fraData->setObjectName(QStringLiteral("fraData"));

    // Takes the member pointer by reference, so it creates the button and stores it in one step.
    // The caption is looked up by object name; a name absent from kButtons leaves the button
    // without text.
    auto button = [](QWidget* parent, QPushButton*& b, const char* name) {
        b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        for (const ButtonText& t : kButtons)
            if (qstrcmp(t.name, name) == 0) b->setText(QString::fromUtf8(t.caption));
    };
    // Picture half: three option groups from one table, the size boxes, the action buttons.
    platform::ControlArray<QRadioButton>* arrays[] = {&optPL, &optSM, &optPF};
    auto* graphLayout = new QGridLayout(fraGraph);
    for (int g = 0; g < 3; ++g) {
        // Each group needs its own box: radio buttons exclude each other among siblings of one
        // parent, so a shared parent would allow only one choice across all three groups.
        auto* box = new QGroupBox(QString::fromUtf8(kPictureFrames[g]), fraGraph);
        auto* v = new QVBoxLayout(box);
        int i = 0;
        for (const char* caption : kPictureChoices[g].captions) {
            auto* o = new QRadioButton(QString::fromUtf8(caption), box);
            o->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kPictureChoices[g].group)).arg(i));
            arrays[g]->add(i, o);
            v->addWidget(o);
            // g and i are captured by value because both change as the loops run on; a reference
            // would be dangling by the time of a click.
            connect(o, &QRadioButton::clicked, this, [this, g, i] {
                if (g == 0) optPL_Click(i);
                else if (g == 1) optSM_Click(i);
                else optPF_Click(i);
            });
            ++i;
        }
        graphLayout->addWidget(box, 0, g);
    }
    // A doubled ampersand shows as one; a single one would be taken as a shortcut mark.
    auto* sizeBox = new QGroupBox(QStringLiteral("Size && Location"), fraGraph);
    auto* sizeGrid = new QGridLayout(sizeBox);
    QLineEdit** boxes[] = {&txtLeft, &txtTop, &txtWidth, &txtHeight};
    const char* const sizeNames[] = {"txtLeft", "txtTop", "txtWidth", "txtHeight"};
    const char* const sizeLabels[] = {"Left:", "Top:", "Width:", "Height:"};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = new QLineEdit(sizeBox);
        (*boxes[i])->setObjectName(QLatin1String(sizeNames[i]));
        sizeGrid->addWidget(new QLabel(QLatin1String(sizeLabels[i]), sizeBox), i, 0);
        sizeGrid->addWidget(*boxes[i], i, 1);
    }
    graphLayout->addWidget(sizeBox, 0, 3);
    button(fraGraph, cmdPrint, "cmdPrint");
    button(fraGraph, Command1, "Command1");
    graphLayout->addWidget(cmdPrint, 1, 2);
    graphLayout->addWidget(Command1, 1, 3);

    // Data half.
    auto* dataLayout = new QGridLayout(fraData);
    Preview = new platform::PrintPreview(fraData);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setMinimumSize(420, 300);
    // Beside the preview: the report's inputs, the borders beside them and the buttons below, so
    // the window fits a 1024x768 screen.
    dataLayout->addWidget(Preview, 0, 0, 3, 1);
    auto* inputs = new QGridLayout;
    dataLayout->addLayout(inputs, 0, 1);
    int row = 0;
    // Each call fills the next grid row, so the order of the calls is the order on screen. After
    // the six inputs row is 6, and that empty row is given the spare height.
    auto labelled = [&](const QString& label, QWidget* w) {
        inputs->addWidget(new QLabel(label, fraData), row, 0);
        inputs->addWidget(w, row++, 1);
    };
    Combo1 = new QComboBox(fraData);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(fraData);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    labelled(QStringLiteral("Print Date/Time From :"), Combo1);
    labelled(QStringLiteral("Print Date/Time To :"), Combo2);
    for (int i = 0; i < 3; ++i) {
        auto* t = new QLineEdit(fraData);
        t->setObjectName(QStringLiteral("Text4_%1").arg(i));
        Text4.add(i, t);
        labelled(QString::fromUtf8(kHeadingLabels[i]), t);
        connect(t, &QLineEdit::textChanged, this, [this, i] { Text4_Change(i); });
    }
    Combo3 = new QComboBox(fraData);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    for (const char* s : kFontSizes) Combo3->addItem(QLatin1String(s));
    Combo3->setToolTip(QStringLiteral("Select the size of the font to use"));
    labelled(QStringLiteral("Font Size"), Combo3);
    inputs->setRowStretch(row, 1);
    auto* side = new QVBoxLayout;
    dataLayout->addLayout(side, 0, 2);
    auto* borders = new QGroupBox(QStringLiteral("Borders"), fraData);
    auto* bl = new QVBoxLayout(borders);
    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(kBorders[i]), borders);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1.add(i, o);
        bl->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    side->addWidget(borders);
    Check1 = new QCheckBox(QStringLiteral("Shading"), fraData);
    Check1->setObjectName(QStringLiteral("Check1"));
    side->addWidget(Check1);
    side->addStretch(1);
    button(fraData, Command5, "Command5");
    button(fraData, Command6, "Command6");
    button(fraData, Command4, "Command4");
    button(fraData, Command2, "Command2");
    button(fraData, Command3, "Command3");
    auto* buttons = new QGridLayout;
    int n = 0;
    // Three buttons to a row: Command5, Command6 and Command4 have n 0 to 2 and fill row 0, then
    // Command2 and Command3 have n 3 and 4 and start row 1.
    for (QPushButton* b : {Command5, Command6, Command4, Command2, Command3}) buttons->addWidget(b, n / 3, n % 3), ++n;
    dataLayout->addLayout(buttons, 1, 1, 1, 2);
    // The preview spans rows 0 to 2, and row 2 holds nothing else. Stretching it lets the preview
    // grow while the inputs and buttons stay together at the top.
    dataLayout->setRowStretch(2, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(fraGraph);
    top->addWidget(fraData, 1);

    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    resize(900, 680);
}

frmPrint::~frmPrint() = default;

// ---- loading ----

void frmPrint::Form_Load() {
    // Both flags stay up while the controls are filled. Otherwise each heading set by openLog
    // would reach Text4_Change and start a build from half-loaded inputs.
    loading = building_held = true;
    // The report is shown on the paper it will be printed on.
    Preview->setPaper(forms.printer().paper());
    Combo3->setCurrentIndex(kDefaultFontSize);
    Option1[0]->setChecked(true);
    try {
        openLog();
    } catch (const std::exception&) {
        ui().MsgBox(QStringLiteral("Data Base Invalid"),
                    {QStringLiteral("There was an error in this Frostrels data base,"),
                     QStringLiteral("Verify the data base to correct any errors."),
                     QStringLiteral("Printing data only will not be available.")});
        // The window may have been unloaded while the message was open, so its controls are
        // touched only after this check.
        if (!forms.isLoaded(this)) return;
        for (QWidget* w : std::initializer_list<QWidget*>{Command2, Combo1, Combo2}) w->setEnabled(false);
        // Makes rebuild_report refuse from now on, which stops the PDF button as well as Print.
        data_available_ = false;
    }
    optPF[0]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand here and for the next two
    // groups.
    optPF_Click(0);
    optSM[4]->setChecked(true);
    optSM_Click(4);
    optPL[2]->setChecked(true);
    optPL_Click(2);
    for (QLineEdit* t : {txtLeft, txtTop, txtWidth, txtHeight}) t->setText(QStringLiteral("0"));
    // Builds are let through only now, so loading ends in one build with all inputs in place.
    loading = building_held = false;
    build_print_table();
    // The build may have shown a message, during which the window can go away.
    if (!forms.isLoaded(this)) return;
    Preview->ZoomPageWidth();
}

// Chooses the log from the window that is open, opens its database and fills the headings and the
// two date lists. Any failure leaves by exception, and Form_Load answers a std::exception by
// switching the data half off.
void frmPrint::openLog() {
    // The history log wins when its window is open; in every other case the power log is taken,
    // and the check on source below covers there being no such window.
    power_report = !windowOpen(forms, ReplyQuestion::HistoryOpen);
    LogWindow* source = power_report ? static_cast<LogWindow*>(forms.find<frmpower>())
                                     : static_cast<LogWindow*>(forms.find<frmhistory>());
    if (!source) throw platform::DbError(platform::DbError::NotFound, QStringLiteral("no log window"));
    const QString path = source->shown_database;
    logDb_ = platform::Database::Open(path);
    logRs_ = std::make_unique<platform::Recordset>(logDb_, power_report ? QStringLiteral("Power") : QStringLiteral("History"));
    // The info table gets its own database handle on the same path, so heading edits and log reads
    // go through separate connections.
    infoDb_ = platform::Database::Open(path);
    infoRs_ = std::make_unique<platform::Recordset>(infoDb_, QStringLiteral("info"));
    for (platform::Recordset* rs : {logRs_.get(), infoRs_.get()}) {
        rs->MoveFirst();
        rs->MoveLast();
        rs->MoveFirst();
    }
    for (int i = 0; i < infocell::kPrintHeadingLines; ++i) {
        infoRs_->setAbsolutePosition(i);
        const QVariant v = infoRs_->Fields(kHeadingColumn);
        // When the text differs from what the box holds, this fires textChanged, and Text4_Change
        // stores it back in the same info row. The build that would follow is held off by
        // building_held.
        Text4[i]->setText(v.isNull() ? QString() : v.toString());
    }
    const QVariantList dates = logRs_->Column(0);
    if (dates.isEmpty()) throw platform::DbError(platform::DbError::NoCurrentRecord, QStringLiteral("No current record."));
    QStringList texts;
    texts.reserve(dates.size());
    for (const QVariant& d : dates) {
        // The list index is used as the record position, so a record without a date cannot simply
        // be left out: every later entry would then point one record too early. The load is given
        // up instead.
        if (d.isNull()) throw platform::DbError(platform::DbError::Other, QStringLiteral("Invalid use of Null"));
        texts << d.toString();
    }
    // The lists are filled only after all dates have been converted, so a null date leaves both of
    // them empty.
    Combo1->addItems(texts);
    Combo2->addItems(texts);
    Combo1->setCurrentIndex(0);
    // The whole log is selected at first: with 120 records the positions run from 0 to 119.
    Combo2->setCurrentIndex(int(texts.size()) - 1);
    from_position = 0;
    to_position = int(texts.size()) - 1;
}

// Recordsets go before the databases they were opened on. Calling it again does no harm, and the
// build and Text4_Change both check for a missing recordset.
void frmPrint::closeRecordsets() {
    logRs_.reset();
    infoRs_.reset();
    logDb_.reset();
    infoDb_.reset();
}

// ---- caller and pointer ----

void frmPrint::setGraphWindow(LogWindow* w) {
    caller_ = w;
    // Without a calling window there is no chart to print, so the picture half is disabled while
    // the data half stays usable.
    fraGraph->setEnabled(w != nullptr);
    // Once the caller goes, its chart is gone with it: the picture half stops.
    if (w) connect(w, &QObject::destroyed, fraGraph, [this] { fraGraph->setEnabled(false); });
}

// Callers must expect null. The pointer can be empty, or the object can still exist although its
// form has been unloaded, so both are checked.
LogWindow* frmPrint::graph_window() const {
    LogWindow* w = caller_.data();
    return w && forms.isLoaded(w) ? w : nullptr;
}

// Calls are counted so that they can nest: after two shows and one release busy_ is 1 and the
// hourglass stays. Each show needs its own release.
void frmPrint::ShowHourGlass() {
    ++busy_;
    ui().setHourglass(true);
}

void frmPrint::ReleaseHourGlass() {
    --busy_;
    if (busy_ < 1) ui().setHourglass(false);
}

// A folder with the given name does not count as a file.
bool frmPrint::FileExists(const QString& path) const { return QFileInfo(path).isFile(); }

// ---- the report ----

void frmPrint::build_print_table() {
    // Gathers the state of the controls into a report::Input, builds the document and gives it to
    // the preview. It may open a message box, so callers that go on using the window check that it
    // is still loaded.
    if (building_held) return;
    report::Input in;
    in.power = power_report;
    in.from = from_position;
    in.to = to_position;
    for (int i = 0; i < 3; ++i) in.heading[i] = Text4[i]->text();
    in.fontSize = Combo3->currentText().toInt();
    for (int i = 0; i < 5; ++i)
        if (Option1[i]->isChecked()) in.borders = report::Borders(i);
    in.shading = Check1->isChecked();
    in.fromText = Combo1->currentText();
    in.toText = Combo2->currentText();
    // A closed or unopened log counts as zero records, which makes the power report stop at its No
    // Data message.
    in.recordCount = logRs_ ? logRs_->RecordCount() : 0;
    platform::Recordset* log = logRs_.get();
    // The reader holds a plain pointer to the log recordset, so it may be used only while logRs_
    // lives. Here it is called within the build below and not kept.
    in.read = [log](int first, int count, const QList<int>& ordinals) -> QList<QVariantList> {
        if (!log) return {};
        try {
            return log->Rows(first, count, ordinals);
        } catch (const std::exception&) {
            return {};  // a field that cannot be read leaves its cells empty
        }
    };
    // The slots are read afresh for every build, so a changed channel choice shows up the next
    // time. If the read fails the list stays empty, and the report ends at its message about
    // channels.
    if (!power_report && infoRs_) {
        try {
            for (const QVariantList& r :
                 infoRs_->Rows(0, cells::kSlots, {cells::kSlotChannelColumn, cells::kSlotCaptionColumn}))
                in.chartSlots.push_back({r.value(0), r.value(1)});
        } catch (const std::exception&) {
        }
    }
    const QString logo = forms.programFolder + QLatin1Char('/') + report::kLogoFile;
    // A missing or unreadable picture leaves the image null, and the report is then built without
    // a logo.
    if (FileExists(logo)) in.logo.load(logo);

    report::Result out = report::build_print_table(in);
    // Takes back the ordered positions: a choice of 12 to 3 is kept from here on as 3 to 12.
    from_position = in.from;
    to_position = in.to;
    // The preview gets the document even when the build stopped at a message; it then shows the
    // headings without a table. Preview and flag are both set before the box opens, so nothing
    // here needs the window after it closes.
    Preview->setDocument(std::move(out.doc));
    report_whole_ = !out.message;
    if (out.message) {
        ui().MsgBox(out.message->title, out.message->lines);
        return;
    }
    if (power_report) Preview->ZoomPageWidth();
}

// Brings the report up to date before output and returns true only when it is complete and the
// window still exists. Printing and the PDF file both depend on this answer.
bool frmPrint::rebuild_report() {
    // After a failed load the window has said that printing data is not available.
    if (building_held || !data_available_) return false;
    // Read before the build, because a power report build resets the zoom to page width; a
    // whole-page view is put back afterwards.
    const platform::PrintPreview::Zoom zoom = Preview->zoom();
    build_print_table();
    if (!forms.isLoaded(this)) return false;
    if (zoom == platform::PrintPreview::Zoom::WholePage) Preview->ZoomWholePage();
    return report_whole_;
}

// ---- data half ----

void frmPrint::Combo1_Click() {
    if (loading) return;
    // The index is the record position itself. It may lie after the end position, since the build
    // puts the two in order.
    from_position = Combo1->currentIndex();
    build_print_table();
}

void frmPrint::Combo2_Click() {
    if (loading) return;
    to_position = Combo2->currentIndex();
    build_print_table();
}

void frmPrint::Text4_Change(int index) {
    // Runs for every change of the text, so a heading is stored as it is typed. The index is both
    // the box number and the info row. With the recordset closed, only the report is rebuilt.
    if (infoRs_) {
        try {
            infoRs_->setAbsolutePosition(index);
            infoRs_->Edit();
            infoRs_->setField(kHeadingColumn, Text4[index]->text());
            infoRs_->Update();
        } catch (const std::exception&) {
            // A failure between Edit and Update would leave the record open for editing, so the
            // pending edit is dropped. The typed text still goes into the report.
            if (infoRs_->editing()) infoRs_->CancelUpdate();
        }
    }
    build_print_table();
}

void frmPrint::Combo3_Click() { build_print_table(); }
// The index is not needed: the build looks for the checked button itself.
void frmPrint::Option1_Click(int) { build_print_table(); }
void frmPrint::Check1_Click() { build_print_table(); }

void frmPrint::Command2_Click() {
    // The channels may have changed in the picker since the last build; a report that stops at
    // its message prints nothing.
    if (!rebuild_report()) return;
    try {
        forms.printer().EndDoc(document());
    } catch (const platform::PrinterError&) {
        platform::ShowPrinterFail(ui());
    }
}

void frmPrint::Command3_Click() {
    // Releases the recordsets and databases before the form is unloaded, while its members are
    // certain to exist.
    closeRecordsets();
    forms.Unload(this);
}

void frmPrint::Command4_Click() {
    // Only a whole report goes into a file: one that stops at its message asks for no name.
    if (!rebuild_report()) return;
    platform::FileDialog d{QStringLiteral("Save pdf File as"), QStringLiteral("pdf Files (*.pdf)|*.pdf"),
                           forms.programFolder, QStringLiteral("*.pdf"), false, QStringLiteral(".pdf")};
    const QString path = ui().SaveFile(d);
    // An empty path means no file was chosen. The loaded check is needed because the window may
    // have gone while the dialog was open.
    if (path.isEmpty() || !forms.isLoaded(this)) return;
    try {
        // Uses the same printer paper that Form_Load gave the preview.
        platform::WritePdf(document(), path, kMaker, forms.printer().paper());
    } catch (const std::exception& e) {
        ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
        // Returning here keeps the success message below from following an error.
        return;
    }
    ui().MsgBox(QStringLiteral("File Created"), QStringLiteral("The file has been created."));
}

// The two zoom buttons change only the view; neither rebuilds the report.
void frmPrint::Command5_Click() { Preview->ZoomPageWidth(); }
void frmPrint::Command6_Click() { Preview->ZoomWholePage(); }
