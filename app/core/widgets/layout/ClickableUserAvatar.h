#pragma once

#include "core/support/SupportTiers.h"
#include "core/widgets/layout/AvatarView.h"

#include <optional>

namespace vrex {

struct AppUser;

// A user's round avatar that opens the user's profile: the kit's AvatarView with the user's photo
// (or, without a photo address, a person icon) and, when the user's record carries a supporter
// tier, its badge over the circle's top left. With an empty id it shows the person icon and does
// not react. The widget is one pixel larger than the circle on every side, for the badge.
class ClickableUserAvatar : public AvatarView {
    Q_OBJECT
public:
    static constexpr double defaultRadius = 22;

    explicit ClickableUserAvatar(QString userId, double radius = defaultRadius, QWidget* parent = nullptr);

    const QString& userId() const { return userId_; }
    double radius() const { return look().radius; }

private:
    void showRecord(const std::optional<AppUser>& user);

    QString userId_;
};

}  // namespace vrex
