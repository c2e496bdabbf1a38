/*
 * Lets a widget depend on a value attached to itself or to one of its ancestors. A ScopeHolder
 * registers itself as a dynamic property of its host widget; a ScopeLink climbs from its dependent
 * to the nearest holder and subscribes to that holder's signals. Showing or reparenting the
 * dependent repeats the search, while a new value reaches onUpdate without one.
 */
#include "platform/scopes/ScopeLink.h"

#include <QEvent>
#include <QVariant>

#include <atomic>

namespace vrex::scopes::detail {

QByteArray newScopeProperty(const QString& name)
{
    static std::atomic<int> next{0};
    // The counter keeps scopes with equal names apart: two made in a row as "theme" could get
    // vrex_scope_1_theme and vrex_scope_2_theme.
    return "vrex_scope_" + QByteArray::number(++next) + '_' + name.toUtf8();
}

ScopeHolder::ScopeHolder(QWidget* host, const QByteArray& property) : QObject(host)
{
    // Stored as a plain QObject*, the type on() reads back before casting it down.
    host->setProperty(property.constData(), QVariant::fromValue(static_cast<QObject*>(this)));
}

void ScopeHolder::setValue(std::any value)
{
    value_ = std::move(value);
    Q_EMIT changed();
}

ScopeHolder* ScopeHolder::on(const QWidget* widget, const QByteArray& property)
{
    // Holders are dynamic properties: most widgets have none, and asking for the name first spares
    // the search through the class's declared properties that every paint's lookup would make.
    if (!widget->dynamicPropertyNames().contains(property)) return nullptr;
    const QVariant v = widget->property(property.constData());
    if (!v.isValid()) return nullptr;
    return qobject_cast<ScopeHolder*>(v.value<QObject*>());
}

ScopeHolder* ScopeHolder::nearest(const QWidget* widget, const QByteArray& property)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* holder = on(w, property)) return holder;
    }
    return nullptr;
}

ScopeLink::ScopeLink(QWidget* dependent, QByteArray property, std::function<void(const ScopeHolder*)> onUpdate,
                     QObject* owner)
    : QObject(owner ? owner : dependent), dependent_(dependent), property_(std::move(property)),
      onUpdate_(std::move(onUpdate))
{
    dependent->installEventFilter(this);
}

void ScopeLink::resolve()
{
    if (!dependent_) return;
    ScopeHolder* holder = ScopeHolder::nearest(dependent_, property_);
    // Finding the same holder again is no news, so a repeated Show causes no update. Finding none
    // is passed on each time, because holder_ is null before the first search too.
    if (holder == holder_ && holder_) return;
    follow(holder);
    onUpdate_(holder);
}

void ScopeLink::follow(ScopeHolder* holder)
{
    disconnect(changed_);
    disconnect(removing_);
    holder_ = holder;
    if (!holder) return;
    changed_ = connect(holder, &ScopeHolder::changed, this, [this] { onUpdate_(holder_); });
    // A scope taken off its widget: look again (the next one up, or none).
    removing_ = connect(holder, &ScopeHolder::removing, this, [this] {
        follow(nullptr);
        if (!dependent_) return;
        // This search starts at the dependent again, so the departing holder's property must be
        // cleared before removing is emitted, or it would be found once more.
        ScopeHolder* next = ScopeHolder::nearest(dependent_, property_);
        follow(next);
        onUpdate_(next);
    });
}

bool ScopeLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dependent_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        resolve();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vrex::scopes::detail
