#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/PluginRegistry.h"

#include <QStringList>
#include <QWidget>

class QLabel;

namespace vrex::engine {

// The view that hosts the app. Creating it starts the engine, which runs the app library in it;
// it is also the registry of the platform plugins.
class EngineViewController : public QWidget, public PluginRegistry {
    Q_OBJECT
public:
    explicit EngineViewController(const EngineOptions& options, QWidget* parent = nullptr);
    ~EngineViewController() override;

    Engine& engine() { return *engine_; }
    channels::BinaryMessenger& messenger() { return engine_->hostMessenger(); }

    PluginRegistrar registrarForPlugin(const QString& pluginName) override;
    const QStringList& registeredPlugins() const { return registeredPlugins_; }

    // The text shown in place of the app when it could not be started, empty otherwise.
    QString startFailureText() const;

private:
    std::unique_ptr<Engine> engine_;
    QStringList registeredPlugins_;
    QLabel* failure_ = nullptr;
};

}  // namespace vrex::engine
