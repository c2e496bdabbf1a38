#pragma once

#include "platform/scopes/ScopeLink.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::scopes {

// A value inherited down the widget tree: placed on one widget with provide(), read by any widget
// below it (looked up through parentWidget(), so dialogs whose parent is inside the tree see it
// too). Declared once as a global constant, with the value seen where no scope is placed:
//
//   inline const vrex::scopes::Scope<GradeScale> gradeScaleScope("GradeScaleScope", GradeScale::font);
//   gradeScaleScope.provide(appRoot, scale);             // the root places it (and updates it)
//   gradeScaleScope.of(this);                            // a one-off read
//   gradeScaleScope.watch(this, [this](GradeScale s) { relabel(s); });   // a dependent
//
// A dependent is called at once with the value it sees, then whenever that value changes (==):
// the scope above it updates its value, the widget is moved under another scope (resolved again
// when its parent changes or when it is shown), or a scope is removed. It stops when the widget
// (or the given owner) is destroyed. Notification is synchronous, inside provide().
template <typename T>
class Scope {
public:
    Scope(QString name, T fallback)
        : name_(std::move(name)), fallback_(std::move(fallback)), property_(detail::newScopeProperty(name_))
    {
    }

    const QString& name() const { return name_; }
    const T& fallback() const { return fallback_; }

    // Places the value on host, or changes the value already placed there.
    void provide(QWidget* host, T value) const
    {
        if (auto* holder = detail::ScopeHolder::on(host, property_)) {
            if (const T* old = std::any_cast<T>(&holder->value()); old && same(*old, value)) return;
            holder->setValue(std::move(value));
            return;
        }
        auto* holder = new detail::ScopeHolder(host, property_);
        holder->setValue(std::move(value));
        // Dependents below host that resolved to a scope further up (or to none) move to this one.
        // One dependent's update may destroy others (a view that rebuilds its part of the tree), so
        // each is told only while it still exists.
        const QList<detail::ScopeLink*> links = host->findChildren<detail::ScopeLink*>();
        std::vector<QPointer<detail::ScopeLink>> dependents(links.begin(), links.end());
        for (const QPointer<detail::ScopeLink>& link : dependents) {
            if (link) link->resolve();
        }
    }

    // Takes the scope off host; its dependents see the next scope up (or the fallback).
    void remove(QWidget* host) const
    {
        auto* holder = detail::ScopeHolder::on(host, property_);
        if (!holder) return;
        host->setProperty(property_.constData(), QVariant());
        Q_EMIT holder->removing();
        delete holder;
    }

    // The nearest value at or above the widget, or none.
    std::optional<T> find(const QWidget* widget) const
    {
        const auto* holder = widget ? detail::ScopeHolder::nearest(widget, property_) : nullptr;
        if (!holder) return std::nullopt;
        return std::any_cast<T>(holder->value());
    }
    // The nearest value, or the fallback.
    T of(const QWidget* widget) const { return find(widget).value_or(fallback_); }

    // Makes dependent depend on this scope (see above). The link is a child of owner (default: the
    // dependent); delete it to stop earlier.
    QObject* watch(QWidget* dependent, std::function<void(const T&)> onValue, QObject* owner = nullptr) const
    {
        auto last = std::make_shared<std::optional<T>>();
        auto fallback = fallback_;
        auto* link = new detail::ScopeLink(
            dependent, property_,
            [last, fallback, onValue = std::move(onValue)](const detail::ScopeHolder* holder) {
                const T* held = holder ? std::any_cast<T>(&holder->value()) : nullptr;
                const T& now = held ? *held : fallback;
                if (*last && same(**last, now)) return;
                *last = now;
                onValue(now);
            },
            owner);
        link->resolve();
        return link;
    }

private:
    static bool same(const T& a, const T& b)
    {
        if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            return false;
        }
    }

    QString name_;
    T fallback_;
    QByteArray property_;
};

}  // namespace vrex::scopes
