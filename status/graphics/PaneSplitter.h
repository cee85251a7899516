#pragma once
// The splitter of one tab (SSSplitter1(t)): the tab divided into panes by nested QSplitters
// built from a PaneLayout. Each pane holds at most one control, which fills it. The layout
// model is the truth for names and sizes: a bar dragged by the operator updates it, and a
// tab that was never on screen still knows where its panes lie.
#include "status/graphics/PaneLayout.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QSplitter;

namespace graphics {

class PaneSplitter : public QWidget {
    Q_OBJECT
public:
    explicit PaneSplitter(QWidget* parent = nullptr);

    // Replaces the division; the controls of the old panes are taken out of them.
    void setLayout(const PaneNode& root);
    const PaneNode& layout() const { return model_; }

    int paneCount() const { return int(panes_.size()); }
    QString paneName(int index) const;
    void setPaneName(int index, const QString& name);
    int paneByName(const QString& name) const;  // -1 when none has it
    // The pane at a point of this widget; -1 when none lies there.
    int paneAt(const QPointF& point) const;
    // Where the pane lies when this widget is size big.
    QRectF paneRect(int index, const QSizeF& size) const;

    // The control that fills a pane (null for an empty pane). A control taken out of its pane
    // stays alive, hidden.
    QWidget* control(int index) const;
    void setControl(int index, QWidget* control);

    // The pane's own widget, for tests and for mapping positions.
    QWidget* paneWidget(int index) const;

    bool splitPane(const QString& name, SplitKind kind);
    bool removePane(const QString& name);

    bool barLocked() const { return locked_; }
    void setBarLocked(bool locked);
    int barWidth() const { return barWidth_; }
    void setBarWidth(int pixels);

signals:
    void resizeStarted();
    void resizeEnded();
    // The mouse over the splitter's own area (a pane, or what a pane's control passes on), at
    // a point of this widget.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPointF& at, const QPoint& global);
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPointF& at);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Pane;
    void rebuild();
    QWidget* build(PaneNode& node, std::vector<int> path, size_t& next);
    void applyBars();
    PaneNode* nodeAt(const std::vector<int>& path);

    PaneNode model_;
    std::vector<Pane*> panes_;  // collection order
    std::vector<QSplitter*> splitters_;
    QPointer<QWidget> top_;
    bool locked_ = false;
    int barWidth_ = 5;
    int newNames_ = 0;
};

}  // namespace graphics
