/*
 * Shows a competition's ranking with its category filter, export buttons, guest button and a
 * virtualized list of climber cards. Data flows one way: build() watches the providers,
 * compRankingView() turns their values into one view, show() stores it and picks the page, and
 * layCards() hands positions to the list, which asks fillCard() for the contents. A filter click
 * writes to its provider and comes back through build(). The cards, the exports and the taps all
 * read the view stored last, so show() must store it before it lays out cards.
 */
#include "features/competitions/presentation/ranking/CompRankingTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/VirtualizedList.h"
#include "core/widgets/TextFit.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/EntrantProviders.h"
#include "features/competitions/presentation/ranking/CompCategoryMark.h"
#include "features/competitions/presentation/ranking/CompRankFilterBar.h"
#include "features/competitions/presentation/ranking/RankingProviders.h"
#include "platform/providers/WidgetRef.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace rtm = compRankingTabMetrics;

// Cards of both kinds are never shared: a tappable one carries its tap from the start.
constexpr int tappableCardKind = 1;
constexpr int plainCardKind = 2;

TextStyle rankPositionStyle(const AppTheme& t, bool large)
{
    return t.text.bodyMedium.withSize(large ? rtm::positionLargeSize : rtm::positionSize)
        .withWeight(700)
        .withColor(t.colors.textSecondary);
}

// A number above its short label.
class RankMetric : public QWidget {
public:
    // The label may be empty at first; RankCardRow sets it from the current language. The styles
    // are functions of the theme, so no colour is fixed here.
    RankMetric(QString label, QWidget* parent) : QWidget(parent)
    {
        value_ = new StyledText(QStringLiteral("0"), [](const AppTheme& t) {
            return t.text.bodyMedium.withSize(rtm::metricValueSize).withWeight(rtm::metricValueWeight).withColor(t.colors.accent);
        }, this);
        value_->setObjectName(QStringLiteral("compRankMetricValue"));
        label_ = new StyledText(std::move(label), [](const AppTheme& t) {
            return t.text.bodyMedium.withSize(rtm::metricLabelSize).withWeight(rtm::metricLabelWeight).withColor(t.colors.textMuted);
        }, this);
        label_->setObjectName(QStringLiteral("compRankMetricLabel"));
        value_->setAlignment(Qt::AlignHCenter);
        label_->setAlignment(Qt::AlignHCenter);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(value_);
        layout->addWidget(label_);
        // A shared minimum keeps the number columns of different cards in line while the numbers
        // are short.
        setMinimumWidth(rtm::metricWidth);
    }
    void setValue(std::int64_t value) { value_->setText(QString::number(value)); }
    void setLabel(const QString& label) { label_->setText(label); }
    QString valueText() const { return value_->text(); }

private:
    StyledText* value_;
    StyledText* label_;
};

