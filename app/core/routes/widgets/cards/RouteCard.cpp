/*
 * Builds a route card from parts that mostly stay while the route they show is swapped. build()
 * makes the fixed parts and has to run before apply(), which fills them from data_ and compares
 * with the earlier data to decide what to change in place, make anew or leave. Providers bring the
 * rest: the user and the route's record meet in showAscent(), the grade scale and profanity filter
 * lead to refreshTitle(), the language to relabel(). RouteCardLayout works out its places per
 * width and caches them, so heightForWidth() and setGeometry() share one calculation.
 */
#include "core/routes/widgets/cards/RouteCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/RouteAuthors.h"
#include "core/routes/widgets/AuthorsLine.h"
#include "core/routes/widgets/TappableGrade.h"
#include "core/routes/widgets/cards/RouteCardHeart.h"
#include "core/routes/widgets/cards/RouteCardThumbnail.h"
#include "core/routes/widgets/cards/RouteGradeBadge.h"
#include "core/routes/widgets/cards/RouteRulesLine.h"
#include "core/shortlinks/RouteShortLinks.h"
#include "core/social/shield/ContentMenu.h"
#include "core/social/shield/ContentShield.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/badges/PrivateRouteBadge.h"
#include "core/widgets/dialogs/ContextMenuRegion.h"
#include "core/widgets/layout/WallLink.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace vrex {

namespace cardSize = routeCardMetrics;

