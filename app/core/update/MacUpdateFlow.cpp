/*
 * Runs the update dialogue as modal panels. checkNow shows a checking panel, awaits the updater,
 * takes the panel down and, if the window is still there, follows with a message or an offer; with
 * self-update switched off it shows the website panel instead. checkInBackground does not call the
 * updater: it only raises the panel for a required update. Both read one process-wide state, whose
 * flags keep that panel from appearing during a check or twice at once.
 */
#include "core/update/MacUpdateFlow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/constants/AppVersion.h"
#include "core/theme/LookColours.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/update/UpdatePanel.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/router/Modals.h"
#include "platform/router/PageHost.h"
#include "platform/router/PopScope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace vrex {

namespace checkingPanelMetrics {
constexpr int padding = 20;
constexpr int spinnerSize = 20;
constexpr double spinnerStroke = 2.5;
constexpr int gap = 12;
constexpr double textSize = 14;
}  // namespace checkingPanelMetrics

namespace {

// What the flow keeps between its runs.
struct UpdateFlowState {
    MacUpdateFlowSettings settings;
    // A check of checkNow is running (with the panel it leads to).
    bool busy = false;
    // The update-required panel is on screen.
    bool requiredPanelOpen = false;
};

UpdateFlowState& updateFlowState()
{
    static UpdateFlowState state;
    return state;
}

// Sets a flag of the flow for as long as it lives (a coroutine's frame: also when it fails).
class FlowFlag {
public:
    explicit FlowFlag(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag outright instead of restoring an earlier value, so two of these must not
    // overlap on one flag; callers test the flag before making one.
    ~FlowFlag() { flag_ = false; }
    FlowFlag(const FlowFlag&) = delete;
    FlowFlag& operator=(const FlowFlag&) = delete;

private:
    bool& flag_;
};

// Takes the route the widget is shown in off its navigator, whether or not it is the top one.
void removeRouteOf(QWidget* widget)
{
    // Climbs from the parent to the nearest PageHost and stops there, whatever its state. A null
    // widget, such as a panel already destroyed, ends the loop at once.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        auto* host = qobject_cast<router::PageHost*>(w);
        if (!host) continue;
        if (router::Navigator* navigator = host->navigator(); navigator && !host->isLeaving()) {
            const auto& entries = navigator->entries();
            // The entry is looked up first because it may have left the navigator already while
            // its host widget still exists.
            if (std::find(entries.begin(), entries.end(), host->entry()) != entries.end()) navigator->removeEntry(host->entry());
        }
        return;
    }
}

// While the updater looks: a small spinner and an ellipsis. It cannot be dismissed; the flow
// closes it.
class CheckingPanel : public QWidget {
public:
    CheckingPanel()
    {
        namespace m = checkingPanelMetrics;
        setAttribute(Qt::WA_TranslucentBackground);
        // Refuses every attempt to pop the panel, so it stays for the whole check; removeRouteOf
        // takes the entry out of the navigator directly instead.
        new router::PopScope(this, [] { return false; });
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
        row->setSpacing(m::gap);
        row->addStretch(1);
        row->addWidget(new ProgressRing(m::spinnerSize, m::spinnerStroke, brand::blue));
        auto* text = new StyledText(QStringLiteral("…"), [](const AppTheme& t) {
            TextStyle style = t.text.bodyMedium;
            style.size = checkingPanelMetrics::textSize;
            style.color = t.colors.textPrimary;
            return style;
        });
        row->addWidget(text);
        row->addStretch(1);
        // A repaint is enough, as paintEvent reads the colours afresh each time.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColors colors = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so without this inset the outer half of the border
        // would fall outside the widget and be cut off.
        const double inset = updatePanelMetrics::borderWidth / 2;
        painter.setPen(QPen(colors.border, updatePanelMetrics::borderWidth));
        painter.setBrush(colors.background);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), updatePanelMetrics::radius,
                                updatePanelMetrics::radius);
    }
};

void openDownloadPageIn(const l10n::AppLocalizations& catalogue)
{
    const OpenLinkStringsOf<l10n::AppLocalizations> strings(catalogue);
    WindowErrorNotes notes;
    openWebLink(strings, &notes, AppConfig::storeUrl());
}

