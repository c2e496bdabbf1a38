/*
 * Turns what providers report into short text lines gathered in one list, which a test compares as
 * a whole. The show overloads render plain values, optionals and async states; World runs reads
 * and listens on its own container and logs each outcome through them, exceptions included. The
 * list is shared by the whole process, so a test that compares it must clear it first.
 */
#pragma once

#include "platform/providers/Providers.h"
#include "tests/support/EventLoop.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

// A log of what providers and listeners do, so that a test states the expected story in one list.
namespace vrex::providers::testsupport {

inline QStringList& eventLog()
{
    static QStringList log;
    return log;
}
inline void note(const QString& line)
{
    eventLog().append(line);
}

inline QString messageOf(std::exception_ptr error)
{
    // An exception_ptr can only be inspected by rethrowing it. The pointer must not be null, as
    // rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}

inline QString show(int v)
{
    return QString::number(v);
}
inline QString show(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
inline QString show(const QString& v)
{
    return v;
}
template <typename T>
QString show(const std::optional<T>& v)
{
    return v ? show(*v) : QStringLiteral("none");
}
template <typename T>
QString show(const AsyncValue<T>& v)
{
    // A value kept through loading or an error follows in parentheses: refreshing with 3 kept
    // reads "refreshing (3)". Loading is tested before the error, so a state that is both shows as
    // loading.
    QString kept = v.hasValue() ? QStringLiteral(" (") + show(*v.valueOrNull()) + QLatin1Char(')') : QString();
    if (v.isLoading()) return (v.isRefreshing() ? QStringLiteral("refreshing") : QStringLiteral("loading")) + kept;
    if (v.hasError()) return QStringLiteral("error ") + messageOf(v.error()) + kept;
    return QStringLiteral("data ") + show(*v.valueOrNull());
}

// A container and the listens a test keeps open, with one-line steps that log what they see.
struct World {
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
    // Declared after the container so that it is destroyed first: the listens end while their
    // container still exists.
    std::vector<ProviderSubscription> subscriptions;

    template <typename Listenable>
    void hear(const QString& who, const Listenable& listenable, bool fireImmediately = false)
    {
        subscriptions.push_back(container->listen(
            listenable,
            [who](const auto& previous, const auto& next) { note(who + QStringLiteral(" heard ") + show(previous) + QStringLiteral(" -> ") + show(next)); },
            ListenOptions{fireImmediately, [who](std::exception_ptr e) { note(who + QStringLiteral(" heard error ") + messageOf(e)); }}));
    }
    template <typename Listenable>
    void value(const QString& who, const Listenable& listenable)
    {
        try {
            note(who + QStringLiteral(" = ") + show(container->read(listenable)));
        } catch (...) {
            note(who + QStringLiteral(" threw ") + messageOf(std::current_exception()));
        }
    }
    template <typename Provider>
    bool alive(const Provider& provider) const
    {
        return container->exists(provider);
    }
    void drain() { vrex::testing::drainEvents(); }
};

}  // namespace vrex::providers::testsupport