namespace {

TextStyle routeCardMutedStyle(const AppTheme& theme)
{
    return theme.text.bodySmall.withColor(theme.colors.textMuted);
}

// The height a layout gives the item at the width.
int routeCardHeightAt(const QLayoutItem& item, int width)
{
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

}  // namespace

// The card's content in one flat layout, worked out once per width: the thumbnail centred on the
// left, the text column centred in the free width (the title row of name, private badge and grade,
// then the rules and the authors, 4 apart), the action column on the right (the heart at its top,
// the report menu at its bottom), 12 apart. The same places as rows and columns of box layouts
// would give, without their widgets and nested layouts: a list of many cards lays out, shows and
// paints fewer parts.
class RouteCardLayout final : public QLayout {
public:
    explicit RouteCardLayout(QWidget* parent) : QLayout(parent)
    {
        // No margins and no spacing of its own: the gaps are added in placesFor() and
        // setGeometry(), which count from the rect's corner.
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    ~RouteCardLayout() override
    {
        // QLayout leaves its items to the subclass. Deleting a QWidgetItem does not delete its
        // widget, which belongs to its parent widget.
        for (Part& part : parts_) delete part.item;
    }

    // The widget shown as the part (none: the part is gone), placed with the alignment.
    void setPart(RouteCardPart role, QWidget* widget, Qt::Alignment alignment = {})
    {
        for (auto it = parts_.begin(); it != parts_.end(); ++it) {
            if (it->role != role) continue;
            // Only the item goes; the old widget stays a child of the content, so the caller
            // deletes it, as rebuildAuthors() and rebuildReport() do.
            delete it->item;
            parts_.erase(it);
            break;
        }
        if (widget) {
            // Gives a widget made without a parent the layout's widget as its parent, which then
            // owns it.
            addChildWidget(widget);
            auto* item = new QWidgetItem(widget);
            item->setAlignment(alignment);
            // The order in parts_ has no effect on the picture: a part's place follows from its
            // role, so parts may be set in any order and replaced later.
            parts_.push_back({role, item});
        }
        invalidate();
    }

    // Items that come through QLayout's own interface get the role "other", which neither the
    // measuring nor setGeometry() asks for; parts to be placed go through setPart().
    void addItem(QLayoutItem* item) override { parts_.push_back({RouteCardPart::other, item}); }
    int count() const override { return static_cast<int>(parts_.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        // Null past the end is part of the QLayout contract: Qt steps through the items until it
        // gets null.
        return index >= 0 && index < count() ? parts_[static_cast<std::size_t>(index)].item : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = parts_[static_cast<std::size_t>(index)].item;
        parts_.erase(parts_.begin() + index);
        // The cached places hold bare item pointers, and the item now belongs to the caller, who
        // may delete it.
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }

    void invalidate() override
    {
        // A width of -1 marks a cache as empty. Qt also calls this when a child's size hint or
        // visibility changes, so the caches need no other check than the width.
        places_.width = -1;
        hint_.width = -1;
        QLayout::invalidate();
    }

    bool hasHeightForWidth() const override { return true; }
    // The height is the content's own at that width; setGeometry() may later be given more and
    // then centres within it.
    int heightForWidth(int width) const override { return placesAt(width).height; }
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }

    QSize sizeHint() const override
    {
        // The text column wants the widest of its rows: a title row of 180 and an authors row of
        // 220 give 220.
        int column = 0;
        for (RouteCardPart role : {RouteCardPart::rules, RouteCardPart::authors}) {
            if (const QLayoutItem* item = shown(role)) column = std::max(column, item->sizeHint().width());
        }
        column = std::max(column, titleWidth(false));
        const int width = fixedWidth() + column;
        // Kept apart from the places at the card's own width, which the layouts above ask for next.
        if (hint_.width != width) hint_ = placesFor(width);
        return {width, hint_.height};
    }

    QSize minimumSize() const override
    {
        // Here the name counts with its minimum and not its full text, so a long name does not
        // keep the card from getting narrow.
        int column = titleWidth(true);
        for (RouteCardPart role : {RouteCardPart::rules, RouteCardPart::authors}) {
            if (const QLayoutItem* item = shown(role)) column = std::max(column, item->minimumSize().width());
        }
        // Only a floor from the thumbnail: how high the text gets depends on the width and is told
        // by minimumHeightForWidth().
        int height = 0;
        if (const QLayoutItem* thumb = shown(RouteCardPart::thumbnail)) height = thumb->minimumSize().height();
        return {fixedWidth() + column, height};
    }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        // Placed in the height given (a card in a row is as high as the row's highest): the
        // thumbnail and the text column centred in it, the menu at its bottom.
        const Places& places = placesAt(rect.width());
        const int height = rect.height();
        const QPoint origin = rect.topLeft();
        // The bands below are counted from the layout's own corner and moved to the rect's here.
        // Within its band, an item places its widget by the alignment given to setPart().
        const auto put = [&](QLayoutItem* item, const QRect& band) { item->setGeometry(band.translated(origin)); };
        if (QLayoutItem* thumb = shown(RouteCardPart::thumbnail)) put(thumb, QRect(0, 0, places.thumbWidth, height));
        // A column of 60 in a height of 100 starts at 20. A column higher than the rect starts at
        // 0, so it runs over at the bottom and not at both ends.
        int top = std::max(0, (height - places.columnHeight) / 2);
        int x = places.left;
        // Holds only parts that show, from left to right, so a hidden badge leaves no gap. Each
        // gets the full row height as its band and is centred in it by its alignment.
        for (const auto& [item, width] : places.title) {
            put(item, QRect(x, top, width, places.titleHeight));
            x += width + cardSize::titleGap;
        }
        top += places.titleHeight;
        for (const auto& [item, lineHeight] : places.lines) {
            // The gap comes before each line, just as placesFor() counts it in columnHeight; the
            // two have to agree or the column is no longer centred.
            top += cardSize::lineGap;
            put(item, QRect(places.left, top, places.column, lineHeight));
            top += lineHeight;
        }
        // Counted from the right edge, so the heart and the menu stay in line from card to card
        // whatever the text needs.
        const int actions = rect.width() - cardSize::actionWidth;
        if (QLayoutItem* heart = shown(RouteCardPart::heart)) {
            put(heart, QRect(actions, 0, cardSize::actionWidth, heart->sizeHint().height()));
        }
        if (QLayoutItem* report = shown(RouteCardPart::report)) {
            const int reportHeight = report->sizeHint().height();
            put(report, QRect(actions, height - reportHeight, cardSize::actionWidth, reportHeight));
        }
    }

private:
    struct Part {
        RouteCardPart role;
        QLayoutItem* item;
    };
    // What a width decides: the column's width and parts, and the height the content asks for.
    struct Places {
        int width = -1;
        int height = 0;
        int thumbWidth = 0;
        int left = 0;
        int column = 0;
        int columnHeight = 0;
        int titleHeight = 0;
        std::vector<std::pair<QLayoutItem*, int>> title;  // the title row's parts and their widths
        std::vector<std::pair<QLayoutItem*, int>> lines;  // the lines below it and their heights
    };

