// The evaporator add-on window's load (the pictures, the unit database, the stored seconds and
// caption mode), the panels shown for a model kind, the channel buttons' captions and colours,
// the caption mode and seconds the operator changes, and the unload.
#include "status/tables/frmcoilmark.h"

#include "common/CaptionMode.h"
#include "common/CommandFrame.h"
#include "common/InfoCells.h"
#include "common/SetpointColumns.h"
#include "link/Selection.h"
#include "common/FrameFace.h"
#include "platform/Numbers.h"
#include "platform/SpinControl.h"
#include "platform/Ui.h"

#include <QFileInfo>

namespace {

// Brings the evaporator window up from two picture files and two unit tables, and writes back the
// caption mode and the repeat seconds when the operator changes them. Form_Load hides the model
// panels and opens the database, then loadSettings fills the seconds box, the captions and the
// button colours. Each table is read through one moving cursor, so a row is positioned before its
// fields are read. Handlers that need a table return at once while its pointer is null. The
// colours painted here also carry meaning: Command1_Click refuses a button that has the face
// colour.
constexpr int kSettingsRow = infocell::evap_repeat_seconds.row;
constexpr int kRepeatColumn = infocell::evap_repeat_seconds.column;
constexpr int kLabelColumn = setpointcol::channel_label, kDescriptionColumn = setpointcol::channel_description,
              kControlTypeColumn = setpointcol::channel_control_type;
constexpr int kAddonControlType = 7;
constexpr int kDefaultSeconds = 15;
constexpr int kPreamble = frame::kAlarmAddOn;

// A null cell gives an empty text, which loadSettings takes as "no seconds stored yet". Text
// passes through unchanged; other types go through a number.
QString cellText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString();
    return platform::NumText(platform::ToNumber(v));
}

}  // namespace

// ---------------------------------------------------------------- load

bool frmcoilmark::FileExists(const QString& path) const { return QFileInfo(path).isFile(); }

// None and NoValidData leave the panels as they are; for the other kinds each panel is set from
// one comparison, so the earlier model's panel goes as the new one comes.
void frmcoilmark::showPanels(Kind kind) {
    if (kind == Kind::None || kind == Kind::NoValidData) return;
    Picture2->setVisible(kind == Kind::Older);
    for (QWidget* p : {Picture3, static_cast<QWidget*>(Picture1[0]), static_cast<QWidget*>(Picture1[1])})
        p->setVisible(kind == Kind::QV);
    Picture4->setVisible(kind == Kind::Q);
}

void frmcoilmark::Form_Load() {
    const QString folder = forms.programFolder + QLatin1Char('/');
    evap_picture_present = FileExists(folder + QStringLiteral("Evap.bmp"));
    q_picture_present = FileExists(folder + QStringLiteral("EvapQ.bmp"));
    // A file that does not load leaves the panel as it was designed.
    if (evap_picture_present) {
        const QPixmap evap(folder + QStringLiteral("Evap.bmp"));
        if (!evap.isNull())
            for (int i : {0, 1}) {
                Picture1[i]->setPicture(evap);
                Picture1[i]->loadedFromFile = true;
            }
    }
    if (q_picture_present) {
        const QPixmap coil(folder + QStringLiteral("EvapQ.bmp"));
        if (!coil.isNull())
            for (int i = 0; i < 4; ++i) {
                Picture5[i]->setPicture(coil);
                Picture5[i]->loadedFromFile = true;
            }
    }
    // The panels stay hidden until a data reply names a model kind and showPanels picks from them.
    for (QWidget* p : {Picture2, Picture3, static_cast<QWidget*>(Picture1[0]), static_cast<QWidget*>(Picture1[1]), Picture4})
        p->setVisible(false);
    request_pending = false;
    Text10[0]->setText(selection::unitId(forms));
    ProgressBar1->setVisible(false);
    Label2->setVisible(false);

    // The opened tables are kept in the member because setpoints and info are only pointers taken
    // out of it.
    const StatusOpen opened = openStatusDatabase(forms, [this](const QString& path) { tables = openUnitTables(path); });
    if (opened == StatusOpen::Cancelled) {
        forms.Unload(this);
        return;
    }
    // Without an opened database the window stays up, but the table pointers are not set here.
    if (opened != StatusOpen::Opened) return;
    setpoints = tables.setpoints.get();
    info = tables.info.get();
    Preamble = frame::Preamble(kPreamble);
    // Both colours must be set before loadSettings, which paints the channel buttons with them.
    face_ = colours::buttonFace();
    yellow_ = colours::kYellow;
    try {
        if (!loadSettings()) return;
    } catch (const std::exception&) {
        showDataBaseInvalid(ui());
        selection::databaseFailed(forms);
    }
}

