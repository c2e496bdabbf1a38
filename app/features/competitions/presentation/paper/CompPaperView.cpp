/*
 * Shows a climber's results as a paper card and, in finish mode, a confirm button that works only
 * after a wait. New content goes through showContent to the card, while retranslate sets the
 * page's fixed texts. In finish mode one timer lowers the countdown and a faster one moves the
 * progress; both end in showCountdown, which gives the button its action at zero. confirm then
 * waits for the beforeConfirm hook and closes the route with true. The mode is fixed on
 * construction, because the buttons and timers are made only there.
 */
#include "features/competitions/presentation/paper/CompPaper.h"

#include "app/l10n/AppLocalizations.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/presentation/paper/CompPaperParts.h"
#include "features/competitions/presentation/paper/PaperCard.h"
#include "features/competitions/presentation/paper/PaperConfirmButton.h"
#include "features/competitions/presentation/paper/PaperZoomPage.h"
#include "platform/clock/Clock.h"
#include "platform/router/Navigator.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <any>
#include <chrono>

namespace vrex {

// The widgets here belong to their Qt parents; the raw pointers only give access to them.
struct CompPaperView::Parts {
    CompPaperContent content;
    FrostedAppBar* bar = nullptr;
    HitArea* backArrow = nullptr;
    StyledText* title = nullptr;
    StyledText* competitionName = nullptr;
    StyledText* hint = nullptr;
    StyledText* note = nullptr;
    KeyTapDetector* cardTap = nullptr;
    PaperCard* card = nullptr;
    // Null outside finish mode, as is cancel, so shared code such as retranslate and showCountdown
    // checks before use.
    PaperConfirmButton* confirm = nullptr;
    ActionButton* cancel = nullptr;
    QWidget* body = nullptr;
    // Whole seconds left, lowered by tick alone; startedAt serves only the progress line.
    int countdown = 0;
    std::int64_t startedAt = 0;
    clock::TimerHandle tick;
    clock::TimerHandle progressTick;
    std::function<QCoro::Task<>()> beforeConfirm;
    // Set by the first accepted confirm, so another press while the hook still runs cannot start
    // it twice.
    bool closing = false;
};

CompPaperView::CompPaperView(CompPaperContent content, QWidget* parent) : QWidget(parent), parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("compPaperView"));
    Parts& p = *parts_;
    // Stored before any widget is made, since the finish flag decides the countdown and whether
    // the confirm bar exists.
    p.content = std::move(content);
    p.countdown = p.content.finish ? kCompPaperWaitSeconds : 0;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* arrowIcon = new IconView(glyphIcon(Glyph::arrowBack), 24, [](const AppTheme& t) { return t.appBar.foreground; });
    // Going back in finish mode counts as a refusal and answers false; otherwise the route closes
    // without an answer.
    p.backArrow = new HitArea(arrowIcon, [this] { closeWith(parts_->content.finish ? std::optional<bool>(false) : std::nullopt); },
                              QString(), FrostedAppBar::leadingSize);
    p.backArrow->setObjectName(QStringLiteral("paper-back"));
    p.title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    p.title->setMaxLines(1);
    p.bar = new FrostedAppBar({.titleWidget = p.title, .leading = p.backArrow}, this);
    column->addWidget(p.bar);

    p.body = new QWidget(this);
    auto* body = new QVBoxLayout(p.body);
    body->setSpacing(0);
    p.competitionName = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.size = compPaperMetrics::kNameSize;
        style.weight = 700;
        style.color = t.colors.textPrimary;
        return style;
    }, p.body);
    p.competitionName->setMaxLines(1);
    body->addWidget(p.competitionName);
    body->addSpacing(4);
    p.hint = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; }, p.body);
    body->addWidget(p.hint);
    body->addSpacing(10);
    p.card = new PaperCard(PaperCard::Placement::page);
    p.cardTap = new KeyTapDetector(p.card, [this] { openZoom(); }, p.body, paper::kSheetRadius);
    p.cardTap->setObjectName(QStringLiteral("paper-card"));
    p.cardTap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch factor gives the card the height that the texts around it leave over.
    body->addWidget(p.cardTap, 1);
    body->addSpacing(6);
    p.note = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodySmall;
        style.size = compPaperMetrics::kNoteSize;
        style.color = t.colors.textMuted;
        return style;
    }, p.body);
    p.note->setMaxLines(3);
    body->addWidget(p.note);
    column->addWidget(p.body, 1);

    if (p.content.finish) {
        auto* barBox = new QWidget(this);
        auto* confirmBar = new QVBoxLayout(barBox);
        confirmBar->setContentsMargins(16, 8, 16, 12);
        confirmBar->setSpacing(8);
        p.confirm = new PaperConfirmButton(barBox);
        p.confirm->setObjectName(QStringLiteral("paper-finish-confirm"));
        confirmBar->addWidget(p.confirm);
        p.cancel = new ActionButton(QString(), [this] { closeWith(false); }, [](const AppTheme& t) {
            ButtonStyle style = t.outlinedButton;
            style.minHeight = compPaperMetrics::kCancelMinHeight;
            return style;
        }, barBox);
        p.cancel->setObjectName(QStringLiteral("paper-finish-cancel"));
        p.cancel->setFullWidth(true);
        confirmBar->addWidget(p.cancel);
        column->addWidget(barBox);

        // The wait runs on the app's clock from the page's creation; rebuilds do not restart it.
        p.startedAt = clock::Clock::current().monotonicMs();
        // Seven ticks bring the count from 7 to 0. It is lowered before showCountdown runs, so the
        // last tick is the one that makes the button usable.
        p.tick = clock::Clock::current().periodic(std::chrono::seconds(1), [this] {
            Parts& parts = *parts_;
            if (parts.countdown <= 0) return;
            --parts.countdown;
            // Both timers end here; otherwise the progress timer would go on setting the same
            // label and action twenty times a second.
            if (parts.countdown == 0) {
                parts.tick.cancel();
                parts.progressTick.cancel();
            }
            showCountdown();
        });
        // At 50 ms a step the line moves about 140 times in the 7 s, while the number changes once
        // a second.
        p.progressTick = clock::Clock::current().periodic(compPaperMetrics::kProgressStep, [this] { showCountdown(); });
    }
    // Has to follow the confirm bar's creation: retranslate labels the cancel button and shows the
    // first countdown state.
    retranslate();
    showContent();
}

