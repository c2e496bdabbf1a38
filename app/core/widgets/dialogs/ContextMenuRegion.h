#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace vrex {

// One item of a context menu.
struct ContextMenuAction {
    QString title;
    std::function<void()> action;
    bool enabled = true;
};

// The native context menu of a card: a secondary click anywhere on the child (and the keyboard's
// menu key or Shift+F10 while the focus is inside it) asks the host (MacNative::showContextMenu) to
// show the items at the pointer, and runs the chosen one. The child keeps its own clicks. Make it
// with contextMenuRegion(), which gives the child itself when there are no items.
class ContextMenuRegion : public QWidget {
    Q_OBJECT
public:
    ContextMenuRegion(QWidget* child, std::vector<ContextMenuAction> items, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    const std::vector<ContextMenuAction>& items() const { return items_; }
    // Other items (their texts in another language); a menu already open keeps the ones it shows.
    void setItems(std::vector<ContextMenuAction> items);

    // Shows the menu and runs the chosen item; completes when the menu has closed.
    QCoro::Task<> openMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* child_;
    std::vector<ContextMenuAction> items_;
};

// The child wrapped in a ContextMenuRegion, or the child itself when there are no items.
QWidget* contextMenuRegion(QWidget* child, std::vector<ContextMenuAction> items, QWidget* parent = nullptr);

// Puts the text on the clipboard and confirms it with a short note ("commonLinkCopied", 2 s) where
// the window has notes; without them it still copies.
void copyLinkWithNotice(QWidget* context, const QString& text);

}  // namespace vrex
