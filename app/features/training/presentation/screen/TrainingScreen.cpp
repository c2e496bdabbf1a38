/*
 * Builds the workout timer page and keeps it in step with a TrainingSession, which holds the
 * phase, the counters and the remaining times. Input goes one way and state comes back the other:
 * the buttons call the session, its hooks drive the tracker and call refresh(), and refresh()
 * rewrites the visible parts from the session, the chosen plan and the layout flags. relayout()
 * works out those flags from the body's box and ends in refresh() too. What needs a place in the
 * widget tree, such as the provider links and the introduction, waits for the first showEvent().
 * An overlay fed with the same state replaces the page in picture-in-picture.
 */
#include "features/training/presentation/screen/TrainingScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/navigation/ShellNav.h"
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/EasedHeight.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/training/data/sound/QtTrainingSoundOutput.h"
#include "features/training/data/tracking/TrainingPipLink.h"
#include "features/training/domain/copy/PresetLocalizedCopy.h"
#include "features/training/presentation/backdrop/DiscoBackdrop.h"
#include "features/training/presentation/backdrop/PhasePulse.h"
#include "features/training/presentation/screen/TrainingControlButton.h"
#include "features/training/presentation/screen/TrainingInfoSheet.h"
#include "features/training/presentation/screen/TrainingIntro.h"
#include "features/training/presentation/screen/TrainingRing.h"
#include "features/training/presentation/screen/TrainingSettingsSheet.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

namespace tsm = trainingScreenMetrics;


// Shows its one child at the child's natural height from the top, clipped to its own height (the
// instruction card grows and shrinks inside it).
class TrainingClipBox : public QWidget {
public:
    // measure: the widget whose height the child takes (the card inside a pulse).
    TrainingClipBox(QWidget* child, QWidget* measure, QWidget* parent = nullptr)
        : QWidget(parent), child_(child), measure_(measure)
    {
        // Makes the box the owner of the child and also what clips it.
        child_->setParent(this);
    }
    int naturalHeight(int width) const
    {
        // Wrapped text needs more height the narrower it gets, so the width counts whenever the
        // measured widget supports it.
        return measure_->hasHeightForWidth() ? measure_->heightForWidth(width) : measure_->sizeHint().height();
    }

protected:
    // The child gets its natural height and not the box's, so while the box is still growing the
    // card is cut off at the bottom instead of being squeezed.
    void resizeEvent(QResizeEvent*) override { child_->setGeometry(0, 0, width(), naturalHeight(width())); }

private:
    QWidget* child_;
    QWidget* measure_;
};

// A red-tinted box with the max-hangs warning in red, small and bold.
class TrainingWarningBox : public QWidget {
public:
    explicit TrainingWarningBox(StyledText* text, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 8, 10, 8);
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = brand::errorRed;
        fill.setAlphaF(0.10);
        QColor border = brand::errorRed;
        border.setAlphaF(0.35);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half pixel puts the 1 wide border on pixel centres, which keeps it sharp and inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// Starts empty; the language watcher in the page's constructor fills in the text.
StyledText* trainingCounterLabel()
{
    auto* text = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 12, .weight = 500, .color = t.colors.textSecondary};
    });
    text->setAlignment(Qt::AlignHCenter);
    text->setMaxLines(1);
    return text;
}

}  // namespace

// ---- The picture-in-picture overlay -----------------------------------------------------------

TrainingPipOverlay::TrainingPipOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingPipOverlay"));
    watchL10n(this, [this](const l10n::AppLocalizations&) { update(); });
}

void TrainingPipOverlay::setContent(const Content& content)
{
    content_ = content;
    update();
}

QString TrainingPipOverlay::timeText() const
{
    // A finished workout shows a check mark in place of the time.
    if (content_.phase == TrainingPhase::finished) return QStringLiteral("\u2713");
    return trainingFormatTime(content_.remaining);
}

QString TrainingPipOverlay::totalText() const
{
    // An empty result tells paintEvent() to leave out the line and its height.
    if (content_.total <= 0 || content_.phase == TrainingPhase::finished) return {};
    return l10nOf(this)->trainingTotal() + QStringLiteral(": ") + trainingFormatTime(content_.total);
}

void TrainingPipOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), content_.colour.isValid() ? content_.colour : trainingPipFallback);
    const QString label = trainingPipPhaseLabel(*l10nOf(this), content_.phase);
    const QString total = totalText();
    QFont labelFont = font();
    labelFont.setPixelSize(14);
    labelFont.setWeight(QFont::Bold);
    QFont timeFont = font();
    timeFont.setPixelSize(42);
    timeFont.setWeight(QFont::Black);
    QFont totalFont = font();
    totalFont.setPixelSize(10);
    const double labelHeight = 20;
    const double timeHeight = 50;
    const double totalHeight = total.isEmpty() ? 0 : 14;
    // Centres the lines that are drawn: at a height of 160 they start at 38 with the total and at
    // 45 without it.
    double y = (height() - labelHeight - timeHeight - totalHeight) / 2;
    p.setPen(brand::white);
    p.setFont(labelFont);
    p.drawText(QRectF(0, y, width(), labelHeight), Qt::AlignCenter, label);
    y += labelHeight;
    p.setFont(timeFont);
    p.drawText(QRectF(0, y, width(), timeHeight), Qt::AlignCenter, timeText());
    y += timeHeight;
    if (!total.isEmpty()) {
        QColor dim(brand::white);
        dim.setAlphaF(0.7);
        p.setPen(dim);
        p.setFont(totalFont);
        p.drawText(QRectF(0, y, width(), totalHeight), Qt::AlignCenter, total);
    }
}

// ---- The page ---------------------------------------------------------------------------------

