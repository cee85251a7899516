/*
 * Paints a raised frame with a centred, wrapped caption over a coloured ground. The back colour is
 * held twice, as the number given and as the palette entry that is painted, and the size is read
 * from the twips once they are set, otherwise from the pixels.
 */
#include "status/graphics/SSPanel.h"

#include "platform/Colors.h"
#include "platform/Twips.h"

#include <QPainter>
#include <stdexcept>

namespace graphics {

SSPanel::SSPanel(QWidget* parent) : QFrame(parent), backColor_(platform::kButtonFace) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackColor(platform::kButtonFace);
}

void SSPanel::setCaption(const QString& text) {
    if (text == caption_) return;
    caption_ = text;
    update();
}

void SSPanel::setBackColor(std::int32_t value) {
    // Checked before anything is stored, so a refused value leaves the panel as it was.
    const auto c = platform::colorOf(value);
    if (!c) throw std::invalid_argument("Invalid property value");
    backColor_ = value;
    QPalette p = palette();
    p.setColor(QPalette::Window, *c);
    setPalette(p);
}

double SSPanel::Width() const { return twips_.isValid() ? twips_.width() : platform::toTwips(width()); }
double SSPanel::Height() const { return twips_.isValid() ? twips_.height() : platform::toTwips(height()); }
void SSPanel::setSizeTwips(const QSizeF& twips) { twips_ = twips; }

// Tag and twips_ are not taken over: the copy measures by its pixels until setSizeTwips() is
// called on it.
SSPanel* SSPanel::copy(QWidget* parent) const {
    auto* p = new SSPanel(parent);
    p->hide();
    p->setObjectName(objectName());
    p->setFrameStyle(frameStyle());
    p->setLineWidth(lineWidth());
    p->setFont(font());
    p->setPalette(palette());
    p->backColor_ = backColor_;
    p->Index = Index;
    p->caption_ = caption_;
    p->setToolTip(toolTip());
    p->resize(size());
    return p;
}

void SSPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

}  // namespace graphics