// One climber's row inside their card.
class RankCardRow : public QWidget {
public:
    explicit RankCardRow(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("compRankCardRow"));
        // The style reads large_ through this each time it is worked out, since one row serves
        // different positions during its life.
        position_ = new StyledText(QString(), [this](const AppTheme& t) { return rankPositionStyle(t, large_); }, this);
        position_->setObjectName(QStringLiteral("compRankPosition"));
        position_->setAlignment(Qt::AlignCenter);
        position_->setFixedWidth(rtm::positionWidth);
        name_ = new StyledText(QString(), [](const AppTheme& t) {
            return t.text.bodyMedium.withSize(rtm::nameSize).withWeight(700).withColor(t.colors.textPrimary);
        }, this);
        name_->setObjectName(QStringLiteral("compRankName"));
        name_->setMaxLines(1);
        allowElide(name_);  // a long climber name ends in "…"
        // The name's own length is left out of the layout: it takes the width the other parts
        // leave, so a long name is cut instead of pushing the numbers out of the card.
        name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Men is only a starting value; set() either gives the mark the climber's category or
        // hides it.
        mark_ = new CompCategoryMark(CompCategory::Men, this);
        lock_ = new IconView(glyphIcon(Glyph::lock), rtm::lockSize, [](const AppTheme& t) { return t.colors.textMuted; }, this);
        lock_->setObjectName(QStringLiteral("compRankLock"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(rtm::rowGap);
        layout->addWidget(position_, 0, Qt::AlignVCenter);
        layout->addWidget(name_, 1, Qt::AlignVCenter);
        layout->addWidget(mark_);
        layout->addWidget(lock_);
        auto* metrics = new QHBoxLayout;
        metrics->setSpacing(rtm::metricGap);
        // The order in metrics_ is a contract: tops, zones, attempts to top, attempts to zone. The
        // labels below and the values in set() both go by these indexes and must change together.
        for (RankMetric*& metric : metrics_) {
            metric = new RankMetric(QString(), this);
            metrics->addWidget(metric);
        }
        layout->addLayout(metrics);
        watchL10n(this, [this](const l10n::AppLocalizations& l) {
            metrics_[0]->setLabel(l.compRankTops());
            metrics_[1]->setLabel(l.compRankZones());
            metrics_[2]->setLabel(l.compRankAttTop());
            metrics_[3]->setLabel(l.compRankAttZone());
        });
    }

    // Rows are reused for other climbers, so each call writes every part again, including the
    // hidden state of the mark and the lock. Skipping one for a climber without a category or lock
    // would leave the previous climber's symbol showing.
    void set(const CompScore& score, int index, int count, const std::optional<CompCategory>& category, bool locked)
    {
        uid_ = score.uid;
        large_ = rankPositionIsLarge(index, count);
        position_->setText(rankPositionLabel(index, count));
        // Given again after large_ has changed, so that the label takes the size for the new
        // position; the text alone would not tell it.
        position_->setStyleOf([this](const AppTheme& t) { return rankPositionStyle(t, large_); });
        name_->setText(score.name);
        mark_->setVisible(category.has_value());
        if (category) mark_->setCategory(*category);
        lock_->setVisible(locked);
        metrics_[0]->setValue(score.tops);
        metrics_[1]->setValue(score.zones);
        metrics_[2]->setValue(score.attemptsToTop);
        metrics_[3]->setValue(score.attemptsToZone);
        setAccessibleName(position_->text() + QLatin1Char(' ') + score.name);
    }
    const QString& uid() const { return uid_; }

private:
    QString uid_;
    bool large_ = false;
    StyledText* position_;
    StyledText* name_;
    CompCategoryMark* mark_;
    IconView* lock_;
    std::array<RankMetric*, 4> metrics_{};
};

// The two looks differ in fill, text colour and border only. Padding, height and radius are the
// same, which keeps the filled and the outlined buttons level in one row.
ButtonStyle downloadButtonStyle(const AppTheme& t, bool filled)
{
    ButtonStyle style;
    style.background = filled ? brand::blue : QColor(Qt::transparent);
    style.foreground = filled ? brand::white : brand::blue;
    style.side = filled ? QColor(Qt::transparent) : withOpacity(brand::blue, rtm::outlineOpacity);
    style.sideWidth = filled ? 0 : rtm::outlineWidth;
    style.padding = QMargins(8, 0, 8, 0);
    style.minHeight = rtm::buttonHeight;
    style.radius = rtm::buttonRadius;
    style.text = t.text.bodyMedium.withSize(rtm::buttonLabelSize).withWeight(600).withColor(style.foreground);
    return style;
}

// Used for both guest buttons, the one above the list and the one on the empty page. The label is
// set by the language watcher, so the button starts without text.
ActionButton* makeGuestButton(std::function<void()> onTap, QWidget* parent)
{
    auto* button = new ActionButton(QString(), std::move(onTap), [](const AppTheme& t) { return t.textButton; }, parent);
    button->setIcon(glyphIcon(Glyph::personAdd), rtm::buttonIcon);
    watchL10n(button, [button](const l10n::AppLocalizations& l) { button->setLabel(l.compAddGuest()); });
    return button;
}

}  // namespace

