/*
 * Turns a colour set and a brightness into the complete theme of one mode, and a theme into a Qt
 * palette. AppTheme::build is where the component looks are filled in: lightTheme and darkTheme
 * call it with their fixed sets, and lerp calls it again with blended colours. Brand colours stay
 * the same in both modes, while the seed roles are picked by brightness. The palette is made from
 * the theme's colours and fixed values and does not read the component looks.
 */
#include "core/theme/AppTheme.h"

namespace vrex {

namespace {

// The roles Material Design 3 derives from the seed 0xFF1769CC (tonal spot), per brightness.
struct SeedRoles {
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor outline;
    QColor surfaceContainerHighest;
};
constexpr SeedRoles lightSeedRoles{argb(0xFFD7E3F8), argb(0xFF101C2B), argb(0xFF73777F), argb(0xFFE0E2E8)};
constexpr SeedRoles darkSeedRoles{argb(0xFF3C4858), argb(0xFFD7E3F8), argb(0xFF8D9199), argb(0xFF32353A)};

// A valid colour with alpha 0. It is not equal to a default-constructed QColor, which is invalid,
// and that matters where styles are compared.
constexpr QColor transparent = argb(0x00000000);

// Line height comes before letter spacing here, the reverse of the order in the TextStyle
// initializer. To set only the spacing, pass a 0 first: style(14, 600, brand::white, 0, 0.3) has
// spacing 0.3 and line height 0.
TextStyle style(double size, int weight, QColor color, double lineHeight = 0, double letterSpacing = 0)
{
    return TextStyle{.size = size, .weight = weight, .letterSpacing = letterSpacing, .lineHeight = lineHeight,
                     .color = color};
}

}  // namespace

// Besides being stored, the brightness decides only the seed roles and the note and switch
// branches. The rest follows from the given colours and fixed values, so nothing here notices a
// set paired with the wrong brightness.
AppTheme AppTheme::build(const AppColors& c, Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    const SeedRoles& seed = dark ? darkSeedRoles : lightSeedRoles;
    const QColor blue = brand::blue;

    AppTheme t;
    t.brightness = brightness;
    t.colors = c;
    // The scheme's surface is the page background, not c.surface, which cards, dialogs and sheets
    // below are filled with.
    t.scheme = ColorScheme{
        .brightness = brightness,
        .primary = blue,
        .onPrimary = brand::white,
        .surface = c.background,
        .onSurface = c.textPrimary,
        .error = brand::errorRed,
        .secondaryContainer = seed.secondaryContainer,
        .onSecondaryContainer = seed.onSecondaryContainer,
        .outline = seed.outline,
        .surfaceContainerHighest = seed.surfaceContainerHighest,
    };

    // labelLarge is white in both modes, so it suits filled areas and would vanish on the light
    // mode's white surface.
    t.text = TextTheme{
        .headlineLarge = style(32, 800, c.textPrimary, 1.2, -0.5),
        .headlineMedium = style(24, 700, c.textPrimary, 1.3, -0.3),
        .headlineSmall = style(20, 600, c.textPrimary, 1.3),
        .titleLarge = style(18, 600, c.textPrimary),
        .titleMedium = style(16, 600, c.textPrimary),
        .bodyLarge = style(16, 400, c.textPrimary, 1.5),
        .bodyMedium = style(14, 400, c.textSecondary, 1.5),
        .bodySmall = style(12, 400, c.textMuted, 1.4),
        .labelLarge = style(14, 600, brand::white, 0, 0.3),
        .labelMedium = style(12, 500, c.textSecondary),
    };

    t.appBar = AppBarStyle{.background = transparent, .foreground = c.textPrimary, .title = style(20, 700, c.textPrimary)};
    t.card = CardStyle{.color = c.surface, .radius = 20};
    t.elevatedButton = ButtonStyle{.background = blue, .foreground = brand::white, .side = transparent, .sideWidth = 0,
                                   .padding = QMargins(32, 16, 32, 16), .minHeight = 52, .radius = 16,
                                   .text = style(16, 600, brand::white)};
    t.outlinedButton = ButtonStyle{.background = transparent, .foreground = blue, .side = blue, .sideWidth = 1.5,
                                   .padding = QMargins(32, 16, 32, 16), .minHeight = 52, .radius = 16,
                                   .text = style(16, 600, blue)};
    // The radius of 20 is half the minimum height of 40, so at that height the ends are full half
    // circles. The filled and tonal buttons below share this; a change to one number needs the
    // other changed as well.
    t.textButton = ButtonStyle{.background = transparent, .foreground = blue, .side = transparent, .sideWidth = 0,
                               .padding = QMargins(12, 8, 12, 8), .minHeight = 40, .radius = 20,
                               .text = style(14, 600, blue)};
    t.filledButton = ButtonStyle{.background = blue, .foreground = brand::white, .side = transparent, .sideWidth = 0,
                                 .padding = QMargins(24, 10, 24, 10), .minHeight = 40, .radius = 20,
                                 .text = style(14, 600, brand::white, 0, 0.1)};
    t.tonalButton = ButtonStyle{.background = seed.secondaryContainer, .foreground = seed.onSecondaryContainer,
                                .side = transparent, .sideWidth = 0, .padding = QMargins(24, 10, 24, 10),
                                .minHeight = 40, .radius = 20,
                                .text = style(14, 600, seed.onSecondaryContainer, 0, 0.1)};
    t.input = InputStyle{.fill = c.surface, .hint = style(15, 400, c.textMuted),
                         .contentPadding = QMargins(20, 16, 20, 16), .radius = 16,
                         .border = c.border, .borderWidth = 1, .focusedBorder = blue, .focusedBorderWidth = 2,
                         .errorBorder = brand::errorRed, .errorBorderWidth = 1.5};
    t.floatingButton = FloatingButtonStyle{.background = blue, .foreground = brand::white, .elevation = 4, .radius = 20};
    t.bottomBar = BottomBarStyle{.background = c.surface, .selected = blue, .unselected = c.textMuted};
    // The selected fill is the brand blue at 10 % alpha, so it takes on the tone of whatever is
    // painted beneath it.
    t.chip = ChipStyle{.background = c.surface, .selectedBackground = withOpacity(blue, 0.10),
                       .padding = QMargins(12, 8, 12, 8), .side = c.border, .radius = 12,
                       .label = style(13, 500, c.textPrimary)};
    t.divider = DividerStyle{.color = c.border, .thickness = 1, .space = 1};
    // The dark note does not use the surface colour but a lighter one of its own, 0xFF252839
    // against 0xFF1A1D2E, so it stands out from cards. Its outline is the border colour at 40 %
    // alpha, against 80 % in light mode.
    t.note = NoteStyle{.background = dark ? brand::darkNoteBackground : c.surface,
                       .text = style(14, 600, dark ? brand::white : c.textPrimary),
                       .action = dark ? brand::darkNoteAction : blue,
                       .elevation = 3,
                       .radius = 12,
                       .side = withOpacity(c.border, dark ? 0.40 : 0.80),
                       .sideWidth = 1,
                       .margin = QMargins(16, 0, 16, 14)};
    t.dialog = DialogStyle{.background = c.surface, .elevation = 8, .radius = 24,
                           .title = style(20, 800, c.textPrimary), .content = style(15, 400, c.textSecondary, 1.4),
                           .actionsPadding = QMargins(16, 4, 16, 16), .minWidth = 280, .maxWidth = 520};
    t.sheet = SheetStyle{.background = c.surface, .topRadius = 24, .showDragHandle = true, .maxWidth = 640};
    // The off colours come from the colour set in dark mode and from the seed roles in light mode.
    // While lerp runs, the dark ones therefore follow the blend and the light ones stay fixed.
    t.switchStyle = SwitchStyle{.thumbOn = blue,
                                .thumbOff = dark ? c.textMuted : seed.outline,
                                .trackOn = withOpacity(blue, 0.30),
                                .trackOff = dark ? c.border : seed.surfaceContainerHighest};
    return t;
}

std::shared_ptr<const AppTheme> AppTheme::lightTheme()
{
    // Each call builds a new object: two results are equal by value but not by pointer, so a
    // caller that compares pointers must keep the one it got.
    return std::make_shared<const AppTheme>(build(lightColors(), Brightness::light));
}

std::shared_ptr<const AppTheme> AppTheme::darkTheme()
{
    return std::make_shared<const AppTheme>(build(darkColors(), Brightness::dark));
}

const std::vector<Shadow>& AppTheme::cardShadow()
{
    // The second colour has the same value as the light set's textPrimary but is written out, so
    // changing that role leaves the shadow as it is.
    static const std::vector<Shadow> shadows{
        Shadow{.color = withOpacity(brand::blue, 0.09), .offset = QPointF(0, 6), .blur = 18},
        Shadow{.color = withOpacity(argb(0xFF16203A), 0.04), .offset = QPointF(0, 1), .blur = 3},
    };
    return shadows;
}

AppTheme AppTheme::lerp(const AppTheme& other, double t) const
{
    // A brightness cannot be blended, so it switches at the midpoint: t = 0.49 keeps this theme's,
    // t = 0.5 takes the other's. The values chosen by brightness jump there, while the set's
    // colours move gradually. Because the result is rebuilt from colours, component values altered
    // after build are not carried over.
    return build(colors.lerp(other.colors, t), t < 0.5 ? brightness : other.brightness);
}

QPalette AppTheme::palette() const
{
    const AppColors& c = colors;
    QPalette p;
    // Qt keeps a colour per group and role. Giving Active and Inactive the same values keeps
    // widgets from changing when their window loses focus; Disabled differs only in its text and
    // highlight.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.textMuted : c.textPrimary;
        p.setColor(group, QPalette::Window, c.background);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.surface);
        p.setColor(group, QPalette::AlternateBase, c.background);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, c.textMuted);
        p.setColor(group, QPalette::Button, c.surface);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, brand::white);
        // A selection in a disabled widget drops the blue for the border colour, so it does not
        // look active.
        p.setColor(group, QPalette::Highlight, disabled ? c.border : brand::blue);
        p.setColor(group, QPalette::HighlightedText, brand::white);
        // Links use the mode's accent, which in the dark set is lighter than the fixed brand blue.
        // Visited links get the same colour and so look no different.
        p.setColor(group, QPalette::Link, c.accent);
        p.setColor(group, QPalette::LinkVisited, c.accent);
        p.setColor(group, QPalette::ToolTipBase, c.surface);
        p.setColor(group, QPalette::ToolTipText, c.textPrimary);
        // Light to Shadow are the roles Qt's styles draw bevels and frames with, so they are set
        // here to match the theme.
        p.setColor(group, QPalette::Light, c.surface);
        p.setColor(group, QPalette::Midlight, c.border);
        p.setColor(group, QPalette::Mid, c.border);
        p.setColor(group, QPalette::Dark, c.textMuted);
        // Black at alpha 0x33, 51 of 255 or 20 %, in both modes.
        p.setColor(group, QPalette::Shadow, argb(0x33000000));
    }
    return p;
}

}  // namespace vrex
