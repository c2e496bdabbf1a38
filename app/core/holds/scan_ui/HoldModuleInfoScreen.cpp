/*
 * Builds the page once in the constructor, then keeps its texts and its action area in step with
 * two sources, the language and the module's state. A new state goes through present, which stores
 * it and calls retext and rebuildActions; a language change calls those two directly. The labels
 * filled by retext live as long as the page, while rebuildActions discards the action widgets and
 * makes new ones for the stored state. The download and removal coroutines hold the provider
 * container weakly and check it just before they run a command, since the page may be gone by
 * then.
 */
#include "core/holds/scan_ui/HoldModuleInfoScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldModuleAccess.h"
#include "core/holds/scan_ui/HoldModuleIllustration.h"
#include "core/holds/scan_ui/HoldModuleProgress.h"
#include "core/holds/scan_ui/HoldModuleTexts.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexBackground.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// A filled blue circle with the step's number in white.
class HoldModuleStepBadge : public QWidget {
public:
    HoldModuleStepBadge(int number, QWidget* parent) : QWidget(parent), number_(number)
    {
        setFixedSize(holdModuleInfoMetrics::stepCircle, holdModuleInfoMetrics::stepCircle);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(holdModuleInfoMetrics::stepBlue);
        painter.drawEllipse(QRectF(rect()));
        const TextStyle style{.size = holdModuleInfoMetrics::stepNumberSize, .weight = 700, .color = brand::white};
        painter.setFont(style.font());
        // The pen was switched off for the circle, and text is drawn with the pen, so it has to be
        // set again.
        painter.setPen(style.color);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

// Runs the start command without needing the page or the button. Both arguments are taken by value
// and so live in the coroutine's own frame; a rebuild of the action area can delete the button
// that started it while the download is still awaited.
QCoro::Task<> holdModuleInfoStart(HoldModuleCommands commands, std::weak_ptr<providers::ProviderContainer> weak)
{
    // The locked pointer keeps the container alive until the command has finished.
    const auto container = weak.lock();
    // Ends quietly when the container is gone or disposed, or when there is no start command,
    // which is also the case for the empty arguments of a press that found no page.
    if (!container || container->isDisposed() || !commands.start) co_return;
    co_await commands.start(*container);
}

// Empties the layout but leaves it usable. Taking an item out passes its ownership to the caller,
// and deleting the item does not delete its widget, so both are dealt with here.
void holdModuleInfoClear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater destroys the widget only when control is back in
            // the event loop, and until then it would show among the new ones. A direct delete
            // could destroy a button that is still handling its own click.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

}  // namespace

HoldModuleInfoScreen::HoldModuleInfoScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = holdModuleInfoMetrics;
    setObjectName(QStringLiteral("HoldModuleInfoScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* background = new QWidget;
    outer->addWidget(new VrexBackground(background, this));
    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    FrostedAppBar::Options bar;
    bar.titleWidget = title_;
    layout->addWidget(new FrostedAppBar(bar, background));

    auto* scroll = new PlainScrollArea(background);
    auto* page = new QWidget;
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(m::sidePadding, m::topPadding, m::sidePadding, m::bottomPadding);
    auto* column = new QWidget(page);
    column->setMaximumWidth(m::maxContentWidth);
    // With a stretch of 100 against 1 on each side the column takes nearly all of a narrow page.
    // Once it has reached its maximum width, the rest is shared equally by the two sides, which
    // centres it.
    centring->addStretch(1);
    centring->addWidget(column, 100);
    centring->addStretch(1);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(m::sectionGap);

    tagline_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; }, column);
    content->addWidget(tagline_);
    content->addWidget(new HoldModuleIllustration(column));
    subtitle_ = new StyledText(
        QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(holdModuleInfoMetrics::subtitleWeight); }, column);
    content->addWidget(subtitle_);

    auto* steps = new QWidget(column);
    auto* stepsLayout = new QVBoxLayout(steps);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    stepsLayout->setSpacing(m::stepGap);
    // The count matches the size of steps_ and the three step texts set in retext; the badges
    // count from 1.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget(steps);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(m::stepTextGap);
        rowLayout->addWidget(new HoldModuleStepBadge(i + 1, row), 0, Qt::AlignTop);
        steps_[i] = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge; }, row);
        rowLayout->addWidget(steps_[i], 1, Qt::AlignVCenter);
        stepsLayout->addWidget(row);
    }
    content->addWidget(steps);

    auto* why = new QWidget;
    auto* whyLayout = new QVBoxLayout(why);
    whyLayout->setContentsMargins(0, 0, 0, 0);
    whyLayout->setSpacing(6);
    whyTitle_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; }, why);
    whyBody_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; }, why);
    whyLayout->addWidget(whyTitle_);
    whyLayout->addWidget(whyBody_);
    VrexCard::Options card;
    card.padding = QMargins(m::cardPadding, m::cardPadding, m::cardPadding, m::cardPadding);
    content->addWidget(new VrexCard(why, card, column));

    // The actions have a container and layout of their own, so that rebuildActions can empty it
    // without touching the sections above.
    actions_ = new QWidget(column);
    actions_->setObjectName(QStringLiteral("holdModuleActions"));
    actionLayout_ = new QVBoxLayout(actions_);
    actionLayout_->setContentsMargins(0, 0, 0, 0);
    actionLayout_->setSpacing(m::actionGap);
    content->addWidget(actions_);
    // Takes up the spare height of a tall page, so the sections stay together at the top.
    content->addStretch(1);

    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    // Both watchers are set up last, because their callbacks write to the labels and the action
    // layout made above. If the language callback runs before a state has come, the texts are set
    // and rebuildActions returns without doing anything.
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        retext();
        rebuildActions();
    });
    providers::watch(this, holdModuleViewProvider, [this](const HoldModuleState& state) { present(state); });
}