CompPaperView::~CompPaperView() = default;

void CompPaperView::setContent(CompPaperContent content)
{
    // The incoming flag is overwritten, because the buttons and timers were made for the mode
    // given to the constructor.
    content.finish = parts_->content.finish;
    parts_->content = std::move(content);
    showContent();
}

const CompPaperContent& CompPaperView::content() const { return parts_->content; }

int CompPaperView::countdown() const { return parts_->countdown; }

// The hook is read when the user confirms, so it has to be set before then. With an empty one the
// page closes straight away.
void CompPaperView::setBeforeConfirm(std::function<QCoro::Task<>()> beforeConfirm)
{
    parts_->beforeConfirm = std::move(beforeConfirm);
}

PaperCard* CompPaperView::card() const { return parts_->card; }
QWidget* CompPaperView::cardButton() const { return parts_->cardTap; }
PaperConfirmButton* CompPaperView::confirmButton() const { return parts_->confirm; }
ActionButton* CompPaperView::cancelButton() const { return parts_->cancel; }
HitArea* CompPaperView::backArrow() const { return parts_->backArrow; }

// Built anew on each call from the current content and catalogue; the card and the zoom page both
// take their data from here.
paper::PaperSheetData CompPaperView::sheetData() const
{
    return compPaperSheetData(*catalogueOrFallback(this), parts_->content);
}

