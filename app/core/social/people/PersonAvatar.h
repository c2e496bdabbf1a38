#pragma once

#include "core/widgets/layout/AvatarView.h"

#include <QString>

#include <optional>

namespace vrex {

struct SupportTier;

// A person's round picture in a list row (the row takes the taps): the kit's AvatarView with the
// tint at a given opacity and the person's initial without a photo. With a supporter tier and a
// badge size, the tier's badge sits over the circle's top left, `badgeOutside` pixels beyond it;
// the widget keeps that room on every side so the circle stays centred.
class PersonAvatar : public AvatarView {
    Q_OBJECT
public:
    struct Look {
        double radius = 20;
        double tintOpacity = 0.12;
        double initialSize = 16;
        int initialWeight = 700;
        double badgeSize = 0;     // 0: no badge over the circle
        double badgeOutside = 0;  // how far the badge reaches past the circle
    };

    explicit PersonAvatar(Look look, QWidget* parent = nullptr);

    // What it shows: the photo's address (none or blank: the initial) and the initial.
    void setPerson(const std::optional<QString>& photoUrl, const QString& initial, const SupportTier* tier);
};

// The letter a person without a photo is shown by: the text trimmed, its first character
// upper-cased; "?" for a blank text.
QString personInitialOf(const QString& text);

}  // namespace vrex
