/*
 * Shows the sync state as a tinted pill with an icon and explains it in a dialog on a tap.
 * setState() stores the status and the waiting time, and refresh() combines them with the clock's
 * present time into one look, from which the label, colour and icon are picked. While the status
 * is pending a periodic timer repeats refresh(), because the look can then change with time alone.
 * The tap handler runs the retry first and then starts the explanation.
 */
#include "features/competitions/presentation/live/CompSyncChip.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

CompSyncChip::CompSyncChip(std::function<void()> onRetry, QWidget* parent)
    : KeyTapDetector(parent), onRetry_(std::move(onRetry))
{
    setObjectName(QStringLiteral("compSyncChip"));
    setRingRadius(compSyncChipMetrics::height / 2.0);
    setFixedSize(sizeHint());
    setOnTap([this] {
        if (onRetry_) onRetry_();
        // explain() is a coroutine and a tap handler can't await it, so it is started here and
        // left to run on its own.
        runUnawaited(whileAlive(this, explain()));
    });
    // A repaint is enough for a new theme, since colour() is read again in every paint.
    watchTheme(this, [this](const AppTheme&) { update(); });
    // Gives the chip its look, tooltip and accessible name before the first setState().
    refresh();
}

CompSyncChip::~CompSyncChip() = default;

void CompSyncChip::setState(ScorecardSyncStatus status, std::optional<QDateTime> pendingSince)
{
    status_ = status;
    pendingSince_ = std::move(pendingSince);
    if (status_ == ScorecardSyncStatus::pending) {
        // The pending time grows on its own: look again while it waits.
        if (!refresh_.isActive()) {
            refresh_ = clock::Clock::current().periodic(compLiveTiming::chipRefresh, [this] { refresh(); });
        }
    } else {
        refresh_.cancel();
    }
    // Runs in both branches, so a new status shows at once and not only at the next tick.
    refresh();
}

void CompSyncChip::refresh()
{
    // The look is worked out once and stored, so the label, colour and icon agree with each other
    // until the next refresh.
    look_ = compSyncLookOf(status_, pendingSince_, clock::Clock::current().now());
    const QString text = label();
    setToolTip(text);
    setAccessibleName(text);
    update();
}

QString CompSyncChip::label() const
{
    const auto l = l10nOf(this);
    // Pending leaves the switch for the return at the end, so every path gives a text. With no
    // default case, the compiler can point out a look added later and not handled here; colour()
    // and icon() are built the same way.
    switch (look_) {
    case CompSyncLook::saved: return l->commonSaved();
    case CompSyncLook::error: return l->compSyncError();
    case CompSyncLook::offline: return l->compSyncOffline();
    case CompSyncLook::pending: break;
    }
    return l->compSyncPending();
}

QColor CompSyncChip::colour() const
{
    switch (look_) {
    case CompSyncLook::saved: return brand::successGreen;
    case CompSyncLook::error: return brand::errorRed;
    case CompSyncLook::offline: return brand::warningAmber;
    case CompSyncLook::pending: break;
    }
    // Pending is the one look coloured from the theme; the others use fixed brand colours.
    return colorsOf(this).textMuted;
}

QIcon CompSyncChip::icon() const
{
    switch (look_) {
    case CompSyncLook::saved: return glyphIcon(Glyph::checkCircle);
    case CompSyncLook::error: return glyphIcon(Glyph::warningAmber);
    case CompSyncLook::offline: return glyphIcon(Glyph::phone);
    case CompSyncLook::pending: break;
    }
    return glyphIcon(Glyph::cloudUpload);
}

QCoro::Task<> CompSyncChip::explain()
{
    const auto l = l10nOf(this);
    // Everything the dialog shows is read before it is built, and the builder copies these values
    // without using the chip. An open dialog therefore keeps the state it was opened with, even if
    // the sync moves on behind it.
    const QIcon shownIcon = icon();
    const QColor tone = colour();
    const QString now = l->compSyncNow(label());
    const QString title = l->compSyncHowTitle();
    const QString body = l->compSyncHowBody();
    router::ModalBuilder build = [=]() -> QWidget* {
        auto* frame = new VrexDialogFrame(DialogLayout::standard);
        frame->setObjectName(QStringLiteral("compSyncHow"));
        frame->setPreferredWidth(compSyncChipMetrics::dialogWidth);
        // The icon ignores the theme it is handed and keeps the copied tone, while the text below
        // takes its colour from the theme.
        frame->setTitle(title, new IconView(shownIcon, compSyncChipMetrics::dialogIcon,
                                            [tone](const AppTheme&) { return tone; }));
        auto* state = new StyledText(now, [](const AppTheme& t) {
            return t.dialog.content.withColor(t.colors.textPrimary).withWeight(compSyncChipMetrics::nowWeight);
        });
        state->setObjectName(QStringLiteral("compSyncHowNow"));
        frame->addBody(state);
        frame->addBodyText(body);
        frame->setDefaultAction(
            frame->addAction(QStringLiteral("OK"), [frame] { frame->finish(); }, dialogTextButtonStyle()));
        return frame;
    };
    const router::DialogOptions options{.maxWidth = compSyncChipMetrics::dialogWidth};
    // The dialog asks nothing: OK finishes without a value and the result is dropped, so awaiting
    // only tells when it has closed.
    co_await router::showDialog<bool>(std::move(build), options);
}

QSize CompSyncChip::sizeHint() const
{
    return {compSyncChipMetrics::width, compSyncChipMetrics::height};
}

void CompSyncChip::paintEvent(QPaintEvent*)
{
    namespace m = compSyncChipMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = colour();
    QPainterPath pill;
    const QRectF box(rect());
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    // Hovering raises the tint from 0.14 to 0.14 * 1.6 = 0.224.
    painter.fillPath(pill, withOpacity(tone, isHovered() ? m::tint * 1.6 : m::tint));
    const QRectF iconBox(box.center().x() - m::iconSize / 2.0, box.center().y() - m::iconSize / 2.0, m::iconSize,
                         m::iconSize);
    paintIcon(painter, iconBox, icon(), tone);
}

void CompSyncChip::changeEvent(QEvent* event)
{
    KeyTapDetector::changeEvent(event);
    // The tooltip and accessible name are stored as finished strings, so they must be made again
    // in the new language.
    if (event->type() == QEvent::LanguageChange) refresh();
}

}  // namespace vrex
