/*
 * Builds a meetup's card once, from its own copy of the Invite. The constructor lays out the tile,
 * the text column and the photo, and build decides from the invite and the signed-in user which
 * optional parts exist; those left out stay null, and the accessors return them so. Texts that
 * depend on the language are set in a localization callback, the place and the body once at the
 * end. Neither the invite nor the user is followed afterwards, so a change to them needs a new
 * card. A tap reaches open() through the handler given to VrexCard.
 */
#include "core/invites/widgets/MeetupCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/invites/widgets/MeetupBadge.h"
#include "core/invites/widgets/MeetupDateTile.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "core/widgets/layout/AvatarView.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The photo's place while it loads (the plain gradient) and when it failed (with the icon in white).
class MeetupPhotoStand final : public QWidget {
public:
    MeetupPhotoStand(InviteCategory category, bool withIcon) : category_(category), withIcon_(withIcon)
    {
        // The two uses differ in name as well as in look, so a loading photo can be told from a
        // failed one.
        setObjectName(withIcon ? QStringLiteral("meetupPhotoFailed") : QStringLiteral("meetupPhotoLoading"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = meetupCardMetrics;
        const MeetupStyle style = meetupStyle(category_);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, style.gradientStart);
        gradient.setColorAt(1, style.gradientEnd);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(box, m::photoRadius, m::photoRadius);
        if (withIcon_) {
            // Centred by hand: in a 64 px square the 26 px icon runs from 32 - 13 = 19 to 45 on
            // both axes.
            const QRectF icon(box.center().x() - m::photoIconSize / 2.0, box.center().y() - m::photoIconSize / 2.0,
                              m::photoIconSize, m::photoIconSize);
            paintIcon(painter, icon, glyphIcon(style.icon), brand::white);
        }
    }

private:
    InviteCategory category_;
    bool withIcon_;
};

}  // namespace

