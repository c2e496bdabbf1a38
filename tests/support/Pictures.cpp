#include "tests/support/Pictures.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TextCheck.h"

#include "core/localization/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::testing {

namespace {

// A size change climbs the tree one posted layout request per level, and a round of the event loop
// delivers only what was posted before it: deliver them until a deep tree has settled too, so the
// picture and the check see the layout the running app shows a moment later.
void settleLayouts()
{
    constexpr int deepestTree = 64;
    for (int level = 0; level < deepestTree; ++level) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

void keepPicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VREX_PICTURES_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder)) image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QImage takePicture(QWidget& widget, const QString& name, const QRect& area)
{
    widget.show();
    drainEvents();
    settleLayouts();
    // Rendered onto a cleared picture: a widget that paints no background of its own must not show
    // whatever the memory held before.
    const QRect shown = area.isNull() ? widget.rect() : area;
    QPixmap grabbed(shown.size() * widget.devicePixelRatioF());
    grabbed.setDevicePixelRatio(widget.devicePixelRatioF());
    grabbed.fill(Qt::transparent);
    widget.render(&grabbed, QPoint(), QRegion(shown));
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_ARGB32);
    keepPicture(image, name);
    checkTexts(widget, name);
    return image;
}

namespace {

void reportCutTexts(const std::vector<CutText>& cuts, const QString& picture, const QString& language)
{
    for (const CutText& cut : cuts) {
        if (isKnownCutText(picture, cut, language)) continue;
        ADD_FAILURE() << "picture " << picture.toStdString() << " (" << language.toStdString()
                      << "): cut text: " << cut.describe().toStdString();
    }
}

}  // namespace

void checkTexts(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariable("VREX_TEXT_CHECK") == QLatin1String("off")) return;
    // The other languages are laid out in place: the views follow a language change of the scope
    // above them. The widget and every widget inside it that places a language of its own (a
    // fixture's root) get the language, and their own afterwards.
    const QByteArray suffix = '_' + localizationScope.name().toUtf8();
    const auto placesLanguage = [&](const QWidget* host) {
        const QList<QByteArray> names = host->dynamicPropertyNames();
        return std::any_of(names.begin(), names.end(), [&](const QByteArray& n) { return n.endsWith(suffix); });
    };
    std::vector<std::pair<QPointer<QWidget>, std::optional<Localization>>> hosts;
    hosts.emplace_back(&widget, placesLanguage(&widget) ? localizationScope.find(&widget) : std::nullopt);
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (placesLanguage(child)) hosts.emplace_back(child, localizationScope.find(child));
    }
    // The language the pages show: the widget's own, or else that of the first widget inside it that
    // places one (a window whose root is localised), not the app's default behind them.
    const QWidget* placed = hosts.front().second || hosts.size() == 1 ? &widget : hosts[1].first.data();
    const l10n::Locale shown = localeOf(placed);
    // What was painted before this picture (at another size, in another state) does not count.
    reportCutTexts(paintAndFindCutTexts(widget), name, shown.languageCode());
    bool switched = false;
    for (const QString& language : textCheckLanguages()) {
        if (language == shown.languageCode()) continue;
        const Localization other = Localization::of(l10n::Locale(language));
        for (const auto& [host, own] : hosts) {
            if (host) localizationScope.provide(host, other);
        }
        switched = true;
        drainEvents();
        settleLayouts();
        reportCutTexts(paintAndFindCutTexts(widget), name, language);
    }
    if (!switched) return;
    for (const auto& [host, own] : hosts) {
        if (!host) continue;
        if (own) localizationScope.provide(host, *own);
        else localizationScope.remove(host);
    }
    drainEvents();
    settleLayouts();
}

bool nearColour(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int countColour(const QImage& image, QColor colour, const QRect& area, int tolerance)
{
    const QRect inside = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) count += nearColour(image.pixel(x, y), colour, tolerance);
    }
    return count;
}

bool showsColour(const QImage& image, QColor colour, const QRect& area, int tolerance)
{
    const QRect inside = area.isNull() ? image.rect() : area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (nearColour(image.pixel(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

QRect placeOf(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QColor over(QColor top, QColor under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

}  // namespace vrex::testing
