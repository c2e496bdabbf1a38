#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace vrex::providers {

// A Ref, notifier or subscription was used after its provider was disposed or rebuilt.
class ProviderDisposedError : public std::logic_error {
public:
    explicit ProviderDisposedError(const QString& provider)
        : std::logic_error(QString("the provider " + provider + " was used after it was disposed or rebuilt").toStdString())
    {
    }
};

// A provider watched or read itself, directly or through others, while it was being built.
class CircularDependencyError : public std::logic_error {
public:
    explicit CircularDependencyError(const QString& provider)
        : std::logic_error(QString("the provider " + provider + " depends on itself").toStdString())
    {
    }
};

// A provider that has no value of its own was used in a container that does not override it.
class UnimplementedError : public std::logic_error {
public:
    explicit UnimplementedError(const QString& message) : std::logic_error(message.toStdString()) {}
};

// A widget asked for its provider container but has no ProviderScope above it.
class NoProviderScopeError : public std::logic_error {
public:
    NoProviderScopeError() : std::logic_error("the widget has no ProviderScope above it") {}
};

// The container was disposed; nothing can be read from it any more.
class ContainerDisposedError : public std::logic_error {
public:
    ContainerDisposedError() : std::logic_error("the provider container was disposed") {}
};

}  // namespace vrex::providers