router::DialogOptions panelOptions(bool barrierDismissible)
{
    router::DialogOptions options;
    options.barrierDismissible = barrierDismissible;
    options.maxWidth = updatePanelMetrics::maxWidth;
    options.transparentBackground = true;
    // The offer's barrier is the default for the panels here; checkNow replaces it for the
    // checking panel.
    options.barrierColor = updatePanelBarriers.offer;
    return options;
}

}  // namespace

MacUpdateFlowSettings MacUpdateFlow::useSettings(MacUpdateFlowSettings settings)
{
    // Hands back the settings in force until now, so a caller can put them back afterwards.
    return std::exchange(updateFlowState().settings, std::move(settings));
}

QCoro::Task<> MacUpdateFlow::checkNow(QWidget* rootContext)
{
    UpdateFlowState& state = updateFlowState();
    if (state.busy) co_return;
    // The window can be destroyed while the coroutine is suspended; this pointer then turns null,
    // whereas rootContext would dangle. Use context, not rootContext, after the first wait below.
    const QPointer<QWidget> context(rootContext);
    if (!state.settings.selfUpdateEnabled) {
        co_await showDownloadOnly(rootContext, true);
        co_return;
    }
    const FlowFlag busy(state.busy);
    // An injected check takes precedence; without one the real updater is asked.
    const auto check = state.settings.check ? state.settings.check : std::function(&MacUpdater::check);

    // The builder fills this slot when the dialog creates its panel, which is how the flow can
    // later find the panel to remove. It is shared because the builder is moved away, and it turns
    // null by itself if the panel is destroyed early.
    auto checking = std::make_shared<QPointer<QWidget>>();
    router::ModalBuilder buildChecking = [checking]() -> QWidget* {
        auto* panel = new CheckingPanel;
        *checking = panel;
        return panel;
    };
    router::DialogOptions checkingOptions = panelOptions(false);
    checkingOptions.maxWidth = 0;
    checkingOptions.barrierColor = updatePanelBarriers.checking;
    // The task is kept, not awaited: the panel cannot be dismissed, so waiting for it here would
    // keep the check from ever starting.
    QCoro::Task<std::optional<bool>> checkingShown = router::showDialog<bool>(std::move(buildChecking), checkingOptions);

    std::optional<MacUpdateOffer> offer;
    std::optional<MacUpdateException> failure;
    std::exception_ptr unexpected;
    // Failures are stored rather than handled in the catch blocks, because C++ does not allow
    // co_await inside a handler and the panels below need it.
    try {
        offer = co_await check();
    } catch (const MacUpdateException& e) {
        failure = e;
    } catch (...) {
        unexpected = std::current_exception();
    }
    // The progress panel goes in every case, also when the window it was for has gone.
    removeRouteOf(*checking);
    // Waits for the checking dialog to finish before anything else opens, so the result is not
    // stacked on a route that is still going.
    co_await std::move(checkingShown);
    if (unexpected) std::rethrow_exception(unexpected);
    if (!context || !isMounted(context)) co_return;

    const auto l = catalogueOrFallback(context);
    // Three outcomes: a known failure shows its own message, no offer means the running version is
    // current, and an offer opens the install dialog.
    if (failure) {
        co_await showMessage(context, failure->message(), l->updCheckFailedTitle());
    } else if (!offer) {
        co_await showMessage(context, l->updUpToDateBody(QString::fromLatin1(kAppVersion)), l->updUpToDateTitle());
    } else {
        co_await showOffer(context, *offer, false);
    }
}

QCoro::Task<> MacUpdateFlow::checkInBackground(QWidget* rootContext, bool required)
{
    const UpdateFlowState& state = updateFlowState();
    // Nothing is queued when a check is running or the window is gone; the call simply ends, and a
    // later one has to raise the panel.
    if (state.busy || !required || !rootContext || !isMounted(rootContext)) co_return;
    // One blocking panel is enough; the next periodic check finds it still open.
    if (state.requiredPanelOpen) co_return;
    co_await showDownloadOnly(rootContext, false);
}

