#pragma once
// A row of tabs over a stack of pages whose geometry is known before it is on screen: the
// pages lie under the tab row and fill the rest of the control.
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace graphics {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);

    void addTab(QWidget* page, const QString& caption);
    int count() const;
    QString TabCaption(int index) const;
    void setTabCaption(int index, const QString& caption);
    bool TabVisible(int index) const;
    void setTabVisible(int index, bool visible);
    int Tab() const;  // the current tab
    void setTab(int index);
    QWidget* page(int index) const;

    // Where the pages lie when the control is size big.
    QRect pageRect(const QSize& size) const;

    QTabBar* bar() const { return bar_; }

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void place();
    QTabBar* bar_;
    QStackedWidget* pages_;
};

}  // namespace graphics
