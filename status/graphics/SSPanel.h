#pragma once
// A 3-D panel with a centred caption: the pane panels and the inner panels of the graphic
// windows. Besides its caption it carries a tag text and a colour value as back colour, and
// the size in twips that its pane gives it (known before the window is on screen).
#include <QFrame>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace graphics {

class SSPanel : public QFrame {
    Q_OBJECT
public:
    explicit SSPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& text);
    std::int32_t BackColor() const { return backColor_; }
    // Throws std::invalid_argument for a value that is no colour.
    void setBackColor(std::int32_t value);
    QString Tag;
    int Index = 0;  // its element number in the window's panel array

    // Size in twips: as placed (setSizeTwips) until then as it stands on screen.
    double Width() const;
    double Height() const;
    void setSizeTwips(const QSizeF& twips);

    // A new element of the panel's array: caption, colour, font, frame, size and tool tip
    // as they stand, hidden, in parent.
    SSPanel* copy(QWidget* parent) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
    std::int32_t backColor_;
    QSizeF twips_;
};

}  // namespace graphics
