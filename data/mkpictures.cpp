// Draws the pictures the evaporator add-on window shows under its boxes: Evap.bmp (the
// evaporator with its coil, fans and suction line) and EvapQ.bmp (one coil of the four-coil
// model). Usage: mkpictures <folder>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <numbers>
#include <cstdio>

namespace {

const QColor kBack(226, 232, 238), kCoil(150, 160, 172), kFin(110, 120, 132), kPipe(70, 110, 170),
    kFan(90, 90, 96), kAir(120, 170, 220), kLiquid(200, 90, 60);

void coil(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kFin, 1.5));
    p.setBrush(kCoil);
    p.drawRect(r);
    // Fins stand 6 pixels apart, starting 6 in from the left edge: a coil from 120 to 320 gets
    // them from 126 to 318.
    for (double x = r.left() + 6; x < r.right(); x += 6) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    // Tubes running through the fins.
    p.setPen(QPen(kPipe, 2));
    // Gives three tubes, at one, three and five sixths of the height: with a top of 70 and a
    // height of 100 they lie near 86.7, 120 and 153.3. Each sticks out 8 pixels on both sides.
    for (double y = r.top() + r.height() / 6; y < r.bottom(); y += r.height() / 3)
        p.drawLine(QPointF(r.left() - 8, y), QPointF(r.right() + 8, y));
}

void fan(QPainter& p, const QPointF& c, double radius) {
    p.setPen(QPen(kFan, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius, radius);
    p.setBrush(kFan);
    for (int k = 0; k < 3; ++k) {
        // The blades start a third of a turn apart, at 0, 120 and 240 degrees.
        const double a = k * 2.0 * std::numbers::pi / 3.0;
        QPainterPath blade;
        blade.moveTo(c);
        // The control point lies 0.6 radians further round at the full radius, so one edge bows
        // outwards; closing the path gives the blade its straight edge back to the hub.
        blade.quadTo(c + QPointF(radius * std::cos(a + 0.6), radius * std::sin(a + 0.6)),
                     c + QPointF(radius * 0.85 * std::cos(a), radius * 0.85 * std::sin(a)));
        blade.closeSubpath();
        p.drawPath(blade);
    }
    p.drawEllipse(c, radius * 0.12, radius * 0.12);
}

void arrow(QPainter& p, const QPointF& from, const QPointF& to) {
    p.setPen(QPen(kAir, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // d is the unit vector along the arrow and n the one across it, so the two points must differ
    // or this divides by zero. From (20,120) to (100,120) the barbs end at (90,126) and (90,114).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 10 + n * 6);
    p.drawLine(to, to - d * 10 - n * 6);
}

QImage evaporator() {
    QImage img(462, 270, QImage::Format_RGB32);
    img.fill(kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    coil(p, QRectF(120, 70, 200, 100));
    fan(p, QPointF(360, 95), 24);
    fan(p, QPointF(360, 150), 24);
    arrow(p, QPointF(20, 120), QPointF(100, 120));
    arrow(p, QPointF(400, 120), QPointF(450, 120));
    // Liquid line in at the bottom left, suction line out at the top right.
    p.setPen(QPen(kLiquid, 3));
    p.drawLine(QPointF(40, 230), QPointF(140, 230));
    p.drawLine(QPointF(140, 230), QPointF(140, 170));
    p.setPen(QPen(kPipe, 4));
    p.drawLine(QPointF(300, 70), QPointF(300, 30));
    p.drawLine(QPointF(300, 30), QPointF(440, 30));
    // Painting ends before the return, because the image is handed over while p still exists.
    p.end();
    return img;
}

QImage coilPicture() {
    QImage img(269, 193, QImage::Format_RGB32);
    img.fill(kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    coil(p, QRectF(30, 65, 150, 80));
    fan(p, QPointF(220, 105), 28);
    p.setPen(QPen(kLiquid, 3));
    p.drawLine(QPointF(10, 175), QPointF(40, 175));
    p.drawLine(QPointF(40, 175), QPointF(40, 145));
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkpictures <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The folder must already exist, since save does not create it. A failure on the first picture
    // skips the second, and a first picture already written stays when the second fails.
    if (!evaporator().save(folder + QStringLiteral("/Evap.bmp"), "BMP") ||
        !coilPicture().save(folder + QStringLiteral("/EvapQ.bmp"), "BMP")) {
        std::fprintf(stderr, "mkpictures: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
