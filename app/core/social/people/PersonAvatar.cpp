/*
 * Fits the general avatar view to people: the look is translated once at construction, and
 * setPerson then passes photo, initial and tier on to the view. personInitialOf supplies the
 * letter for people without a photo.
 */
#include "core/social/people/PersonAvatar.h"

namespace vrex {

QString personInitialOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    // A letter outside the basic plane is two code units and stays whole.
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    // Upper-casing can lengthen the text, for example "ß" becomes "SS", so callers can't count on
    // a single character.
    return trimmed.left(length).toUpper();
}

namespace {

AvatarLook personAvatarLook(const PersonAvatar::Look& look)
{
    return AvatarLook{.radius = look.radius,
                      .tintOpacity = look.tintOpacity,
                      .margin = look.badgeOutside,
                      .badgeSize = look.badgeSize,
                      .initialSize = look.initialSize,
                      .initialWeight = look.initialWeight};
}

}  // namespace

PersonAvatar::PersonAvatar(Look look, QWidget* parent) : AvatarView(personAvatarLook(look), QAccessible::Graphic, parent)
{
}

void PersonAvatar::setPerson(const std::optional<QString>& photoUrl, const QString& initial, const SupportTier* tier)
{
    // A missing address is passed on as an empty string, so it replaces the photo of a person
    // shown before.
    setPhoto(photoUrl.value_or(QString()));
    setInitial(initial);
    setTier(tier);
}

}  // namespace vrex
