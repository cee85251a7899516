/*
 * Draws the toolbar pictures and the two logo pictures with QPainter at run time. toolbarIcon()
 * looks its key up in a table of drawing functions, built on the first call and kept, and runs the
 * match on a cleared 16 x 16 pixmap. Several of those functions share the thermometer, gauge and
 * bolt helpers, which set pen and brush themselves and leave them changed. The logo functions skip
 * the table and scale everything from the size they are given. QPixmap needs the application
 * object, so none of the public functions may be called before it exists.
 */
#include "mainwindow/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>
#include <map>

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(30, 90, 180);
const QColor kRed(200, 30, 30);
const QColor kAmber(230, 150, 20);

// x is the centre line and top + h the lower edge of the bulb: with top 1 and h 15 the bulb is
// centred at 13.5 and ends at 16. The red column goes on last, to cover the bulb's outline where
// the two meet.
void thermometer(QPainter& p, qreal x, qreal top, qreal h) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(x - 1.5, top, 3, h - 3), 1.5, 1.5);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(x, top + h - 2.5), 2.5, 2.5);
    p.fillRect(QRectF(x - 0.5, top + h * 0.4, 1, h * 0.5), kRed);
}

void gauge(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    p.setPen(QPen(kRed, 1.5));
    // y grows downwards, so the minus points the needle up and to the right. In a circle it is
    // about 0.42 of the diameter long, which keeps it inside the rim.
    p.drawLine(r.center(), r.center() + QPointF(r.width() * 0.3, -r.height() * 0.3));
}

// dx shifts the whole shape sideways. Unshifted it spans x 3 to 12; the load shedding button
// passes -2, so it ends at 10 and leaves room for the arrow.
void bolt(QPainter& p, const QColor& c, qreal dx) {
    QPolygonF b{{9 + dx, 1}, {3 + dx, 9}, {7 + dx, 9}, {5 + dx, 15}, {12 + dx, 6}, {8 + dx, 6}, {10 + dx, 1}};
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(c);
    p.drawPolygon(b);
}

using Draw = std::function<void(QPainter&)>;

// Coordinates in these functions are pixels of the 16 x 16 picture. Keys match exactly, case
// included.
const std::map<QString, Draw>& painters() {
    static const std::map<QString, Draw> m = {
        {QStringLiteral("tlbccform1on"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(2, 6, 6, 5));
             p.drawLine(QPointF(8, 7.5), QPointF(11, 7.5));
             p.drawLine(QPointF(8, 9.5), QPointF(11, 9.5));
             p.drawLine(QPointF(2, 8.5), QPointF(0, 8.5));
             p.setPen(QPen(kRed, 2));
             p.drawLine(QPointF(3, 14), QPointF(14, 2));
         }},
        {QStringLiteral("tlbchannelson"),
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             // Squares of 3.5 at a pitch of 5 start at 1.5, 6.5 and 11.5, so the last ends at 15.
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c) p.fillRect(QRectF(1.5 + c * 5, 1.5 + r * 5, 3.5, 3.5), r == 1 && c == 1 ? kRed : kBlue);
         }},
        {QStringLiteral("tlbloadshedon"),
         [](QPainter& p) {
             bolt(p, kAmber, -2);
             p.setPen(QPen(kRed, 1.5));
             p.drawLine(QPointF(13, 3), QPointF(13, 13));
             p.drawLine(QPointF(10.5, 10.5), QPointF(13, 13.5));
             p.drawLine(QPointF(15.5, 10.5), QPointF(13, 13.5));
         }},
        {QStringLiteral("tlbfronton"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(90, 90, 100));
             p.drawRoundedRect(QRectF(0.5, 1.5, 15, 13), 1.5, 1.5);
             p.fillRect(QRectF(2.5, 3.5, 11, 5), QColor(150, 220, 150));
             p.setPen(Qt::NoPen);
             for (int i = 0; i < 4; ++i) p.fillRect(QRectF(2.5 + i * 3, 10.5, 2, 2), i == 3 ? kRed : Qt::white);
         }},
        {QStringLiteral("tlbhistoryon"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
             p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
             p.setPen(QPen(kBlue, 1.5));
             p.drawPolyline(QPolygonF{{3, 11}, {6, 6}, {9, 9}, {12, 3}, {15, 5}});
         }},
        {QStringLiteral("tlbpoweron"), [](QPainter& p) { bolt(p, QColor(250, 220, 40), 0); }},
        {QStringLiteral("tlbalarmon"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(kRed);
             p.drawPolygon(QPolygonF{{8, 1}, {15, 14.5}, {1, 14.5}});
             p.setPen(QPen(Qt::white, 1.8));
             p.drawLine(QPointF(8, 5.5), QPointF(8, 10));
             p.drawPoint(QPointF(8, 12.5));
         }},
        {QStringLiteral("tlbstatuson"), [](QPainter& p) { thermometer(p, 8, 1, 15); }},
        {QStringLiteral("tlbstatusgon"),
         [](QPainter& p) {
             p.setPen(QPen(kBlue, 1));
             p.setBrush(QColor(210, 230, 250));
             p.drawRect(QRectF(7.5, 1.5, 7, 5));
             p.drawRect(QRectF(7.5, 9.5, 7, 5));
             thermometer(p, 3.5, 1, 15);
         }},
        {QStringLiteral("tlbmultiprobeson"),
         [](QPainter& p) {
             // The bulbs are 5 wide and the centres 5 apart, so they just touch and fill 0.5 to
             // 15.5.
             for (qreal x : {3.0, 8.0, 13.0}) thermometer(p, x, 2, 13);
         }},
        {QStringLiteral("tlbstatuspon"), [](QPainter& p) { gauge(p, QRectF(1.5, 1.5, 13, 13)); }},
        {QStringLiteral("tlbstatuspgon"),
         [](QPainter& p) {
             p.setPen(QPen(kBlue, 1));
             p.setBrush(QColor(210, 230, 250));
             p.drawRect(QRectF(0.5, 8.5, 15, 7));
             // Drawn after the box, because its white face has to cover the box's top edge where
             // they overlap by a pixel.
             gauge(p, QRectF(3.5, 0.5, 9, 9));
         }},
        {QStringLiteral("tlbcoilmarkon"),
         [](QPainter& p) {
             p.setPen(QPen(kBlue, 1.3));
             p.setBrush(Qt::NoBrush);
             QPainterPath path(QPointF(1, 8));
             // Each curve is pulled up to y 1, then down to y 15, and ends on the middle line at
             // 4.5, 8, 11.5 and 15, giving four joined waves.
             for (int i = 0; i < 4; ++i) path.cubicTo(QPointF(2 + i * 3.5, 1), QPointF(4 + i * 3.5, 15), QPointF(4.5 + i * 3.5, 8));
             p.drawPath(path);
         }},
        {QStringLiteral("tlbContents"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(200, 160, 100));
             p.drawRect(QRectF(1.5, 5.5, 13, 9));
             p.drawLine(QPointF(1.5, 5.5), QPointF(4.5, 1.5));
             p.drawLine(QPointF(14.5, 5.5), QPointF(11.5, 1.5));
             p.drawLine(QPointF(4.5, 1.5), QPointF(11.5, 1.5));
         }},
        {QStringLiteral("tlbwth"),
         [](QPainter& p) {
             p.setPen(QPen(kInk, 0.8));
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF{{1, 1}, {1, 12}, {4, 9}, {6, 14}, {8, 13}, {6, 8}, {10, 8}});
             p.setPen(kBlue);
             QFont f = p.font();
             // A size in pixels keeps the question mark within its 8 x 12 space whatever the
             // screen's resolution.
             f.setPixelSize(10);
             f.setBold(true);
             p.setFont(f);
             p.drawText(QRectF(8, 0, 8, 12), Qt::AlignCenter, QStringLiteral("?"));
         }},
    };
    return m;
}

