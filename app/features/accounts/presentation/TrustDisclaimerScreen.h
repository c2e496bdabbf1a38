#pragma once

#include "features/accounts/presentation/AccountNoticePage.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace vrex {

namespace router {
struct RouteState;
}

class GradientButton;
class TextLink;
class VrexCheckBox;

// The notice shown right after sign-in: the platform rests on mutual trust, usage statistics are
// recorded, and the minimum age. The user ticks the agreement (and, if they like, "don't show this
// again") and continues; the router then moves on. While the account's own dismissals are read it
// shows only the loader; an account that already confirmed on another device is handed on from
// there. While the notice shows, Back and Escape are refused.
class TrustDisclaimerScreen : public AccountNoticePage {
    Q_OBJECT
public:
    explicit TrustDisclaimerScreen(QWidget* parent = nullptr);
    ~TrustDisclaimerScreen() override;

    bool agreed() const { return agreed_; }
    bool dontShowAgain() const { return dontShowAgain_; }

    VrexCheckBox* agreeBox() const { return agreeBox_; }
    VrexCheckBox* dontShowAgainBox() const { return dontShowBox_; }
    GradientButton* continueButton() const { return continueButton_; }
    TextLink* ageLink() const { return ageLink_; }
    TextLink* privacyLink() const { return privacyLink_; }
    QWidget* content() const { return scroll_; }

    // Stores the answers and lets the router go on; does nothing unless agreed and not saving.
    QCoro::Task<> confirmAndContinue();

    // The web pages the links open.
    static QString privacyPolicyAddress();
    static QString ageSectionAddress();

private:
    void showSaving(bool saving) override;
    void setAgreed(bool agreed);
    void setDontShowAgain(bool value);
    void labelContinueButton();
    void openPrivacy();
    void openAge();
    QWidget* buildContent();

    bool agreed_ = false;
    bool dontShowAgain_ = false;
    QWidget* scroll_ = nullptr;
    QWidget* buttonSlot_ = nullptr;
    VrexCheckBox* agreeBox_ = nullptr;
    VrexCheckBox* dontShowBox_ = nullptr;
    GradientButton* continueButton_ = nullptr;
    TextLink* ageLink_ = nullptr;
    TextLink* privacyLink_ = nullptr;
};

// The page of /trust-disclaimer.
QWidget* makeTrustDisclaimerScreen(const router::RouteState& state);

}  // namespace vrex
