#pragma once
// Our own small pictures, drawn rather than shipped: the toolbar buttons and the logos.
#include <QIcon>
#include <QPixmap>
#include <QString>

// 16 x 16 picture of a toolbar button by its key; a null icon for an unknown key.
QIcon toolbarIcon(const QString& key);

// The snowflake emblem (square, side `size`) and the name beside it (`height` high).
QPixmap logoEmblem(int size);
QPixmap logoName(int height);
