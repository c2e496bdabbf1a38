/*
 * Shows one boulder of a live competition and lets a climber record failed attempts, the zone and
 * the top. Parts holds the host's input in options and the result on display in local; base()
 * turns the latter into a complete attempt. A tap goes through apply(), or through addTop() with
 * its confirmation, to a LiveActions function, and push() stores the new result, redraws and
 * reports it to the host. Results from the host enter by setAttempt(), which decides whether they
 * replace the local one. build() runs once, rebuildStatic() follows the boulder, flags, language
 * and theme, and refresh() follows the score.
 */
#include "features/competitions/presentation/live/BoulderLiveTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/RouteAuthors.h"
#include "core/routes/photos/RoutePhotoPager.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/ServerClock.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/badges/RuleBadge.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/competitions/domain/LiveActions.h"
#include "features/competitions/presentation/live/BoulderTileRules.h"
#include "features/competitions/presentation/live/TileButtons.h"
#include "features/competitions/presentation/live/TileChips.h"
#include "features/competitions/presentation/live/TopConfirmDialog.h"
#include "platform/clock/Clock.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace liveTileMetrics {
inline constexpr QMargins padding{16, 14, 16, 14};
inline constexpr int sectionGap = 10;
inline constexpr double radius = 20;
inline constexpr int iconSize = 22;
// The tints are shares of a colour mixed into the surface by paintEvent(): 0.10 of the status
// colour once there is a status, 0.18 of it when topped, and 0.08 of the accent for a highlighted
// tile without a status.
inline constexpr double tint = 0.10;
inline constexpr double toppedTint = 0.18;
inline constexpr double highlightTint = 0.08;
inline constexpr double borderWidth = 2;
inline constexpr QColor neutralBadge = brand::neutralGrey;
}  // namespace liveTileMetrics

// The text starts empty and takes its style from the theme through the function given, so the
// style is not fixed at creation.
StyledText* tileText(TextStyle (*style)(const AppTheme&), QWidget* parent)
{
    auto* text = new StyledText({}, [style](const AppTheme& t) { return style(t); }, parent);
    return text;
}

TextStyle tileBodyStyle(const AppTheme& t) { return t.text.bodyMedium; }
TextStyle tileSmallStyle(const AppTheme& t) { return t.text.bodySmall; }
TextStyle tileTitleStyle(const AppTheme& t) { return t.text.titleMedium; }

// The layout has no parent yet; the caller must add it to another layout, which then owns it.
QHBoxLayout* tileRowLayout(int spacing = 8)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

}  // namespace

// The tile's state and its widgets. The widgets are owned by the tile through Qt's parent links,
// so these pointers do not delete them; rules and photos may be null, because rebuildStatic()
// removes and recreates them.
struct BoulderLiveTile::Parts {
    BoulderLiveTile* self = nullptr;
    BoulderLiveTileOptions options;
    // What the tile shows and edits. After a tap it can be ahead of options.attempt, the last
    // result received from the host; empty means nothing has been recorded.
    std::optional<BoulderAttempt> local;
    // One time for all buttons, so a quick tap on a second button is filtered as well.
    std::optional<QDateTime> lastTap;
    // True while the top's question is open, so that a second tap cannot open another.
    bool confirming = false;

    QVBoxLayout* column = nullptr;
    TileNumberBadge* badge = nullptr;
    StyledText* name = nullptr;
    TileFilledPill* grade = nullptr;
    TileFilledPill* toppedPill = nullptr;
    QWidget* authorsRow = nullptr;
    StyledText* authors = nullptr;
    QWidget* rules = nullptr;
    StyledText* description = nullptr;
    RoutePhotoPager* photos = nullptr;
    TileButton* minus = nullptr;
    TileButton* plus = nullptr;
    StyledText* failedLabel = nullptr;
    StyledText* failedCount = nullptr;
    StyledText* hint = nullptr;
    IconView* zoneIcon = nullptr;
    StyledText* zoneText = nullptr;
    InfoDot* zoneInfo = nullptr;
    TileButton* zoneUndo = nullptr;
    TileButton* zoneButton = nullptr;
    StyledText* zoneHint = nullptr;
    IconView* topIcon = nullptr;
    StyledText* topLabel = nullptr;
    StyledText* topMain = nullptr;
    TileButton* topPill = nullptr;
    StyledText* summary = nullptr;
    QGraphicsOpacityEffect* fade = nullptr;

