/*
 * Builds the card's widgets once, then changes only their texts, values and visibility. The
 * module's state and the dismissal arrive together, are kept in members, and refresh() asks
 * shownFor() whether to hide the card or to fill and show it. Closing feeds the dismissal into the
 * same provider the card watches, so the card hides by the usual path, and also writes it to the
 * preferences for later sessions.
 */
#include "core/holds/scan_ui/HoldModuleCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldCardHidden.h"
#include "core/holds/scan_ui/HoldDetectIcon.h"
#include "core/holds/scan_ui/HoldModuleAccess.h"
#include "core/holds/scan_ui/HoldModuleProgress.h"
#include "core/holds/scan_ui/HoldModuleScreens.h"
#include "core/holds/scan_ui/HoldModuleTexts.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The tinted square with the pictogram.
class HoldModuleCardTile : public QWidget {
public:
    explicit HoldModuleCardTile(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(holdModuleCardMetrics::tileSize, holdModuleCardMetrics::tileSize);
        // The accent is read while painting, so a new theme needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = holdModuleCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m::tileBlue, m::tileTint));
        painter.drawRoundedRect(QRectF(rect()), m::tileRadius, m::tileRadius);
        // (44 - 26) / 2 leaves 9 pixels on each side of the pictogram.
        const double inset = (m::tileSize - m::iconSize) / 2;
        paintHoldDetectIcon(painter, QRectF(inset, inset, m::iconSize, m::iconSize), colorsOf(this).accent);
    }
};

// Takes the store by value: the coroutine holds its own share until the write is done, even if the
// card is destroyed meanwhile. With no store nothing is written, and the dismissal lives only in
// the provider's state.
QCoro::Task<> holdModuleCardStoreHidden(std::shared_ptr<preferences::PreferencesStore> store)
{
    if (!store) co_return;
    co_await store->setBool(QString::fromLatin1(holdCardHiddenKeys::preference), true);
}

// The module's state and whether the card was dismissed, together.
const auto holdModuleCardInputsProvider = providers::Provider<std::pair<HoldModuleState, bool>>(
    "holdModuleCardInputsProvider", [](providers::Ref& ref) {
        // Watching both means a change of either one delivers a fresh pair.
        return std::pair<HoldModuleState, bool>(ref.watch(holdModuleViewProvider), ref.watch(holdCardHiddenProvider));
    });

}  // namespace

// The dismissal is tested first and wins over every state, so a closed card stays away during a
// later download or update. A ready module with no update gives false; the same module with an
// update gives true, unless the card was dismissed.
bool HoldModuleCard::shownFor(const HoldModuleState& state, bool hidden)
{
    if (hidden || state.status == HoldModuleStatus::checking) return false;
    if (state.status == HoldModuleStatus::ready && !state.updateAvailable()) return false;
    return true;
}

HoldModuleCard::HoldModuleCard(QWidget* parent) : QWidget(parent)
{
    namespace m = holdModuleCardMetrics;
    setObjectName(QStringLiteral("HoldModuleCard"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    row->addWidget(new HoldModuleCardTile(content), 0, Qt::AlignVCenter);

    auto* middle = new QWidget(content);
    auto* lines = new QVBoxLayout(middle);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(m::lineGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium; }, middle);
    title_->setObjectName(QStringLiteral("holdModuleCardTitle"));
    line_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; }, middle);
    line_->setObjectName(QStringLiteral("holdModuleCardText"));
    bar_ = new HoldModuleProgressBar(m::barHeight, middle);
    lines->addWidget(title_);
    lines->addWidget(line_);
    lines->addWidget(bar_);
    // The only stretching column: it takes the spare width and keeps the trailing icons at the
    // right edge.
    row->addWidget(middle, 1);

    chevron_ = new IconView(glyphIcon(Glyph::chevronRight), m::trailingIcon, [](const AppTheme& t) { return t.colors.textMuted; }, content);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    auto* closeIcon = new IconView(glyphIcon(Glyph::close), m::trailingIcon, [](const AppTheme& t) { return t.colors.textSecondary; });
    close_ = new HitArea(closeIcon, [this] { close(); }, QString(), m::closeTarget, std::nullopt, content);
    close_->setObjectName(QStringLiteral("holdModuleCardClose"));
    row->addWidget(close_, 0, Qt::AlignVCenter);

    VrexCard::Options options;
    // The right side gets 14 - 4 = 10, as the close target next to it is 36 wide around a 20-pixel
    // icon and brings empty space of its own.
    options.padding = QMargins(m::padding, m::padding, m::padding - 4, m::padding);
    // The tap callback holds a guarded pointer, so it does nothing once the card is gone.
    QPointer<HoldModuleCard> self(this);
    options.onTap = [self] {
        if (self) runUnawaited(openHoldModuleInfo(self.data()));
    };
    card_ = new VrexCard(content, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
    // Not hidden before its state is known: the session is found when the card is shown or moved,
    // and the first state then hides it at once, before anything is painted.

    // One link for both inputs: a card hidden by the first would otherwise never be found by the
    // second (the session is looked up when the card is shown or moved).
    providers::watch(this, holdModuleCardInputsProvider, [this](const std::pair<HoldModuleState, bool>& inputs) {
        state_ = inputs.first;
        hidden_ = inputs.second;
        known_ = true;
        refresh();
    });
    // A language change brings no module state, so refresh() works from the values saved by the
    // link above.
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void HoldModuleCard::refresh()
{
    // Until the session has answered, the card stays as it is: hiding it now would keep it from
    // ever finding the session.
    if (!known_) return;
    const auto catalogue = l10nOf(this);
    // With no catalogue there are no texts to show, so the card hides as well.
    if (!catalogue || !shownFor(state_, hidden_)) {
        hide();
        return;
    }
    const auto& l = *catalogue;
    const bool downloading = state_.status == HoldModuleStatus::downloading;
    title_->setText(l.holdModTitle());
    // Downloading is tested before the update: while an update is being fetched, the line shows
    // its percent instead of offering it again.
    if (downloading) line_->setText(l.holdModDownloading(holdModulePercent(state_.progress)));
    else if (state_.updateAvailable()) line_->setText(l.holdModUpdate(holdModuleMegabytes(state_)));
    else line_->setText(l.holdModCardText());
    bar_->setVisible(downloading);
    bar_->setValue(holdModuleBarValue(state_.progress));
    // Chevron and close button are never visible together; with the button gone during a download,
    // close() cannot be reached from the card.
    chevron_->setVisible(downloading);
    close_->setVisible(!downloading);
    close_->setToolTip(l.commonClose());
    close_->setAccessibleName(l.commonClose());
    // Undoes an earlier hide(), for example when an update turns up for a module that was ready
    // and current.
    show();
}

void HoldModuleCard::close()
{
    // Gone at once and for good: the answer is kept in the preferences.
    auto store = providers::read(this, preferences::preferencesProvider);
    // The store is read before this step, because the new state flows back into refresh() and
    // hides the card. The write that follows is not awaited, so closing does not wait for storage.
    providers::read(this, holdCardHiddenProvider.notifier())->setState(true);
    runUnawaited(holdModuleCardStoreHidden(std::move(store)));
}

}  // namespace vrex
