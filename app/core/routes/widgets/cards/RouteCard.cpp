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
#include <QVBoxLayout>

namespace vrex {

namespace cardSize = routeCardMetrics;

namespace {

TextStyle routeCardMutedStyle(const AppTheme& theme)
{
    return theme.text.bodySmall.withColor(theme.colors.textMuted);
}

}  // namespace

RouteCard::RouteCard(RouteCardData data, std::function<void()> onOpen, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("routeCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A card in a list is as high as its content, never stretched.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    build();
    apply(std::nullopt);
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        std::optional<QString> uid;
        if (user && !user->uid.isEmpty()) uid = user->uid;
        if (uid == uid_) return;
        uid_ = uid;
        showAscent();
    });
    gradeScaleScope.watch(this, [this](const GradeScale&) { refreshTitle(); });
    profanityScope.watch(this, [this](bool) {
        refreshTitle();
        rebuildAuthors();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
}

void RouteCard::build()
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(cardSize::gap);

    thumbnail_ = new RouteCardThumbnail(data_.imageUrl, data_.firstPhotoHolds);
    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);

    textColumn_ = new QWidget;
    textColumn_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(textColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cardSize::lineGap);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(cardSize::titleGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(cardSize::nameSize).withWeight(cardSize::nameWeight);
    });
    name_->setObjectName(QStringLiteral("routeCardName"));
    name_->setMaxLines(1);
    allowElide(name_);  // a long route name ends in "…"
    title->addWidget(name_, 1, Qt::AlignVCenter);
    private_ = new PrivateRouteBadge(cardSize::privateIconSize);
    title->addWidget(private_, 0, Qt::AlignVCenter);
    column->addLayout(title);
    rules_ = new RouteRulesLine();
    column->addWidget(rules_);
    row->addWidget(textColumn_, 1, Qt::AlignVCenter);

    actions_ = new QWidget;
    actions_->setObjectName(QStringLiteral("routeCardActions"));
    actions_->setAttribute(Qt::WA_TranslucentBackground);
    actions_->setFixedWidth(cardSize::actionWidth);
    auto* actions = new QVBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    heart_ = new RouteCardHeart(cardSize::heartHit, cardSize::actionWidth);
    heart_->setObjectName(QStringLiteral("routeCardFavorite"));
    actions->addWidget(heart_, 0, Qt::AlignTop | Qt::AlignHCenter);
    actions->addStretch(1);
    row->addWidget(actions_);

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
    setFocusProxy(card_);
}

bool RouteCard::setData(RouteCardData data)
{
    if (data == data_) return false;
    const RouteCardData before = data_;
    data_ = std::move(data);
    apply(before);
    return true;
}

void RouteCard::apply(const std::optional<RouteCardData>& before)
{
    const RouteCardData& now = data_;
    const bool routeChanged = !before || before->routeId != now.routeId || before->wallId != now.wallId;
    if (before) thumbnail_->setPhoto(now.imageUrl, now.firstPhotoHolds);
    if (!grade_) {
        gradeBadge_ = new RouteGradeBadge(QString(), [](const AppTheme& t) { return t.colors.accent; });
        grade_ = new TappableGrade(gradeBadge_, now.grade, now.wallId, now.routeId, now.gradeSetAt);
        grade_->setObjectName(QStringLiteral("routeCardGrade"));
        static_cast<QHBoxLayout*>(textColumn_->layout()->itemAt(0)->layout())->addWidget(grade_, 0, Qt::AlignVCenter);
    } else if (routeChanged) {
        // Taken over in place: a list that shows other routes in its cards makes no widgets anew.
        grade_->setRoute(now.wallId, now.routeId, now.grade, now.gradeSetAt);
    } else {
        grade_->setGrade(now.grade, now.gradeSetAt);
    }
    heart_->setRoute(now.routeId, now.name, now.wallId);
    refreshTitle();
    rules_->setRules(RouteRules{.noMatching = now.noMatching, .allFeet = now.allFeet, .campus = now.campus, .tags = now.tags});
    const bool authorsChanged = !before || before->creatorId != now.creatorId || before->creatorName != now.creatorName ||
                                before->coAuthorIds != now.coAuthorIds || before->coAuthorNames != now.coAuthorNames ||
                                before->wallName != now.wallName || before->wallId != now.wallId;
    const bool onlyAuthors = before && authorsLine_ && !wallLink_ && !now.creatorName.trimmed().isEmpty() &&
                             now.wallName.value_or(QString()).trimmed().isEmpty();
    if (authorsChanged && onlyAuthors) {
        // The same line takes the other names.
        authorsLine_->setAuthors(authorsFrom(now.coAuthorIds, now.coAuthorNames, now.creatorId, now.creatorName));
    } else if (authorsChanged) {
        rebuildAuthors();
    }
    if (routeChanged || before->creatorId != now.creatorId) {
        if (report_) {
            report_->setContent(ContentShield::routePath(now.wallId, now.routeId), now.creatorId);
        } else {
            rebuildReport();
        }
    }
    if (routeChanged) watchRoute();
}

