/*
 * The card is drawn in three layers: its own gradient at the back, a faded cover photo if there is
 * one, and a face widget with the icons, badges and texts. The rules for status, lock and tap
 * target are asked with the competition and the current user id, so a change of user refreshes the
 * tap, the face and the gradient together. The language watcher refreshes only the face. The two
 * child layers have no layout and are sized in resizeEvent().
 */
#include "core/competitions/widgets/PinnedCompCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/competitions/widgets/PinnedCompRules.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

// The size is cut to whole pixels, so 13.5 would give 13.
QFont pinnedCompFont(const QWidget* widget, double size, int weight)
{
    QFont font = widget->font();
    font.setPixelSize(static_cast<int>(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// One pill of the top line; without a colour it is painted in the default badge colour.
struct PinnedCompBadge {
    QString text;
    std::optional<QColor> color;
};

// Everything in front of the photo, painted in one pass; it takes no clicks (the card does).
class PinnedCompFace final : public QWidget {
public:
    explicit PinnedCompFace(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    // Texts arrive translated and censored, so painting needs neither the catalogue nor the
    // filter. An empty location removes its line.
    void setContent(std::vector<PinnedCompBadge> badges, QString name, QString location, bool locked)
    {
        badges_ = std::move(badges);
        name_ = std::move(name);
        location_ = std::move(location);
        locked_ = locked;
        update();
    }

    const std::vector<PinnedCompBadge>& badges() const { return badges_; }
    const QString& name() const { return name_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = pinnedCompCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(m::padding, m::padding, -m::padding, -m::padding);
        const QRectF trophy(box.left(), box.center().y() - m::trophySize / 2.0, m::trophySize, m::trophySize);
        paintIcon(painter, trophy, glyphIcon(Glyph::emojiEvents), brand::white);
        // The right-hand icon shows the lock state: a padlock when locked, a chevron otherwise.
        const QRectF trailing(box.right() - m::trailingSize, box.center().y() - m::trailingSize / 2.0, m::trailingSize,
                              m::trailingSize);
        paintIcon(painter, trailing, glyphIcon(locked_ ? Glyph::lock : Glyph::chevronRight), brand::white);

        const double left = trophy.right() + m::columnGap;
        const double right = trailing.left() - m::columnGap;
        // Stops at zero, because on a very narrow card the two icons can leave no room between
        // them.
        const double width = std::max(0.0, right - left);
        const QFont badgeFont = pinnedCompFont(this, m::badgeTextSize, 700);
        const QFont nameFont = pinnedCompFont(this, m::nameSize, 800);
        const QFont locationFont = pinnedCompFont(this, m::locationSize, 500);
        const double nameHeight = QFontMetricsF(nameFont).height();
        // The gap above the location is counted in its height, so a card without one reserves
        // neither line nor gap.
        const double locationHeight = location_.isEmpty() ? 0 : QFontMetricsF(locationFont).height() + m::lineGap;
        // Starts the text block so that it is centred as a whole: badge line, gap, name and, if
        // present, gap and location. Without a location the remaining two lines move down by half
        // the freed height.
        double y = box.center().y() - (m::badgeHeight + m::lineGap + nameHeight + locationHeight) / 2.0;

        painter.setFont(badgeFont);
        double x = left;
        for (const PinnedCompBadge& badge : badges_) {
            const double textWidth = QFontMetricsF(badgeFont).horizontalAdvance(badge.text);
            // A pill is as wide as its text plus padding but never passes the right edge. If 40
            // pixels are left and it wants 60, it gets 40 and its text is elided.
            const QRectF pill(x, y, std::min(textWidth + 2.0 * m::badgePadding, std::max(0.0, right - x)), m::badgeHeight);
            // No room is left for this pill, and the ones after it would start no further left, so
            // the loop ends.
            if (pill.width() <= 0) break;
            painter.setPen(Qt::NoPen);
            painter.setBrush(badge.color.value_or(m::badgeDefault));
            painter.drawRoundedRect(pill, m::badgeHeight / 2.0, m::badgeHeight / 2.0);
            painter.setPen(brand::white);
            painter.drawText(pill.adjusted(m::badgePadding, 0, -m::badgePadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QFontMetricsF(badgeFont).elidedText(badge.text, Qt::ElideRight, pill.width() - 2.0 * m::badgePadding));
            x = pill.right() + m::badgeGap;
        }
        // Moves on by the badge line even if no pill fitted, which keeps the name where the
        // centring above expects it.
        y += m::badgeHeight + m::lineGap;

        painter.setPen(brand::white);
        painter.setFont(nameFont);
        painter.drawText(QRectF(left, y, width, nameHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(nameFont).elidedText(name_, Qt::ElideRight, width));
        y += nameHeight + m::lineGap;
        if (!location_.isEmpty()) {
            painter.setPen(m::locationColor);
            painter.setFont(locationFont);
            // The rectangle is one gap taller than the text, because locationHeight includes it;
            // aligning to the top keeps the text directly at y.
            painter.drawText(QRectF(left, y, width, locationHeight), Qt::AlignTop | Qt::AlignLeft,
                             QFontMetricsF(locationFont).elidedText(location_, Qt::ElideRight, width));
        }
    }

private:
    std::vector<PinnedCompBadge> badges_;
    QString name_;
    QString location_;
    bool locked_ = false;
};

}  // namespace

PinnedCompCard::PinnedCompCard(CompetitionEntity competition, QWidget* parent)
    : KeyTapDetector(parent), competition_(std::move(competition))
{
    namespace m = pinnedCompCardMetrics;
    setObjectName(QStringLiteral("pinnedCompCard"));
    setRingRadius(m::radius);
    setAttribute(Qt::WA_Hover);

    // An absent and an empty address are treated alike: no image widget is created and photo_
    // stays unset.
    if (competition_.photoUrl && !competition_.photoUrl->isEmpty()) {
        // A cover that fails to load leaves the plain gradient.
        auto* photo = new VrexCachedImage({.url = *competition_.photoUrl,
                                           .fit = BoxFit::cover,
                                           .error = [](std::exception_ptr) { return new QWidget; },
                                           .decodeWidth = m::photoDecodeWidth},
                                          this);
        photo->setCornerRadius(m::radius);
        // The photo covers the whole card, so without this it would take the clicks meant for the
        // card.
        photo->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The photo is made partly transparent so that the gradient, and with it the locked or
        // open look, shows through.
        auto* fade = new QGraphicsOpacityEffect(photo);
        fade->setOpacity(m::photoOpacity);
        photo->setGraphicsEffect(fade);
        photo_ = photo;
    }
    // Created after the photo, so as a later sibling it is stacked above it.
    face_ = new PinnedCompFace(this);

    // The look and the tap follow the signed-in user (a spectator's card opens while scheduled).
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // Set before anything else in this handler, since the tap rule, the lock state and the
        // gradient all read it. An empty uid counts as signed out.
        uid_ = user && !user->uid.isEmpty() ? std::optional<QString>(user->uid) : std::nullopt;
        // A competition that leads nowhere for this user gets no tap handler at all, which also
        // keeps the hover and press ink away in paintEvent().
        setOnTap(pinnedCompTapLocation(competition_, uid_) ? std::function<void()>([this] { open(); }) : nullptr);
        // If no catalogue is found yet, the face is left to the language watcher below. The
        // repaint after it is needed in any case, because the gradient depends on the user too.
        if (auto catalogue = l10nOf(this)) refreshFace(*catalogue);
        update();
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) { refreshFace(l); });
}

// Rebuilds the whole face from the competition, the user and the catalogue. The title badge comes
// first in every state; preparing or running adds a second one, and any other status leaves it
// alone.
void PinnedCompCard::refreshFace(const l10n::AppLocalizations& l)
{
    std::vector<PinnedCompBadge> badges{{l.compTitle(), std::nullopt}};
    const PinnedCompStatus status = pinnedCompStatus(competition_);
    if (status == PinnedCompStatus::preparing) badges.push_back({l.compPreparing(), std::nullopt});
    if (status == PinnedCompStatus::running) badges.push_back({l.compRunning(), brand::successGreen});
    const QString name = censorFor(this, competition_.name);
    // The cast holds because the constructor makes face_ a PinnedCompFace, a type known only in
    // this file. The location is trimmed first, so one of blanks alone counts as empty and drops
    // its line.
    static_cast<PinnedCompFace*>(face_)->setContent(std::move(badges), name,
                                                    censorFor(this, competition_.location.trimmed()), isLocked());
    // Screen readers get the censored name, the same text that is painted.
    setAccessibleName(name);
    setAccessibleDescription(l.compTitle());
}

bool PinnedCompCard::isLocked() const
{
    return isPinnedCompLocked(competition_, uid_);
}

bool PinnedCompCard::isSpectator() const
{
    return isPinnedCompSpectator(competition_, uid_);
}

// Reads back what the face was last given, so it reflects the latest refresh and does not evaluate
// the rules again.
QStringList PinnedCompCard::badgeTexts() const
{
    QStringList texts;
    for (const PinnedCompBadge& badge : static_cast<PinnedCompFace*>(face_)->badges()) texts << badge.text;
    return texts;
}

QString PinnedCompCard::nameText() const
{
    return static_cast<PinnedCompFace*>(face_)->name();
}

QSize PinnedCompCard::sizeHint() const
{
    return QSize(360, cardHeight);
}

void PinnedCompCard::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    // Both layers cover the full card; the face keeps its own padding when it paints.
    if (photo_) photo_->setGeometry(rect());
    face_->setGeometry(rect());
}

void PinnedCompCard::paintEvent(QPaintEvent*)
{
    namespace m = pinnedCompCardMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Asked at each paint and not stored, so the update() after a change of user is enough to
    // switch the gradient.
    const bool locked = isLocked();
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, locked ? pinnedCompCardColours.lockedStart : pinnedCompCardColours.openStart);
    gradient.setColorAt(1, locked ? pinnedCompCardColours.lockedEnd : pinnedCompCardColours.openEnd);
    QPainterPath shape;
    shape.addRoundedRect(box, m::radius, m::radius);
    painter.fillPath(shape, gradient);
    // The ink of a tap (or a hover) over the whole card, under the photo's fade.
    if (hasOnTap() && (isPressed() || isHovered())) painter.fillPath(shape, isPressed() ? m::pressedInk : m::hoverInk);
}

void PinnedCompCard::open()
{
    // Worked out again at the tap, so the route fits the current user; if there is none, or no
    // router is found, the tap does nothing.
    const std::optional<QString> location = pinnedCompTapLocation(competition_, uid_);
    if (!location) return;
    if (auto* router = router::Router::maybeOf(this)) router->push(*location);
}

}  // namespace vrex