    QLayoutItem* part(RouteCardPart role) const
    {
        // setPart() keeps one part per role, so the first match is the part.
        for (const Part& p : parts_) {
            if (p.role == role) return p.item;
        }
        return nullptr;
    }
    // The part while its widget shows (a hidden widget takes no room, nor the gap before it).
    QLayoutItem* shown(RouteCardPart role) const
    {
        QLayoutItem* item = part(role);
        return item && !item->isEmpty() ? item : nullptr;
    }
    int thumbWidth() const
    {
        const QLayoutItem* thumb = shown(RouteCardPart::thumbnail);
        return thumb ? thumb->sizeHint().width() : 0;
    }
    // The thumbnail, the action column and the gaps beside the text column.
    int fixedWidth() const { return thumbWidth() + 2 * cardSize::gap + cardSize::actionWidth; }
    // The title row's width: the name at its hint (or nothing, as it may shrink), the badges.
    int titleWidth(bool minimum) const
    {
        int width = 0;
        int parts = 0;
        for (RouteCardPart role : {RouteCardPart::name, RouteCardPart::privateBadge, RouteCardPart::grade}) {
            const QLayoutItem* item = shown(role);
            if (!item) continue;
            width += minimum ? item->minimumSize().width() : item->sizeHint().width();
            ++parts;
        }
        // Gaps lie only between parts: three parts have two, one has none, and the max keeps an
        // empty row at 0 instead of minus one gap.
        return width + std::max(0, parts - 1) * cardSize::titleGap;
    }

    const Places& placesAt(int width) const
    {
        // The reference returned points into the cache, so it holds only until invalidate() or a
        // call with another width.
        if (places_.width != width) places_ = placesFor(width);
        return places_;
    }

    Places placesFor(int width) const
    {
        Places places;
        places.width = width;
        places.thumbWidth = thumbWidth();
        // Narrower than the fixed parts, the text column is 0 wide, never negative.
        places.column = std::max(0, width - fixedWidth());
        places.left = places.thumbWidth > 0 ? places.thumbWidth + cardSize::gap : 0;

        // The title row: the badges at their size, the name in the rest, all centred on the row.
        QLayoutItem* name = shown(RouteCardPart::name);
        int badges = 0;
        for (RouteCardPart role : {RouteCardPart::privateBadge, RouteCardPart::grade}) {
            // Each badge counts with the gap to its left, so the name gets just what remains: a
            // column of 200 with badges and gaps of 70 leaves it 130.
            if (const QLayoutItem* item = shown(role)) badges += item->sizeHint().width() + cardSize::titleGap;
        }
        const int nameWidth = std::max(0, places.column - badges);
        if (name) {
            places.title.emplace_back(name, nameWidth);
            // Measured at the width the name really gets; the badges below can only raise the
            // row's height.
            places.titleHeight = routeCardHeightAt(*name, nameWidth);
        }
        for (RouteCardPart role : {RouteCardPart::privateBadge, RouteCardPart::grade}) {
            QLayoutItem* item = shown(role);
            if (!item) continue;
            const int itemWidth = item->sizeHint().width();
            places.title.emplace_back(item, itemWidth);
            places.titleHeight = std::max(places.titleHeight, routeCardHeightAt(*item, itemWidth));
        }
        // The lines below it at the column's width (within what each may take).
        places.columnHeight = places.titleHeight;
        for (RouteCardPart role : {RouteCardPart::rules, RouteCardPart::authors}) {
            QLayoutItem* item = shown(role);
            if (!item) continue;
            const int least = item->minimumSize().width();
            // The inner max keeps the upper bound from falling below the lower one, for which
            // std::clamp is undefined. An item of at least 120 in a column of 90 is measured at
            // 120.
            const int at = std::clamp(places.column, least, std::max(least, item->maximumSize().width()));
            const int height = routeCardHeightAt(*item, at);
            places.lines.emplace_back(item, height);
            places.columnHeight += cardSize::lineGap + height;
        }
        const QLayoutItem* heart = shown(RouteCardPart::heart);
        const QLayoutItem* report = shown(RouteCardPart::report);
        // Heart and menu share one column, so their heights add up and can decide the card's
        // height.
        const int actionsHeight = (heart ? heart->sizeHint().height() : 0) + (report ? report->sizeHint().height() : 0);
        const QLayoutItem* thumb = shown(RouteCardPart::thumbnail);
        // The highest of the three side by side wins: a thumbnail of 64, text of 50 and actions of
        // 72 give 72.
        places.height = std::max({thumb ? thumb->sizeHint().height() : 0, places.columnHeight, actionsHeight});
        return places;
    }

