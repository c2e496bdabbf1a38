#include "features/social/presentation/profile/StandInViews.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ContentShield.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/FsParse.h"
#include "core/utils/GradeUtils.h"
#include "core/widgets/StyledText.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// A frameless, transparent scroll area over a column of the given items inside the spacing.
QScrollArea* standInScrollingColumn(const std::vector<QWidget*>& items, QMargins spacing, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(spacing);
    layout->setSpacing(0);
    for (QWidget* item : items) {
        if (item) layout->addWidget(item);
    }
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

QString standInCountText(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QStringLiteral("–");
}

// A small card with a number above its label, for the header's tiles.
VrexCard* standInHeroTile(const QString& objectName, std::function<void()> onTap, QWidget* parent)
{
    namespace m = profileHeroMetrics;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* value = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleLarge.withWeight(m::tileValueWeight); },
                                 content);
    value->setObjectName(QStringLiteral("heroTileValue"));
    value->setAlignment(Qt::AlignHCenter);
    layout->addWidget(value);
    auto* label = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(m::tileLabelSize).withColor(t.colors.textSecondary);
    }, content);
    label->setObjectName(QStringLiteral("heroTileLabel"));
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    auto* tile = new VrexCard(content, VrexCard::Options{.padding = m::tilePadding, .onTap = std::move(onTap), .radius = m::tileRadius},
                              parent);
    tile->setObjectName(objectName);
    return tile;
}

void standInSetTile(VrexCard* tile, const QString& value, const QString& label)
{
    tile->findChild<StyledText*>(QStringLiteral("heroTileValue"))->setText(value);
    tile->findChild<StyledText*>(QStringLiteral("heroTileLabel"))->setText(label);
    tile->setAccessibleName(label + QLatin1Char(' ') + value);
}

}  // namespace

// ---- ProfileHero

ProfileHero::ProfileHero(AppUser user, UserRole, std::optional<int> sends, std::optional<int> followers,
                         std::optional<int> following, std::function<void()> onFollowers, std::function<void()> onSends,
                         std::function<void()> onFollowing, QWidget* action, QWidget* parent)
    : QWidget(parent), user_(std::move(user)), sends_(sends), followers_(followers), following_(following)
{
    namespace m = profileHeroMetrics;
    setObjectName(QStringLiteral("profileHero"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    avatar_ = new PersonAvatar(PersonAvatar::Look{.radius = m::avatarRadius, .initialSize = m::avatarInitialSize,
                                                  .badgeSize = m::badgeSize, .badgeOutside = 2},
                               this);
    layout->addWidget(avatar_, 0, Qt::AlignHCenter);
    layout->addSpacing(m::nameGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.headlineSmall.withWeight(m::nameWeight); }, this);
    name_->setObjectName(QStringLiteral("heroName"));
    name_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name_);
    layout->addSpacing(m::lineGap);
    joined_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textMuted); }, this);
    joined_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(joined_);
    layout->addSpacing(m::lineGap);
    bio_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, this);
    bio_->setObjectName(QStringLiteral("heroBio"));
    bio_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(bio_);
    layout->addSpacing(m::tilesGap);
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(m::tileSpacing);
    sendsTile_ = standInHeroTile(QStringLiteral("heroSends"), std::move(onSends), this);
    followersTile_ = standInHeroTile(QStringLiteral("heroFollowers"), std::move(onFollowers), this);
    followingTile_ = standInHeroTile(QStringLiteral("heroFollowing"), std::move(onFollowing), this);
    tiles->addWidget(sendsTile_, 1);
    tiles->addWidget(followersTile_, 1);
    tiles->addWidget(followingTile_, 1);
    layout->addLayout(tiles);
    if (action) {
        layout->addSpacing(m::actionGap);
        layout->addWidget(action, 0, Qt::AlignHCenter);
    }
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
}

void ProfileHero::setUser(const AppUser& user)
{
    if (user == user_) return;
    user_ = user;
    relabel();
}

void ProfileHero::setSends(std::optional<int> sends)
{
    sends_ = sends;
    relabel();
}

void ProfileHero::setFollowers(std::optional<int> followers)
{
    followers_ = followers;
    relabel();
}

void ProfileHero::setFollowing(std::optional<int> following)
{
    following_ = following;
    relabel();
}

QString ProfileHero::tileValue(const VrexCard* tile) const
{
    return tile->findChild<StyledText*>(QStringLiteral("heroTileValue"))->text();
}

