#pragma once

#include "core/widgets/FittedScrollArea.h"
#include "features/accounts/domain/AuthProviderKind.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/auth/AuthCredential.h"
#include "platform/motion/AnimationController.h"

#include <QMargins>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class AccessibleTapTarget;
class BrandLogo;
class GoogleButton;
class LegalLink;
class WrapRow;
class LoginSignIn;
class StyledText;

namespace loginScreenMetrics {
inline constexpr int maxColumnWidth = 420;
inline const QMargins pagePadding(24, 72, 24, 32);
inline constexpr int languageButtonSize = 44;
inline constexpr int languageIconSize = 22;
inline constexpr int languageButtonInset = 16;
inline constexpr double languageHoverTint = 0.06;
inline constexpr double languagePressTint = 0.12;
// The title and the subtitle under it.
inline constexpr double titleSize = 26;
inline constexpr int titleWeight = 800;
inline constexpr double titleLetterSpacing = -0.3;
inline constexpr double titleLineHeight = 1.2;
inline constexpr double subtitleSize = 15;
inline constexpr double subtitleLineHeight = 1.45;
inline constexpr int titleGap = 4;  // below the logo's shadow room
inline constexpr int subtitleGap = 8;
inline constexpr int buttonGap = 32;
inline constexpr int noticeGap = 16;
inline constexpr int linksGap = 6;
// The background: the accent washed diagonally over the page colour.
inline constexpr double washStart = 0.12;
inline constexpr double washMiddle = 0.04;
inline constexpr double washEnd = 0.07;
}  // namespace loginScreenMetrics

// The sign-in page (/login): in the top-left corner a round language button (opens the language
// picker); centred, the brand logo, the title loginTitle and the subtitle loginSubtitle, the
// Google button, the notice loginEulaNotice and the links to the terms of use and the privacy
// policy; behind it a light diagonal wash of the accent. The column fades in (ease-out) and rises
// from a quarter of its height below its place (ease-out-cubic) over 1200 ms when first shown, on
// the app's clock. The page never navigates: after a sign-in the router reacts to the new state.
// Needs a ProviderScope above it (the session's authRepositoryProvider and preferencesProvider).
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds entranceDuration{1200};

    explicit LoginScreen(QWidget* parent = nullptr);
    ~LoginScreen() override;

    // Runs one sign-in (the Google button runs it with Google; the account-exists dialog continues
    // it with the other provider); ignored while one runs.
    QCoro::Task<> signIn(AuthProviderKind kind, std::optional<auth::AuthCredential> pendingCredential = std::nullopt);
    // Opens the language picker as a page on this page's navigator; completes when it closed.
    QCoro::Task<> openLanguageMenu();

    const LoginSignIn& signInRun() const { return *run_; }
    BrandLogo* brandLogo() const { return logo_; }
    GoogleButton* googleButton() const { return google_; }
    AccessibleTapTarget* languageButton() const { return language_; }
    LegalLink* termsLink() const { return terms_; }
    LegalLink* privacyLink() const { return privacy_; }
    WrapRow* legalLinks() const { return links_; }
    QWidget* column() const { return column_; }
    // The entrance now: the column's opacity and how far below its place it is drawn.
    double entranceOpacity() const;
    double entranceShift() const;

    // The pages of the web site the links open.
    static QString termsUrl();
    static QString privacyPolicyUrl();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyEntrance();
    void showSignInState();
    void openLink(const QString& address);

    std::unique_ptr<LoginSignIn> run_;
    PlainScrollArea* scroll_;
    QWidget* column_;
    BrandLogo* logo_;
    StyledText* title_;
    StyledText* subtitle_;
    GoogleButton* google_;
    StyledText* notice_;
    LegalLink* terms_;
    LegalLink* privacy_;
    WrapRow* links_;
    AccessibleTapTarget* language_;
    class EntranceEffect;
    EntranceEffect* entranceEffect_;
    motion::AnimationController entrance_{entranceDuration};
    ListenerHandle entranceListener_;
    ListenerHandle runListener_;
    bool entered_ = false;
};

// The page of the route table's "LoginScreen".
QWidget* makeLoginScreen(const router::RouteState& state);

}  // namespace vrex