    std::vector<Part> parts_;
    mutable Places places_;
    mutable Places hint_;
};


RouteCard::RouteCard(RouteCardData data, std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("routeCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A card in a list is as high as its content, never stretched.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    build();
    // With no earlier data, apply() takes everything as changed, makes the grade and the report
    // menu, and starts the watch on the route's record.
    apply(std::nullopt);
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        std::optional<QString> uid;
        // A user with an empty uid counts as signed out.
        if (user && !user->uid.isEmpty()) uid = user->uid;
        // Other changes to the user, with the same uid, do not touch the ascent mark.
        if (uid == uid_) return;
        uid_ = uid;
        showAscent();
    });
    gradeScaleScope.watch(this, [this](const GradeScale&) { refreshTitle(); });
    profanityScope.watch(this, [this](bool) {
        refreshTitle();
        // The wall's name is censored when its text widget is made, so a switch of the filter
        // needs the row made anew.
        rebuildAuthors();
    });
    // The only caller of relabel(), so the context menu, made without entries in build(), gets
    // them from here.
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
}

void RouteCard::build()
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    layout_ = new RouteCardLayout(content);

    // Takes its photo right here, which is why apply() passes one on only when there was earlier
    // data.
    thumbnail_ = new RouteCardThumbnail(data_.imageUrl, data_.firstPhotoHolds);
    layout_->setPart(RouteCardPart::thumbnail, thumbnail_, Qt::AlignVCenter);
    // Left empty: refreshTitle() sets the censored name, on the first apply() and on later
    // changes.
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(cardSize::nameSize).withWeight(cardSize::nameWeight);
    });
    name_->setObjectName(QStringLiteral("routeCardName"));
    name_->setMaxLines(1);
    allowElide(name_);  // a long route name ends in "…"
    layout_->setPart(RouteCardPart::name, name_, Qt::AlignVCenter);
    private_ = new PrivateRouteBadge(cardSize::privateIconSize);
    layout_->setPart(RouteCardPart::privateBadge, private_, Qt::AlignVCenter);
    // The grade, the authors row and the report menu are missing here, as apply() makes them from
    // the data.
    rules_ = new RouteRulesLine();
    layout_->setPart(RouteCardPart::rules, rules_);
    heart_ = new RouteCardHeart(cardSize::heartHit, cardSize::actionWidth);
    heart_->setObjectName(QStringLiteral("routeCardFavorite"));
    layout_->setPart(RouteCardPart::heart, heart_, Qt::AlignTop | Qt::AlignHCenter);

    // The tap callback holds a guarded pointer instead of this, so a tap that arrives once the
    // card is gone does nothing.
    QPointer<RouteCard> self(this);
    VrexCard::Options look;
    look.padding = cardSize::padding;
    look.margin = cardSize::margin;
    look.radius = cardSize::radius;
    look.onTap = [self] {
        if (self) self->open();
    };
    card_ = new VrexCard(content, look);
    card_->setRingRadius(cardSize::radius);
    region_ = new ContextMenuRegion(card_, {}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(region_);
    // Focus set on the RouteCard goes to the inner card.
    setFocusProxy(card_);
}

bool RouteCard::setData(RouteCardData data)
{
    // Equal data touches no widget, so a list may hand over the same data again at little cost;
    // the result tells whether anything changed.
    if (data == data_) return false;
    // Copied before the move, as apply() compares the old values with the new data_.
    const RouteCardData before = data_;
    data_ = std::move(data);
    apply(before);
    return true;
}