TrainingScreen::TrainingScreen(TrainingScreenDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps))
{
    setObjectName(QStringLiteral("trainingScreen"));
    if (!deps_.sounds) {
        ownSounds_ = std::make_unique<QtTrainingSoundOutput>();
        // Set before the session is made, which takes the output by reference from deps_. An
        // output passed in by the caller is not owned here and has to outlive the session.
        deps_.sounds = ownSounds_.get();
    }
    // Created ahead of the session because the session's hooks call it without a null check.
    tracker_ = std::make_unique<TrainingTracker>(deps_.tracker);
    TrainingSessionHooks hooks;
    hooks.changed = [this] { refresh(); };
    hooks.runSegmentOpened = [this] { tracker_->startRunSegment(); };
    // The finish reads the segment's seconds before its flush; pause and reset flush themselves.
    hooks.runSegmentClosed = [this] { tracker_->stopRunSegment(); };
    // The plan is read when the workout finishes, not when the hook is set.
    hooks.workoutFinished = [this] { tracker_->finish(choice_.presetId); };
    hooks.trainingEnded = [this] { tracker_->reset(); };
    session_ = std::make_unique<TrainingSession>(*deps_.sounds, std::move(hooks));

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    page_ = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page_);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setMaxLines(1);
    // The button callbacks check this pointer, since opening a sheet starts a coroutine on the
    // page.
    QPointer<TrainingScreen> self(this);
    const auto barIcon = [](Glyph glyph) {
        return new IconView(glyphIcon(glyph), 24, [](const AppTheme& t) { return t.colors.textPrimary; });
    };
    auto* settings = new HitArea(barIcon(Glyph::tune), [self] {
        if (self) runUnawaited(self->openSettings());
    }, QString(), 48);
    settings->setObjectName(QStringLiteral("trainingSettingsButton"));
    auto* info = new HitArea(barIcon(Glyph::info), [self] {
        if (self) runUnawaited(self->openInfo(false));
    }, QString(), 48);
    info->setObjectName(QStringLiteral("trainingInfoButton"));
    FrostedAppBar::Options bar;
    bar.titleWidget = title;
    bar.actions = {info, settings};
    bar.barHeight = 56;
    pageLayout->addWidget(new FrostedAppBar(bar, page_));

    backdrop_ = new DiscoBackdrop(page_);
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setSpacing(16);

    ring_ = new TrainingRing;
    auto* timerCard = new VrexCard(ring_, {.padding = QMargins(12, 12, 12, 12), .radius = tsm::timerRadius});
    timerPulse_ = new PhasePulse(timerCard, body_);
    timerPulse_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch gives the timer card all the height the other cards leave over, so the ring is
    // what shrinks on a low page.
    column->addWidget(timerPulse_, 1);

    auto* instructionContent = new QWidget;
    auto* instructionColumn = new QVBoxLayout(instructionContent);
    instructionColumn->setContentsMargins(0, 0, 0, 0);
    instructionColumn->setSpacing(10);
    auto* instructionRow = new QHBoxLayout;
    instructionRow->setSpacing(12);
    auto* insights = new IconView(glyphIcon(Glyph::insights), 22, [this](const AppTheme& t) {
        // The phase is asked for each time the colour is resolved, so the icon follows the
        // session; session_ therefore has to exist before this icon.
        const QColor colour = trainingPhaseLook(session_->phase()).colour;
        return colour.isValid() ? colour : t.colors.textMuted;
    });
    instructionRow->addWidget(insights, 0, Qt::AlignTop);
    instruction_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 600, .color = t.colors.textPrimary};
    });
    instruction_->setObjectName(QStringLiteral("trainingInstruction"));
    instructionRow->addWidget(instruction_, 1);
    instructionColumn->addLayout(instructionRow);
    auto* warningText = new StyledText(QString(), TextStyle{.size = 12, .weight = 700,
                                                            .color = brand::errorRed});
    warning_ = new TrainingWarningBox(warningText);
    warning_->setObjectName(QStringLiteral("trainingWarning"));
    instructionColumn->addWidget(warning_);
    auto* instructionCard = new VrexCard(instructionContent, {.padding = QMargins(16, 14, 16, 14), .radius = tsm::glowRadius});
    instructionPulse_ = new PhasePulse(instructionCard);
    // The pulse is the widget that gets placed, while the card inside it is the one measured.
    instructionBox_ = new TrainingClipBox(instructionPulse_, instructionCard, body_);
    instructionBox_->setObjectName(QStringLiteral("trainingInstructionBox"));
    // Animates the box's height; refresh() sets the target, which is 0 when the instruction is
    // hidden.
    instructionHeight_ = std::make_unique<EasedHeight>(instructionBox_, tsm::instructionDuration,
                                                       motion::curves::easeOutCubic);
    column->addWidget(instructionBox_);

    // Hands the two texts back through its reference parameters and returns the pulse around the
    // card.
    const auto counterCard = [this](StyledText*& value, StyledText*& label) {
        auto* content = new QWidget;
        auto* v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        label = trainingCounterLabel();
        v->addWidget(label);
        value = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = 22, .weight = 800, .color = t.colors.textPrimary};
        });
        value->setAlignment(Qt::AlignHCenter);
        value->setMaxLines(1);
        v->addWidget(value);
        auto* card = new VrexCard(content, {.padding = QMargins(12, 10, 12, 10), .radius = tsm::glowRadius});
        return new PhasePulse(card);
    };
    // The captions need no members: the language watcher below is their one user and captures the
    // pointers.
    StyledText* roundLabel = nullptr;
    StyledText* setLabel = nullptr;
    roundPulse_ = counterCard(round_, roundLabel);
    setPulse_ = counterCard(set_, setLabel);
    round_->setObjectName(QStringLiteral("trainingRound"));
    set_->setObjectName(QStringLiteral("trainingSet"));
    auto* counters = new QHBoxLayout;
    counters->setSpacing(12);
    counters->addWidget(roundPulse_, 1);
    counters->addWidget(setPulse_, 1);
    column->addLayout(counters);

    auto* controls = new QWidget;
    auto* controlsRow = new QHBoxLayout(controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    controlsRow->setSpacing(12);
    // Has no action yet; refresh() sets or clears it by phase, for the skip button as well.
    reset_ = new TrainingControlButton(glyphIcon(Glyph::restartAlt));
    reset_->setObjectName(QStringLiteral("trainingResetButton"));
    main_ = new GradientButton(QString(), [this] { handleActionClick(); }, {.icon = trainingPlayIcon()});
    main_->setObjectName(QStringLiteral("trainingMainButton"));
    skip_ = new TrainingControlButton(trainingSkipNextIcon());
    skip_->setObjectName(QStringLiteral("trainingSkipButton"));
    controlsRow->addWidget(reset_);
    controlsRow->addWidget(main_, 1);
    controlsRow->addWidget(skip_);
    auto* controlsCard = new VrexCard(controls, {.padding = QMargins(12, 12, 12, 12), .radius = tsm::glowRadius});
    controlsPulse_ = new PhasePulse(controlsCard);
    column->addWidget(controlsPulse_);

    backdrop_->setContent(body_);
    // The page's own resizeEvent() comes too early to know the body's box, so eventFilter()
    // listens to the backdrop as well.
    backdrop_->installEventFilter(this);
    pageLayout->addWidget(backdrop_, 1);
    stack_->addWidget(page_);

    pipOverlay_ = new TrainingPipOverlay(this);
    stack_->addWidget(pipOverlay_);
    stack_->setCurrentWidget(page_);

    // The three watchers reach widgets built throughout this constructor, so they are registered
    // after all of them exist.
    Adaptive::watchViewWidth(this, [this](double) { relayout(); });
    watchTheme(this, [this](const AppTheme&) { refresh(); });
    // The captured widgets belong to the page's own widget tree. The closing refresh() renews the
    // texts that are put together there, such as the total and the action label.
    watchL10n(this, [this, title, info, settings, roundLabel, setLabel, warningText](const l10n::AppLocalizations& l) {
        title->setText(l.training_section());
        info->setLabel(l.commonInformation());
        info->setToolTip(l.commonInformation());
        settings->setLabel(l.trainingSettingsTitle());
        settings->setToolTip(l.trainingSettingsTitle());
        roundLabel->setText(l.trainingRoundLabel());
        setLabel->setText(l.trainingSetLabel());
        warningText->setText(l.trainingMaxHangsWarning());
        reset_->setToolTip(l.trainingReset());
        reset_->setAccessibleName(l.trainingReset());
        skip_->setToolTip(l.trainingSkipPhase());
        skip_->setAccessibleName(l.trainingSkipPhase());
        refresh();
    });
    usePageBackground(this);

    // Brings the session to the start of the default choice; relayout() then sizes the page and
    // fills it from that state.
    session_->loadConfigAndReset(choice_.config());
    relayout();
}

