/*
 * Finds the theme in force at a widget and drives its changes from a host widget. Readers fall
 * back to the scope's default when nothing is placed above them; ThemeHost does the placing, first
 * the light theme, then whatever setMode picks. While a change runs, the animation listener sends
 * each blend of from_ and target_ through place(), so shown_ and the scope stay in step.
 */
#include "core/theme/ThemeScope.h"

#include "core/theme/PlatformTheme.h"
#include "platform/motion/Curves.h"
#include "platform/providers/WidgetRef.h"

namespace vrex {

std::shared_ptr<const AppTheme> themeOf(const QWidget* widget)
{
    auto theme = appThemeScope.of(widget);
    return theme ? theme : appThemeScope.fallback();
}

AppColors colorsOf(const QWidget* widget)
{
    return themeOf(widget)->colors;
}

bool isDarkAt(const QWidget* widget)
{
    return themeOf(widget)->isDark();
}

void watchTheme(QWidget* widget, std::function<void(const AppTheme&)> onTheme)
{
    appThemeScope.watch(widget, [onTheme = std::move(onTheme)](const std::shared_ptr<const AppTheme>& theme) {
        onTheme(theme ? *theme : *appThemeScope.fallback());
    });
}

void usePageBackground(QWidget* page)
{
    watchTheme(page, [page](const AppTheme& theme) {
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, theme.colors.background);
        page->setPalette(palette);
    });
}

ThemeHost::ThemeHost(QWidget* host, bool followThemeMode) : QObject(host), host_(host)
{
    changeListener_ = change_.addListener([this] {
        if (!from_ || !target_) return;
        const double t = change_.value();
        if (t >= 1.0) {
            place(target_);
            return;
        }
        place(std::make_shared<const AppTheme>(from_->lerp(*target_, motion::curves::linear(t))));
    });
    target_ = AppTheme::lightTheme();
    place(target_);
    installPlatformTheme(*target_);
    if (followThemeMode) {
        providers::watch(host, themeModeProvider, [this](ThemeMode mode) { setMode(mode); });
    }
}

ThemeHost::~ThemeHost() = default;

void ThemeHost::setMode(ThemeMode mode)
{
    // placed_ lets the first call through even when its mode equals the initial mode_; otherwise a
    // first light would count as no change.
    const bool first = !std::exchange(placed_, true);
    if (!first && mode == mode_) return;
    mode_ = mode;
    target_ = mode == ThemeMode::dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    installPlatformTheme(*target_);
    if (first) {
        change_.setValue(1.0);
        place(target_);
        return;
    }
    // Starting from what is on screen, not from the last target, avoids a jump: a change reversed
    // at 0.4 of its way blends back from that 0.4 mix.
    from_ = shown_;
    change_.setValue(0.0);
    change_.forward();
}

void ThemeHost::place(std::shared_ptr<const AppTheme> theme)
{
    shown_ = std::move(theme);
    appThemeScope.provide(host_, shown_);
}

}  // namespace vrex
