#pragma once

#include "platform/channels/BinaryMessenger.h"

#include <QString>

class QWidget;

namespace vrex::engine {

// What a platform plugin gets when it registers: the host side of the channels and the engine's view.
class PluginRegistrar {
public:
    PluginRegistrar(QString pluginName, channels::BinaryMessenger& messenger, QWidget& view)
        : pluginName_(std::move(pluginName)), messenger_(messenger), view_(view)
    {
    }
    const QString& pluginName() const { return pluginName_; }
    channels::BinaryMessenger& messenger() const { return messenger_; }
    QWidget& view() const { return view_; }

private:
    QString pluginName_;
    channels::BinaryMessenger& messenger_;
    QWidget& view_;
};

class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    // A registrar for the named plugin; the registry remembers the order in which plugins asked.
    virtual PluginRegistrar registrarForPlugin(const QString& pluginName) = 0;
};

}  // namespace vrex::engine
