/*
 * Turns a text into one of three looks and dresses a window in the matching palette. The colour
 * constants are gathered by purpose into a Palette, makePalette spreads them over Qt's colour
 * roles, and applyAppearance hands the result to the window. No state is kept between calls, so
 * the look can be changed as often as needed.
 */
#include "host/WindowAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace vrex::host {

namespace {

// The window's own colours under each look; the app paints its pages itself, so these only show in
// the menu bar, dialogs and the frame around the app's view.
struct Palette {
    // applyAppearance fills these by position. A colour added or moved here has to be added or
    // moved in both of its brace lists, and the compiler does not notice two swapped colours.
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText,
        disabledText;
};

// Written as 0xAARRGGBB; the leading FF is full opacity.
constexpr QRgb kLightWindow = 0xFFF7F8FC;
constexpr QRgb kLightText = 0xFF14161F;
constexpr QRgb kDarkWindow = 0xFF0F1120;
constexpr QRgb kDarkBase = 0xFF181B2E;
constexpr QRgb kDarkText = 0xFFE8EAF2;
constexpr QRgb kHighlight = 0xFF3D6BFF;
constexpr QRgb kDisabledLight = 0xFF9A9DAA;
constexpr QRgb kDisabledDark = 0xFF6B6F82;

QPalette makePalette(const Palette& p)
{
    QPalette palette;
    palette.setColor(QPalette::Window, p.window);
    palette.setColor(QPalette::WindowText, p.windowText);
    palette.setColor(QPalette::Base, p.base);
    palette.setColor(QPalette::AlternateBase, p.alternateBase);
    palette.setColor(QPalette::Text, p.text);
    palette.setColor(QPalette::Button, p.button);
    palette.setColor(QPalette::ButtonText, p.buttonText);
    palette.setColor(QPalette::Highlight, p.highlight);
    palette.setColor(QPalette::HighlightedText, p.highlightedText);
    // setColor without a group writes the active, inactive and disabled groups alike, so these
    // three lines must follow the general ones or their colour would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, p.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, p.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, p.disabledText);
    return palette;
}

}  // namespace

Appearance appearanceFromText(const QString* text)
{
    // A null pointer means that no text was given, which is not an error.
    if (!text) return Appearance::System;
    if (*text == QLatin1String("light")) return Appearance::Light;
    if (*text == QLatin1String("dark")) return Appearance::Dark;
    return Appearance::System;
}

void applyAppearance(QWidget& window, Appearance appearance)
{
    switch (appearance) {
    case Appearance::System:
        // A default palette sets no role itself, so colours given by an earlier Light or Dark are
        // dropped.
        window.setPalette(QPalette());
        break;
    case Appearance::Light:
        window.setPalette(makePalette({QColor(kLightWindow), QColor(kLightText), Qt::white, QColor(kLightWindow),
                                       QColor(kLightText), QColor(kLightWindow), QColor(kLightText),
                                       QColor(kHighlight), Qt::white, QColor(kDisabledLight)}));
        break;
    case Appearance::Dark:
        // Buttons take the base colour here, while the light look gives them the window's colour.
        window.setPalette(makePalette({QColor(kDarkWindow), QColor(kDarkText), QColor(kDarkBase),
                                       QColor(kDarkWindow), QColor(kDarkText), QColor(kDarkBase),
                                       QColor(kDarkText), QColor(kHighlight), Qt::white, QColor(kDisabledDark)}));
        break;
    }
}

}  // namespace vrex::host
