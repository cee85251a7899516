// The caption mode buttons and the time text of the channel window.
#include "channels/display/channels.h"
#include "common/CaptionMode.h"
#include "common/SetpointColumns.h"
#include "platform/Ui.h"

#include <cmath>

namespace {

constexpr int kLabelColumn = setpointcol::channel_label, kDescriptionColumn = setpointcol::channel_description;

// Captions the channel buttons by labels or descriptions and remembers the choice.
void captionMode(channels& w, bool descriptions) {
    if (!w.setpoints || !w.info) return;
    w.ui().setHourglass(true);
    w.captions_by_description = descriptions;
    w.chan_button_captions();
    const QVariant name = w.setpoints->Fields(descriptions ? kDescriptionColumn : kLabelColumn);
    w.Text20->setText(name.isNull() ? QString() : name.toString());
    w.ui().setHourglass(false);
    // The buttons show the choice; a failed write only loses remembering it.
    captionmode::store(*w.info, captionmode::kChannelsRow, descriptions, captionmode::OnFailure::Keep);
}

QString twoDigits(qint64 n) {
    const QString digits = QString::number(std::llabs(n)).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

void channels::Cmdselchan_Click() { captionMode(*this, false); }
void channels::Cmdseldis_Click() { captionMode(*this, true); }

QString channels::hhmm(qint32 minutes) const {
    const qint64 hours = qint64(std::floor(double(minutes) / 60.0));
    const qint64 rest = qint64(minutes) - 60 * hours;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(rest);
}
