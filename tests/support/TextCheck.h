#pragma once

// The check every picture runs: no text of the widget's tree is cut. A label, button or kit text
// is cut when
// - its text is elided (a kit widget that paints its own text tells through fitText/noteCut; a
//   label's text is never elided by the label itself),
// - it needs more room than its box: a one-line label or button wider or taller than the box; a
//   word-wrapped label whose wrapped lines are taller than the box (a wrapped label that fits its
//   height is whole: wrapping is how a long text fits),
// - part of its box lies outside its parent's or the pictured widget's rect (up to the nearest
//   scrolled viewport: content scrolled out of view is not cut),
// unless the widget is marked with allowElide (a long name in a card or a bar).
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace vrex::testing {

struct CutText {
    QString objectName;
    QString className;
    QString text;
    QString how;  // "elided", "wider than its box", "taller than its box", "outside <parent>"

    QString describe() const;
};

// The cut texts of the widgets visible in root, as they were last laid out and painted.
std::vector<CutText> findCutTexts(const QWidget& root);

// Paints root again (into a scratch picture) so that the painted texts tell what they cut now, and
// finds the cut texts.
std::vector<CutText> paintAndFindCutTexts(QWidget& root);

// Cut texts already known and not mended yet, which a picture lets pass: each names the picture (the
// start of its name), the widget's object name and the language ("" for any). The list only
// shrinks.
struct KnownCutText {
    const char* picture;
    const char* objectName;
    const char* language;
};
const std::vector<KnownCutText>& knownCutTexts();
bool isKnownCutText(const QString& picture, const CutText& cut, const QString& language);

// The languages a picture's texts are checked in besides the one it shows: those with the longest
// words.
QStringList textCheckLanguages();

}  // namespace vrex::testing
