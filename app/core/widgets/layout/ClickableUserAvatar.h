#pragma once

#include "core/support/SupportTiers.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/async/ChangeNotifier.h"

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;
class SupportTierBadge;
struct AppUser;

// A user's round avatar that opens the user's profile: a circle tinted with the brand blue showing
// the user's photo (or, without a photo address, a person icon) and, when the user's record carries
// a supporter tier, its badge over the circle's top left. With an empty id it shows the person icon
// and does not react. The widget is one pixel larger than the circle on every side, for the badge.
class ClickableUserAvatar : public AccessibleTapTarget {
    Q_OBJECT
public:
    static constexpr double defaultRadius = 22;

    explicit ClickableUserAvatar(QString userId, double radius = defaultRadius, QWidget* parent = nullptr);
    ~ClickableUserAvatar() override;

    const QString& userId() const { return userId_; }
    double radius() const { return radius_; }
    // The circle inside the widget.
    QRectF circle() const;

    // What it shows now.
    bool showsPersonIcon() const;
    bool showsPhoto() const;
    const SupportTier* tier() const { return tier_; }
    SupportTierBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showRecord(const std::optional<AppUser>& user);

    QString userId_;
    double radius_;
    QString photoUrl_;
    std::shared_ptr<ImageSource> photo_;
    ListenerHandle photoListener_;
    const SupportTier* tier_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
};

}  // namespace vrex