TrainingScreen::~TrainingScreen()
{
    // The session's last hooks reach the tracker, which then flushes as it goes.
    session_->dispose();
    pipLink_.reset();
}

void TrainingScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the page again must not link the providers or start the introduction a second time.
    if (started_) return;
    started_ = true;
    // The container is looked up from the widget's place in the tree, which the constructor does
    // not have yet. Without one the page still runs, but hears nothing of tabs or
    // picture-in-picture.
    if (providers::ProviderContainer* container = providers::findContainer(this)) {
        QPointer<TrainingScreen> self(this);
        pipLink_ = std::make_unique<TrainingPipLink>(*container, [self](bool active) {
            if (self) self->setPictureInPicture(active);
        });
        providers::watch(this, currentTabIndexProvider, [this](int tab) { onTab(tab); });
    }
    // The introduction after the first frame.
    QPointer<TrainingScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) runUnawaited(self->showIntro());
    });
}

QCoro::Task<> TrainingScreen::showIntro()
{
    try {
        std::shared_ptr<preferences::PreferencesStore> store =
            co_await whileAlive(this, preferences::PreferencesStore::getInstance());
        // Into a local first: the screen is touched only once the guard has let the coroutine on.
        const bool shown = co_await whileAlive(this, maybeShowTrainingIntro(QPointer<QWidget>(this), std::move(store)));
        introShown_ = shown;
    } catch (const OwnerGone&) {
        // The page no longer exists here, so the coroutine must not reach the member writes below.
        throw;
    } catch (...) {
        // The introduction is a courtesy: nothing is said when it cannot be read or shown.
    }
    // Reached after a failure too: it says that the attempt is over, while introShown_ says
    // whether the dialog appeared.
    introDone_ = true;
}

void TrainingScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool TrainingScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The layout follows the box the body gets, which is known only once the backdrop is placed.
    if (watched == backdrop_ && event->type() == QEvent::Resize) relayout();
    return QWidget::eventFilter(watched, event);
}

bool TrainingScreen::workoutActive() const
{
    const TrainingPhase phase = session_->phase();
    // Goes by the phase alone and does not ask whether the session is paused.
    return phase != TrainingPhase::idle && phase != TrainingPhase::finished;
}

void TrainingScreen::onTab(int tab)
{
    tab_ = tab;
    // The tracker gets the workout state along with the tab, taken at the moment of the change.
    tracker_->tabChanged(tab, workoutActive());
}

QString TrainingScreen::language() const
{
    return PresetCopyTexts::languageOf(l10nOf(this)->localeName());
}

