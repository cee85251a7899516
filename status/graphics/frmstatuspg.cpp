/*
 * Sets up the plant-room window and fills its panes from the pane records. The constructor
 * registers the reply handler, adds the stop button and builds the template labels and inner
 * panels; load_panes then walks the records, places a panel for each filled pane and has
 * build_indicator fill it from copies of those templates. The templates must therefore exist
 * before any load. Loading moves the shared info and setpoints record sets, and only the position
 * of info is put back.
 */
#include "status/graphics/frmstatuspg.h"

#include "common/PollingGuard.h"
#include "platform/Colors.h"

#include <stdexcept>

using namespace graphics;

namespace {

// The values are matched to the fields of GraphicWindowDesign by position, so their order matters.
const GraphicWindowDesign kDesign = {
    "frmstatuspg",
    "Current Status Comp/Cond/Pressures Graphic",
    "Border Width",
    "Set the Color of Indicators",
    platform::bgr(0xC0C0FF),
    plant_refresh_seconds_row,
    plant_graphic_bar_width_row,
    plant_graphic_tab_caption,
    5,
    true,
    plant_pane_panel,
    &emptyPlantRecord,
    &plantRecord,
};

}  // namespace

frmstatuspg::frmstatuspg(Forms& f) : GraphicWindow(f, kDesign) {
    // What the dispatcher hands this window.
    forms.replies.take(this, ReplyKind::PlantGraphic, "frmstatuspg.statuspg_do", [this](const QString& reply) { statuspg_do(reply); });
    stopstatus = new QPushButton(QStringLiteral("St&op Updating Current Status"), this);
    stopstatus->setObjectName(QStringLiteral("stopstatus"));
    // Starts disabled, since nothing is being polled yet.
    stopstatus->setEnabled(false);
    connect(stopstatus, &QPushButton::clicked, this, [this] { stopstatus_Click(); });
    placeStopButton(stopstatus, graphicProfile(GuardCaller::Statuspg, 'T', false));
    buildTemplates();
}

void frmstatuspg::stopstatus_Click() { cycle->stopstatus_Click(); }

void frmstatuspg::load_panes() {
    // The walk reads through the current record of info, so the position is remembered here and
    // restored at the end; a negative one means there is no record to go back to.
    const int saved = info->AbsolutePosition();
    platform::Transaction transaction(db);
    info->MoveFirst();
    // build_indicator reads kind, number and options through this same reader, so a column it
    // needs must be listed here too.
    QList<int> columns{plant_pane_kind, plant_pane_panel, plant_pane_backcolor, plant_pane_number, plant_pane_caption};
    for (int o = 0; o < kPlantOptionCount; ++o) columns << plant_pane_options + o;
    const RecordCells cell(*info, columns);
    const RecordCells setpoint = indicator_setpoints();
    walkPanes([this, &cell, &setpoint](int tab, int pane) {
        const QVariant kind = cell(plant_pane_kind);
        // A pane never filled in gets the kind "0" stored, so the next load finds a value and
        // leaves at the test below.
        if (kind.isNull()) {
            info->Edit();
            info->setField(plant_pane_kind, QStringLiteral("0"));
            info->Update();
            return;
        }
        const QString k = kind.toString();
        // The comparison is on exact text: only "1", "2" and "3" get a panel, and a value such as
        // "01" is passed over.
        if (k != QLatin1String("1") && k != QLatin1String("2") && k != QLatin1String("3")) return;
        const int i = wholeNumber(cell(plant_pane_panel));
        SSPanel* panel = placePanel(i, tab, pane);
        const auto color = platform::colorValueOf(cell(plant_pane_backcolor));
        // A colour that does not read ends the whole load: the exception leaves before the commit
        // and before info is put back.
        if (!color) throw std::invalid_argument("Invalid property value");
        panel->setBackColor(*color);
        const QString number = cellText(cell(plant_pane_number));
        const QString caption = cellText(cell(plant_pane_caption));
        QString options[kPlantOptionCount];
        for (int o = 0; o < kPlantOptionCount; ++o) options[o] = cellText(cell(plant_pane_options + o));
        // Kind and options go with the panel, so its record keeps them wherever it moves.
        panel->Tag = plantOldTag(number, k, options, caption);
        if (number != kTextOnly) {
            build_indicator(i, cell, setpoint);
        } else {
            panel->setToolTip(QString());
            panel->setCaption(caption == kBlank ? QString() : caption);
        }
    });
    transaction.commit();
    if (saved >= 0) info->setAbsolutePosition(saved);
}
