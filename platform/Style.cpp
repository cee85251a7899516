#include "platform/Style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPixmapCache>
#include <QPaintDevice>
#include <QStyleOption>
#include <algorithm>
#include <functional>
#include <optional>

namespace platform {

namespace {

constexpr int kPalettesKept = 256;  // contents; more are forgotten at once
constexpr int kPictureCacheKb = 64 * 1024;
constexpr int kMiddlesKept = 4096;  // pictures' middles; more are forgotten at once (then copied whole)

// The raster engine hands a fill of many spans (a stretched picture, a gradient, a line that is
// not opaque: a span a line, or a pixel along a thin line) to a pool of threads and waits for
// them; under load that wait is most of a repaint. An element drawn into bands a few pixels deep
// across its length, each a picture of its own, and the bands then copied in place, never makes
// such a fill. (Clipping to each band instead is not the same: a clipped line is drawn otherwise.)
void drawBanded(QPainter* p, const QRect& r, Qt::Orientation length, const std::function<void(QPainter*)>& draw) {
    const qreal ratio = p->device() ? std::max<qreal>(p->device()->devicePixelRatio(), 1.0) : 1.0;
    const int band = std::max(1, int(ProgramStyle::kBandPixels / ratio));
    const bool down = length == Qt::Vertical;
    const int from = down ? r.top() : r.left(), to = down ? r.bottom() : r.right();
    if (to - from < band || p->transform().type() > QTransform::TxTranslate) {
        draw(p);
        return;
    }
    QImage picture((down ? QSize(r.width(), band) : QSize(band, r.height())) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    for (int at = from; at <= to; at += band) {
        const QPoint origin = down ? QPoint(r.left(), at) : QPoint(at, r.top());
        picture.fill(Qt::transparent);
        QPainter bp(&picture);
        bp.setRenderHints(p->renderHints());
        bp.setFont(p->font());
        bp.translate(-origin);
        draw(&bp);
        bp.end();
        const int n = std::min(band, to + 1 - at);
        p->drawImage(QRect(origin, down ? QSize(r.width(), n) : QSize(n, r.height())), picture,
                     QRectF(QPointF(0, 0), QSizeF(down ? QSize(r.width(), n) : QSize(n, r.height())) * ratio));
    }
}

// Copies part of a picture (the whole by default) in bands, for the same reason.
void copyInBands(QPainter* p, const QPoint& at, const QPixmap& picture, QRect part = {}) {
    const qreal ratio = std::max<qreal>(picture.devicePixelRatio(), 1.0);
    const int band = std::max(1, int(ProgramStyle::kBandPixels / ratio));
    if (part.isNull()) part = QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize());
    for (int y = part.top(); y <= part.bottom(); y += band) {
        const int n = std::min(band, part.bottom() + 1 - y);
        p->drawPixmap(QRect(at.x() + part.left(), at.y() + y, part.width(), n), picture,
                      QRectF(part.left() * ratio, y * ratio, part.width() * ratio, n * ratio));
    }
}

// The middle of a kept picture when it is one colour throughout (a frame's inside: clear, a
// faint shade, or the page's colour), a few pixels in from where that colour ends on the
// picture's middle lines; none when the colour cannot be given as a fill that draws the same.
std::optional<ProgramStyle::Middle> middleOf(const QImage& image) {
    constexpr int kLeastSide = 48, kInset = 4;
    if (image.devicePixelRatio() != 1.0 || image.format() != QImage::Format_ARGB32_Premultiplied ||
        image.width() < kLeastSide || image.height() < kLeastSide)
        return std::nullopt;
    const auto at = [&image](int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; };
    const int cx = image.width() / 2, cy = image.height() / 2;
    const QRgb c = at(cx, cy);
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && at(left - 1, cy) == c) --left;
    while (right < image.width() - 1 && at(right + 1, cy) == c) ++right;
    while (top > 0 && at(cx, top - 1) == c) --top;
    while (bottom < image.height() - 1 && at(cx, bottom + 1) == c) ++bottom;
    const QRect middle = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(kInset, kInset, -kInset, -kInset);
    if (middle.width() < kLeastSide / 2 || middle.height() < kLeastSide / 2) return std::nullopt;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (line[x] != c) return std::nullopt;
    }
    // A fill paints the colour premultiplied from its 16-bit form: it must come out as the pixel.
    const QColor fill = QColor::fromRgba(qUnpremultiply(c));
    if (qAlpha(c) != 0 && fill.rgba64().premultiplied().toArgb32() != c) return std::nullopt;
    return ProgramStyle::Middle{middle, fill};
}

}  // namespace