void TrainingScreen::handleActionClick()
{
    // Runs first, so that paused() below tells the outcome of this click; a start or resume leaves
    // it false and writes nothing.
    session_->handleActionClick();
    // A pause ends the run segment; its seconds are written now.
    if (session_->paused()) tracker_->pause();
}

void TrainingScreen::skipPhase()
{
    session_->skipPhase();
}

void TrainingScreen::fullReset()
{
    session_->fullReset();
}

void TrainingScreen::applyChoice(const TrainingChoice& choice)
{
    // Stored before the session reloads, because refresh() takes the plan's texts from choice_ and
    // may be called by the session's hook. The reload drops a workout in progress.
    choice_ = choice;
    session_->loadConfigAndReset(choice_.config());
}

void TrainingScreen::setPictureInPicture(bool active)
{
    // Set before refresh(), which uses it to stop the backdrop and the glows while the overlay
    // covers the page.
    pip_ = active;
    stack_->setCurrentWidget(active ? static_cast<QWidget*>(pipOverlay_) : page_);
    refresh();
}

QCoro::Task<> TrainingScreen::openSettings()
{
    const std::optional<TrainingChoice> applied = co_await whileAlive(this, showTrainingSettingsSheet(choice_));
    // Closing the sheet without applying leaves the plan and a workout in progress as they are.
    if (!applied) co_return;
    applyChoice(*applied);
    // The chosen plan's sheet follows on the next turn, once the settings sheet is gone.
    QPointer<TrainingScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        // The page may have been hidden in the meantime, and then no sheet is opened over whatever
        // replaced it.
        if (self && self->isVisible()) runUnawaited(self->openInfo(true));
    });
}

QCoro::Task<> TrainingScreen::openInfo(bool acknowledge)
{
    // The flag is true when the sheet follows newly applied settings and false when the user asked
    // for it from the bar.
    co_await whileAlive(this, showTrainingInfoSheet(choice_.presetId, language(), acknowledge));
}

void TrainingScreen::relayout()
{
    // The body's box: the page below the bar.
    const QSize box = backdrop_->size();
    // Height comes first, then width; swapped arguments would still compile.
    flags_ = trainingLayoutFlags(box.height(), box.width());
    // Any side computed for the maximum width is added to minSide, and the result never falls
    // below minSide.
    const int side = std::max(tsm::minSide, static_cast<int>(sideFor(this, tsm::maxWidth)) + tsm::minSide);
    body_->layout()->setContentsMargins(side, tsm::vertical, side, tsm::vertical);
    // Compact is tested before short throughout, so a page with both flags takes the tightest
    // values: 8 instead of 12 here. The cast relies on the QVBoxLayout the constructor gave the
    // body.
    static_cast<QVBoxLayout*>(body_->layout())->setSpacing(flags_.compact ? 8 : flags_.isShort ? 12 : 16);
    const int control = flags_.compact ? 44 : flags_.isShort ? 50 : 56;
    reset_->setSide(control);
    skip_->setSide(control);
    main_->setFixedHeight(flags_.compact ? 48 : flags_.isShort ? 52 : 56);
    const double counterSize = flags_.compact ? 18 : flags_.isShort ? 20 : 22;
    const auto counterStyle = [counterSize](const AppTheme& t) {
        return TextStyle{.size = counterSize, .weight = 800, .color = t.colors.textPrimary};
    };
    round_->setStyleOf(counterStyle);
    set_->setStyleOf(counterStyle);
    // The new flags also decide the ring's content and whether the instruction shows, so the page
    // has to be filled again.
    refresh();
}

