#pragma once

// The one round picture of a person: a circle tinted with the brand blue (or the accent) showing
// the photo (a photo that fails to load, or is on its way, leaves the tint), else the person's
// initial or, without one, a person icon, both in the accent; a supporter tier's badge over the
// circle's top left. Its look is an AvatarLook value. With an action it is a tap target with a veil
// while hovered or pressed.
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/async/ChangeNotifier.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;
class SupportTierBadge;
struct SupportTier;

struct AvatarLook {
    double radius = 22;
    double tintOpacity = 0.12;
    // The tint in the theme's accent instead of the brand blue (the blocked users' rows, the side
    // bar's user).
    bool accentTint = false;
    // Room kept on every side, so a badge reaching past the circle stays inside and the circle centred.
    double margin = 0;
    // The badge's size (0: no badge).
    double badgeSize = 0;
    // The initial's text, and the person icon's size as a share of the radius.
    double initialSize = 16;
    int initialWeight = 700;
    double iconShare = 1.1;
    // A brand-blue ring of this width just inside the circle, around a disc in the surface colour
    // (0: none; the profile header's avatar).
    double ringWidth = 0;
    // The initial also shows while the photo loads and when it fails (instead of the bare tint).
    bool initialUnderPhoto = false;
    // The width the photo is decoded at (0: the avatar provider's).
    int photoDecodeWidth = 0;
};

class AvatarView : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit AvatarView(AvatarLook look, QAccessible::Role role = QAccessible::Button, QWidget* parent = nullptr);
    ~AvatarView() override;

    // The photo's address (blank: the initial or the icon).
    void setPhoto(const QString& url);
    // The letter shown without a photo address; empty: the person icon.
    void setInitial(const QString& initial);
    // The badge shown (none, or the look has no badge size: nothing).
    void setTier(const SupportTier* tier);
    // The circle's fill and the initial's (or icon's) colour in place of the brand blue at the look's
    // tint and the accent (none: those).
    void setColours(std::optional<QColor> fill, std::optional<QColor> foreground);

    const AvatarLook& look() const { return look_; }
    // The circle inside the widget.
    QRectF circle() const;
    const QString& initial() const { return initial_; }
    bool showsPhoto() const;
    bool showsPersonIcon() const { return photoUrl_.isEmpty() && initial_.isEmpty(); }
    const SupportTier* tier() const { return tier_; }
    SupportTierBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AvatarLook look_;
    QString photoUrl_;
    QString initial_;
    std::shared_ptr<ImageSource> photo_;
    ListenerHandle photoListener_;
    const SupportTier* tier_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
    std::optional<QColor> fill_;
    std::optional<QColor> foreground_;
};

}  // namespace vrex
