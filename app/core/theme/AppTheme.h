#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"

#include <QMargins>
#include <QPalette>
#include <QPointF>

#include <memory>
#include <vector>

namespace vrex {

enum class Brightness { light, dark };

// The colour roles of the components (Material Design 3 naming): fixed primary and error, surface
// and on-surface from the mode's colours, the rest as generated from the seed, the brand blue.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    QColor primary;
    QColor onPrimary;
    QColor surface;
    QColor onSurface;
    QColor error;
    QColor secondaryContainer;    // tonal buttons
    QColor onSecondaryContainer;
    QColor outline;               // switch thumb when off (light)
    QColor surfaceContainerHighest;  // switch track when off (light)

    bool operator==(const ColorScheme&) const = default;
};

struct TextTheme {
    TextStyle headlineLarge;
    TextStyle headlineMedium;
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle bodyLarge;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;

    bool operator==(const TextTheme&) const = default;
};

// A drop shadow: colour, offset and blur radius in logical pixels.
struct Shadow {
    QColor color;
    QPointF offset;
    double blur = 0;

    bool operator==(const Shadow&) const = default;
};

// The looks of the components, as the screens draw them. Radii are corner radii, sizes logical pixels.
struct AppBarStyle {
    QColor background;  // transparent: the bar's own frosted fill shows
    QColor foreground;
    TextStyle title;
    bool operator==(const AppBarStyle&) const = default;
};

struct CardStyle {
    QColor color;
    double radius = 20;
    bool operator==(const CardStyle&) const = default;
};

struct ButtonStyle {
    QColor background;  // transparent for outlined and text buttons
    QColor foreground;
    QColor side;        // transparent: no outline
    double sideWidth = 0;
    QMargins padding;
    int minHeight = 0;
    double radius = 0;
    TextStyle text;
    bool operator==(const ButtonStyle&) const = default;
};

struct InputStyle {
    QColor fill;
    TextStyle hint;
    QMargins contentPadding;
    double radius = 16;
    QColor border;
    double borderWidth = 1;
    QColor focusedBorder;
    double focusedBorderWidth = 2;
    QColor errorBorder;
    double errorBorderWidth = 1.5;
    bool operator==(const InputStyle&) const = default;
};

struct FloatingButtonStyle {
    QColor background;
    QColor foreground;
    double elevation = 4;
    double radius = 20;
    bool operator==(const FloatingButtonStyle&) const = default;
};

struct BottomBarStyle {
    QColor background;
    QColor selected;
    QColor unselected;
    bool operator==(const BottomBarStyle&) const = default;
};

struct ChipStyle {
    QColor background;
    QColor selectedBackground;
    QMargins padding;
    QColor side;
    double radius = 12;
    TextStyle label;
    bool operator==(const ChipStyle&) const = default;
};

struct DividerStyle {
    QColor color;
    double thickness = 1;
    double space = 1;
    bool operator==(const DividerStyle&) const = default;
};

// The note at the bottom of the window (snack bar).
struct NoteStyle {
    QColor background;
    TextStyle text;
    QColor action;
    double elevation = 3;
    double radius = 12;
    QColor side;  // 1 wide
    double sideWidth = 1;
    QMargins margin;  // outside: left, top, right, bottom
    bool operator==(const NoteStyle&) const = default;
};

struct DialogStyle {
    QColor background;
    double elevation = 8;
    double radius = 24;
    TextStyle title;
    TextStyle content;
    QMargins actionsPadding;
    int minWidth = 280;
    int maxWidth = 520;
    bool operator==(const DialogStyle&) const = default;
};

struct SheetStyle {
    QColor background;
    double topRadius = 24;
    bool showDragHandle = true;
    int maxWidth = 640;
    bool operator==(const SheetStyle&) const = default;
};

struct SwitchStyle {
    QColor thumbOn;
    QColor thumbOff;
    QColor trackOn;
    QColor trackOff;
    bool operator==(const SwitchStyle&) const = default;
};

// The whole theme of one mode: its colour set, the scheme, the text styles and the component
// looks. Every size, colour and font of the application is stated here once.
struct AppTheme {
    Brightness brightness = Brightness::light;
    AppColors colors;
    ColorScheme scheme;
    TextTheme text;
    AppBarStyle appBar;
    CardStyle card;
    ButtonStyle elevatedButton;
    ButtonStyle outlinedButton;
    ButtonStyle textButton;
    ButtonStyle filledButton;  // a filled button that is not the main action
    ButtonStyle tonalButton;   // a filled button in the scheme's secondary container
    InputStyle input;
    FloatingButtonStyle floatingButton;
    BottomBarStyle bottomBar;
    ChipStyle chip;
    DividerStyle divider;
    NoteStyle note;
    DialogStyle dialog;
    SheetStyle sheet;
    SwitchStyle switchStyle;

    bool isDark() const { return brightness == Brightness::dark; }

    // Built from the light set with light brightness, and from the dark set with dark brightness.
    static std::shared_ptr<const AppTheme> lightTheme();
    static std::shared_ptr<const AppTheme> darkTheme();
    static AppTheme build(const AppColors& colors, Brightness brightness);

    // The same in both modes: the brand blue at 9 % (0, 6) blur 18, and 0xFF16203A at 4 % (0, 1) blur 3.
    static const std::vector<Shadow>& cardShadow();

    // A theme part way from this one to another (a mode change animating): the colours
    // interpolated, everything else the other's.
    AppTheme lerp(const AppTheme& other, double t) const;

    // The palette of Qt's standard widgets under this theme.
    QPalette palette() const;

    bool operator==(const AppTheme&) const = default;
};

}  // namespace vrex