void RouteCard::watchRoute()
{
    delete statWatch_.data();
    stat_.reset();
    showAscent();
    statWatch_ = providers::watch(this, routeStatProvider(data_.routeId),
                                  [this](const providers::AsyncValue<std::optional<RouteStat>>& value) {
                                      const std::optional<RouteStat>* stat = value.valueOrNull();
                                      stat_ = stat ? *stat : std::nullopt;
                                      showAscent();
                                  });
}

void RouteCard::showAscent()
{
    // Only the signed-in user's own record counts: a record still held from another user is none.
    std::optional<RouteStat> own;
    if (uid_ && stat_ && (stat_->uid.isEmpty() || stat_->uid == *uid_)) own = stat_;
    ascent_ = routeAscentState(own);
    thumbnail_->setAscent(ascent_);
}

void RouteCard::refreshTitle()
{
    const QString name = censorFor(this, data_.name);
    name_->setText(name);
    private_->setVisible(data_.hidden);
    if (gradeBadge_) gradeBadge_->setText(GradeFormat::label(data_.grade, gradeScaleScope.of(this)));
    card_->setAccessibleName(name + QStringLiteral(", ") + gradeLabel());
}

void RouteCard::relabel()
{
    const auto l = l10nOf(this);
    QPointer<RouteCard> self(this);
    region_->setItems({{l->routeOpenRoute(), [self] {
                            if (self) self->open();
                        }},
                       {l->commonCopyLink(), [self] {
                            if (self) self->copyLink();
                        }}});
}

void RouteCard::rebuildAuthors()
{
    delete authorsRow_;
    authorsRow_ = nullptr;
    authorsLine_ = nullptr;
    wallLink_ = nullptr;
    const bool authors = !data_.creatorName.trimmed().isEmpty();
    const QString wallName = data_.wallName.value_or(QString());
    const bool wall = !wallName.trimmed().isEmpty();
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
        authorsLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(authorsLine_, cardSize::authorsStretch, Qt::AlignVCenter);
    }
    if (authors && wall) {
        auto* separator = new StyledText(QStringLiteral("·"), routeCardMutedStyle);
        separator->setObjectName(QStringLiteral("routeCardSeparator"));
        row->addWidget(separator, 0, Qt::AlignVCenter);
    }
    if (wall) {
        auto* text = new StyledText(censorFor(this, wallName), [](const AppTheme& t) {
            return t.text.bodySmall.withColor(t.colors.textSecondary).withWeight(cardSize::wallWeight);
        });
        text->setObjectName(QStringLiteral("routeCardWallName"));
        text->setMaxLines(1);
        wallLink_ = new WallLink(data_.wallId, text);
        wallLink_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(wallLink_, cardSize::wallStretch, Qt::AlignVCenter);
    }
    static_cast<QVBoxLayout*>(textColumn_->layout())->addWidget(authorsRow_);
}

void RouteCard::rebuildReport()
{
    delete report_;
    report_ = new ContentMenuButton(ReportTarget::route, ContentShield::routePath(data_.wallId, data_.routeId),
                                    data_.creatorId,
                                    ContentMenuButton::Options{.size = cardSize::menuHeight, .width = cardSize::actionWidth},
                                    actions_);
    report_->setObjectName(QStringLiteral("routeCardReport"));
    actions_->layout()->addWidget(report_);
    static_cast<QVBoxLayout*>(actions_->layout())->setAlignment(report_, Qt::AlignBottom | Qt::AlignHCenter);
}

void RouteCard::open()
{
    // The router first: the open action may rebuild the list this card is in.
    router::Router* router = router::Router::maybeOf(this);
    const QString wallId = data_.wallId.trimmed();
    const QString routeId = data_.routeId.trimmed();
    const QString location = routeCardLocation(data_.wallId, data_.routeId);
    if (onOpen_) {
        const std::function<void()> action = onOpen_;
        action();
    }
    if (router && !wallId.isEmpty() && !routeId.isEmpty()) router->push(location);
}

void RouteCard::copyLink()
{
    runUnawaited(copyRouteLink(this, data_.grade, data_.routeId, data_.name, data_.wallId));
}

bool RouteCard::isFavorite() const { return heart_->isFavorite(); }

HitArea* RouteCard::favoriteButton() const { return heart_; }

QString RouteCard::shownName() const { return name_->text(); }

QString RouteCard::gradeLabel() const { return gradeBadge_ ? gradeBadge_->text() : QString(); }

QStringList RouteCard::menuTitles() const
{
    QStringList titles;
    for (const ContextMenuAction& item : region_->items()) titles << item.title;
    return titles;
}

}  // namespace vrex