bool frmcoilmark::loadSettings() {
    info->setAbsolutePosition(kSettingsRow);
    const QString seconds = cellText(info->Fields(kRepeatColumn));
    if (!seconds.isEmpty()) {
        Text2->setText(seconds);
    } else {
        // An empty cell is filled with the default in the table too, so the next load finds a
        // number there.
        info->Edit();
        info->setField(kRepeatColumn, kDefaultSeconds);
        info->Update();
        Text2->setText(QString::number(kDefaultSeconds));
    }
    // The spin steps from the seconds shown, inside its own range.
    bool numeric = false;
    const double shown = platform::ToNumber(Text2->text(), &numeric);
    // The spin takes whole steps only: a stored 20.7 starts it at 21 if its range allows, and a
    // text that is no number starts it at kSpinStart.
    UpDown1->setValue(int(std::clamp<qint64>(numeric ? platform::RoundHalfEven(shown) : kSpinStart, kSpinMin, kSpinMax)));

    // The mode comes first because Changechannels picks the caption column by it.
    show_descriptions = captionmode::load(*info, captionmode::kEvaporatorRow, captionmode::OnFailure::Throw);
    Changechannels();
    com_chan_visable();
    setpoints->MoveFirst();
    info->MoveFirst();
    return true;
}

// ---------------------------------------------------------------- channel buttons

void frmcoilmark::Changechannels() {
    if (!setpoints) return;
    const int kept = setpoints->AbsolutePosition();
    setpoints->MoveFirst();
    // Button i shows row i-1. If the table ends early, the remaining buttons keep the text they
    // had.
    for (int i = 1; i <= kChannels && !setpoints->EOF_(); ++i) {
        Command1[i]->setText(cellText(setpoints->Fields(show_descriptions ? kDescriptionColumn : kLabelColumn)));
        setpoints->MoveNext();
    }
    // A negative position means there was no current row to go back to.
    if (kept >= 0) setpoints->setAbsolutePosition(kept);
}

void frmcoilmark::com_chan_visable() {
    if (!setpoints) return;
    setpoints->MoveFirst();
    for (int i = 1; i <= kChannels; ++i) {
        // A missing row or a control type that is no number counts as no add-on. Type 7 turns the
        // button yellow; type 3 gives it the face colour.
        bool addon = false;
        if (!setpoints->EOF_()) {
            bool ok = false;
            const double type = platform::ToNumber(setpoints->Fields(kControlTypeColumn), &ok);
            addon = ok && type == kAddonControlType;
            setpoints->MoveNext();
        }
        Command1[i]->setBackColor(addon ? yellow_ : face_);
    }
}

void frmcoilmark::Cmdselchan_Click() {
    if (!info) return;
    ui().setHourglass(true);
    show_descriptions = false;
    Changechannels();
    ui().setHourglass(false);
    captionmode::store(*info, captionmode::kEvaporatorRow, false, captionmode::OnFailure::Throw);
}

void frmcoilmark::Cmdseldis_Click() {
    if (!info) return;
    ui().setHourglass(true);
    show_descriptions = true;
    Changechannels();
    ui().setHourglass(false);
    captionmode::store(*info, captionmode::kEvaporatorRow, true, captionmode::OnFailure::Throw);
}

void frmcoilmark::UpDown1_Change() {
    if (!info) return;
    info->setAbsolutePosition(kSettingsRow);
    info->Edit();
    bool numeric = false;
    const double v = platform::ToNumber(Text2->text(), &numeric);
    // Keeps the cell's type close to what is shown: "15" is stored as the integer 15, "15.5" as a
    // double since 15.5 differs from 15, and anything not numeric as its text.
    const bool whole = numeric && v == double(qint64(v));
    info->setField(kRepeatColumn, whole ? QVariant(qint64(v)) : numeric ? QVariant(v) : QVariant(Text2->text()));
    info->Update();
}

void frmcoilmark::Form_Unload() { runWindowUnload(forms, objectName()); }
