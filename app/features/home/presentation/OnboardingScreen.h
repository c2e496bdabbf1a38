#pragma once

#include "platform/router/RouteState.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>

namespace vrex {

class ActionButton;
class GradientButton;
class HitArea;
class OnboardingDots;
class OnboardingPage;
class OnboardingPager;

namespace onboardingScreenMetrics {
inline constexpr int topPaddingH = 12;
inline constexpr int topPaddingTop = 10;
inline constexpr int languageButtonSize = 44;
inline constexpr int languageIconSize = 24;
inline constexpr int bottomPaddingH = 24;
inline constexpr int bottomPaddingBottom = 32;
inline constexpr int dotsGap = 28;
inline constexpr int buttonGap = 24;
// The main button is full width up to this, centred in a wide window.
inline constexpr int bottomMaxWidth = 480;
inline constexpr double backgroundTint = 0.08;
}  // namespace onboardingScreenMetrics

// The first-run introduction at "/onboarding": three pages moved by dragging, the arrow keys or
// the main button ("Next", on the last page "Get started"), "Skip" and the language button at the
// top. Always in the light theme. Finishing stores "onboarding_seen" and goes on to "/login",
// keeping the "from" the router remembered.
class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingScreen(router::RouteState state, QWidget* parent = nullptr);

    int currentPage() const;
    // Slides to the page (the main button's "Next", the arrow keys).
    void goToPage(int index);
    // Stores the flag, waits for the write and, while the screen is still shown, leaves for
    // "/login". Runs once however often it is asked.
    QCoro::Task<> finish();

    OnboardingPager* pager() const { return pager_; }
    OnboardingPage* page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    OnboardingDots* dots() const { return dots_; }
    // The main button shown now: "Next", or "Get started" on the last page.
    GradientButton* mainButton() const;
    ActionButton* skipButton() const { return skip_; }
    HitArea* languageButton() const { return language_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void showCurrentButton();
    void openLanguagePicker();

    router::RouteState state_;
    OnboardingPager* pager_ = nullptr;
    std::array<OnboardingPage*, 3> pages_{};
    OnboardingDots* dots_ = nullptr;
    HitArea* language_ = nullptr;
    ActionButton* skip_ = nullptr;
    QWidget* top_ = nullptr;
    QWidget* buttonSlot_ = nullptr;
    GradientButton* next_ = nullptr;
    GradientButton* start_ = nullptr;
    bool finishing_ = false;
};

// Where finishing leads: "/login", with the "from" of the screen's location when it has one.
QString onboardingExitLocation(const router::RouteState& state);

// The page of "/onboarding".
QWidget* makeOnboardingScreen(const router::RouteState& state);

}  // namespace vrex