void CompPaperView::showContent()
{
    Parts& p = *parts_;
    p.competitionName->setText(censorFor(this, p.content.competitionName));
    p.card->setData(sheetData());
}

// Covers the texts around the card; the labels on the card itself come with sheetData in
// showContent. The countdown is only shown again, not restarted.
void CompPaperView::retranslate()
{
    Parts& p = *parts_;
    const auto strings = catalogueOrFallback(this);
    const bool finish = p.content.finish;
    p.title->setText(finish ? strings->compFinishConfirmTitle() : strings->compBeforeHandIn());
    p.backArrow->setLabel(strings->commonBack());
    p.hint->setText(finish ? strings->compFinishConfirmBody() : strings->compBeforeHandInHint());
    p.note->setText(strings->compBeforeHandInNote());
    p.cardTap->setAccessibleName(strings->compBeforeHandIn());
    if (p.cancel) p.cancel->setLabel(strings->commonCancel());
    showCountdown();
}

// Sets label, progress and action together, so it can be called at any moment and the button
// matches the count. After 3.5 s three ticks have passed: the label says 4 seconds and the
// progress is 3500 / 7000 = 0.5.
void CompPaperView::showCountdown()
{
    Parts& p = *parts_;
    if (!p.confirm) return;
    const auto strings = catalogueOrFallback(this);
    if (p.countdown > 0) {
        const double waited = double(clock::Clock::current().monotonicMs() - p.startedAt);
        p.confirm->setLabel(strings->compWaitSeconds(p.countdown));
        p.confirm->setProgress(waited / (1000.0 * kCompPaperWaitSeconds));
        // The button has no action during the wait, and confirm checks the count again itself.
        p.confirm->setAction(nullptr);
    } else {
        p.confirm->setLabel(strings->compFinishConfirmAction());
        p.confirm->setProgress(std::nullopt);
        // confirm is a coroutine, so the press only starts it and does not wait for the hook.
        p.confirm->setAction([this] { runUnawaited(confirm()); });
    }
}

QCoro::Task<> CompPaperView::confirm()
{
    Parts& p = *parts_;
    // Leaves when a confirm is already under way or the wait is not over.
    if (p.closing || p.countdown > 0) co_return;
    p.closing = true;
    // The route closes only after the hook's task has ended, which lets a caller store the finish
    // first. The lines after the wait use this page, so the wait is bound to it through
    // whileAlive.
    if (p.beforeConfirm) co_await whileAlive(this, p.beforeConfirm());
    closeWith(true);
}

// Without a navigator above the view nothing happens.
void CompPaperView::closeWith(std::optional<bool> result)
{
    router::Navigator* navigator = router::Navigator::maybeOf(this);
    if (!navigator) return;
    // An empty any closes the route with no answer, which differs from an any holding false.
    navigator->pop(result ? std::any(*result) : std::any());
}

void CompPaperView::openZoom()
{
    // The zoom page gets the data as it is at the moment of the tap.
    runUnawaited(openPaperZoom(this, sheetData()));
}

void CompPaperView::changeEvent(QEvent* event)
{
    // The waiting label changes language too, since retranslate ends in showCountdown.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void CompPaperView::showEvent(QShowEvent* event)
{
    // The catalogue and the censoring of the page's place are known once it is in the window.
    retranslate();
    // Repeated here because the name's censoring and the card's labels are looked up from the
    // widget's place.
    showContent();
    QWidget::showEvent(event);
}

void CompPaperView::paintEvent(QPaintEvent*)
{
    // A full-window page stands on its own background.
    QPainter(this).fillRect(rect(), colorsOf(this).background);
}

void CompPaperView::resizeEvent(QResizeEvent* event)
{
    // Only the body's margins follow the width; the app bar and the finish buttons lie outside it
    // and keep their own.
    const int side = int(contentSidePaddingFor(width()));
    parts_->body->layout()->setContentsMargins(side, 12, side, 8);
    QWidget::resizeEvent(event);
}

}  // namespace vrex
