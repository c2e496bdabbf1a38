/*
 * Turns the app's list of item maps into a popup menu and reports the picked id. show makes a
 * picker owned by the window and queues popUp, whose actions record a choice through pick. Hiding
 * the menu ends the run: one turn later the stored choice, or none, goes to the callback and the
 * picker deletes itself.
 */
#include "host/MenuPicker.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace vrex::host {

using channels::EncodableList;
using channels::EncodableMap;
using channels::EncodableValue;

std::optional<std::vector<ContextMenuItem>> parseContextMenuItems(const EncodableValue& argument)
{
    const EncodableList* list = argument.toList();
    if (!list) return std::nullopt;
    std::vector<ContextMenuItem> items;
    for (const EncodableValue& entry : *list) {
        const EncodableMap* map = entry.toMap();
        if (!map) return std::nullopt;
        // One key that is not text rejects the whole list, whereas a value of the wrong type only
        // falls back to its default.
        for (const auto& [key, value] : *map) {
            if (!key.toText()) return std::nullopt;
        }
        ContextMenuItem item;
        item.separator = entry["separator"].toBool().value_or(false);
        item.title = entry["title"].toText().value_or(QString());
        item.enabled = entry["enabled"].toBool().value_or(true);
        // A missing id stays empty, while an id that is not text is kept; pick reports none for
        // both.
        if (map->count(EncodableValue("id"))) item.id = entry["id"];
        items.push_back(std::move(item));
    }
    return items;
}

MenuPicker::MenuPicker(std::vector<ContextMenuItem> items, Done done, QObject* parent)
    : QObject(parent), items_(std::move(items)), done_(std::move(done))
{
}

void MenuPicker::show(QWidget& window, std::vector<ContextMenuItem> items, Done done)
{
    auto* picker = new MenuPicker(std::move(items), std::move(done), &window);
    QPointer<QWidget> target = &window;
    QTimer::singleShot(0, picker, [picker, target] {
        if (target) picker->popUp(*target);
    });
}

void MenuPicker::popUp(QWidget& window)
{
    auto* menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("contextMenu"));
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ContextMenuItem& item = items_[i];
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setEnabled(item.enabled);
        // The index counts separators too, so it fits items_ directly: with a separator at 1, the
        // item after it carries 2.
        action->setData(static_cast<qulonglong>(i));
        connect(action, &QAction::triggered, this, [this, action] { pick(action); });
    }
    // Qt hides the menu before it triggers the picked item: answer one turn after the hiding.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        QTimer::singleShot(0, this, [this, menu] {
            menu->deleteLater();
            // The callback is emptied as it is taken, so a second hide cannot report again.
            if (done_) std::exchange(done_, Done{})(chosen_);
            deleteLater();
        });
    });
    menu->popup(QCursor::pos());
}

void MenuPicker::pick(QAction* item)
{
    chosen_.reset();
    const std::size_t index = item->data().toULongLong();
    if (index >= items_.size() || !items_[index].id) return;
    if (const auto text = items_[index].id->toText()) chosen_ = *text;
}

}  // namespace vrex::host