// A new pixmap's contents are undefined, so it is cleared before any painter opens on it.
QPixmap clearPixmap(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

}  // namespace

QIcon toolbarIcon(const QString& key) {
    const auto it = painters().find(key);
    if (it == painters().end()) return {};
    QPixmap pm = clearPixmap(QSize(16, 16));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    it->second(p);
    // Painting ends before the icon takes its copy of the pixmap.
    p.end();
    return QIcon(pm);
}

QPixmap logoEmblem(int size) {
    QPixmap pm = clearPixmap(QSize(size, size));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    const QPointF c(size / 2.0, size / 2.0);
    const qreal arm = size * 0.38;
    // The pen scales with the emblem but never drops below one pixel, which matters for sizes
    // under 14.
    p.setPen(QPen(Qt::white, qMax(1.0, size / 14.0), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        const qreal a = qDegreesToRadians(60.0 * i);
        const QPointF dir(qCos(a), qSin(a));
        p.drawLine(c, c + dir * arm);
        // Two small branches on each arm.
        const QPointF mid = c + dir * arm * 0.6;
        // The branches leave at 0.6 of the arm, 45 degrees to either side, and reach about 0.81 of
        // its length, short of the tip.
        for (int s : {-1, 1}) {
            const qreal b = a + s * qDegreesToRadians(45.0);
            p.drawLine(mid, mid + QPointF(qCos(b), qSin(b)) * arm * 0.3);
        }
    }
    return pm;
}

QPixmap logoName(int height) {
    QFont f;
    // Multiplying first matters in whole numbers, as 2 / 3 alone is 0. Height 24 gives 16 pixels;
    // heights below 12 are held at 8.
    f.setPixelSize(qMax(8, height * 2 / 3));
    f.setBold(true);
    const QString text = QStringLiteral("Frostrel");
    // The width depends on the text, so it is measured before the pixmap exists, and the painter
    // must use the same font. Half the height is added as margin: at height 24, 12 pixels, 6 on
    // each side of the centred text.
    const int width = QFontMetrics(f).horizontalAdvance(text) + height / 2;
    QPixmap pm = clearPixmap(QSize(width, height));
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}