// Works from its arguments alone. Scorecards or categories may be null while they load or after
// they failed: the ranking is then made without them, with nobody locked or with an empty category
// map.
CompRankingView compRankingView(bool scorecardMode, bool useCategories, const std::vector<BoulderAttempt>& attempts,
                                const std::vector<Scorecard>* scorecards, const CompCategoryMap* categories,
                                CompRankFilter filter)
{
    CompRankingView view;
    view.scorecardMode = scorecardMode;
    view.categoriesInUse = useCategories;
    // Without categories the filter is forced to all, so a choice made earlier cannot hide
    // climbers while there is no bar to undo it.
    view.filter = useCategories ? filter : CompRankFilter::all;
    if (useCategories && categories) view.categories = *categories;
    // Scorecards count in scorecard mode only; in the older mode they are dropped here, for the
    // ranking as well as for the locks.
    const std::vector<Scorecard>* ownScorecards = scorecardMode ? scorecards : nullptr;
    if (ownScorecards) view.locked = lockedScorecards(*ownScorecards);
    view.unfiltered = rankingList(attempts, ownScorecards);
    view.filtered = filterByCategory(view.unfiltered, view.categories, view.filter);
    // Counted over the unfiltered list, so the chips keep their numbers when one is chosen. With 6
    // men and 4 women, choosing men leaves 6 cards but the women's chip still says 4.
    view.counts = categoryCounts(view.unfiltered, view.categories);
    return view;
}

