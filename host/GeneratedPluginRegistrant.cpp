#include "host/GeneratedPluginRegistrant.h"

namespace vrex::host {

namespace {

// Placeholder plugin: the app reaches these services through its own platform libraries, so
// registering only claims the plugin's name and order. A plugin that gains host-side work gets a
// registration function of its own here.
void registerPlaceholderPlugin(const engine::PluginRegistrar&) {}

}  // namespace

const QStringList& generatedPluginNames()
{
    static const QStringList names{
        QStringLiteral("audio_playback"),
        QStringLiteral("document_database"),
        QStringLiteral("device_info"),
        QStringLiteral("file_dialogs"),
        QStringLiteral("authentication"),
        QStringLiteral("backend_app"),
        QStringLiteral("push_messaging"),
        QStringLiteral("file_storage"),
        QStringLiteral("image_saver"),
        QStringLiteral("google_sign_in"),
        QStringLiteral("code_scanner"),
        QStringLiteral("package_info"),
        QStringLiteral("preferences"),
        QStringLiteral("sqlite"),
        QStringLiteral("url_launcher"),
        QStringLiteral("keep_awake"),
    };
    return names;
}

void registerGeneratedPlugins(engine::PluginRegistry& registry)
{
    for (const QString& name : generatedPluginNames()) {
        registerPlaceholderPlugin(registry.registrarForPlugin(name));
    }
}

}  // namespace vrex::host