// What a kept picture is kept under: everything the drawing may read, hashed twice.
class PictureKey {
public:
    PictureKey& operator<<(qint64 v) {
        bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    PictureKey& operator<<(const QSize& s) { return *this << s.width() << s.height(); }
    PictureKey& operator<<(const QString& s) {
        *this << s.size();
        bytes_.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
        return *this;
    }
    // A rectangle from the element's top left corner.
    PictureKey& at(const QRect& r, const QPoint& origin) { return *this << (r.x() - origin.x()) << (r.y() - origin.y()) << r.size(); }
    QString text() const {
        return QStringLiteral("r48-kept-") + QString::number(qHash(bytes_, 1), 16) + QLatin1Char('-') +
               QString::number(qHash(bytes_, 2), 16);
    }

private:
    QByteArray bytes_;
};

void UseProgramStyle() {
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
    // The kept pictures of one page of the channel window alone come near Qt's default 10 MB:
    // switching between two pages pushed each page's pictures out for the other's and every
    // switch drew them all again (twice the time of a 60 Hz frame). Room for the windows' pages
    // side by side.
    QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), kPictureCacheKb));
}

ProgramStyle::ProgramStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

QPalette ProgramStyle::interned(const QPalette& p) const {
    // Kept by a hash of what the palette holds; a palette that only shares the hash is drawn as
    // it is.
    size_t h = 0;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const QBrush& b = p.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
            h = qHashMulti(h, b.color().rgba64(), int(b.style()), b.textureImage().cacheKey());
        }
    if (palettes_.size() > kPalettesKept) palettes_.clear();
    auto it = palettes_.constFind(h);
    if (it == palettes_.constEnd()) it = palettes_.insert(h, p);
    QPalette out = it->cacheKey() == p.cacheKey() || *it == p ? *it : p;
    out.setCurrentColorGroup(p.currentColorGroup());
    return out;
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    // A group box's frame is a picture the base style loads from its resources and stretches on
    // every paint, a tab page's frame a fill and lines not opaque across the page, a box's panel a
    // rounded outline drawn smooth (most of a status window's repaint: it has hundreds of boxes):
    // each is drawn once for its size and state into a picture kept for the next paints. A box
    // inside a list or spin box is drawn by its owner.
    const bool owned = element == PE_PanelLineEdit && widget &&
                       (qobject_cast<const QComboBox*>(widget->parentWidget()) ||
                        qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()));
    if ((element == PE_FrameGroupBox || element == PE_FrameTabWidget || element == PE_PanelLineEdit) && !owned &&
        keepable(option, painter)) {
        PictureKey key = optionKey(option, painter);
        key << 1 << element;
        if (const auto* box = qobject_cast<const QGroupBox*>(widget)) key << box->isCheckable() << box->title().isEmpty();
        drawKept(painter, option->rect, key.text(),
                 [&](QPainter* p) { QProxyStyle::drawPrimitive(element, option, p, widget); });
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool ProgramStyle::keepable(const QStyleOption* option, const QPainter* painter) const {
    return !option->rect.isEmpty() && painter->transform().type() <= QTransform::TxTranslate;
}

PictureKey ProgramStyle::optionKey(const QStyleOption* option, const QPainter* painter) const {
    const qreal ratio = painter->device() ? std::max<qreal>(painter->device()->devicePixelRatio(), 1.0) : 1.0;
    PictureKey key;
    key << option->rect.size() << qint64(ratio * 1000) << qint64(option->state) << option->direction
        << interned(option->palette).cacheKey() << option->fontMetrics.height();
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
        key << frame->lineWidth << frame->midLineWidth << qint64(frame->features) << frame->frameShape;
    if (const auto* tabs = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
        key << tabs->lineWidth << tabs->midLineWidth << tabs->shape << tabs->tabBarSize << tabs->leftCornerWidgetSize
            << tabs->rightCornerWidgetSize;
        key.at(tabs->tabBarRect, option->rect.topLeft()).at(tabs->selectedTabRect, option->rect.topLeft());
    }
    if (const auto* complex = qstyleoption_cast<const QStyleOptionComplex*>(option))
        key << qint64(complex->subControls) << qint64(complex->activeSubControls);
    if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
        key << slider->orientation << slider->minimum << slider->maximum << slider->sliderPosition << slider->sliderValue
            << slider->singleStep << slider->pageStep << slider->upsideDown << slider->tickPosition
            << slider->tickInterval << slider->dialWrapping << qint64(slider->notchTarget * 1000);
    return key;
}

// The picture kept under key, drawn on a miss by draw (in bands: no fill of the drawing waits on
// the pool either), copied in bands. A frame's even middle is no copy: a clear one is left as it
// is, another is one fill (in bands too); the frames of a page switch are most of its pixels.
void ProgramStyle::drawKept(QPainter* painter, const QRect& r, const QString& key,
                            const std::function<void(QPainter*)>& draw) const {
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        const qreal ratio = painter->device() ? std::max<qreal>(painter->device()->devicePixelRatio(), 1.0) : 1.0;
        QImage image(r.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHints(painter->renderHints());
        p.setFont(painter->font());
        p.translate(-r.topLeft());
        drawBanded(&p, r, r.height() >= r.width() ? Qt::Vertical : Qt::Horizontal, draw);
        p.end();
        if (middles_.size() > kMiddlesKept) middles_.clear();
        if (const auto middle = middleOf(image)) middles_.insert(key, *middle);
        else middles_.remove(key);
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
    }
    const auto middle = middles_.constFind(key);
    if (middle == middles_.constEnd() || picture.devicePixelRatio() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1.0) {
        copyInBands(painter, r.topLeft(), picture);
        return;
    }
    const QRect m = middle->rect, whole = picture.rect();
    copyInBands(painter, r.topLeft(), picture, QRect(0, 0, whole.width(), m.top()));
    copyInBands(painter, r.topLeft(), picture, QRect(0, m.top(), m.left(), m.height()));
    copyInBands(painter, r.topLeft(), picture, QRect(m.right() + 1, m.top(), whole.width() - m.right() - 1, m.height()));
    copyInBands(painter, r.topLeft(), picture, QRect(0, m.bottom() + 1, whole.width(), whole.height() - m.bottom() - 1));
    if (middle->colour.alpha() == 0) return;
    for (int y = m.top(); y <= m.bottom(); y += kBandPixels)
        painter->fillRect(QRect(r.left() + m.left(), r.top() + y, m.width(), std::min(kBandPixels, m.bottom() + 1 - y)),
                          middle->colour);
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    // A window gives a button a new palette each time it colours it; the style keeps the button's
    // picture under its palette, so each colouring would leave one more picture behind.
    if (element == CE_PushButton)
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            QStyleOptionButton o(*button);
            o.palette = interned(button->palette);
            QProxyStyle::drawControl(element, &o, painter, widget);
            return;
        }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
    // A scroll bar is gradients and lines not opaque along its length: kept as a picture for
    // each of its states.
    if (control == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider*>(option) && keepable(option, painter)) {
        PictureKey key = optionKey(option, painter);
        key << 2 << control;
        drawKept(painter, option->rect, key.text(),
                 [&](QPainter* p) { QProxyStyle::drawComplexControl(control, option, p, widget); });
        return;
    }
    // A spin's arrow button (a set point window has a hundred) is a raised panel in gradients and
    // an arrow: kept as a picture for each of its states too.
    if (control == CC_ToolButton)
        if (const auto* b = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            b && (b->features & QStyleOptionToolButton::Arrow) &&
            !(b->features & (QStyleOptionToolButton::Menu | QStyleOptionToolButton::HasMenu)) && b->text.isEmpty() &&
            b->icon.isNull() && keepable(option, painter)) {
            PictureKey key = optionKey(option, painter);
            key << 3 << control << b->arrowType << b->toolButtonStyle << qint64(b->features) << b->iconSize;
            drawKept(painter, option->rect, key.text(),
                     [&](QPainter* p) { QProxyStyle::drawComplexControl(control, option, p, widget); });
            return;
        }
    // A window's title bar is a gradient, its caption and its buttons: the toolkit paints it
    // again at every focus change inside the window. Kept for each caption and state.
    if (control == CC_TitleBar)
        if (const auto* t = qstyleoption_cast<const QStyleOptionTitleBar*>(option); t && keepable(option, painter)) {
            PictureKey key = optionKey(option, painter);
            key << 4 << control << t->text << t->icon.cacheKey() << qint64(t->titleBarState) << qint64(t->titleBarFlags)
                << painter->font().key();
            drawKept(painter, option->rect, key.text(),
                     [&](QPainter* p) { QProxyStyle::drawComplexControl(control, option, p, widget); });
            return;
        }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

}  // namespace platform
