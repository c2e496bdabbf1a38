/*
 * Draws one route of a home list and keeps it current while the card is reused. The constructor
 * builds the fixed children from data_ and then watches the user, the climber's record on the
 * route, the language, the profanity setting and the theme. setData() swaps the data in place, so
 * the widget and its watches live on. Texts and tags are refreshed apart, because the tag row is
 * deleted and built anew while the other children are only updated. The status badge follows the
 * climber's record, not the card's data.
 */
#include "features/home/presentation/feed/RouteFeedCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/RouteAuthors.h"
#include "core/routes/widgets/AuthorsLine.h"
#include "core/routes/widgets/cards/RouteCardHeart.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/RouteTagUtils.h"
#include "core/utils/TimeAgo.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/badges/RuleBadge.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/TextFit.h"
#include "features/home/presentation/common/GradePill.h"
#include "features/home/presentation/common/RouteThumb.h"
#include "features/home/presentation/feed/HomeTileViewer.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace feedCard = routeFeedCardMetrics;

namespace {

// One tag: accent text on the accent's pale tint.
class RouteFeedTagChip final : public QWidget {
public:
    // The accent is copied in here, so a chip does not follow the theme by itself; the card builds
    // new chips when the theme changes.
    RouteFeedTagChip(const QString& tag, QColor accent, const RouteTagStrings& strings) : accent_(accent)
    {
        setObjectName(QStringLiteral("routeFeedTag"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(feedCard::tagPaddingH, feedCard::tagPaddingV, feedCard::tagPaddingH, feedCard::tagPaddingV);
        layout->addWidget(new RouteTagLabel(tag, TagTextStyle{.fontSize = feedCard::tagTextSize, .color = accent}, strings, this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The tint of 0.08 leaves the fill at 8 percent opacity, while the label gets the accent
        // unchanged.
        painter.setBrush(withOpacity(accent_, feedCard::tagTint));
        painter.drawRoundedRect(QRectF(rect()), feedCard::tagRadius, feedCard::tagRadius);
    }

private:
    QColor accent_;
};

TextStyle routeFeedMutedStyle(const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); }

}  // namespace

// ---- RouteFeedStatusBadge

RouteFeedStatusBadge::RouteFeedStatusBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("routeFeedStatus"));
    // The size stays the same in the empty state too, so the heart above does not shift when a
    // state appears.
    setFixedSize(feedCard::statusSide, feedCard::statusSide);
    // colour() reads the theme while painting, so a repaint is enough to take on new colours.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteFeedStatusBadge::setState(RouteAscentState state)
{
    if (state == state_) return;
    state_ = state;
    update();
}

// Empty for the none state, which is also how paintEvent() knows that there is nothing to draw.
std::optional<QColor> RouteFeedStatusBadge::colour() const
{
    const AppColors c = colorsOf(this);
    switch (state_) {
    case RouteAscentState::flash: return c.warning;
    case RouteAscentState::sent: return c.accent;
    case RouteAscentState::tried: return c.textMuted;
    case RouteAscentState::none: break;
    }
    return std::nullopt;
}

void RouteFeedStatusBadge::paintEvent(QPaintEvent*)
{
    const std::optional<QColor> colour = this->colour();
    if (!colour) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Tries only are drawn as text. Flash and send share the check glyph below and differ by
    // colour alone.
    if (state_ == RouteAscentState::tried) {
        painter.setFont(TextStyle{.size = feedCard::statusTextSize, .weight = 700}.font());
        painter.setPen(*colour);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("~"));
        return;
    }
    paintGlyph(painter, QRectF(rect()), Glyph::check, *colour);
}

// ---- RouteFeedCard

RouteFeedCard::RouteFeedCard(RouteFeedCardData data, bool showAge, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), showAge_(showAge)
{
    setObjectName(QStringLiteral("routeFeedCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(feedCard::gap);

    // The hold points are handed over only together with a picture URL; without one the list is
    // empty. setData() keeps the same rule.
    thumb_ = new RouteThumb(RouteThumbPicture{data_.thumbnailUrl, data_.thumbnailUrl ? data_.points : QList<RoutePoint>()},
                            Glyph::route, content);
    row->addWidget(thumb_, 0, Qt::AlignVCenter);

    column_ = new QWidget(content);
    column_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(feedCard::lineGap);
    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(feedCard::lineGap * 2);
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700); }, column_);
    name_->setObjectName(QStringLiteral("routeFeedName"));
    allowElide(name_);  // a long route name in a card ends in "…"
    name_->setMaxLines(1);
    // The ignored width hint lets the name shrink below its full text, so the grade pill keeps its
    // room and the name is cut.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleLine->addWidget(name_, 1, Qt::AlignVCenter);
    grade_ = new GradePill(data_.grade, column_);
    titleLine->addWidget(grade_, 0, Qt::AlignVCenter);
    column->addLayout(titleLine);
    authors_ = new AuthorsLine({}, routeFeedMutedStyle, QString(), authorsLineMetrics::badgeSize, column_);
    authors_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(authors_);
    row->addWidget(column_, 1, Qt::AlignVCenter);

    auto* actions = new QVBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(feedCard::lineGap);
    heart_ = new RouteCardHeart(feedCard::heartHit, std::nullopt, content);
    heart_->setObjectName(QStringLiteral("routeFeedFavorite"));
    heart_->setRoute(data_.routeId, data_.name, data_.wallId);
    actions->addWidget(heart_, 0, Qt::AlignHCenter);
    status_ = new RouteFeedStatusBadge(content);
    actions->addWidget(status_, 0, Qt::AlignHCenter);
    row->addLayout(actions);

