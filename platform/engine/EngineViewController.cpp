/*
 * Creates the engine and starts the app library inside this widget while the constructor runs.
 * When that fails, the reason is logged and shown in a label that takes the app's place, and the
 * view stays usable as plugin registry.
 */
#include "platform/engine/EngineViewController.h"

#include "platform/engine/EngineLogging.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vrex::engine {

Q_LOGGING_CATEGORY(lcEngine, "vrex.engine", QtWarningMsg)

EngineViewController::EngineViewController(const EngineOptions& options, QWidget* parent)
    : QWidget(parent), engine_(std::make_unique<Engine>())
{
    setObjectName(QStringLiteral("engineView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With no library the engine still exists, so messengers and registrars work, and no failure
    // is reported.
    if (options.appLibraryPath.isEmpty()) return;
    if (!engine_->runApp(options.appLibraryPath, *this, options.arguments, options.processStarted)) {
        qCWarning(lcEngine, "Vrex could not start its application library: %s", qPrintable(engine_->errorText()));
        // Parented to the view, which deletes it; the pointer also records that the start failed.
        failure_ = new QLabel(
            tr("Vrex could not start: %1.").arg(engine_->errorText()), this);
        failure_->setObjectName(QStringLiteral("engineStartFailure"));
        failure_->setAlignment(Qt::AlignCenter);
        failure_->setWordWrap(true);
        layout->addWidget(failure_);
    }
}

EngineViewController::~EngineViewController()
{
    // The app ends while its view still exists.
    engine_->stopApp();
}

PluginRegistrar EngineViewController::registrarForPlugin(const QString& pluginName)
{
    // Each call appends, so a plugin that asks twice is listed twice.
    registeredPlugins_.append(pluginName);
    return PluginRegistrar(pluginName, engine_->hostMessenger(), *this);
}

QString EngineViewController::startFailureText() const
{
    return failure_ ? failure_->text() : QString();
}

}  // namespace vrex::engine