    // Returns the local result or a blank one carrying this competition, boulder and climber. The
    // blank one is not stored: merely showing the tile leaves local empty, and only push() fills
    // it. Both ways are normalized, so callers need not do it.
    BoulderAttempt base() const
    {
        if (local) return local->normalized();
        BoulderAttempt fresh;
        fresh.competitionId = options.flags.competitionId;
        fresh.boulderId = options.boulder.id;
        fresh.climberUid = options.flags.climberUid;
        fresh.climberName = options.flags.climberName;
        fresh.updatedAt = ServerClock::now();
        return fresh.normalized();
    }

    // Filters taps that follow an accepted one too closely. A refused tap leaves lastTap alone, so
    // steady tapping still gets through once the pause is over. An accepted tap also gives the
    // haptic click, so call this only when the tap is about to be used.
    bool acceptTap()
    {
        const QDateTime now = clock::Clock::current().now();
        if (lastTap) {
            const qint64 gap = lastTap->msecsTo(now);
            // A negative gap means the clock was set back; such a tap is accepted, as otherwise
            // the buttons would stay dead until the clock caught up.
            if (gap >= 0 && gap < boulderLiveTileMetrics::tapFilter.count()) return false;
        }
        lastTap = now;
        scopes::Haptics::selectionClick();
        return true;
    }

    // The common path of every button but a new top. A disabled tile is turned away before
    // acceptTap(), so it neither clicks nor uses up the pause. An action may return nothing, and
    // then the result stays as it was and nothing is reported.
    void apply(const LiveActions::Edit& action)
    {
        if (!options.enabled || !acceptTap()) return;
        // The tap filter measures on the app's clock, but the time handed to the action is the
        // server clock's.
        const std::optional<BoulderAttempt> next = action(base(), ServerClock::now());
        if (!next) return;
        push(*next);
    }

    // The new result is shown before the host hears of it, so the tile does not wait for a write.
    // Without onChanged it stays local.
    void push(const BoulderAttempt& next)
    {
        local = next.normalized();
        refresh();
        if (options.onChanged) runUnawaited(report(self, options.onChanged, *local));
    }

    // Takes the callback and result by value, so the task keeps its own copies if setOnChanged()
    // or another tap replaces them during the await. The await is bound to the tile, which is
    // needed afterwards for the note's wording. A failure shows a note and leaves the local result
    // in place.
    static QCoro::Task<> report(BoulderLiveTile* tile, std::function<QCoro::Task<>(BoulderAttempt)> onChanged,
                                BoulderAttempt result)
    {
        const TaskFailure failure = co_await whileAlive(tile, failureOf(onChanged(std::move(result))));
        if (failure) router::showNote(vrexNote(catalogueOrFallback(tile)->errorGeneric(), {.error = true}));
    }

    // Asks before recording a top. With 2 failed attempts and no zone, the question names attempt
    // 3 and says that the zone counts with it. The state is checked twice, before the question and
    // after the answer, because the host can change the result or disable the tile while the
    // dialog is open.
    static QCoro::Task<> addTop(BoulderLiveTile* tile)
    {
        Parts& d = *tile->parts_;
        if (!d.options.enabled || d.confirming) co_return;
        const BoulderAttempt start = d.base();
        // An existing top is ruled out first, so that case does not use up a tap.
        if (start.tops > 0 || !d.acceptTap()) co_return;
        const auto l = catalogueOrFallback(tile);
        const bool zoneWithTop = !LiveActions::zoneAt(start).has_value();
        const std::int64_t n = start.failedAttempts + 1;
        const QString title = zoneWithTop ? l->compConfirmTopAndZone() : l->compConfirmTop();
        const QString text = l->compConfirmTopMessage() + QStringLiteral("\n\n") +
                             (zoneWithTop ? l->compConfirmTopAndZoneAt(n) : l->compConfirmTopAt(n));
        d.confirming = true;
        // The host may supply its own question through the options; otherwise the standard dialog
        // asks.
        TopConfirmFn ask = d.options.confirmTop ? d.options.confirmTop : TopConfirmFn(showTopConfirmDialog);
        const bool yes = co_await whileAlive(tile, ask(tile, title, text, title));
        Parts& after = *tile->parts_;
        // Cleared before any return, so a refused question can be asked again with the next tap.
        after.confirming = false;
        if (!yes || !after.options.enabled) co_return;
        // Starts from the result as it is now, not from the one the question was built on; the
        // action may find that a top no longer applies and return nothing.
        const std::optional<BoulderAttempt> next = LiveActions::addTop(after.base(), ServerClock::now());
        if (next) after.push(*next);
    }

