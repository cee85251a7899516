/*
 * Measures how wide a control must be to show a text, as the text's advance in the control's font
 * plus what its style takes for that kind of control, and raises the control's width limits to the
 * widest result.
 */
#include "platform/TextRoom.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace platform {

int roomFor(const QWidget* control, const QString& text) {
    QString shown = text;
    // A button draws the ampersand before its shortcut letter as no character of its own, so
    // "&Save" is measured as "Save"; the other controls keep theirs.
    if (qobject_cast<const QAbstractButton*>(control)) shown.remove(QLatin1Char('&'));
    const int advance = control->fontMetrics().horizontalAdvance(shown);
    const QStyle* style = control->style();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
    if (auto* list = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox opt;
        opt.initFrom(list);
        // Only the difference counts, not the 200: an edit field of 170 leaves 30 for the frame
        // and arrow.
        opt.rect = QRect(0, 0, 200, list->height() > 0 ? list->height() : 24);
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list);
        return advance + 4 + (opt.rect.width() - field.width());
    }
    // Must come before the general button test, which these two would also pass.
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return advance + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control) + 4;
    if (qobject_cast<const QAbstractButton*>(control))
        return advance + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control) + 2 * frame + 2;
    if (qobject_cast<const QLineEdit*>(control)) return advance + 2 * frame + 4 + 2;  // the box's own text margins
    return advance + 2 * frame + 2;
}

void keepRoomFor(QWidget* control, const QStringList& texts) {
    int need = 0;
    for (const QString& t : texts) need = std::max(need, roomFor(control, t));
    // Limits are only raised, so an empty list changes nothing; a control fixed at 50 that needs
    // 80 ends fixed at 80.
    if (control->minimumWidth() < need) control->setMinimumWidth(need);
    if (control->maximumWidth() < need) control->setMaximumWidth(need);
}

}  // namespace platform
