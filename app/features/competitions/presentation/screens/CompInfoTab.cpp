/*
 * Shows a competition's facts and cards in one scrolling column and keeps them in step with the
 * data. The constructor builds the fixed widgets once, then watches the language, the profanity
 * setting, the creator's record and the wall's record; setCompetition swaps the stored competition
 * and runs the same steps again. Everything ends in refresh, which works out the rows from the
 * stored state and rebuilds their widgets only when a row differs. The organiser's row is the
 * exception: it is a lasting widget that refreshCreator updates in place, and the other rows are
 * laid around it.
 */
#include "features/competitions/presentation/screens/CompInfoTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "features/competitions/presentation/drafts/CompPasswordRow.h"
#include "features/competitions/presentation/host/CompInviteCard.h"
#include "features/competitions/presentation/host/CompOnComputerCard.h"
#include "features/competitions/presentation/screens/CompDetailRules.h"
#include "features/competitions/presentation/screens/CompPeopleCards.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The wall's name while it is not known.
const QString kCompInfoWallPending = QStringLiteral("…");

// The cover's stand-in when the picture cannot be loaded: a box in the theme's border colour.
class CompCoverFailedBox : public QWidget {
public:
    explicit CompCoverFailedBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("compInfoCoverFailed"));
        // The colour is looked up on each paint and not stored here, so a theme change needs
        // nothing more than a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).border);
    }
};

// The style is a function of the theme, so the label holds no fixed colour. It captures muted by
// value because the function is kept by the label and runs after this call has returned.
StyledText* compInfoText(const QString& text, bool muted, QWidget* parent)
{
    auto* label = new StyledText(text,
                                 [muted](const AppTheme& t) {
                                     return t.text.bodyMedium.withColor(muted ? t.colors.textSecondary : t.colors.textPrimary);
                                 },
                                 parent);
    return label;
}

// One row of the facts card: the label beside its value, which wraps.
QWidget* compInfoLineWidget(const CompInfoLine& line)
{
    namespace m = compInfoTabMetrics;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("compInfoLine_") + line.key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m::labelGap);
    StyledText* label = compInfoText(line.label, true, row);
    // The label's fixed width makes the values of all rows start at the same x, however long the
    // translated label is. The value takes the rest through its stretch of 1.
    label->setFixedWidth(m::labelWidth);
    layout->addWidget(label, 0, Qt::AlignTop);
    StyledText* value = compInfoText(line.value, false, row);
    value->setObjectName(QStringLiteral("compInfoValue"));
    layout->addWidget(value, 1, Qt::AlignTop);
    return row;
}

}  // namespace

QString compInfoStatusLabel(const l10n::AppLocalizations& l, const CompetitionEntity& competition)
{
    // There is no default case, so a compiler that checks enum switches can point at a status
    // added later. The return after the switch catches a number outside the four named values and
    // reads it as scheduled.
    switch (competition.status) {
        case CompetitionStatus::scheduled: return l.compScheduled();
        case CompetitionStatus::running: return l.compRunning();
        case CompetitionStatus::finished: return l.compFinished();
        case CompetitionStatus::migrated: return l.compMigrated();
    }
    return l.compScheduled();
}

