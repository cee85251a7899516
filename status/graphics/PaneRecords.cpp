/*
 * Converts between panel tags and the cells of a pane record. The record functions cut a tag at
 * fixed positions and return the writes as a list without touching the table; the tag functions
 * build the same layout again from stored cells. Cells are meant to be written in list order,
 * since a column can appear twice and the later value has to win.
 */
#include "status/graphics/PaneRecords.h"

namespace graphics {

namespace {

const QString kNew = QStringLiteral("NEW"), kOld = QStringLiteral("OLD");

// Also false for an empty or shorter tag, so a panel without a usable tag gets a record marked 0.
bool knownOrigin(const QString& tag) {
    const QString origin = tag.left(3);
    return origin == kNew || origin == kOld;
}

// One character of a fixed-width field, "0" when the cell has none.
QString digit(const QString& cell) { return cell.isEmpty() ? QStringLiteral("0") : cell.left(1); }

}  // namespace

RecordWrite emptyRoomRecord() {
    RecordWrite w;
    w.cells = {{room_pane_used, QStringLiteral("0")}, {room_pane_tab, {}},   {room_pane_name, {}},
               {room_pane_channel, {}},               {room_pane_panel, {}}, {room_pane_backcolor, {}},
               {room_pane_caption, {}}};
    return w;
}

RecordWrite emptyPlantRecord() {
    RecordWrite w;
    w.cells = {{plant_pane_kind, QStringLiteral("0")}, {plant_pane_tab, {}},   {plant_pane_name, {}},
               {plant_pane_number, {}},                {plant_pane_panel, {}}, {plant_pane_backcolor, {}},
               {plant_pane_caption, {}}};
    // The options sit in consecutive columns from plant_pane_options.
    for (int k = 0; k < kPlantOptionCount; ++k) w.cells.push_back({plant_pane_options + k, {}});
    return w;
}

RecordWrite roomRecord(int tab, const QString& paneName, const PanelState& panel) {
    RecordWrite w;
    w.cells = {{room_pane_used, QStringLiteral("1")},
               {room_pane_tab, QString::number(tab)},
               {room_pane_name, paneName},
               {room_pane_panel, QString::number(panel.index)},
               {room_pane_backcolor, QString::number(panel.backColor)}};
    if (!knownOrigin(panel.tag)) {
        // Overrides the "1" put in first. Channel and caption are left out of the list, and the
        // panel's caption stays unset, meaning unchanged.
        w.cells.push_back({room_pane_used, QStringLiteral("0")});
        return w;
    }
    // Tag "NEW000Cold store" gives channel "000" and text "Cold store"; with any other channel the
    // text is ignored.
    const QString channel = panel.tag.mid(3, 3);
    const QString text = panel.tag.mid(6, kTextLength);
    w.cells.push_back({room_pane_channel, channel});
    if (channel == kTextOnly) {
        w.cells.push_back({room_pane_caption, text});
        w.caption = text;
    } else {
        w.cells.push_back({room_pane_caption, kBlank});
        // An empty string that is set, which clears the caption; an unset optional would leave it
        // alone.
        w.caption = QString();
    }
    return w;
}

RecordWrite plantRecord(int tab, const QString& paneName, const PanelState& panel) {
    RecordWrite w;
    w.cells = {{plant_pane_tab, QString::number(tab)},
               {plant_pane_name, paneName},
               {plant_pane_panel, QString::number(panel.index)},
               {plant_pane_backcolor, QString::number(panel.backColor)}};
    if (!knownOrigin(panel.tag)) {
        w.cells.push_back({plant_pane_kind, QStringLiteral("0")});
        return w;
    }
    const QString number = panel.tag.mid(3, 3);
    // mid counts from 0, so 11 is the twelfth character, after origin, number, kind and four
    // options.
    const QString text = panel.tag.mid(11, kTextLength);
    w.cells.push_back({plant_pane_number, number});
    if (number == kTextOnly) {
        w.cells.push_back({plant_pane_kind, QStringLiteral("1")});
        w.cells.push_back({plant_pane_caption, text});
        for (int k = 0; k < kPlantOptionCount; ++k) w.cells.push_back({plant_pane_options + k, {}});
        w.caption = text;
    } else if (number == kBankPressures) {
        // The kind is fixed for this number, whatever the tag's kind character says. The caption
        // is left unset, so the panel keeps its own.
        w.cells.push_back({plant_pane_kind, QStringLiteral("3")});
        w.cells.push_back({plant_pane_caption, kBlank});
        for (int k = 0; k < kPlantOptionCount; ++k) w.cells.push_back({plant_pane_options + k, panel.tag.mid(7 + k, 1)});
    } else {
        w.cells.push_back({plant_pane_kind, panel.tag.mid(6, 1)});
        w.cells.push_back({plant_pane_caption, kBlank});
        w.caption = QString();
        for (int k = 0; k < kPlantOptionCount; ++k) w.cells.push_back({plant_pane_options + k, {}});
    }
    return w;
}

// Nothing is padded here: channel must already have three characters, or roomRecord would cut the
// caption in the wrong place.
QString roomOldTag(const QString& channel, const QString& caption) { return kOld + channel + caption; }

// Every field is brought to its full width so that plantRecord finds the caption at offset 11.
// Number "7", kind "2" and four empty options give "OLD00720000" followed by the caption.
QString plantOldTag(const QString& number, const QString& kind, const QString (&options)[kPlantOptionCount],
                    const QString& caption) {
    QString tag = kOld + number.left(3).rightJustified(3, QLatin1Char('0')) + digit(kind);
    for (const QString& o : options) tag += digit(o);
    return tag + caption;
}

}  // namespace graphics
