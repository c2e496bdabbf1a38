#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>

namespace vrex::scopes::detail {

// The value a scope places on one widget. A child of that widget, found through a dynamic
// property of the widget named after the scope.
class ScopeHolder final : public QObject {
    Q_OBJECT
public:
    ScopeHolder(QWidget* host, const QByteArray& property);
    const std::any& value() const { return value_; }
    void setValue(std::any value);

    // The holder of this scope on the widget itself, or nullptr.
    static ScopeHolder* on(const QWidget* widget, const QByteArray& property);
    // The nearest holder at the widget or above it (through parentWidget()), or nullptr.
    static ScopeHolder* nearest(const QWidget* widget, const QByteArray& property);

Q_SIGNALS:
    void changed();
    void removing();

private:
    std::any value_;
};

// One widget's dependency on one scope: finds the nearest holder, and finds it again when the
// widget gets another parent or is shown (a subtree built bottom-up and attached later resolves
// before its first paint; a moved subtree is hidden and shown again). Calls onUpdate whenever the
// holder it resolves to changes or the value of that holder changes.
class ScopeLink final : public QObject {
    Q_OBJECT
public:
    ScopeLink(QWidget* dependent, QByteArray property, std::function<void(const ScopeHolder*)> onUpdate,
              QObject* owner);
    void resolve();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(ScopeHolder* holder);

    QPointer<QWidget> dependent_;
    QByteArray property_;
    std::function<void(const ScopeHolder*)> onUpdate_;
    QPointer<ScopeHolder> holder_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection removing_;
};

QByteArray newScopeProperty(const QString& name);

}  // namespace vrex::scopes::detail