// The cover at 16 : 9 of its width, the picture scaled to cover it.
class CompInfoTab::Cover : public QWidget {
public:
    explicit Cover(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("compInfoCover"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The height depends on the width the column gives, so the policy must say so; without it
        // a layout may settle for the size hint's height at any width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setUrl(const QString& url)
    {
        // The same address keeps the picture already there, so a competition update that leaves
        // the cover alone causes no new load and no flicker. A new address drops the old picture
        // before the next is made.
        if (image_ && image_->url() == url) return;
        delete image_;
        VrexCachedImageOptions options;
        options.url = url;
        options.fit = BoxFit::cover;
        options.error = [](std::exception_ptr) -> QWidget* { return new CompCoverFailedBox; };
        // The width at this moment is the decode width, held to at least 1 so that a box without a
        // size never asks for a zero-width picture. A later resize only stretches the picture's
        // geometry.
        options.decodeWidth = std::max(1, width());
        image_ = new VrexCachedImage(std::move(options), this);
        image_->setGeometry(rect());
        // A child made after its parent is on screen stays hidden until it is shown, which is the
        // case when the address changes on an open page.
        image_->show();
    }
    bool failed() const { return image_ && image_->phase() == ImageView::Phase::failed; }

    bool hasHeightForWidth() const override { return true; }
    // A width of 320 gives 320 / (16 / 9) = 180, and 361 gives 203.06, rounded to 203. The
    // division is in floating point because the ratio is a double.
    int heightForWidth(int width) const override { return qRound(width / compInfoTabMetrics::coverRatio); }
    QSize sizeHint() const override { return QSize(320, heightForWidth(320)); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (image_) image_->setGeometry(rect());
    }

private:
    VrexCachedImage* image_ = nullptr;
};

CompInfoTab::CompInfoTab(CompetitionEntity competition, QWidget* parent) : QWidget(parent), competition_(std::move(competition))
{
    namespace m = compInfoTabMetrics;
    setObjectName(QStringLiteral("compInfoTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new PlainScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("compInfoContent"));
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(m::side, m::top, m::side, m::bottom);
    column_->setSpacing(m::gap);

    // The facts layout starts with just two lasting widgets, the organiser's row and the password
    // row, in that order. refresh counts on this: it inserts rows from index 0 and steps over the
    // organiser's row.
    facts_ = new QWidget;
    factsRows_ = new QVBoxLayout(facts_);
    factsRows_->setContentsMargins(0, 0, 0, 0);
    factsRows_->setSpacing(m::rowGap);
    creatorRow_ = new QWidget(facts_);
    creatorRow_->setObjectName(QStringLiteral("compInfoCreator"));
    auto* creatorLayout = new QHBoxLayout(creatorRow_);
    creatorLayout->setContentsMargins(0, 0, 0, 0);
    creatorLayout->setSpacing(m::labelGap);
    creatorLabel_ = compInfoText(QString(), true, creatorRow_);
    creatorLabel_->setFixedWidth(m::labelWidth);
    creatorLayout->addWidget(creatorLabel_, 0, Qt::AlignVCenter);
    creatorName_ = compInfoText(QString(), false, creatorRow_);
    creatorName_->setObjectName(QStringLiteral("compInfoCreatorName"));
    creatorName_->setMaxLines(1);
    // The badge follows the name; a long name gives way, cut with an ellipsis.
    auto* nameAndBadge = new QHBoxLayout;
    nameAndBadge->setContentsMargins(0, 0, 0, 0);
    nameAndBadge->setSpacing(m::badgeGap);
    nameAndBadge->addWidget(creatorName_, 0, Qt::AlignVCenter);
    badgePlace_ = new QWidget(creatorRow_);
    auto* badgeLayout = new QHBoxLayout(badgePlace_);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    nameAndBadge->addWidget(badgePlace_, 0, Qt::AlignVCenter);
    creatorLayout->addLayout(nameAndBadge);
    // The stretch takes the spare width at the end of the row. Without it the name could be spread
    // out and the badge would drift away from it.
    creatorLayout->addStretch(1);
    factsRows_->addWidget(creatorRow_);
    password_ = new CompPasswordRow(competition_.id, facts_);
    factsRows_->addWidget(password_);
    auto* factsCard = new VrexCard(facts_, {.padding = QMargins(m::cardPadding, m::cardPadding, m::cardPadding, m::cardPadding)});
    factsCard->setObjectName(QStringLiteral("compInfoFacts"));
    column_->addWidget(factsCard);

    invite_ = new CompInviteCard(competition_);
    column_->addWidget(invite_);
    onComputer_ = new CompOnComputerCard(competition_);
    column_->addWidget(onComputer_);
    coAuthors_ = new CompCoAuthorsCard(competition_);
    column_->addWidget(coAuthors_);
    spectators_ = new CompSpectatorsCard(competition_);
    column_->addWidget(spectators_);
    column_->addStretch(1);
    scroll_->setWidget(content);

    // The watches come after all widgets are built, since their callbacks write into the labels,
    // the badge place and the facts rows. The closing refresh fills the page even when no watch
    // has answered yet.
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    profanityScope.watch(this, [this](const bool&) { refresh(); });
    refreshCover();
    watchCreator();
    watchWall();
    refresh();
}

CompInfoTab::~CompInfoTab() = default;

void CompInfoTab::setCompetition(CompetitionEntity competition)
{
    // The stored value must be replaced first: the steps below read the cover address, the creator
    // and the wall from it, not from an argument. refresh comes last to show what the two watches
    // have just reset.
    competition_ = std::move(competition);
    invite_->setCompetition(competition_);
    coAuthors_->setCompetition(competition_);
    spectators_->setCompetition(competition_);
    refreshCover();
    watchCreator();
    watchWall();
    refresh();
}

QWidget* CompInfoTab::cover() const { return cover_; }
bool CompInfoTab::coverFailed() const { return cover_ && cover_->failed(); }

void CompInfoTab::refreshCover()
{
    const QString url = competition_.photoUrl.value_or(QString());
    if (url.isEmpty()) {
        // Deleting the widget also takes it out of the column, so the cards move up and no gap is
        // left for a missing cover.
        delete cover_;
        cover_ = nullptr;
        return;
    }
    if (!cover_) {
        cover_ = new Cover(nullptr);
        // Index 0 puts the cover above the facts card even when it arrives by a later update. The
        // insertion also gives the parentless cover its owner.
        column_->insertWidget(0, cover_);
    }
    cover_->setUrl(url);
}

void CompInfoTab::watchCreator()
{
    const QString creator = competition_.creatorId.trimmed();
    // An unchanged creator keeps its running watch and the record already read, so the name and
    // badge don't fall back on every competition update. An empty id has no watch and simply
    // passes through the reset again.
    if (creatorWatch_ && creator == watchedCreator_) return;
    delete creatorWatch_;
    creatorWatch_ = nullptr;
    // All that was read for the previous creator is cleared here, before the new watch, so one
    // person's name or badge never stands beside another competition's data. Nothing is redrawn at
    // this point; both callers run refresh afterwards.
    watchedCreator_ = creator;
    creatorKnown_ = false;
    creatorDisplayName_.reset();
    creatorTierCents_.reset();
    creatorTierId_.reset();
    if (creator.isEmpty()) return;
    creatorWatch_ = providers::watch(
        this, userByIdProvider(creator),
        [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
            // There are two layers of absence: a null pointer means no value has arrived, an empty
            // optional means the read found no user. Both leave creatorKnown_ false.
            const std::optional<AppUser>* record = user.valueOrNull();
            creatorKnown_ = record && record->has_value();
            creatorDisplayName_ = creatorKnown_ ? std::optional<QString>((*record)->displayName) : std::nullopt;
            creatorTierCents_ = creatorKnown_ ? (*record)->supportTierCents : std::nullopt;
            creatorTierId_ = creatorKnown_ ? (*record)->supportTierId : std::nullopt;
            refreshCreator();
        },
        [this](std::exception_ptr) {
            // The tier fields may stay as they are, because refreshCreator ignores them while
            // creatorKnown_ is false.
            creatorKnown_ = false;
            creatorDisplayName_.reset();
            refreshCreator();
        });
}

void CompInfoTab::watchWall()
{
    const QString wall = competition_.wallId().value_or(QString());
    // Works as watchCreator does: the same wall keeps its watch and name, another wall starts over
    // with no name. Until an answer comes, refresh shows the pending mark in the wall's row.
    if (wallWatch_ && wall == watchedWall_) return;
    delete wallWatch_;
    wallWatch_ = nullptr;
    watchedWall_ = wall;
    wallName_.reset();
    if (wall.isEmpty()) return;
    wallWatch_ = providers::watch(
        this, wallByIdProvider(wall),
        [this](const providers::AsyncValue<std::optional<WallEntity>>& value) {
            const std::optional<WallEntity>* found = value.valueOrNull();
            wallName_ = found && found->has_value() ? std::optional<QString>((*found)->name) : std::nullopt;
            refresh();
        },
        [this](std::exception_ptr) {
            wallName_.reset();
            refresh();
        });
}

void CompInfoTab::refreshCreator()
{
    creatorName_->setText(compCreatorShownName(creatorDisplayName_, competition_.creatorName));
    const SupportTier* tier = creatorKnown_ ? supportTierForUser(creatorTierCents_, creatorTierId_) : nullptr;
    const QString tierId = tier ? tier->id : QString();
    // The badge carries its tier's id as a property, so a repeated call with the same tier leaves
    // the widget alone. A different tier, or none, deletes it, and only a tier makes a new one.
    if (badge_ && badge_->property("tierId").toString() == tierId) return;
    delete badge_;
    badge_ = nullptr;
    if (tier) {
        badge_ = new SupportTierBadge(*tier, compInfoTabMetrics::badgeSize, badgePlace_);
        badge_->setProperty("tierId", tierId);
        badgePlace_->layout()->addWidget(badge_);
    }
    // A hidden place takes no room in the row, so a name without a badge is not followed by an
    // empty gap.
    badgePlace_->setVisible(badge_ != nullptr);
}

std::vector<CompInfoLine> CompInfoTab::lines() const
{
    std::vector<CompInfoLine> all = lines_;
    // The organiser's entry is not kept in lines_; it is read back from the labels, so it holds
    // exactly what is on screen. With name, location, status, created and wall it goes in at index
    // 4 and the wall moves to 5. Without a wall row it goes last.
    CompInfoLine creator{QStringLiteral("compInfoFootnote"), creatorLabel_->text(), creatorName_->text()};
    // The organiser's row stands after the time limit, before the walls.
    auto place = std::find_if(all.begin(), all.end(), [](const CompInfoLine& line) {
        return line.key == QLatin1String("compInfoMigratedWall") || line.key == QLatin1String("compInfoWall");
    });
    all.insert(place, creator);
    return all;
}

void CompInfoTab::refresh()
{
    const auto l = l10nOf(this);
    const auto when = [this](const QDateTime& time) { return shortDateTime(this, time.toLocalTime()); };
    // The rows are gathered in two groups, since the organiser's row stands between them. The
    // first has four fixed rows and up to four more for the values that are set; the second has at
    // most two.
    std::vector<CompInfoLine> before;
    before.push_back({QStringLiteral("compInfoName"), l->compInfoName(), censorFor(this, competition_.name)});
    before.push_back({QStringLiteral("wallLocation"), l->wallLocation(), competition_.location});
    before.push_back({QStringLiteral("compInfoStatus"), l->compInfoStatus(), compInfoStatusLabel(*l, competition_)});
    before.push_back({QStringLiteral("wallCreatedDate"), l->wallCreatedDate(), when(competition_.createdAt)});
    if (competition_.scheduledStartAt)
        before.push_back({QStringLiteral("compInfoScheduledStart"), l->compInfoScheduledStart(), when(*competition_.scheduledStartAt)});
    if (competition_.startedAt) before.push_back({QStringLiteral("compInfoStart"), l->compInfoStart(), when(*competition_.startedAt)});
    if (competition_.finishedAt) before.push_back({QStringLiteral("compInfoEnd"), l->compInfoEnd(), when(*competition_.finishedAt)});
    if (competition_.durationMinutes)
        before.push_back({QStringLiteral("compInfoLimit"), l->compInfoLimit(), l->minutesCount(*competition_.durationMinutes)});
    std::vector<CompInfoLine> after;
    if (competition_.migratedWallId)
        after.push_back({QStringLiteral("compInfoMigratedWall"), l->compInfoMigratedWall(), *competition_.migratedWallId});
    if (competition_.wallId())
        after.push_back({QStringLiteral("compInfoWall"), l->compInfoWall(), wallName_.value_or(kCompInfoWallPending)});

    std::vector<CompInfoLine> all = before;
    all.insert(all.end(), after.begin(), after.end());
    creatorLabel_->setText(l->compInfoFootnote());
    // This runs before the early return below because the organiser's name and badge are not part
    // of the compared rows; a change in them alone would otherwise not show.
    refreshCreator();
    // Equal rows keep their widgets. Labels are compared too, so a language change that alters a
    // label rebuilds the rows.
    if (all == lines_ && !lineWidgets_.empty()) return;
    lines_ = all;
    // Deleted rows leave the layout at once, which brings it back to the organiser's row at 0 and
    // the password row at 1, the state the index count below starts from.
    for (QWidget* widget : lineWidgets_) delete widget;
    lineWidgets_.clear();
    int index = 0;
    for (const CompInfoLine& line : before) {
        QWidget* row = compInfoLineWidget(line);
        factsRows_->insertWidget(index++, row);
        lineWidgets_.push_back(row);
    }
    // With five rows before it, the organiser's row has been pushed to index 5 and index stands at
    // 5 too. The step to 6 puts the next row after it and still ahead of the password row.
    ++index;  // the organiser's row
    for (const CompInfoLine& line : after) {
        QWidget* row = compInfoLineWidget(line);
        factsRows_->insertWidget(index++, row);
        lineWidgets_.push_back(row);
    }
}

}  // namespace vrex