QCoro::Task<> MacUpdateFlow::showDownloadOnly(QWidget* context, bool notBuiltIn)
{
    const auto l = catalogueOrFallback(context);
    updateFlow::PanelBody body;
    if (notBuiltIn) {
        body.title = l->updAutoOffTitle();
        body.body = l->updAutoOffBody();
    } else {
        body.title = l->updRequiredTitle();
        body.body = l->updRequiredBody();
    }
    const QString closeLabel = l->commonClose();
    const QString websiteLabel = l->updOpenWebsite();
    // Tells whether the dialog really created its panel. If showDialog returns without calling the
    // builder, the flag stays false and the loop below ends instead of spinning.
    auto built = std::make_shared<bool>(false);
    router::ModalBuilder build = [body, notBuiltIn, closeLabel, websiteLabel, built]() -> QWidget* {
        *built = true;
        auto* panel = new updateFlow::Panel(body);
        // The buttons need the panel's pointer for their actions, so the panel is made with the
        // bare text first and given the body with buttons afterwards.
        updateFlow::PanelBody withButtons = body;
        if (notBuiltIn) withButtons.buttons.push_back({closeLabel, [panel] { popOwnRoute(panel); }, false});
        // The page opens in the browser; the panel stays.
        withButtons.buttons.push_back({websiteLabel, [panel] { openDownloadPage(panel); }, true});
        panel->setBody(std::move(withButtons));
        panel->setDismissible(notBuiltIn);
        return panel;
    };

    if (notBuiltIn) {
        co_await router::showDialog<bool>(std::move(build), panelOptions(true));
        co_return;
    }
    // Held in the coroutine's frame across every round of the loop, so a background check arriving
    // between two showings still sees the panel as open.
    const FlowFlag open(updateFlowState().requiredPanelOpen);
    while (true) {
        *built = false;
        // showDialog takes the builder by move, so each round passes a copy and keeps the original
        // for the next.
        router::ModalBuilder again = build;
        co_await router::showDialog<bool>(std::move(again), panelOptions(false));
        // The panel has no way to close itself: it only goes with the page under it (a navigation
        // from the menu, a new session). While a navigator is there to hold it, it stands again;
        // the application stays blocked until a newer version replaces it.
        if (!*built || !router::rootNavigator()) co_return;
    }
}

QCoro::Task<> MacUpdateFlow::showMessage(QWidget* context, QString body, QString title)
{
    Q_UNUSED(context);
    updateFlow::PanelBody panelBody;
    panelBody.title = std::move(title);
    panelBody.body = std::move(body);
    router::ModalBuilder build = [panelBody]() -> QWidget* {
        auto* panel = new updateFlow::Panel(panelBody);
        updateFlow::PanelBody withButton = panelBody;
        // As in showDownloadOnly, the button is added once the panel exists, since it closes the
        // route of that very panel.
        withButton.buttons.push_back({QStringLiteral("OK"), [panel] { popOwnRoute(panel); }, true});
        panel->setBody(std::move(withButton));
        return panel;
    };
    co_await router::showDialog<bool>(std::move(build), panelOptions(true));
}

QCoro::Task<> MacUpdateFlow::showOffer(QWidget* context, MacUpdateOffer offer, bool required)
{
    const UpdateFlowState& state = updateFlowState();
    // Copied into the builder, so a later useSettings does not change what an open offer installs
    // with.
    MacUpdateInstall install = state.settings.install ? state.settings.install : MacUpdateInstall(&MacUpdater::install);
    const auto catalogue = catalogueOrFallback(context);
    router::ModalBuilder build = [offer, required, install, catalogue]() -> QWidget* {
        // The page opens in the browser; the dialog stays.
        return new MacUpdateOfferDialog(offer, required, install, [catalogue] { openDownloadPageIn(*catalogue); },
                                        catalogue);
    };
    // A required offer cannot be dismissed through the barrier; the one checkNow opens passes
    // false and can.
    co_await router::showDialog<bool>(std::move(build), panelOptions(!required));
}

void MacUpdateFlow::openDownloadPage(QWidget* context)
{
    // Resolves the texts from the widget, while the offer dialog above uses the catalogue it
    // captured and needs no widget for its link.
    openDownloadPageIn(*catalogueOrFallback(context));
}

}  // namespace vrex
