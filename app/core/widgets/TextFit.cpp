#include "core/widgets/TextFit.h"

#include <QVariant>
#include <QWidget>

namespace vrex {

namespace {

constexpr const char* allowElideProperty = "vrexAllowElide";
constexpr const char* outOfSightProperty = "vrexOutOfSight";
constexpr const char* cutTextsProperty = "vrexCutTexts";
constexpr const char* paintedTextsProperty = "vrexPaintedTexts";

}  // namespace

void allowElide(QWidget* widget)
{
    if (widget) widget->setProperty(allowElideProperty, true);
}

bool elideAllowed(const QWidget* widget)
{
    return widget && widget->property(allowElideProperty).toBool();
}

void keepOutOfSight(QWidget* widget, bool kept)
{
    if (widget) widget->setProperty(outOfSightProperty, kept);
}

bool keptOutOfSight(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->property(outOfSightProperty).toBool()) return true;
    }
    return false;
}

QString fitText(QWidget* widget, const QFontMetricsF& metrics, const QString& text, double width,
                Qt::TextElideMode mode)
{
    const QString shown = metrics.elidedText(text, mode, std::max(0.0, width));
    noteCut(widget, text, shown != text);
    return shown;
}

void noteCut(QWidget* widget, const QString& text, bool cut)
{
    if (!widget) return;
    // Each widget paints one text: only the last one is kept, so a reused row does not collect
    // every text it ever showed. Set only when it changes: a property change is an event, and this
    // runs on every paint.
    const QStringList painted{text};
    if (paintedTexts(widget) != painted) widget->setProperty(paintedTextsProperty, painted);
    const QStringList cuts = cut ? painted : QStringList();
    if (cutTexts(widget) != cuts) widget->setProperty(cutTextsProperty, cut ? QVariant(painted) : QVariant());
}

QStringList cutTexts(const QWidget* widget)
{
    return widget ? widget->property(cutTextsProperty).toStringList() : QStringList();
}

QStringList paintedTexts(const QWidget* widget)
{
    return widget ? widget->property(paintedTextsProperty).toStringList() : QStringList();
}

void forgetPaintedTexts(QWidget* widget)
{
    if (!widget) return;
    if (widget->property(cutTextsProperty).isValid()) widget->setProperty(cutTextsProperty, QVariant());
    if (widget->property(paintedTextsProperty).isValid()) widget->setProperty(paintedTextsProperty, QVariant());
}

}  // namespace vrex
