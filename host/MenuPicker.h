#pragma once

#include "platform/channels/EncodableValue.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace vrex::host {

// One item of a context menu as the app describes it.
struct ContextMenuItem {
    QString title;
    bool enabled = true;
    bool separator = false;
    std::optional<channels::EncodableValue> id;  // none when the item has no id
};

// Reads the app's list of item maps; none when the argument is not a list of maps with text keys.
std::optional<std::vector<ContextMenuItem>> parseContextMenuItems(const channels::EncodableValue& argument);

// Shows one context menu at the pointer and reports the id text of the picked item, or none.
class MenuPicker : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const std::optional<QString>& chosen)>;

    // The menu pops up in a later turn of the event loop, so the caller returns first.
    static void show(QWidget& window, std::vector<ContextMenuItem> items, Done done);

    void pick(QAction* item);
    const std::optional<QString>& chosen() const { return chosen_; }

private:
    MenuPicker(std::vector<ContextMenuItem> items, Done done, QObject* parent);
    void popUp(QWidget& window);

    std::vector<ContextMenuItem> items_;
    Done done_;
    std::optional<QString> chosen_;
};

}  // namespace vrex::host