void ProfileHero::relabel()
{
    const auto l = l10nOf(this);
    const QString name = user_.displayName.trimmed();
    avatar_->setPerson(user_.photoUrl, name.isEmpty() ? QString() : name.left(1).toUpper(),
                       supportTierForUser(user_.supportTierCents, user_.supportTierId));
    name_->setText(user_.displayName);
    joined_->setText(user_.createdAt.isValid() ? l->profileJoined() + QLatin1Char(' ') + shortDate(this, user_.createdAt)
                                               : QString());
    joined_->setVisible(user_.createdAt.isValid());
    const QString bio = user_.bio.value_or(QString()).trimmed();
    bio_->setText(bio);
    bio_->setVisible(!bio.isEmpty());
    sendsTile_->setVisible(sends_.has_value());
    standInSetTile(sendsTile_, standInCountText(sends_), l->profileSends());
    standInSetTile(followersTile_, standInCountText(followers_), l->followers());
    standInSetTile(followingTile_, standInCountText(following_), l->following());
}

// ---- ProfileContact

std::vector<ProfileContact> ProfileContact::of(const AppUser& user)
{
    std::vector<ProfileContact> contacts;
    const auto add = [&contacts](const char* kind, const std::optional<QString>& value) {
        if (value && !value->trimmed().isEmpty()) contacts.push_back(ProfileContact{QString::fromLatin1(kind), *value, 0});
    };
    add("instagram", user.instagram);
    add("telegram", user.telegram);
    add("facebook", user.facebook);
    add("website", user.website);
    add("phone", user.phoneNumber);
    add("other", user.otherContact);
    int slot = 0;
    for (const QString& link : user.climbProfiles)
        contacts.push_back(ProfileContact{QStringLiteral("climbSite"), link, ++slot});
    return contacts;
}

QString ProfileContact::label() const
{
    const QString text = value.trimmed();
    if (kind == QLatin1String("phone")) return text.startsWith(QLatin1String("tel:")) ? text.mid(4) : text;
    const bool social = kind == QLatin1String("instagram") || kind == QLatin1String("telegram") ||
                        kind == QLatin1String("facebook");
    const QUrl url(text);
    const bool link = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    if (social) {
        QString handle = link ? url.path().section(QLatin1Char('/'), 1, 1) : text;
        if (handle.startsWith(QLatin1Char('@'))) handle = handle.mid(1);
        return handle.isEmpty() ? text : QLatin1Char('@') + handle;
    }
    if (link && !url.host().isEmpty()) return url.host();
    return text;
}

ProfileContactsSection::ProfileContactsSection(std::vector<ProfileContact> contacts, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("profileContactsSection"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const ProfileContact& contact : contacts) {
        auto* row = new StyledText(contact.label(), [](const AppTheme& t) { return t.text.bodyMedium; }, content);
        row->setObjectName(QStringLiteral("contact_") + contact.kind);
        layout->addWidget(row);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(content, VrexCard::Options{.padding = QMargins(16, 14, 16, 14)}, this));
}

ProfileSectionTitle::ProfileSectionTitle(QString text, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 16, 4, 8);
    auto* title = new StyledText(std::move(text), [](const AppTheme& t) { return t.text.titleMedium; }, this);
    layout->addWidget(title);
}

UserMeetupsSection::UserMeetupsSection(QString userId, QWidget* parent) : QWidget(parent)
{
    Q_UNUSED(userId);
    setObjectName(QStringLiteral("userMeetupsSection"));
    setFixedSize(0, 0);
}

// ---- GradeFrequencyChart

