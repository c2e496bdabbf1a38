#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace vrex {

// Texts that do not fit. Most texts must show whole (wrap, a wider box, a smaller font); the few
// that may end in "…" (a long name in a card or a bar) are marked with allowElide. A widget that
// paints its own text draws it through fitText, which remembers on the widget which texts its last
// paint had to cut, so the screens' checks can find a cut text that no label shows.

// Marks the widget as one whose text may be elided.
void allowElide(QWidget* widget);
bool elideAllowed(const QWidget* widget);

// Marks a widget kept shown outside every box for reuse (a list's spare rows): none of its texts is
// on screen, so none is cut. keptOutOfSight looks at the widget and its parents.
void keepOutOfSight(QWidget* widget, bool kept);
bool keptOutOfSight(const QWidget* widget);

// The text as it fits the width (elided by the mode where it does not); notes on the widget
// whether this text was cut.
QString fitText(QWidget* widget, const QFontMetricsF& metrics, const QString& text, double width,
                Qt::TextElideMode mode = Qt::ElideRight);
// Notes that the widget's last paint cut the text, or showed it whole (a widget paints one text).
void noteCut(QWidget* widget, const QString& text, bool cut);
// The text the widget's last paint showed, and the same if that paint cut it (empty once forgotten).
QStringList paintedTexts(const QWidget* widget);
QStringList cutTexts(const QWidget* widget);
// Forgets both (before the widget paints again).
void forgetPaintedTexts(QWidget* widget);

}  // namespace vrex