    card_ = new VrexCard(content, VrexCard::Options{.padding = QMargins(feedCard::padding, feedCard::padding, feedCard::padding,
                                                                       feedCard::padding)},
                         this);
    // The ids are read from data_ at the click, so the tap follows setData() without being set
    // again.
    card_->setOnTap([this] { openHomeRoute(this, data_.wallId, data_.routeId); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    // Focus given to this outer widget goes to the inner card, which takes the tap.
    setFocusProxy(card_);

    // Set up before the record watch, whose callback needs uid_ to decide whether the record is
    // the climber's own. An empty uid is stored as no user.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        std::optional<QString> uid;
        if (user && !user->uid.isEmpty()) uid = user->uid;
        if (uid == uid_) return;
        uid_ = uid;
    });
    // Bound to the route id given at construction, and setData() does not watch anew. A card must
    // therefore keep its route for life, which the feed ensures by reusing cards by route path.
    providers::watch(
        this, routeStatProvider(data_.routeId),
        [this](const providers::AsyncValue<std::optional<RouteStat>>& value) {
            // The pointer is null while no value is available, and the optional it points to may
            // be empty as well. Both end as no record.
            const std::optional<RouteStat>* stat = value.valueOrNull();
            stat_ = stat ? *stat : std::nullopt;
            std::optional<RouteStat> own;
            // A record counts when somebody is signed in and its uid is empty or equal to theirs.
            // With uid_ "a", a record of "a" or of "" sets the status, while one of "b" leaves the
            // badge empty.
            if (uid_ && stat_ && (stat_->uid.isEmpty() || stat_->uid == *uid_)) own = stat_;
            status_->setState(routeAscentState(own));
        },
        [](std::exception_ptr) {});
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        refreshTexts();
        // The chips hold translated text. Emptying builtTags_ makes a route's tags differ from it,
        // so refreshTags() builds them again instead of returning early.
        builtTags_.clear();
        refreshTags();
    });
    profanityScope.watch(this, [this](bool) { refreshTexts(); });
    watchTheme(this, [this](const AppTheme&) {
        // The chips hold the accent colour by value, so for a route with tags they are built again
        // in the same way.
        builtTags_.clear();
        refreshTags();
    });
}

// Equal data returns at once, which keeps a refresh of the whole feed cheap for cards that did not
// change. The grade is set before refreshTexts(), because the accessible name reads it back from
// the pill.
void RouteFeedCard::setData(const RouteFeedCardData& data)
{
    if (data == data_) return;
    data_ = data;
    heart_->setRoute(data_.routeId, data_.name, data_.wallId);
    thumb_->setPicture(RouteThumbPicture{data_.thumbnailUrl, data_.thumbnailUrl ? data_.points : QList<RoutePoint>()});
    grade_->setGrade(data_.grade);
    refreshTexts();
    refreshTags();
}

bool RouteFeedCard::isFavorite() const { return heart_->isFavorite(); }

HitArea* RouteFeedCard::heartButton() const { return heart_; }

QString RouteFeedCard::ageSuffix() const
{
    if (!showAge_ || !data_.createdAt) return {};
    const auto l = l10nOf(this);
    // formatAddedAgo() may give no text for the time; the short date, in local time, then takes
    // its place.
    const std::optional<QString> ago = formatAddedAgo(TimeTextsOf<l10n::AppLocalizations>(*l), *data_.createdAt);
    return QStringLiteral(" · ") + ago.value_or(shortDate(this, data_.createdAt->toLocalTime()));
}

void RouteFeedCard::refreshTexts()
{
    const QString name = censorFor(this, data_.name);
    name_->setText(name);
    // The age trails the authors on the same line, so a route without a creator name shows
    // neither.
    const bool authors = !data_.creatorName.isEmpty();
    authors_->setVisible(authors);
    if (authors) {
        authors_->setAuthors(authorsFrom(data_.coAuthorIds, data_.coAuthorNames, data_.creatorId, data_.creatorName));
        authors_->setTrailing(ageSuffix());
    }
    card_->setAccessibleName(name + QStringLiteral(", ") + grade_->text());
}

void RouteFeedCard::refreshTags()
{
    const QStringList ordered = RouteTagUtils::ordered(data_.tags);
    // A missing row never stops here, but for a route without tags and badge the later check
    // returns before anything is built.
    if (tags_ && ordered == builtTags_ && data_.noMatching == builtNoMatching_) return;
    // Deleting the row also takes it out of the column's layout, and deleting null does nothing.
    // The pointer is cleared at once because the early return below may leave the card without a
    // row.
    delete tags_;
    tags_ = nullptr;
    // Stored before the early return, so shownTags() also reports an empty list correctly.
    builtTags_ = ordered;
    builtNoMatching_ = data_.noMatching;
    if (ordered.isEmpty() && !data_.noMatching) return;
    const auto l = l10nOf(this);
    std::vector<QWidget*> chips;
    // The badge comes before the tags: a no-matching route with two tags gets three entries, the
    // badge first.
    if (data_.noMatching) chips.push_back(new RuleBadge(glyphIcon(Glyph::panTool), l->compBoulderNoMatching()));
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
    const QColor accent = colorsOf(this).accent;
    for (const QString& tag : ordered) chips.push_back(new RouteFeedTagChip(tag, accent, strings));
    tags_ = new WrapRow(std::move(chips), feedCard::tagGap, feedCard::tagGap, column_);
    tags_->setObjectName(QStringLiteral("routeFeedTags"));
    // The cast holds because the constructor gave column_ a QVBoxLayout. Adding at the end puts a
    // new row back below the authors.
    static_cast<QVBoxLayout*>(column_->layout())->addWidget(tags_);
}

}  // namespace vrex