void RouteCard::apply(const std::optional<RouteCardData>& before)
{
    const RouteCardData& now = data_;
    // A route is known by its own id and its wall's id together; a change of either is another
    // route, not an edit.
    const bool routeChanged = !before || before->routeId != now.routeId || before->wallId != now.wallId;
    if (before) thumbnail_->setPhoto(now.imageUrl, now.firstPhotoHolds);
    if (!grade_) {
        // Still without text: the label depends on the grade scale and is set by refreshTitle()
        // further down, which therefore has to come after this block.
        gradeBadge_ = new RouteGradeBadge(QString(), [](const AppTheme& t) { return t.colors.accent; });
        grade_ = new TappableGrade(gradeBadge_, now.grade, now.wallId, now.routeId, now.gradeSetAt);
        grade_->setObjectName(QStringLiteral("routeCardGrade"));
        layout_->setPart(RouteCardPart::grade, grade_, Qt::AlignVCenter);
    } else if (routeChanged) {
        // Taken over in place: a list that shows other routes in its cards makes no widgets anew.
        grade_->setRoute(now.wallId, now.routeId, now.grade, now.gradeSetAt);
    } else {
        grade_->setGrade(now.grade, now.gradeSetAt);
    }
    // Passed on at each change of data, as the heart is given the name too, which may change while
    // the route stays the same.
    heart_->setRoute(now.routeId, now.name, now.wallId);
    refreshTitle();
    rules_->setRules(RouteRules{.noMatching = now.noMatching, .allFeet = now.allFeet, .campus = now.campus, .tags = now.tags});
    // Everything the authors row is built from, the wall's id included because the wall link
    // carries it. A change of the grade alone leaves the row as it is.
    const bool authorsChanged = !before || before->creatorId != now.creatorId || before->creatorName != now.creatorName ||
                                before->coAuthorIds != now.coAuthorIds || before->coAuthorNames != now.coAuthorNames ||
                                before->wallName != now.wallName || before->wallId != now.wallId;
    // True when the row now holds just an authors line and the new data asks for no more. From one
    // author to another without a wall name the line stays; once a wall name appears, the row
    // needs a separator and a link and is made anew.
    const bool onlyAuthors = before && authorsLine_ && !wallLink_ && !now.creatorName.trimmed().isEmpty() &&
                             now.wallName.value_or(QString()).trimmed().isEmpty();
    if (authorsChanged && onlyAuthors) {
        // The same line takes the other names.
        authorsLine_->setAuthors(authorsFrom(now.coAuthorIds, now.coAuthorNames, now.creatorId, now.creatorName));
    } else if (authorsChanged) {
        rebuildAuthors();
    }
    // Without earlier data routeChanged is true, so before is not read here.
    if (routeChanged || before->creatorId != now.creatorId) {
        if (report_) {
            report_->setContent(ContentShield::routePath(now.wallId, now.routeId), now.creatorId);
        } else {
            rebuildReport();
        }
    }
    // An edit of the same route keeps its running watch and the mark it shows.
    if (routeChanged) watchRoute();
}

void RouteCard::watchRoute()
{
    // The old watch ends before the new one starts, so a late value of the former route cannot
    // land on this one. Deleting a null pointer does nothing.
    delete statWatch_.data();
    // The former route's record is dropped and the thumbnail told at once, or its mark would stay
    // until the new record has loaded.
    stat_.reset();
    showAscent();
    statWatch_ = providers::watch(this, routeStatProvider(data_.routeId),
                                  [this](const providers::AsyncValue<std::optional<RouteStat>>& value) {
                                      // Two levels of "none": a null pointer means there is no
                                      // value, an empty optional that the value says there is no
                                      // record. Both leave stat_ empty.
                                      const std::optional<RouteStat>* stat = value.valueOrNull();
                                      stat_ = stat ? *stat : std::nullopt;
                                      showAscent();
                                  });
}

void RouteCard::showAscent()
{
    // Only the signed-in user's own record counts: a record still held from another user is none.
    std::optional<RouteStat> own;
    // A record without a uid counts as the user's own; one of "b" while "a" is signed in does not,
    // and signed out there is none. As both the user watch and the record watch call this, their
    // order does not matter.
    if (uid_ && stat_ && (stat_->uid.isEmpty() || stat_->uid == *uid_)) own = stat_;
    ascent_ = routeAscentState(own);
    thumbnail_->setAscent(ascent_);
}

void RouteCard::refreshTitle()
{
    // data_ keeps the name uncensored, so a switch of the filter can start again from the
    // original.
    const QString name = censorFor(this, data_.name);
    name_->setText(name);
    // Hidden, the badge takes no room in the title row and the name gets its width.
    private_->setVisible(data_.hidden);
    if (gradeBadge_) gradeBadge_->setText(GradeFormat::label(data_.grade, gradeScaleScope.of(this)));
    // Comes last because gradeLabel() reads the text just given to the badge; a screen reader gets
    // the censored name, a comma and the grade.
    card_->setAccessibleName(name + QStringLiteral(", ") + gradeLabel());
}

void RouteCard::relabel()
{
    const auto l = l10nOf(this);
    QPointer<RouteCard> self(this);
    // Replaces the whole list, so a change of language leaves no entries in the former one. The
    // callbacks hold the guarded pointer, as in build().
    region_->setItems({{l->routeOpenRoute(), [self] {
                            if (self) self->open();
                        }},
                       {l->commonCopyLink(), [self] {
                            if (self) self->copyLink();
                        }}});
}

