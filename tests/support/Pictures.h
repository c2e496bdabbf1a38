#pragma once

// Taking pictures of widgets in tests and checking their colours (no stored reference images:
// fonts differ between machines). VREX_PICTURES_DIR=<folder> keeps every picture taken there as
// PNG, for a look by eye.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace vrex::testing {

// Saves the picture as <name>.png in the folder VREX_PICTURES_DIR names, when it is set.
void keepPicture(const QImage& image, const QString& name);

// Shows the widget, delivers what is queued, grabs it (or the area of it) as ARGB32 and keeps it.
// Then checks its texts (checkTexts).
QImage takePicture(QWidget& widget, const QString& name, const QRect& area = {});

// Fails the test for every cut text of the widget's tree (TextCheck.h), in the language it shows
// and laid out again in each of textCheckLanguages(), then shows its own language again.
// VREX_TEXT_CHECK=off leaves it out (to measure what it costs).
void checkTexts(QWidget& widget, const QString& name);

// Whether each of the red, green and blue channels is within the tolerance.
bool nearColour(QRgb pixel, QColor colour, int tolerance = 3);

// How many pixels of the area (the whole picture when empty) are near the colour.
int countColour(const QImage& image, QColor colour, const QRect& area = {}, int tolerance = 3);

// Whether any pixel of the area (the whole picture when empty) is near the colour.
bool showsColour(const QImage& image, QColor colour, const QRect& area = {}, int tolerance = 3);

// Where a widget lies in one of the widgets it is inside.
QRect placeOf(const QWidget* widget, const QWidget* ancestor);

// The colour laid over another at its own opacity.
QColor over(QColor top, QColor under);

}  // namespace vrex::testing
