#pragma once
// The program's style: the toolkit's own style, drawn so that a window's repaint never waits on
// other threads and a button coloured again and again reuses the pictures the style keeps.
// Why: Qt's raster engine hands a fill of many spans (a stretched picture, a gradient) to its
// thread pool and waits for it, which under load was most of a status window's repaint. So a
// group box's frame, a tab page's frame, a box's panel, a scroll bar and a window's title bar
// are drawn once for their size and state into a kept picture (QPixmapCache, keyed by a hash of
// the style option, the palette and the pixel ratio) and copied, in bands of kBandPixels
// (clipping one picture to a band draws a thin line). Palettes are interned by content: a window that colours a control
// again at each reply would otherwise add a picture per reply. The cache holds 64 MB: Qt's 10 MB
// held about one page of the channel window (channels_repaint_bench).
#include <QColor>
#include <QHash>
#include <QRect>
#include <QPalette>
#include <QProxyStyle>
#include <functional>

namespace platform {

class PictureKey;

// Call once the application object exists and before any window is made: puts the program's
// style over the style the application chose.
void UseProgramStyle();

class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit ProgramStyle(const QString& baseKey);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // How deep a band of a banded element is, in device pixels (Style.cpp).
    static constexpr int kBandPixels = 16;
    // A kept picture's middle of one colour (Style.cpp): filled, or left when clear.
    struct Middle {
        QRect rect;
        QColor colour;
    };

private:
    // The palette a button is drawn with: one object for each content, so that the pictures the
    // base style keeps by palette are found again.
    QPalette interned(const QPalette& p) const;
    bool keepable(const QStyleOption* option, const QPainter* painter) const;
    PictureKey optionKey(const QStyleOption* option, const QPainter* painter) const;
    void drawKept(QPainter* painter, const QRect& r, const QString& key, const std::function<void(QPainter*)>& draw) const;
    mutable QHash<size_t, QPalette> palettes_;  // by a hash of their content
    mutable QHash<QString, Middle> middles_;    // by the key of their picture
};

}  // namespace platform