GradeFrequencyChart::GradeFrequencyChart(std::map<QString, int> counts, QWidget* parent)
    : QWidget(parent), counts_(std::move(counts))
{
    setObjectName(QStringLiteral("gradeFrequencyChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    gradeScaleScope.watch(this, [this](const GradeScale&) {
        updateGeometry();
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

std::vector<std::pair<QString, int>> GradeFrequencyChart::buckets() const
{
    const GradeScale scale = gradeScaleScope.of(this);
    std::map<QString, int> merged;
    for (const auto& [grade, count] : counts_) {
        if (grade.trimmed() == QLatin1String("?")) continue;
        merged[GradeFormat::bucket(grade, scale)] += count;
    }
    std::vector<std::pair<QString, int>> ordered(merged.begin(), merged.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        const int left = GradeUtils::toLevel(a.first).value_or(GradeUtils::kMaxLevel + 1);
        const int right = GradeUtils::toLevel(b.first).value_or(GradeUtils::kMaxLevel + 1);
        return left < right;
    });
    return ordered;
}

QSize GradeFrequencyChart::sizeHint() const
{
    namespace m = gradeFrequencyMetrics;
    const auto rows = static_cast<int>(buckets().size());
    return QSize(200, rows > 0 ? rows * m::rowHeight + (rows - 1) * m::rowGap : 0);
}

QSize GradeFrequencyChart::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void GradeFrequencyChart::paintEvent(QPaintEvent*)
{
    namespace m = gradeFrequencyMetrics;
    const AppColors colours = colorsOf(this);
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto rows = buckets();
    int highest = 0;
    for (const auto& row : rows) highest = std::max(highest, row.second);
    const double barSpace = std::max(0, width() - m::labelWidth - m::countWidth);
    int y = 0;
    for (const auto& [label, count] : rows) {
        const TextStyle text = theme->text.bodySmall.withWeight(700).withColor(colours.textSecondary);
        painter.setFont(text.font());
        painter.setPen(text.color);
        painter.drawText(QRectF(0, y, m::labelWidth, m::rowHeight), Qt::AlignVCenter | Qt::AlignLeft, label);
        const double length = highest > 0 ? std::max(m::minBar, barSpace * count / highest) : m::minBar;
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::blue);
        painter.drawRoundedRect(QRectF(m::labelWidth, y + 4, length, m::rowHeight - 8), m::barRadius, m::barRadius);
        painter.setPen(colours.textPrimary);
        painter.drawText(QRectF(m::labelWidth + length + 6, y, m::countWidth, m::rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::number(count));
        y += m::rowHeight + m::rowGap;
    }
}

// ---- Lists

FilteredSentList::FilteredSentList(std::vector<RouteStat> records, QMargins spacing, ItemBuilder builder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filteredSentList"));
    std::vector<QWidget*> items;
    for (const RouteStat& record : records) items.push_back(builder(record, records));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(standInScrollingColumn(items, spacing, this));
}

FilteredCreatedList::FilteredCreatedList(std::vector<firestore::DocumentSnapshot> routes, QMargins spacing,
                                         ItemBuilder builder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filteredCreatedList"));
    std::vector<QWidget*> items;
    for (const auto& route : routes) items.push_back(builder(route, routes));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(standInScrollingColumn(items, spacing, this));
}

namespace {

QWidget* sentRouteContent(const RouteStat& record)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* name = new StyledText(record.routeName.value_or(QString()), [](const AppTheme& t) { return t.text.titleMedium; },
                                content);
    name->setObjectName(QStringLiteral("sentRouteName"));
    name->setMaxLines(1);
    row->addWidget(name, 1);
    QString attempts;
    if (record.attempts == 0) attempts = QStringLiteral("⚡");
    else if (!record.triesUnknown) attempts = QString::number(record.attempts) + QStringLiteral("×");
    auto* tries = new StyledText(attempts, [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); },
                                 content);
    row->addWidget(tries, 0, Qt::AlignVCenter);
    auto* grade = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withWeight(sentRouteItemMetrics::gradeWeight).withColor(t.colors.accent);
    }, content);
    const QString stored = record.originalGrade.value_or(record.userGrade.value_or(QString()));
    gradeScaleScope.watch(grade, [grade, stored](const GradeScale& scale) { grade->setText(GradeFormat::label(stored, scale)); });
    grade->setText(GradeFormat::label(stored, gradeScaleScope.of(grade)));
    row->addWidget(grade, 0, Qt::AlignVCenter);
    return content;
}

}  // namespace

SentRouteListItem::SentRouteListItem(RouteStat record, std::vector<RouteStat>, QWidget* parent)
    : VrexCard(sentRouteContent(record), VrexCard::Options{.padding = sentRouteItemMetrics::padding, .margin = sentRouteItemMetrics::margin},
               parent),
      record_(std::move(record))
{
    setObjectName(QStringLiteral("sentRouteListItem"));
    const QString path = ContentShield::routePath(record_.wallId, record_.routeId);
    providers::watch(this, contentShieldProvider, [this, path](const ContentShield& shield) {
        setVisible(!shield.hidesPath(path));
    });
    const QString location = QStringLiteral("/walls/") + record_.wallId + QStringLiteral("/route/") + record_.routeId;
    setOnTap([this, location] {
        if (router::Router* router = router::Router::maybeOf(this)) router->push(location);
    });
}

}  // namespace vrex