CompRankingTab::CompRankingTab(QString competitionId, CompRankingTabActions actions, QWidget* parent)
    : QWidget(parent), competitionId_(std::move(competitionId)), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("compRankingTab"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("compRankingContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(rtm::side, rtm::top, rtm::side, 0);
    column->setSpacing(rtm::sectionGap);

    filterBar_ = new CompRankFilterBar(CompRankFilter::all, {}, [this](CompRankFilter filter) {
        // Only the provider is changed here. The bar and the list follow when build() runs again
        // with the new filter, which keeps the two from disagreeing.
        providers::read(this, rankingCategoryFilterProvider(competitionId_).notifier())->setState(filter);
    }, content);
    column->addWidget(filterBar_);

    downloads_ = new QWidget(content);
    downloads_->setObjectName(QStringLiteral("compRankDownloads"));
    auto* downloadColumn = new QVBoxLayout(downloads_);
    downloadColumn->setContentsMargins(0, 0, 0, 0);
    downloadColumn->setSpacing(rtm::sectionTitleGap);
    auto* heading = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium.withSize(rtm::sectionTitleSize).withWeight(600).withColor(t.colors.textSecondary);
        style.letterSpacing = rtm::sectionTitleSpacing;
        return style;
    }, downloads_);
    heading->setObjectName(QStringLiteral("compRankDownloadTitle"));
    downloadColumn->addWidget(heading);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(rtm::buttonGap);
    struct DownloadButton {
        const char* name;
        bool filled;
        Glyph glyph;
        // A pointer to the member and not the function itself, so that one table can describe all
        // three buttons and the action is looked up in actions_ at the click.
        std::function<void(const CompRankingExport&)> CompRankingTabActions::*run;
    };
    // No document glyphs in the kit yet: the download arrow, a list and a picture stand for them.
    const DownloadButton kinds[] = {{"compRankPdf", true, Glyph::download, &CompRankingTabActions::exportPdf},
                                    {"compRankExcel", false, Glyph::list, &CompRankingTabActions::exportExcel},
                                    {"compRankImage", false, Glyph::photoLibrary, &CompRankingTabActions::exportPng}};
    std::vector<ActionButton*> made;
    for (const DownloadButton& kind : kinds) {
        const bool filled = kind.filled;
        // The run pointer is copied into the closure because the kinds table is gone once the
        // constructor returns. The same goes for the filled flag in the style function.
        auto* button = new ActionButton(QString(), [this, run = kind.run] { startExport(actions_.*run); },
                                        [filled](const AppTheme& t) { return downloadButtonStyle(t, filled); }, downloads_);
        button->setObjectName(QString::fromLatin1(kind.name));
        button->setIcon(glyphIcon(kind.glyph), rtm::buttonIcon);
        button->setFullWidth(true);
        // With the width hint ignored and equal stretch, the three buttons share the row evenly,
        // however long a translated label is.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
        made.push_back(button);
    }
    downloadColumn->addLayout(buttons);
    column->addWidget(downloads_);
    watchL10n(this, [heading, made](const l10n::AppLocalizations& l) {
        heading->setText(l.comp_dl_section_title());
        // The indexes follow the order of the kinds table; reordering the table means reordering
        // these labels too.
        made[0]->setLabel(l.comp_dl_pdf());
        made[1]->setLabel(l.comp_dl_excel());
        made[2]->setLabel(l.comp_dl_image());
    });

    guestRow_ = new QWidget(content);
    auto* guestLayout = new QHBoxLayout(guestRow_);
    guestLayout->setContentsMargins(0, 0, 0, 0);
    guestLayout->addStretch(1);
    auto* guest = makeGuestButton([this] { if (actions_.addGuest) actions_.addGuest(); }, guestRow_);
    guest->setObjectName(QStringLiteral("compRankAddGuest"));
    guestLayout->addWidget(guest);
    column->addWidget(guestRow_);

    auto* listHost = new QWidget(content);
    listPages_ = new QStackedLayout(listHost);
    list_ = new VirtualizedList(listHost);
    list_->setObjectName(QStringLiteral("compRankList"));
    // The list calls make with a spare card or with null. A spare is only filled again, so
    // whatever is decided at creation, above all the tap, stays with the card for life.
    list_->setDelegate({.make =
                            [this](int index, QWidget* spare) -> QWidget* {
                                QWidget* card = spare;
                                if (!card) {
                                    auto* row = new RankCardRow;
                                    // The tap may outlive the row, so it holds a guarded pointer
                                    // that turns null when the row is deleted.
                                    QPointer<RankCardRow> rowRef(row);
                                    VrexCardOptions options{
                                        .padding = QMargins(rtm::cardPaddingX, rtm::cardPaddingY, rtm::cardPaddingX, rtm::cardPaddingY),
                                        .margin = QMargins(rtm::cardShadowSide, 0, rtm::cardShadowSide, rtm::cardGap)};
                                    // Decided once per card from the mode at that time. The reuse
                                    // kinds given in layCards() keep such a card from serving the
                                    // other mode later.
                                    if (tappable_) {
                                        options.onTap = [this, rowRef] {
                                            // The uid is read at the tap and not captured, because
                                            // by then the card may show another climber than the
                                            // one it was made for.
                                            if (rowRef && actions_.openResults) actions_.openResults(rowRef->uid());
                                        };
                                    }
                                    card = new VrexCard(row, options, list_->content());
                                    card->setObjectName(QStringLiteral("compRankCard"));
                                }
                                fillCard(card, index);
                                return card;
                            },
                        .refresh = [this](QWidget* card, int index) { fillCard(card, index); }});
    listPages_->addWidget(list_);
    filteredEmpty_ = new QWidget(listHost);
    auto* emptyLayout = new QVBoxLayout(filteredEmpty_);
    emptyText_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withSize(rtm::emptySize).withColor(t.colors.textSecondary);
    }, filteredEmpty_);
    emptyText_->setObjectName(QStringLiteral("compRankFilteredEmpty"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyText_);
    emptyLayout->addStretch(1);
    listPages_->addWidget(filteredEmpty_);
    column->addWidget(listHost, 1);
    // Card widths are computed by hand from the viewport, so eventFilter() has to hear of its
    // resizes.
    list_->viewport()->installEventFilter(this);

    // Nobody has an entry at all.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("compRankEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(rtm::emptyGap);
    emptyColumn->addStretch(1);
    auto* emptyIcon = new IconView(glyphIcon(Glyph::leaderboard), rtm::emptyIcon,
                                   [](const AppTheme&) { return withOpacity(brand::blue, rtm::emptyIconOpacity); }, empty);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyMessage = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withSize(rtm::emptySize).withColor(t.colors.textSecondary);
    }, empty);
    emptyMessage->setObjectName(QStringLiteral("compRankEmptyMessage"));
    emptyMessage->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyMessage);
    emptyGuest_ = makeGuestButton([this] { if (actions_.addGuest) actions_.addGuest(); }, empty);
    emptyGuest_->setObjectName(QStringLiteral("compRankEmptyAddGuest"));
    emptyColumn->addWidget(emptyGuest_, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);

    watchL10n(this, [this, emptyMessage](const l10n::AppLocalizations& l) {
        emptyText_->setText(l.compLeaderboardEmpty());
        emptyMessage->setText(l.compLeaderboardEmpty());
    });

    pages_ = new AsyncPageStack({.content = content, .empty = empty, .loaderSize = rtm::loaderSize}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    // Comes last, since build() works on the pages, the bar, the list and the guest buttons made
    // above.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

CompRankingTab::~CompRankingTab() = default;

void CompRankingTab::build(providers::WidgetRef& ref)
{
    // All three are watched before the first early return, so that waiting for the boulders does
    // not put off the attempts.
    const auto competition = ref.watch(competitionByIdProvider(competitionId_));
    const auto boulders = ref.watch(competitionBouldersProvider(competitionId_));
    const auto attempts = ref.watch(allAttemptsProvider(competitionId_));
    // Boulders and attempts are both required: an error or a missing value in either one keeps the
    // ranking from showing. The boulders are checked first, so their error wins if both fail.
    if (boulders.hasError()) {
        pages_->showError(boulders.error());
        return;
    }
    if (!boulders.hasValue()) {
        pages_->showLoading();
        return;
    }
    if (attempts.hasError()) {
        pages_->showError(attempts.error());
        return;
    }
    if (!attempts.hasValue()) {
        pages_->showLoading();
        return;
    }
    // Until the competition has loaded the tab shows the older mode without categories.
    const CompetitionEntity* loaded = competition.valueOrNull() && *competition.valueOrNull()
                                          ? &**competition.valueOrNull()
                                          : nullptr;
    // Scoring version 2 and up ranks with scorecards; version 1 stays in the older mode, with
    // plain cards and no guest button.
    const bool scorecardMode = loaded && loaded->scoringVersion >= 2;
    const bool useCategories = loaded && loaded->useCategories;
    const std::vector<Scorecard>* scorecards = nullptr;
    // Declared outside the block because scorecards points into this value; inside it the pointer
    // would dangle by the time the view is made. categoriesValue below is kept for the same
    // reason.
    std::optional<providers::AsyncValue<std::vector<Scorecard>>> scorecardsValue;
    if (scorecardMode) {
        scorecardsValue = ref.watch(competitionScorecardsProvider(competitionId_));
        // Null while loading or failed, and that does not hold the tab back: the ranking shows
        // without scorecards and is built again when they arrive.
        scorecards = scorecardsValue->valueOrNull();
    }
    const CompCategoryMap* categories = nullptr;
    std::optional<providers::AsyncValue<CompCategoryMap>> categoriesValue;
    CompRankFilter filter = CompRankFilter::all;
    if (useCategories) {
        categoriesValue = ref.watch(compCategoriesProvider(competitionId_));
        categories = categoriesValue->valueOrNull();
        filter = ref.watch(rankingCategoryFilterProvider(competitionId_));
    }
    // Both dereferences rely on the hasValue() checks above.
    show(compRankingView(scorecardMode, useCategories, *attempts.valueOrNull(), scorecards, categories, filter),
         *attempts.valueOrNull(), *boulders.valueOrNull());
}

void CompRankingTab::show(CompRankingView view, std::vector<BoulderAttempt> attempts, std::vector<CompetitionBoulder> boulders)
{
    view_ = std::move(view);
    attempts_ = std::move(attempts);
    boulders_ = std::move(boulders);
    // Set before the early return below, because this button sits on the empty page itself.
    emptyGuest_->setVisible(view_.scorecardMode);
    // Tests the unfiltered list: the whole tab counts as empty only if nobody is ranked. The
    // return leaves the list's old items in place behind the empty page.
    if (view_.unfiltered.empty()) {
        pages_->showEmpty();
        return;
    }
    filterBar_->setVisible(view_.categoriesInUse);
    if (view_.categoriesInUse) filterBar_->set(view_.filter, view_.counts);
    guestRow_->setVisible(view_.scorecardMode);
    // Must be up to date before layCards(), which derives keys and reuse kinds from it, and before
    // new cards are made.
    tappable_ = view_.scorecardMode;
    // A filter without matches replaces the list alone. The bar stays above it, so the user can
    // choose another category.
    listPages_->setCurrentWidget(view_.filtered.empty() ? filteredEmpty_ : static_cast<QWidget*>(list_));
    pages_->showContent();
    layCards();
}

// Places the cards from the filtered view. Called for new data and for each viewport resize, so it
// has to work from stored members alone.
void CompRankingTab::layCards()
{
    const int width = std::max(0, list_->viewport()->width());
    std::vector<VirtualizedItem> items;
    items.reserve(view_.filtered.size());
    // The mode is part of the key, so after a change of mode the same climber gets a new key and
    // no card with the wrong tap is kept for them.
    const QString prefix = tappable_ ? QStringLiteral("t\x01") : QStringLiteral("p\x01");
    QSet<QString> keys;
    int y = 0;
    // Each rectangle includes the gap below the card, which the card itself leaves free as its
    // bottom margin. With a height of 60 and a gap of 8 the step is 68, so the third card starts
    // at 136.
    const int step = rtm::cardHeight + rtm::cardGap;
    for (std::size_t i = 0; i < view_.filtered.size(); ++i) {
        QString key = prefix + view_.filtered[i].uid;
        // One key per card even if a climber were listed twice.
        if (keys.contains(key)) key += QStringLiteral("\x01") + QString::number(i);
        keys.insert(key);
        items.push_back(VirtualizedItem{.key = std::move(key),
                                        .reuseKind = tappable_ ? tappableCardKind : plainCardKind,
                                        .rect = QRect(0, y, width, step)});
        y += step;
    }
    // After the loop y is the lower end of the last card, or 0 without cards; the bottom space is
    // added to it for the full scroll height.
    list_->setItems(std::move(items), y + rtm::listBottom, rtm::preparedMargin);
}

void CompRankingTab::fillCard(QWidget* card, int index) const
{
    // The row is found by the object name its constructor sets, and the cast relies on that name
    // being used for nothing else inside a card.
    auto* row = static_cast<RankCardRow*>(card->findChild<QWidget*>(QStringLiteral("compRankCardRow")));
    // The index may come from items laid out for an earlier, longer view, so it is checked against
    // the current one.
    if (!row || index < 0 || index >= int(view_.filtered.size())) return;
    const CompScore& score = view_.filtered[std::size_t(index)];
    const auto category = view_.categories.constFind(score.uid);
    // The number of filtered climbers is passed along because the position label and its size
    // depend on the index and the count together. A climber missing from the map gets no category,
    // which hides the mark.
    row->set(score, index, int(view_.filtered.size()),
             category == view_.categories.constEnd() ? std::nullopt : std::optional(*category),
             view_.locked.contains(score.uid));
}

// An unset action makes the button do nothing. The export takes the scores as filtered on screen,
// but all attempts and boulders, so a receiver has to match attempts to the listed climbers
// itself.
void CompRankingTab::startExport(const std::function<void(const CompRankingExport&)>& run) const
{
    if (!run) return;
    run(CompRankingExport{.scores = view_.filtered,
                          .category = exportCategoryOf(view_.filter),
                          .attempts = attempts_,
                          .boulders = boulders_,
                          .categories = view_.categoriesInUse ? std::optional(view_.categories) : std::nullopt});
}

bool CompRankingTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only the width matters to the cards, but each resize lays them out again. The event is then
    // passed on, so the viewport still handles it as usual.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) layCards();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
