#pragma once
// Room for a text at a control's own font: a box, list or button given this much never cuts its
// caption or value. Windows laid out by Qt's layouts keep their controls at least this wide.
#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Width the control needs to show `text` whole (its frame, margins and any arrow included).
int roomFor(const QWidget* control, const QString& text);
// Keeps the control at least as wide as its widest text needs.
void keepRoomFor(QWidget* control, const QStringList& texts);
inline void keepRoomFor(QWidget* control, const QString& text) { keepRoomFor(control, QStringList{text}); }

}  // namespace platform
