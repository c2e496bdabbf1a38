#pragma once

#include "features/accounts/presentation/AccountNoticePage.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

namespace router {
struct RouteState;
}

class FrostedAppBar;
class GradientButton;
class StyledText;
class TextLink;
class VrexCheckBox;

// The short guide after sign-in: walls, routes, training and climbing together, what the hold
// colours of a route mean, and a hint for route setters. Routed (after the trust notice) it asks
// whether to show it again and lets the router go on; while the account's own dismissals are read
// it shows only the loader, and an account that already dismissed it is handed on from there. It
// cannot be left with Back or Escape while it shows. Reopened from the profile it is a plain page
// under an app bar that closes and stores nothing.
class WelcomeGuideScreen : public AccountNoticePage {
    Q_OBJECT
public:
    explicit WelcomeGuideScreen(bool reopened, QWidget* parent = nullptr);
    ~WelcomeGuideScreen() override;

    bool isReopened() const { return reopened_; }
    bool dontShowAgain() const { return dontShowAgain_; }

    FrostedAppBar* appBar() const { return appBar_; }
    StyledText* titleView() const { return title_; }
    VrexCheckBox* dontShowAgainBox() const { return dontShowBox_; }
    GradientButton* continueButton() const { return continueButton_; }
    TextLink* setterLink() const { return setterLink_; }
    QWidget* content() const { return content_; }

    // The button's action: closes the reopened guide; else stores the answer and lets the router
    // go on. Does nothing while saving.
    QCoro::Task<> continueOn();

private:
    void showSaving(bool saving) override;
    void setDontShowAgain(bool value);
    void labelContinueButton();
    QWidget* buildContent();
    QWidget* card(QWidget* content, QWidget* parent);
    QWidget* guideCard(int index, QWidget* parent);
    QWidget* colorsCard(QWidget* parent);
    QWidget* setterCard(QWidget* parent);
    void closeGuide();

    const bool reopened_;
    bool dontShowAgain_ = false;
    FrostedAppBar* appBar_ = nullptr;
    StyledText* title_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* buttonSlot_ = nullptr;
    VrexCheckBox* dontShowBox_ = nullptr;
    GradientButton* continueButton_ = nullptr;
    TextLink* setterLink_ = nullptr;
};

// The page of /welcome: the guide as the step after the trust notice.
QWidget* makeWelcomeGuideScreen(const router::RouteState& state);

// Opens the guide again (from the profile) as a page above everything on the root navigator of
// the context's window; Back, Escape and its own buttons close it.
void openWelcomeGuide(const QWidget* context);

}  // namespace vrex