void HoldModuleInfoScreen::present(const HoldModuleState& state)
{
    // The flag is needed beside the comparison: a first state equal to the default-built state_
    // would otherwise be dropped, and the action area would stay empty.
    if (hasState_ && state == state_) return;
    // Stored before the two calls below, since both read state_ and take no argument.
    state_ = state;
    hasState_ = true;
    retext();
    rebuildActions();
}

// Sets the lasting labels in the current language, and leaves them as they are when there is no
// catalogue. A new state needs it too, not just a new language, because the text on the download's
// size depends on the state.
void HoldModuleInfoScreen::retext()
{
    const auto catalogue = l10nOf(this);
    if (!catalogue) return;
    const auto& l = *catalogue;
    title_->setText(l.holdModTitle());
    tagline_->setText(l.holdModTagline());
    subtitle_->setText(l.holdModSubtitle());
    steps_[0]->setText(l.holdModStep1());
    steps_[1]->setText(l.holdModStep2());
    steps_[2]->setText(l.holdModStep3());
    whyTitle_->setText(l.holdModWhyTitle());
    whyBody_->setText(l.holdModWhyBody(holdModuleMegabytes(state_)));
}

// Makes the action area anew from state_. While downloading it shows only the progress. Otherwise
// a module that isn't ready gets the download button, a ready one the installed row and the remove
// button, and a ready one with an update the update button and the remove button.
void HoldModuleInfoScreen::rebuildActions()
{
    namespace m = holdModuleInfoMetrics;
    const auto catalogue = l10nOf(this);
    // Returns before anything is cleared, so the widgets already shown stay in place.
    if (!catalogue || !hasState_) return;
    const auto& l = *catalogue;
    holdModuleInfoClear(actionLayout_);
    const HoldModuleState& state = state_;
    const QString megabytes = holdModuleMegabytes(state);

    if (state.status == HoldModuleStatus::downloading) {
        auto* label = new StyledText(l.holdModDownloading(holdModulePercent(state.progress)),
                                     [](const AppTheme& t) { return t.text.titleMedium; }, actions_);
        label->setObjectName(QStringLiteral("holdModuleDownloading"));
        actionLayout_->addWidget(label);
        auto* bar = new HoldModuleProgressBar(m::downloadBarHeight, actions_);
        bar->setObjectName(QStringLiteral("holdModuleProgress"));
        // A progress of 0 becomes no value here, so the bar sweeps until the first progress is
        // known, while the label above it says 0 percent.
        bar->setValue(holdModuleBarValue(state.progress));
        actionLayout_->addWidget(bar);
        auto* hint = new StyledText(l.holdModDownloadingHint(), [](const AppTheme& t) { return t.text.bodyMedium; }, actions_);
        actionLayout_->addWidget(hint);
        return;
    }

    const bool ready = state.status == HoldModuleStatus::ready;
    const bool update = state.updateAvailable();
    // The failure line is added above the other widgets and replaces none of them.
    if (state.error) {
        auto* failed = new StyledText(l.holdModFailed(), [](const AppTheme& t) {
            return t.text.bodyMedium.withWeight(holdModuleInfoMetrics::failedWeight).withColor(holdModuleInfoMetrics::failedRed);
        }, actions_);
        failed->setObjectName(QStringLiteral("holdModuleFailed"));
        actionLayout_->addWidget(failed);
    }
    if (ready && !update) {
        auto* row = new QWidget(actions_);
        row->setObjectName(QStringLiteral("holdModuleReady"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new IconView(glyphIcon(Glyph::checkCircle), m::readyIconSize,
                                          [](const AppTheme&) { return holdModuleInfoMetrics::readyGreen; }, row));
        rowLayout->addWidget(new StyledText(l.holdModReady(), [](const AppTheme& t) { return t.text.titleMedium; }, row), 1);
        actionLayout_->addWidget(row);
        actionLayout_->addWidget(new StyledText(l.holdModReadyHint(), [](const AppTheme& t) { return t.text.bodyMedium; }, actions_));
    }
    if (!ready || update) {
        // An error comes before an update, and an update before a first download: a ready module
        // with an update and an error shows the retry text with the refresh icon.
        const QString label = state.error ? l.holdModRetry() : update ? l.holdModUpdate(megabytes) : l.holdModDownload(megabytes);
        const QIcon icon = glyphIcon(state.error ? Glyph::refresh : Glyph::download);
        VrexSoftButton::Options look{.colour = brand::blue, .filled = true, .fullWidth = true};
        VrexSoftButton* button = nullptr;
        // During the check the button is already in its place, but has no action to run.
        if (state.status == HoldModuleStatus::checking) {
            button = new VrexSoftButton(label, nullptr, icon, look, actions_);
        } else {
            // Becomes null when the page is destroyed, which the lambda checks before it uses the
            // page.
            QPointer<HoldModuleInfoScreen> self(this);
            // The lambda is a plain function that returns the task of holdModuleInfoStart, not a
            // coroutine itself. A coroutine lambda would read its captures from the lambda object
            // after each suspension, and that object may have gone with the button by then.
            auto start = [self]() -> QCoro::Task<> {
                HoldModuleCommands commands;
                std::weak_ptr<providers::ProviderContainer> weak;
                // Without a page both locals stay empty, and holdModuleInfoStart ends at its first
                // check.
                if (self) {
                    commands = providers::read(self.data(), holdModuleCommandsProvider);
                    weak = providers::containerOf(self.data()).weak_from_this();
                }
                return holdModuleInfoStart(std::move(commands), std::move(weak));
            };
            button = new VrexSoftButton(label, std::move(start), icon, look, actions_);
        }
        button->setObjectName(QStringLiteral("holdModuleDownloadButton"));
        actionLayout_->addWidget(button);
        auto* wifi = new StyledText(l.holdModWifi(), [](const AppTheme& t) { return t.text.bodySmall; }, actions_);
        wifi->setAlignment(Qt::AlignHCenter);
        actionLayout_->addWidget(wifi);
    }
    // Offered for each ready module, so it stands below the update button when there is an update.
    if (ready) {
        QPointer<HoldModuleInfoScreen> self(this);
        auto* remove = new ActionButton(
            l.holdModRemove(), [self] { if (self) runUnawaited(self->confirmRemove()); },
            [](const AppTheme& t) { return t.textButton; }, actions_);
        remove->setObjectName(QStringLiteral("holdModuleRemoveButton"));
        actionLayout_->addWidget(remove, 0, Qt::AlignHCenter);
    }
}

// Asks for confirmation and then runs the remove command. A missing catalogue, a refusal, a
// container that is gone or a missing command each end it without removing anything.
QCoro::Task<> HoldModuleInfoScreen::confirmRemove()
{
    const auto catalogue = l10nOf(this);
    if (!catalogue) co_return;
    // Commands and container are fetched while the page surely exists. After the wait for the
    // dialog the code uses only these locals and no member of the page.
    const HoldModuleCommands commands = providers::read(this, holdModuleCommandsProvider);
    const std::weak_ptr<providers::ProviderContainer> weak = providers::containerOf(this).weak_from_this();
    VrexConfirmOptions options{.body = catalogue->holdModRemoveAsk(), .destructive = true};
    const bool confirmed =
        co_await whileAlive(this, showVrexConfirm(this, catalogue->holdModRemove(), catalogue->holdModTitle(), options));
    if (!confirmed) co_return;
    // Locked only after the answer, so an open dialog does not keep the container alive; from here
    // the pointer holds it until the removal is done.
    const auto container = weak.lock();
    if (!container || container->isDisposed() || !commands.remove) co_return;
    co_await commands.remove(*container);
}

}  // namespace vrex