    void build();
    void rebuildStatic();
    void refresh();
};

BoulderLiveTile::BoulderLiveTile(BoulderLiveTileOptions options, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>())
{
    // self, options and local must be set before build(), which reads them when it fills the
    // widgets for the first time.
    parts_->self = this;
    parts_->options = std::move(options);
    parts_->local = parts_->options.attempt;
    setObjectName(QStringLiteral("comp_tile_") + parts_->options.boulder.id);
    parts_->build();
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        parts_->rebuildStatic();
        parts_->refresh();
    });
    // The scale changes only the grade's label, so the score part is not refreshed.
    gradeScaleScope.watch(this, [this](const GradeScale&) { parts_->rebuildStatic(); });
    // The tags', grade's and buttons' colours come from the theme.
    watchTheme(this, [this](const AppTheme&) {
        parts_->rebuildStatic();
        parts_->refresh();
    });
}

// Defined here because deleting the unique_ptr needs the complete Parts type.
BoulderLiveTile::~BoulderLiveTile() = default;

// Creates the permanent widgets and their layout, connects the buttons and fills everything once.
// Rules and photos are left to rebuildStatic(), which inserts them next to authorsRow and
// description; those two must therefore stay in the column even when hidden.
void BoulderLiveTile::Parts::build()
{
    auto* tile = self;
    column = new QVBoxLayout(tile);
    column->setContentsMargins(liveTileMetrics::padding);
    column->setSpacing(liveTileMetrics::sectionGap);

    // 1. Title row.
    auto* title = tileRowLayout();
    badge = new TileNumberBadge(tile);
    name = tileText(tileTitleStyle, tile);
    name->setObjectName(QStringLiteral("comp_tile_name"));
    name->setMaxLines(1);
    allowElide(name);  // the name gives way to the grade and the topped pill, ending in "…"
    grade = new TileFilledPill(tile);
    grade->setObjectName(QStringLiteral("comp_tile_grade"));
    toppedPill = new TileFilledPill(tile);
    toppedPill->setObjectName(QStringLiteral("comp_tile_topped"));
    title->addWidget(badge);
    title->addWidget(name, 1);
    title->addWidget(grade);
    title->addWidget(toppedPill);
    column->addLayout(title);

    // 2–5. Authors, rules and tags, description, photos: rebuilt when the boulder or flags change.
    authorsRow = new QWidget(tile);
    auto* authorsLine = new QHBoxLayout(authorsRow);
    authorsLine->setContentsMargins(0, 0, 0, 0);
    authorsLine->setSpacing(6);
    authorsLine->addWidget(new IconView(glyphIcon(Glyph::person), 16, [](const AppTheme& t) { return t.colors.textMuted; }));
    authors = tileText(tileSmallStyle, authorsRow);
    authors->setObjectName(QStringLiteral("comp_tile_authors"));
    authorsLine->addWidget(authors, 1);
    column->addWidget(authorsRow);
    description = tileText(tileBodyStyle, tile);
    description->setObjectName(QStringLiteral("comp_tile_description"));

    // 6. Failed attempts.
    auto* control = tileRowLayout(12);
    minus = new TileButton(TileButton::Shape::square, Glyph::remove, tile);
    minus->setObjectName(QStringLiteral("comp_tile_minus"));
    plus = new TileButton(TileButton::Shape::square, Glyph::add, tile);
    plus->setObjectName(QStringLiteral("comp_tile_plus"));
    auto* counter = new QVBoxLayout;
    counter->setSpacing(2);
    failedLabel = tileText(tileSmallStyle, tile);
    failedCount = tileText(tileTitleStyle, tile);
    failedCount->setObjectName(QStringLiteral("comp_tile_failed"));
    failedLabel->setAlignment(Qt::AlignCenter);
    failedCount->setAlignment(Qt::AlignCenter);
    counter->addWidget(failedLabel);
    counter->addWidget(failedCount);
    control->addWidget(minus);
    control->addLayout(counter, 1);
    control->addWidget(plus);

    // 7. Hint.
    hint = tileText(tileSmallStyle, tile);
    hint->setAlignment(Qt::AlignCenter);
    hint->setObjectName(QStringLiteral("comp_tile_hint"));

    // 8. Zone.
    auto* zoneRow = tileRowLayout();
    zoneIcon = new IconView(glyphIcon(Glyph::flag), liveTileMetrics::iconSize, [](const AppTheme& t) { return t.colors.textMuted; }, tile);
    zoneText = tileText(tileBodyStyle, tile);
    zoneText->setObjectName(QStringLiteral("comp_tile_zone_text"));
    const auto l = catalogueOrFallback(tile);
    zoneInfo = new InfoDot(l->compZoneInfo(), l->compStatZone(), tile);
    zoneUndo = new TileButton(TileButton::Shape::pill, Glyph::close, tile);
    zoneUndo->setObjectName(QStringLiteral("comp_tile_zone_undo"));
    zoneRow->addWidget(zoneIcon);
    zoneRow->addWidget(zoneText);
    zoneRow->addWidget(zoneInfo);
    zoneRow->addStretch(1);
    zoneRow->addWidget(zoneUndo);
    zoneButton = new TileButton(TileButton::Shape::wide, Glyph::flag, tile);
    zoneButton->setObjectName(QStringLiteral("comp_tile_zone"));
    zoneHint = tileText(tileSmallStyle, tile);
    zoneHint->setObjectName(QStringLiteral("comp_tile_zone_hint"));

    // 9. Top.
    auto* topRow = tileRowLayout();
    topIcon = new IconView(glyphIcon(Glyph::circle), liveTileMetrics::iconSize, [](const AppTheme& t) { return t.colors.textMuted; }, tile);
    auto* topTexts = new QVBoxLayout;
    topTexts->setSpacing(2);
    topLabel = tileText(tileSmallStyle, tile);
    topMain = tileText(tileBodyStyle, tile);
    topMain->setObjectName(QStringLiteral("comp_tile_top_text"));
    topTexts->addWidget(topLabel);
    topTexts->addWidget(topMain);
    topPill = new TileButton(TileButton::Shape::pill, Glyph::checkCircle, tile);
    topPill->setObjectName(QStringLiteral("comp_tile_top"));
    topRow->addWidget(topIcon);
    topRow->addLayout(topTexts, 1);
    topRow->addWidget(topPill);

    // 10. Summary.
    summary = tileText(tileSmallStyle, tile);
    summary->setObjectName(QStringLiteral("comp_tile_summary"));

    // The order of these calls is the order on screen. The description was created earlier but
    // joins the column here, directly after the authors, so rules can be slipped in between.
    column->addWidget(description);
    column->addLayout(control);
    column->addWidget(hint);
    column->addLayout(zoneRow);
    column->addWidget(zoneButton);
    column->addWidget(zoneHint);
    column->addLayout(topRow);
    column->addWidget(summary);

    // The buttons pass the LiveActions functions themselves; apply() supplies the current result
    // and the time at the moment of the tap.
    minus->setAction([this] { apply(LiveActions::decFailed); });
    plus->setAction([this] { apply(LiveActions::incFailed); });
    zoneButton->setAction([this] { apply(LiveActions::reachZone); });
    zoneUndo->setAction([this] { apply(LiveActions::undoZone); });
    topPill->setAction([this] {
        // The state is read at the tap, so one pill serves both ways: a top is undone at once,
        // while a new one is confirmed first.
        if (base().tops > 0) apply(LiveActions::undoTop);
        else runUnawaited(addTop(self));
    });

    fade = new QGraphicsOpacityEffect(tile);
    // The opacity is set once and the effect is switched on and off by refresh(); a disabled
    // effect draws the tile unchanged. The tile owns the effect after setGraphicsEffect().
    fade->setOpacity(boulderLiveTileMetrics::disabledOpacity);
    fade->setEnabled(false);
    tile->setGraphicsEffect(fade);

    rebuildStatic();
    refresh();
}