void TrainingScreen::refresh()
{
    // Hooks and watchers can call this while the constructor is still at work, before these
    // members exist.
    if (!session_ || !ring_) return;
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    const std::shared_ptr<const AppTheme> theme = themeOf(this);
    const TrainingSession& s = *session_;
    const TrainingPhase phase = s.phase();
    TrainingPhaseLook look = trainingPhaseLook(phase);
    // A phase without a colour of its own uses the muted one, and everything below, the overlay
    // included, then gets a valid colour.
    if (!look.colour.isValid()) look.colour = theme->colors.textMuted;

    backdrop_->setInputs({.active = !pip_, .colour = look.colour, .beat = look.beat, .intensity = look.intensity});
    timerPulse_->setInputs({.active = !pip_, .colour = look.colour, .period = look.beat, .intensity = look.intensity,
                            .radius = tsm::timerRadius});
    for (PhasePulse* glow : {instructionPulse_, roundPulse_, setPulse_, controlsPulse_}) {
        // The small cards glow at three quarters of the timer card's strength: an intensity of 0.8
        // becomes 0.6.
        glow->setInputs({.active = !pip_, .colour = look.colour, .period = look.beat,
                         .intensity = look.intensity * 0.75, .radius = tsm::glowRadius});
    }

    TrainingRingContent ring;
    // A phase without a length shows a full ring and avoids dividing by zero; 15 of 60 seconds
    // left give 0.25. The casts matter if the session counts in whole numbers.
    ring.progress = s.phaseTotal() == 0 ? 1.0 : static_cast<double>(s.remaining()) / static_cast<double>(s.phaseTotal());
    ring.colour = look.colour;
    ring.phaseLabel = trainingPhaseLabel(*l, phase, choice_.presetId);
    ring.time = trainingFormatTime(s.remaining());
    ring.total = l->trainingTotal() + QStringLiteral(": ") + trainingFormatTime(s.totalRemaining());
    if (const std::optional<TrainingPhasePreview> next = s.upcomingPhasePreview()) {
        ring.next = l->trainingNext() + QStringLiteral(": ") + trainingFormatTime(next->seconds) + QStringLiteral(" - ")
            + trainingPhaseLabel(*l, next->phase, choice_.presetId).toLower();
    }
    ring.isShort = flags_.isShort;
    ring_->setContent(ring);

    // The text and the warning's visibility are settled before the height is measured below, since
    // both change the card's natural height.
    instruction_->setText(trainingInstructionText(*l, phase, choice_.presetId, language()));
    warning_->setVisible(trainingShowsInjuryWarning(choice_.presetId, phase));
    const bool showInstruction = !flags_.compact && phase != TrainingPhase::idle;
    auto* clip = static_cast<TrainingClipBox*>(instructionBox_);
    // Before the first layout the box has no width, so the body's stands in, and at least 1 is
    // passed on.
    const int width = std::max(1, instructionBox_->width() > 0 ? instructionBox_->width() : body_->width());
    // A target of 0 closes the box; the card itself stays in place and is clipped away.
    const double target = showInstruction ? clip->naturalHeight(width) : 0;
    instructionHeight_->setTarget(target, !motion::reducedMotion());
    // Re-place the card at its new natural height inside the box.
    QResizeEvent resize(instructionBox_->size(), instructionBox_->size());
    QCoreApplication::sendEvent(instructionBox_, &resize);

    round_->setText(QString::number(s.rep()) + QStringLiteral(" / ") + QString::number(s.config().reps));
    set_->setText(QString::number(s.set()) + QStringLiteral(" / ") + QString::number(s.config().sets));

    const TrainingControls controls = trainingControls(phase, s.running(), s.paused());
    QPointer<TrainingScreen> self(this);
    // An empty function stands for a button without an action; a filled one checks that the page
    // still exists before calling it.
    reset_->setAction(controls.resetEnabled ? std::function<void()>([self] { if (self) self->fullReset(); })
                                            : std::function<void()>());
    skip_->setAction(controls.skipEnabled ? std::function<void()>([self] { if (self) self->skipPhase(); })
                                          : std::function<void()>());
    main_->setLabel(trainingActionLabel(*l, controls.main));
    // The icon changes only with the action (the page refreshes every second).
    if (!shownAction_ || *shownAction_ != controls.main) {
        shownAction_ = controls.main;
        main_->setIcon(controls.main == TrainingMainAction::again   ? glyphIcon(Glyph::refresh)
                       : controls.main == TrainingMainAction::pause ? trainingPauseIcon()
                                                                    : trainingPlayIcon());
    }

    // Updated while hidden as well, so the overlay has the current time as soon as it is switched
    // in.
    pipOverlay_->setContent({.phase = phase, .colour = look.colour, .remaining = s.remaining(), .total = s.totalRemaining()});
}

QWidget* makeTrainingScreen(const router::RouteState&)
{
    // Default dependencies make the page create its own sound output; it has no parent yet, so the
    // caller has to take it over.
    return new TrainingScreen();
}

}  // namespace vrex