void RouteCard::rebuildAuthors()
{
    // The layout lets go of the row before the row is deleted; its item must not be left pointing
    // at a deleted widget.
    layout_->setPart(RouteCardPart::authors, nullptr);
    // Takes the authors line and the wall link with it, as they are children of the row, so all
    // three pointers are cleared.
    delete authorsRow_;
    authorsRow_ = nullptr;
    authorsLine_ = nullptr;
    wallLink_ = nullptr;
    const bool authors = !data_.creatorName.trimmed().isEmpty();
    const QString wallName = data_.wallName.value_or(QString());
    const bool wall = !wallName.trimmed().isEmpty();
    // With neither text the part stays unset, and the card has no empty line and no gap for it.
    // Names of nothing but spaces count as missing.
    if (!authors && !wall) return;

    authorsRow_ = new QWidget;
    authorsRow_->setObjectName(QStringLiteral("routeCardAuthors"));
    authorsRow_->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(authorsRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(cardSize::separatorGap);
    if (authors) {
        authorsLine_ = new AuthorsLine(authorsFrom(data_.coAuthorIds, data_.coAuthorNames, data_.creatorId, data_.creatorName),
                                       routeCardMutedStyle);
        // Like the wall link below, the line ignores its own text width, so long names do not
        // widen the card. The two share the row by authorsStretch and wallStretch, while the
        // separator keeps its size; alone, either one gets the whole row.
        authorsLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(authorsLine_, cardSize::authorsStretch, Qt::AlignVCenter);
    }
    if (authors && wall) {
        auto* separator = new StyledText(QStringLiteral("·"), routeCardMutedStyle);
        separator->setObjectName(QStringLiteral("routeCardSeparator"));
        row->addWidget(separator, 0, Qt::AlignVCenter);
    }
    if (wall) {
        // Censored once, here; nothing sets this text again later.
        auto* text = new StyledText(censorFor(this, wallName), [](const AppTheme& t) {
            return t.text.bodySmall.withColor(t.colors.textSecondary).withWeight(cardSize::wallWeight);
        });
        text->setObjectName(QStringLiteral("routeCardWallName"));
        text->setMaxLines(1);
        wallLink_ = new WallLink(data_.wallId, text);
        wallLink_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(wallLink_, cardSize::wallStretch, Qt::AlignVCenter);
    }
    layout_->setPart(RouteCardPart::authors, authorsRow_);
}

void RouteCard::rebuildReport()
{
    layout_->setPart(RouteCardPart::report, nullptr);
    // On the first call there is no menu yet and both steps do nothing. apply() comes here only
    // while report_ is null and otherwise gives the present menu its new content.
    delete report_;
    report_ = new ContentMenuButton(ReportTarget::route, ContentShield::routePath(data_.wallId, data_.routeId),
                                    data_.creatorId,
                                    ContentMenuButton::Options{.size = cardSize::menuHeight, .width = cardSize::actionWidth});
    report_->setObjectName(QStringLiteral("routeCardReport"));
    layout_->setPart(RouteCardPart::report, report_, Qt::AlignBottom | Qt::AlignHCenter);
}

void RouteCard::open()
{
    // The router first: the open action may rebuild the list this card is in.
    router::Router* router = router::Router::maybeOf(this);
    // Ids and location go into locals before the action runs, as the card and its data_ may be
    // gone afterwards.
    const QString wallId = data_.wallId.trimmed();
    const QString routeId = data_.routeId.trimmed();
    const QString location = routeCardLocation(data_.wallId, data_.routeId);
    if (onOpen_) {
        // Runs a copy, since deleting the card would destroy onOpen_ in the middle of its own
        // call.
        const std::function<void()> action = onOpen_;
        action();
    }
    // Reads locals only, no members. The action above runs in any case; a blank wall or route id,
    // or no router, just means no page is opened.
    if (router && !wallId.isEmpty() && !routeId.isEmpty()) router->push(location);
}

void RouteCard::copyLink()
{
    runUnawaited(copyRouteLink(this, data_.grade, data_.routeId, data_.name, data_.wallId));
}

bool RouteCard::isFavorite() const { return heart_->isFavorite(); }

HitArea* RouteCard::favoriteButton() const { return heart_; }

// The text on the card, so after the profanity filter, unlike data_.name.
QString RouteCard::shownName() const { return name_->text(); }

// Empty until the first apply() has made the badge; after that the label in the current grade
// scale.
QString RouteCard::gradeLabel() const { return gradeBadge_ ? gradeBadge_->text() : QString(); }

QStringList RouteCard::menuTitles() const
{
    QStringList titles;
    for (const ContextMenuAction& item : region_->items()) titles << item.title;
    return titles;
}

}  // namespace vrex