// Fills the parts that do not depend on the score. It runs again for each change of boulder,
// flags, language, grade scale or theme, so it must replace what an earlier run made instead of
// adding to it.
void BoulderLiveTile::Parts::rebuildStatic()
{
    const auto l = catalogueOrFallback(self);
    const CompetitionBoulder& b = options.boulder;
    const BoulderLiveTileFlags& f = options.flags;
    name->setText(b.name);
    // A grade of blanks counts as none, which avoids an empty pill.
    const bool showGrade = f.showGrades && b.grade && !b.grade->trimmed().isEmpty();
    grade->setVisible(showGrade);
    if (showGrade) {
        const AppTheme& theme = *themeOf(self);
        grade->show(GradeFormat::label(*b.grade, gradeScaleScope.of(self)), withOpacity(theme.colors.accent, 0.12),
                    theme.colors.accent);
    }

    const QStringList names = boulderAuthorNames(b, f.competitionCreatorName);
    authorsRow->setVisible(f.showAuthors && !names.isEmpty());
    authors->setText(composeAuthors(names, l->authorsAnd(), [l](int n) { return l->authorsMore(n); }, 3));

    // Rules and tags: a fresh row each time (it only changes with the boulder).
    const int rulesAt = column->indexOf(authorsRow) + 1;
    delete rules;
    rules = nullptr;
    std::vector<QWidget*> badges;
    if (b.noMatching) badges.push_back(new RuleBadge(glyphIcon(Glyph::panTool), l->compBoulderNoMatching()));
    if (b.allFeet) badges.push_back(new RuleBadge(glyphIcon(Glyph::directionsWalk), l->allFeetLabel()));
    if (b.campus) badges.push_back(new RuleBadge(glyphIcon(Glyph::doNotStep), l->routeRuleCampus()));
    // The flag governs the tags alone; the rule badges above are shown whatever the flags say.
    if (f.showTags) {
        const AppTheme& theme = *themeOf(self);
        const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
        for (const QString& tag : b.tags)
            badges.push_back(new RouteTagLabel(tag, TagTextStyle{.fontSize = 12, .color = theme.colors.textSecondary}, strings));
    }
    // With no badges there is no row at all, so the column gets no extra gap.
    if (!badges.empty()) {
        rules = new WrapRow(badges, 6, 6, self);
        rules->setObjectName(QStringLiteral("comp_tile_rules"));
        column->insertWidget(rulesAt, rules);
    }

    const bool showDescription = f.showDescription && b.description && !b.description->trimmed().isEmpty();
    description->setVisible(showDescription);
    if (showDescription) description->setText(censorFor(self, *b.description));

    // Photos with their holds: replaced only when they differ.
    const QList<RoutePoint> points = boulderRoutePoints(b.points);
    // Language and theme changes also come through here; keeping an unchanged pager spares loading
    // it anew. When the boulder loses its photos, the addresses differ, the pager is deleted, and
    // the next condition creates none.
    if (photos && (photos->options().urls != b.photoUrls || photos->options().points != points)) {
        delete photos;
        photos = nullptr;
    }
    if (!photos && !b.photoUrls.isEmpty()) {
        photos = new RoutePhotoPager({.urls = b.photoUrls,
                                      .points = points,
                                      .minHeight = boulderLiveTileMetrics::photoMinHeight,
                                      .maxHeight = boulderLiveTileMetrics::photoMaxHeight},
                                     self);
        column->insertWidget(column->indexOf(description) + 1, photos);
    }
    // Tab follows the tile from top to bottom, whatever was built last.
    QWidget* chain[] = {photos, minus, plus, zoneInfo, zoneUndo, zoneButton, topPill};
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        if (!w) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// Brings everything that depends on the score up to date from one reading of base(). What may be
// tapped or shown comes from boulderTileState(), and the colours from the status, so the rules are
// not repeated here.
void BoulderLiveTile::Parts::refresh()
{
    const auto l = catalogueOrFallback(self);
    const AppTheme& theme = *themeOf(self);
    const BoulderAttempt b = base();
    const BoulderTileState s = boulderTileState(b);
    const CompBoulderStatus status = compStatusOf(b);
    const QColor statusText = CompBoulderStatusLook::text(status, theme);
    const QColor statusFill = CompBoulderStatusLook::fill(status, theme);
    const QColor accent = theme.colors.accent;
    const QColor zoneColour = CompBoulderStatusLook::text(CompBoulderStatus::zone, theme);
    const QColor topColour = CompBoulderStatusLook::fill(CompBoulderStatus::top, theme);
    const QColor red = brand::errorRed;

    // The order counts from 0, so the first boulder is shown as 1.
    badge->show(QString::number(options.boulder.order + 1),
                status == CompBoulderStatus::none ? liveTileMetrics::neutralBadge : statusFill);
    const QString toppedWord = s.flash ? l->ascentFlash() : l->compTopped();
    const QString toppedLine = toppedWord + QStringLiteral(" · ") + l->compAttemptNo(s.topAttempt);
    toppedPill->setVisible(s.topped);
    toppedPill->show(toppedLine, statusFill);

    // These two follow the score alone; on a tile that may not score, apply() refuses the tap.
    minus->show(l->compFailedAttemptsLabel(), accent, s.canDecFailed, false);
    plus->show(l->compFailedAttemptsLabel(), accent, s.canIncFailed, false);
    failedLabel->setText(l->compFailedAttemptsLabel());
    failedCount->setText(QString::number(b.failedAttempts));
    const QColor countColour = b.failedAttempts >= 1 ? CompBoulderStatusLook::text(CompBoulderStatus::tried, theme)
                                                     : theme.colors.textPrimary;
    // The colour is captured as a value and would stay that of the old theme, which is why the
    // theme watcher has to call refresh() too.
    failedCount->setStyleOf([countColour](const AppTheme& t) { return t.text.titleMedium.withColor(countColour); });

    // Before the top, the line either explains that the reached zone locks the counter or names
    // the next attempt; after the top it is hidden.
    hint->setVisible(!s.topped);
    hint->setText(s.zoneLocksFailed ? l->compZoneLockHint() : l->compNextAttemptHint(s.nextAttempt));

    zoneIcon->setIcon(glyphIcon(s.zoneAt ? Glyph::flag : Glyph::flag));
    zoneIcon->setColourOf(s.zoneAt ? IconView::ColourOf([zoneColour](const AppTheme&) { return zoneColour; })
                                   : IconView::ColourOf([](const AppTheme& t) { return t.colors.textMuted; }));
    zoneText->setText(s.zoneAt ? l->compZoneOnAttempt(*s.zoneAt) : l->compStatZone());
    // The undo pill only while it is offered (a tile that may not score has none).
    zoneUndo->setVisible(s.canUndoZone && options.enabled);
    zoneUndo->show(l->compZoneUndo(), red, s.canUndoZone && options.enabled, true);
    // The button and its hint give way once the zone is reached, and also after a top, even if no
    // zone attempt is recorded.
    const bool beforeZone = !s.zoneAt && !s.topped;
    zoneButton->setVisible(beforeZone);
    zoneHint->setVisible(beforeZone);
    zoneButton->show(l->compZoneReachedAction(), CompBoulderStatusLook::fill(CompBoulderStatus::zone, theme),
                     s.canReachZone && options.enabled, true);
    zoneHint->setText(l->compZoneReachedHint(s.nextAttempt));

    topIcon->setIcon(glyphIcon(s.topped ? Glyph::checkCircle : Glyph::circle));
    topIcon->setColourOf(s.topped ? IconView::ColourOf([statusText](const AppTheme&) { return statusText; })
                                  : IconView::ColourOf([](const AppTheme& t) { return t.colors.textMuted; }));
    topLabel->setText(l->compTops());
    topMain->setText(s.topped ? toppedLine : l->compTopWillBe(s.nextAttempt));
    // When topped, the pill offers the undo in red. Otherwise its label tells whether the top
    // would bring the zone with it, in line with the question in addTop().
    if (s.topped) topPill->show(l->compTopUndo(), red, true, true);
    else topPill->show(s.zoneAt ? l->compTopAction() : l->compTopAndZoneAction(), topColour, true, true);

    summary->setVisible(s.topped);
    // A topped result without a zone attempt counts the zone on the top's own: a top on attempt 3
    // gives zone 3.
    if (s.topped) summary->setText(l->compSummaryTopped(b.failedAttempts, s.zoneAt.value_or(s.topAttempt)));

    fade->setEnabled(!options.enabled);
    // The background painted by paintEvent() depends on the status, and changing the child widgets
    // alone would not repaint it.
    self->update();
}

void BoulderLiveTile::setBoulder(const CompetitionBoulder& boulder)
{
    if (boulder == parts_->options.boulder) return;
    parts_->options.boulder = boulder;
    parts_->rebuildStatic();
    parts_->refresh();
}

// The host's value is always remembered, but followHostResult() decides from the local result, the
// host's previous value and its new one what to show. The previous value must therefore be copied
// before it is overwritten. If the outcome equals the local result, there is nothing to redraw.
void BoulderLiveTile::setAttempt(const std::optional<BoulderAttempt>& attempt)
{
    Parts& d = *parts_;
    const std::optional<BoulderAttempt> before = d.options.attempt;
    d.options.attempt = attempt;
    const std::optional<BoulderAttempt> next = followHostResult(d.local, before, attempt);
    if (next == d.local) return;
    d.local = next;
    d.refresh();
}

void BoulderLiveTile::setFlags(const BoulderLiveTileFlags& flags)
{
    if (flags == parts_->options.flags) return;
    parts_->options.flags = flags;
    parts_->rebuildStatic();
    parts_->refresh();
}

// A top question already open is not closed; addTop() checks this flag again when the answer
// comes.
void BoulderLiveTile::setScoringEnabled(bool enabled)
{
    if (enabled == parts_->options.enabled) return;
    parts_->options.enabled = enabled;
    parts_->refresh();
}

void BoulderLiveTile::setHighlighted(bool highlighted)
{
    if (highlighted == parts_->options.highlighted) return;
    parts_->options.highlighted = highlighted;
    // Only paintEvent() reads the highlight, so a repaint is enough.
    update();
}

// Applies to later reports; one already running keeps the callback it started with.
void BoulderLiveTile::setOnChanged(std::function<QCoro::Task<>(BoulderAttempt)> onChanged)
{
    parts_->options.onChanged = std::move(onChanged);
}

const QString& BoulderLiveTile::boulderId() const { return parts_->options.boulder.id; }
const std::optional<BoulderAttempt>& BoulderLiveTile::local() const { return parts_->local; }
BoulderAttempt BoulderLiveTile::base() const { return parts_->base(); }
// Worked out from base(), so a boulder without a result has a status too.
CompBoulderStatus BoulderLiveTile::status() const { return compStatusOf(parts_->base()); }
bool BoulderLiveTile::scoringEnabled() const { return parts_->options.enabled; }
bool BoulderLiveTile::highlighted() const { return parts_->options.highlighted; }
bool BoulderLiveTile::confirming() const { return parts_->confirming; }

// Paints the card behind the child widgets. The status tint takes precedence over the highlight
// tint, but the accent border marks a highlighted tile in either case.
void BoulderLiveTile::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = *themeOf(this);
    const Parts& d = *parts_;
    const BoulderAttempt b = d.base();
    const CompBoulderStatus status = compStatusOf(b);
    QColor background = theme.colors.surface;
    if (status == CompBoulderStatus::none) {
        if (d.options.highlighted) background = lerpColor(theme.colors.surface, theme.colors.accent, liveTileMetrics::highlightTint);
    } else {
        background = lerpColor(theme.colors.surface, CompBoulderStatusLook::fill(status, theme),
                               b.tops > 0 ? liveTileMetrics::toppedTint : liveTileMetrics::tint);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is drawn centred on its path, so the rectangle moves in by half the border, 1 px, to
    // keep the 2 px line inside the widget.
    const double inset = liveTileMetrics::borderWidth / 2;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(background);
    // The highlight's border comes first; otherwise a light theme gets a thin outline and a dark
    // one none.
    if (d.options.highlighted) p.setPen(QPen(theme.colors.accent, liveTileMetrics::borderWidth));
    else if (!theme.isDark()) p.setPen(QPen(theme.colors.border, 1));
    else p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, liveTileMetrics::radius, liveTileMetrics::radius);
}

void BoulderLiveTile::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) parts_->refresh();
}

}  // namespace vrex
