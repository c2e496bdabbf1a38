/*
 * Reads the window, screen, palette, locale and time zone facts at the moment of the call. Window
 * facts appear only when there is a window to measure; text scale and darkness are given
 * regardless, falling back to 1.00 and false without a GUI application.
 */
#include "core/diagnostics/ScreenFacts.h"

#include "core/diagnostics/ReportText.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace vrex {

namespace {

QWindow* shownWindow()
{
    // The window calls below need a GUI application; with a plain core application, or none yet,
    // there is nothing to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    // The focused window comes first; otherwise the first visible top-level window stands for the
    // application.
    if (QWindow* focused = QGuiApplication::focusWindow()) return focused;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible()) return window;
    }
    return nullptr;
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

}  // namespace

TextMap screenFacts()
{
    TextMap facts;
    if (QWindow* window = shownWindow()) {
        const double ratio = window->devicePixelRatio();
        // Qt gives window sizes in device-independent pixels: a width of 1280 at ratio 1.5 is
        // reported as 1920.
        facts.emplace_back(QStringLiteral("physicalPx"), QString::number(std::lround(window->width() * ratio)) +
                                                              QLatin1Char('x') +
                                                              QString::number(std::lround(window->height() * ratio)));
        facts.emplace_back(QStringLiteral("pixelRatio"), twoDecimals(ratio));
        facts.emplace_back(QStringLiteral("padding"), QStringLiteral("0/0"));
    }
    double textScale = 1.0;
    bool dark = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // 120 DPI gives "1.25"; without a primary screen the scale stays at 1.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) textScale = screen->logicalDotsPerInch() / 96.0;
        // Lightness runs from 0 to 255, so a window background in the lower half counts as dark.
        dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    }
    facts.emplace_back(QStringLiteral("textScale"), twoDecimals(textScale));
    facts.emplace_back(QStringLiteral("dark"), QString::fromLatin1(dark ? "true" : "false"));
    return facts;
}

QString systemLocaleTag()
{
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString timezoneText(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    // The offset is the one in force at that moment, so the same zone can give different texts in
    // summer and winter.
    return local.timeZoneAbbreviation() + QLatin1Char(' ') + utcOffsetText(local.offsetFromUtc());
}

}  // namespace vrex
