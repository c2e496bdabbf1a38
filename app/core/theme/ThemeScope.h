#pragma once

#include "core/theme/AppTheme.h"
#include "core/theme/ThemeMode.h"
#include "platform/motion/AnimationController.h"
#include "platform/scopes/Scope.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace vrex {

// The theme every view paints with, inherited down the widget tree from the application root.
// Where no theme is placed, the light theme.
inline const scopes::Scope<std::shared_ptr<const AppTheme>> appThemeScope("AppThemeScope", AppTheme::lightTheme());

// The theme of the widget's place in the tree.
std::shared_ptr<const AppTheme> themeOf(const QWidget* widget);
// Its colour set (the light set where no theme is placed).
AppColors colorsOf(const QWidget* widget);
bool isDarkAt(const QWidget* widget);
// Calls onTheme at once and whenever the widget's theme changes (stops with the widget); most
// views just repaint: watchTheme(this, [this](const AppTheme&) { update(); }).
void watchTheme(QWidget* widget, std::function<void(const AppTheme&)> onTheme);
// Keeps the widget's window colour the theme's page background (a page that fills its background).
void usePageBackground(QWidget* page);

// Places the theme on the application's root widget and keeps it in step with the user's mode
// (themeModeProvider of the session's container, when a ProviderScope is above the host): the
// first mode is placed at once, every later change animates the colours over 200 ms. Each new mode
// is also installed where the platform paints outside the tree (dialogs, sheets, notes, standard
// widgets, the standard page transition). A child of the host.
class ThemeHost : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds changeDuration{200};

    explicit ThemeHost(QWidget* host, bool followThemeMode = true);
    ~ThemeHost() override;

    void setMode(ThemeMode mode);
    ThemeMode mode() const { return mode_; }
    // What is placed now (part way between two themes while a change animates).
    const std::shared_ptr<const AppTheme>& theme() const { return shown_; }
    // Whether a change of mode is still animating the colours.
    bool changing() const { return change_.isAnimating(); }

private:
    void place(std::shared_ptr<const AppTheme> theme);

    QWidget* host_;
    ThemeMode mode_ = ThemeMode::light;
    bool placed_ = false;
    std::shared_ptr<const AppTheme> shown_;
    std::shared_ptr<const AppTheme> from_;
    std::shared_ptr<const AppTheme> target_;
    motion::AnimationController change_{changeDuration};
    ListenerHandle changeListener_;
};

}  // namespace vrex