MeetupOwnerChip::MeetupOwnerChip(const QString& name, const std::optional<QString>& photoUrl, QWidget* parent)
    : QWidget(parent), initial_(initialOf(name))
{
    namespace m = meetupCardMetrics;
    setObjectName(QStringLiteral("meetupOwnerChip"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::ownerGap);
    auto* avatar = new AvatarView(AvatarLook{.radius = m::ownerAvatarSize / 2.0,
                                             .initialSize = 10,
                                             .initialWeight = 800,
                                             .initialUnderPhoto = true,
                                             .photoDecodeWidth = m::ownerPhotoDecodeWidth},
                                  QAccessible::Graphic, this);
    avatar->setFixedSize(m::ownerAvatarSize, m::ownerAvatarSize);
    // The initial is set whether or not a photo follows, so the circle has something to show until
    // one is there.
    avatar->setInitial(initial_);
    // A blank address counts as no photo. The trimming is just for this test; the address itself
    // is passed on unchanged.
    if (photoUrl && !photoUrl->trimmed().isEmpty()) avatar->setPhoto(*photoUrl);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    name_ = new StyledText(name.trimmed(), [](const AppTheme& t) {
        return TextStyle{.size = meetupCardMetrics::ownerNameSize, .weight = 600, .color = t.colors.textSecondary};
    }, this);
    name_->setMaxLines(1);
    name_->setMaximumWidth(m::ownerNameMaxWidth);
    row->addWidget(name_, 0, Qt::AlignVCenter);
}

// Trimming comes first, so " anna" gives "A" and a name of spaces gives "?" like an empty one.
QString MeetupOwnerChip::initialOf(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    // One user-perceived letter: a surrogate pair stays whole.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

QString MeetupOwnerChip::name() const
{
    return name_->text();
}

// VrexCard wants its content as a constructor argument and build needs the same widget later, so
// the widget is made here and handed to the private constructor, which passes it to both.
MeetupCard::MeetupCard(Invite invite, bool showOwner, QWidget* parent)
    : MeetupCard(std::move(invite), showOwner, new QWidget, parent)
{
}

// The tap handler captures this while the base is still being built. It reads invite_, so it must
// not be called before the members are initialised.
MeetupCard::MeetupCard(Invite invite, bool showOwner, QWidget* content, QWidget* parent)
    : VrexCard(content,
               {.padding = QMargins(meetupCardMetrics::padding, meetupCardMetrics::padding, meetupCardMetrics::padding,
                                    meetupCardMetrics::padding),
                .onTap = [this] { open(); },
                .radius = meetupCardMetrics::radius},
               parent),
      invite_(std::move(invite)), content_(content)
{
    setObjectName(QStringLiteral("meetupCard"));
    // Must stay after the member initialisers: build reads invite_ and fills content_.
    build(showOwner);
}

void MeetupCard::build(bool showOwner)
{
    namespace m = meetupCardMetrics;
    const MeetupStyle style = meetupStyle(invite_.category);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::columnGap);
    row->addWidget(new MeetupDateTile(invite_.day, invite_.category, m::tileSize, content_), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::lineGap);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    // Copied out of the local style, because the icon keeps its colour function after build has
    // returned.
    const QColor accent = style.accent;
    header->addWidget(new IconView(glyphIcon(style.icon), m::headerIconSize, [accent](const AppTheme&) { return accent; }, content_));
    category_ = new StyledText(QString(), TextStyle{.size = m::headerTextSize, .weight = 600, .color = accent}, content_);
    category_->setMaxLines(1);
    header->addWidget(category_);
    when_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = meetupCardMetrics::headerTextSize, .weight = 600, .color = t.colors.textSecondary};
    }, content_);
    when_->setMaxLines(1);
    // The stretch gives the day and time what the category leaves of the line.
    header->addWidget(when_, 1);
    column->addLayout(header);

    place_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = meetupCardMetrics::placeSize, .weight = 800, .color = t.colors.textPrimary};
    }, content_);
    place_->setObjectName(QStringLiteral("meetupPlace"));
    place_->setMaxLines(2);
    column->addWidget(place_);
    // A text of nothing but spaces gets no line at all, so text_ may be null and its later uses
    // test for that.
    if (!invite_.text.trimmed().isEmpty()) {
        text_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = meetupCardMetrics::textSize, .color = t.colors.textSecondary};
        }, content_);
        text_->setObjectName(QStringLiteral("meetupText"));
        text_->setMaxLines(2);
        column->addWidget(text_);
    }

    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    // An empty uid is ruled out first; otherwise it would match a meetup whose ownerId is empty
    // and mark it as the user's own.
    const bool mine = user && !user->uid.isEmpty() && user->uid == invite_.ownerId;
    std::vector<QWidget*> chips;
    // The user's own meetup never gets the owner chip, even when showOwner is set: the "Mine"
    // badge stands in its place. With showOwner off, someone else's meetup gets neither.
    if (showOwner && !mine) {
        ownerChip_ = new MeetupOwnerChip(invite_.ownerName, invite_.ownerPhotoUrl);
        chips.push_back(ownerChip_);
    }
    if (mine) {
        // Both badges start with an empty label; the localization callback below fills them in.
        mine_ = new MeetupBadge(QString(), brand::blue, Glyph::person);
        mine_->setObjectName(QStringLiteral("meetupMineBadge"));
        chips.push_back(mine_);
    }
    if (invite_.visibility == InviteVisibility::friends) {
        friends_ = new MeetupBadge(QString(), brand::successGreen, Glyph::groups);
        friends_->setObjectName(QStringLiteral("meetupFriendsBadge"));
        chips.push_back(friends_);
    }
    // Without chips the row is left out entirely, since even an empty one would cost the column
    // its spacing.
    if (!chips.empty()) {
        column->addSpacing(2);
        column->addWidget(new WrapRow(std::move(chips), m::chipGap, m::chipGap, content_));
    }
    // Takes up spare height below the chips, so the lines stay together at the top when the tile
    // or the photo is taller than they are.
    column->addStretch(1);
    // Just the column stretches. In a content width of 300 with a photo it gets 300 - 58 - 64 - 2
    // × 12 = 154.
    row->addLayout(column, 1);

    if (invite_.hasPhoto()) {
        // The two factories below hold this copy by value, as a photo can finish loading or fail
        // after build has returned.
        const InviteCategory category = invite_.category;
        auto* photo = new VrexNetworkImage({.url = invite_.photoUrl,
                                            .width = m::photoSize,
                                            .height = m::photoSize,
                                            .placeholder = [category] { return new MeetupPhotoStand(category, false); },
                                            .errorWidget = [category] { return new MeetupPhotoStand(category, true); },
                                            .decodeWidth = m::photoDecodeWidth},
                                           content_);
        photo->setFixedSize(m::photoSize, m::photoSize);
        // The same radius as the stands, so the corners keep their shape when the photo replaces
        // them. image() can be null and is tested first.
        if (photo->image()) photo->image()->setCornerRadius(m::photoRadius);
        photo_ = photo;
        row->addWidget(photo_, 0, Qt::AlignTop);
    }

    // Holds all that depends on the language, so a switch redoes the labels and the accessible
    // name together. The day label is worked out when this runs, not when the card is painted.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        category_->setText(meetupCategoryLabel(l, invite_.category));
        // The separator belongs to this label, not to the category, so headerText can simply join
        // the two: the category, then "  ·  Today, 18:30".
        when_->setText(QStringLiteral("  ·  ") + meetupDayLabel(this, invite_.day) + QStringLiteral(", ")
                       + meetupTimeLabel(l, invite_));
        // The cast gives null for a badge that was not built, so a missing one is skipped.
        if (auto* badge = qobject_cast<MeetupBadge*>(mine_)) badge->setLabel(l.meetupMine());
        if (auto* badge = qobject_cast<MeetupBadge*>(friends_)) badge->setLabel(l.meetupFriendsOnly());
        setAccessibleName(meetupCategoryLabel(l, invite_.category) + QStringLiteral(", ") + meetupDayLabel(this, invite_.day)
                          + QStringLiteral(", ") + censorFor(this, invite_.place));
    });
    // Place and text are the owner's own words, so they are set once, outside the callback. The
    // accessible name censors the place too, so a screen reader hears what is shown.
    place_->setText(censorFor(this, invite_.place));
    if (text_) text_->setText(censorFor(this, invite_.text.trimmed()));
}

QString MeetupCard::headerText() const
{
    return category_->text() + when_->text();
}

QString MeetupCard::placeText() const
{
    return place_->text();
}

// Empty when the meetup has no text, as no line was built for it.
QString MeetupCard::bodyText() const
{
    return text_ ? text_->text() : QString();
}

void MeetupCard::open()
{
    // Where the card sits under no router, a tap does nothing.
    if (auto* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/meetups/") + invite_.id);
}

}  // namespace vrex
