#include "core/map/MapAccessible.h"

#include "core/map/VrexMap.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vrex {

namespace {

// The accessible button of one tappable pin; it reads everything live from the map, so a camera
// move or a focus change shows at once.
class MapPinAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MapPinAccessible(VrexMap* map, int index) : map_(map), index_(index) {}

    int markerIndex() const { return index_; }

    bool isValid() const override
    {
        return map_ && index_ < int(map_->markers().size()) && bool(map_->markers()[index_].onTap);
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        if (!map_) return nullptr;
        const QWidget* top = map_->window();
        return top ? top->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return map_ ? QAccessible::queryAccessibleInterface(map_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && isValid()) return map_->markers()[index_].label;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect box = map_->pinRect(index_).toAlignedRect();
        return QRect(map_->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.focused = map_->hasFocus() && map_->focusedPin() == index_;
        // A pin panned out of the view is still there, but not on screen.
        s.offscreen = !map_->isVisible() || !QRectF(map_->rect()).intersects(map_->pinRect(index_));
        s.invisible = !map_->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid()) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid()) map_->tapPin(index_);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction()) return {QStringLiteral("Return"), QStringLiteral("Space")};
        return {};
    }

private:
    QPointer<VrexMap> map_;
    int index_;
};

// The map, whose children are its tappable pins (in the order Tab walks them) followed by its real
// child widgets (the data credit). The pin buttons are made on first request and kept by marker
// index until the markers change, so a map nobody inspects pays nothing.
class VrexMapAccessible final : public QAccessibleWidget {
public:
    explicit VrexMapAccessible(VrexMap* map) : QAccessibleWidget(map, QAccessible::Client)
    {
        markersChanged_ = QObject::connect(map, &VrexMap::markersChanged, map, [this] { dropPins(); });
    }
    ~VrexMapAccessible() override
    {
        QObject::disconnect(markersChanged_);
        dropPins();
    }

    int childCount() const override { return int(tappable().size()) + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& pins = tappable();
        if (index < 0) return nullptr;
        if (index < int(pins.size())) return pinInterface(pins[index]);
        return QAccessibleWidget::child(index - int(pins.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto& pins = tappable();
        if (const auto* pin = dynamic_cast<const MapPinAccessible*>(child)) {
            const auto found = std::lower_bound(pins.begin(), pins.end(), pin->markerIndex());
            if (found == pins.end() || *found != pin->markerIndex()) return -1;
            return int(found - pins.begin());
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : int(pins.size()) + widgetIndex;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The credit sits above the pins; then the pin that takes a click at that point.
        if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y)) return widgetChild;
        const int pin = map()->pinAt(QPointF(map()->mapFromGlobal(QPoint(x, y))));
        return pin >= 0 ? pinInterface(pin) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (map()->hasFocus() && map()->focusedPin() >= 0) return pinInterface(map()->focusedPin());
        return QAccessibleWidget::focusChild();
    }

    // The button of the marker at `index`, made once; null for a pin without a tap.
    QAccessibleInterface* pinInterface(int index) const
    {
        const auto& markers = map()->markers();
        if (index < 0 || index >= int(markers.size()) || !markers[index].onTap) return nullptr;
        if (const auto found = pinIds_.find(index); found != pinIds_.end()) {
            if (QAccessibleInterface* cached = QAccessible::accessibleInterface(found->second)) return cached;
        }
        auto* made = new MapPinAccessible(map(), index);
        pinIds_[index] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

private:
    VrexMap* map() const { return static_cast<VrexMap*>(widget()); }

    // The marker indexes of the pins that take taps, worked out on first need.
    const std::vector<int>& tappable() const
    {
        if (!tappable_) {
            std::vector<int> indexes;
            const auto& markers = map()->markers();
            for (int i = 0; i < int(markers.size()); ++i) {
                if (markers[i].onTap) indexes.push_back(i);
            }
            tappable_ = std::move(indexes);
        }
        return *tappable_;
    }

    void dropPins()
    {
        // Take the cache first: deleting an interface must not find it half emptied.
        const auto ids = std::exchange(pinIds_, {});
        tappable_.reset();
        for (const auto& [index, id] : ids) QAccessible::deleteAccessibleInterface(id);
    }

    QMetaObject::Connection markersChanged_;
    mutable std::optional<std::vector<int>> tappable_;
    mutable std::unordered_map<int, QAccessible::Id> pinIds_;
};

QAccessibleInterface* vrexMapAccessibleFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::VrexMap")) {
        if (auto* map = qobject_cast<VrexMap*>(object)) return new VrexMapAccessible(map);
    }
    return nullptr;
}

}  // namespace

void installVrexMapAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&vrexMapAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceMapPinFocus(VrexMap* map, int index)
{
    if (!QAccessible::isActive() || !map || !map->hasFocus()) return;
    auto* mapInterface = dynamic_cast<VrexMapAccessible*>(QAccessible::queryAccessibleInterface(map));
    if (!mapInterface) return;
    if (QAccessibleInterface* pin = mapInterface->pinInterface(index)) {
        QAccessibleEvent event(pin, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace vrex
