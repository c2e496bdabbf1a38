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
    // Set only when it changes: a property change is an event, and this runs on every paint.
    if (QStringList painted = paintedTexts(widget); !painted.contains(text)) {
        painted.append(text);
        widget->setProperty(paintedTextsProperty, painted);
    }
    QStringList cuts = cutTexts(widget);
    const bool known = cuts.contains(text);
    if (cut == known) return;
    if (cut) cuts.append(text);
    else cuts.removeAll(text);
    widget->setProperty(cutTextsProperty, cuts.isEmpty() ? QVariant() : QVariant(cuts));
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
