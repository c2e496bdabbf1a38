/*
 * Turns method calls from the app into actions on the main window. The handler matches the method
 * name against a fixed set, reads the argument as text or a map, and answers through the
 * MethodResult. Simple commands answer before the handler returns, while a sign-in and a context
 * menu copy the result into a callback and answer when that callback runs. An unmatched name is
 * answered with notImplemented.
 */
#include "host/HostChannel.h"

#include "host/MacMenus.h"
#include "host/MainAppWindow.h"
#include "host/MenuPicker.h"

#include <QCoreApplication>
#include <QPointer>

namespace vrex::host {

using channels::EncodableMap;
using channels::EncodableValue;
using channels::MethodCall;
using channels::MethodResult;

namespace {

// The texts the app gives the sign-in in its language ("texts": waiting, cancel, done); a text
// missing or of another kind is left out.
WebAuthRunner::Texts webAuthTexts(const EncodableValue& texts)
{
    const auto text = [&](const char* key) { return texts[key].toText().value_or(QString()); };
    return WebAuthRunner::Texts{text("waiting"), text("cancel"), text("done")};
}

void webAuth(MainAppWindow& window, const EncodableValue& argument, const MethodResult& result)
{
    const auto urlText = argument["url"].toText();
    const auto scheme = argument["scheme"].toText();
    const QUrl url(urlText.value_or(QString()), QUrl::StrictMode);
    if (!argument.toMap() || !urlText || urlText->isEmpty() || !url.isValid() || !scheme) {
        result.error(QStringLiteral("bad-args"), QStringLiteral("url/scheme missing"));
        return;
    }
    // The callback holds its own copy of the result because the sign-in ends after this function
    // has returned. The outcome's kind decides the answer: the fully encoded URL as text, or an
    // error whose code tells a failure from a cancellation.
    window.startWebAuth(url, *scheme, webAuthTexts(argument["texts"]), [result](const WebAuthRunner::Outcome& outcome) {
        switch (outcome.kind) {
        case WebAuthRunner::Outcome::Kind::Success:
            result.success(outcome.url.toString(QUrl::FullyEncoded));
            break;
        case WebAuthRunner::Outcome::Kind::Failure:
            result.error(QStringLiteral("failed"), outcome.message);
            break;
        case WebAuthRunner::Outcome::Kind::Cancelled:
            result.error(QStringLiteral("cancelled"), QStringLiteral("cancelled"));
            break;
        }
    });
}

// All or nothing: one key or value that is not text discards the whole map. An empty map is still
// a map and gives an empty hash, with which setMenus builds the bar from the default titles.
std::optional<QHash<QString, QString>> textMap(const EncodableValue& argument)
{
    const EncodableMap* map = argument.toMap();
    if (!map) return std::nullopt;
    QHash<QString, QString> titles;
    for (const auto& [key, value] : *map) {
        const auto k = key.toText();
        const auto v = value.toText();
        if (!k || !v) return std::nullopt;
        titles.insert(*k, *v);
    }
    return titles;
}

}  // namespace

channels::MethodChannel::Handler HostChannel::handlerFor(MainAppWindow* owner)
{
    QPointer<MainAppWindow> weak = owner;
    return [weak](const MethodCall& call, MethodResult result) {
        MainAppWindow* window = weak.data();
        if (!window) {
            result.success();
            return;
        }
        const QString& method = call.method;
        const EncodableValue& argument = call.arguments;
        if (method == QLatin1String("startDrag")) {
            window->startDrag();
            result.success();
        } else if (method == QLatin1String("toggleZoom")) {
            window->toggleZoom();
            result.success();
        } else if (method == QLatin1String("setAppearance")) {
            const auto text = argument.toText();
            // An argument that is not text is passed on as null, so appearanceFromText settles
            // that case too.
            window->setAppearance(appearanceFromText(text ? &*text : nullptr));
            result.success();
        } else if (method == QLatin1String("setMenus")) {
            // A malformed map leaves the present menu bar as it is, and the app still gets a plain
            // success.
            if (const auto titles = textMap(argument)) window->menus().apply(*titles);
            result.success();
        } else if (method == QLatin1String("setBadge")) {
            window->setBadge(argument.toText());
            result.success();
        } else if (method == QLatin1String("webAuth")) {
            webAuth(*window, argument, result);
        } else if (method == QLatin1String("contextMenu")) {
            auto items = parseContextMenuItems(argument);
            // Items that cannot be parsed give the same null answer as a menu closed without a
            // choice.
            if (!items) {
                result.success();
                return;
            }
            MenuPicker::show(*window, std::move(*items), [result](const std::optional<QString>& chosen) {
                result.success(chosen ? EncodableValue(*chosen) : EncodableValue());
            });
        } else if (method == QLatin1String("bundlePath")) {
            result.success(QCoreApplication::applicationDirPath());
        } else if (method == QLatin1String("quit")) {
            // The answer goes out first, because quitInOrder begins to detach the app that is
            // waiting for it.
            result.success();
            window->quitInOrder();
        } else {
            result.notImplemented();
        }
    };
}

}  // namespace vrex::host
