/*
 * Shows the user's friend link as a QR code in a bottom sheet, with buttons to copy it, paste
 * another one or make a new code. The constructor builds the widgets without texts; the language
 * and theme watchers supply texts and colours. The first show starts load(), which asks the
 * repository for the code and records the outcome in link_, failed_ and renewing_. sync() turns
 * these three into what is visible and tappable, so a change to them needs a sync() afterwards.
 * The sheet may close while load() is suspended, hence the shared alive_ flag that the destructor
 * clears.
 */
#include "core/social/friends/FriendQrSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/qr/QrCodeView.h"
#include "core/widgets/Icons.h"
#include "core/social/friends/FriendProviders.h"
#include "core/social/friends/FriendQrRepository.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/QrCodeColour.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/ContextMenuRegion.h"
#include "core/widgets/dialogs/OpenLinkDialog.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace friendQrSheetParts {

// The kit's sheet on the page background with a border; the handle in the border colour.
BottomSheetStyle friendQrSheetStyle()
{
    // The frame and showFriendQrSheet() both take their style from here, so the sheet and its
    // route options agree.
    BottomSheetStyle style;
    style.handleTop = friendQrSheetMetrics::handleTop;
    style.surface = [](const AppTheme& t) { return t.colors.background; };
    style.handle = [](const AppTheme& t) { return t.colors.border; };
    style.borderWidth = friendQrSheetMetrics::borderWidth;
    return style;
}

ButtonStyle sheetButtonStyle(ButtonStyle style)
{
    using namespace friendQrSheetMetrics;
    // Only padding and minimum height are replaced; the rest of the theme's style passes through,
    // so the three buttons still follow the theme.
    style.padding = QMargins(buttonPaddingH, buttonPaddingV, buttonPaddingH, buttonPaddingV);
    style.minHeight = buttonMinHeight;
    return style;
}

}  // namespace friendQrSheetParts

FriendQrSheet::FriendQrSheet(QWidget* parent) : BottomSheetFrame(friendQrSheetParts::friendQrSheetStyle(), parent)
{
    using namespace friendQrSheetMetrics;
    setObjectName(QStringLiteral("FriendQrSheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom + bottomSafeInset);
    column->setSpacing(0);

    title_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.titleLarge;
        style.color = t.colors.textPrimary;
        return style;
    }, content);
    title_->setObjectName(QStringLiteral("friendQrTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    column->addSpacing(titleGap);
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.color = t.colors.textSecondary;
        return style;
    }, content);
    hint_->setObjectName(QStringLiteral("friendQrHint"));
    hint_->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint_);
    column->addSpacing(hintGap);

    // The code, the spinner and the retry button share the one square; sync() shows one of them.
    area_ = new QWidget(content);
    area_->setObjectName(QStringLiteral("friendQrArea"));
    // Fixed, so swapping the code, the spinner and the retry button does not change the sheet's
    // height.
    area_->setFixedSize(qrSize, qrSize);
    auto* stack = new QGridLayout(area_);
    stack->setContentsMargins(0, 0, 0, 0);
    qr_ = new QrCodeView(area_);
    qr_->setObjectName(QStringLiteral("friendQrCode"));
    stack->addWidget(qr_, 0, 0);
    spinner_ = new ProgressRing(spinnerSize, spinnerStroke, std::nullopt, area_);
    stack->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    auto* retryIcon = new IconView(glyphIcon(Glyph::refresh), retryIconSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; });
    // A retry asks for the stored code, not a renewal, so links already handed out keep working.
    retry_ = new HitArea(retryIcon, [this] { runUnawaited(load(false)); }, QString(), retrySize, std::nullopt, area_);
    retry_->setObjectName(QStringLiteral("friendQrRetry"));
    stack->addWidget(retry_, 0, 0, Qt::AlignCenter);
    column->addWidget(area_, 0, Qt::AlignHCenter);
    column->addSpacing(qrGap);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    const ActionButtonLook buttonLook{.maxLines = buttonMaxLines, .disabledOpacity = buttonDisabledOpacity};
    // Starts without an action: sync() adds one once there is a link.
    copy_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) {
        return friendQrSheetParts::sheetButtonStyle(t.outlinedButton);
    }, buttonLook, content);
    copy_->setObjectName(QStringLiteral("friendCopyMyLink"));
    copy_->setIcon(glyphIcon(Glyph::link), buttonIconSize);
    copy_->setFullWidth(true);
    paste_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) {
        return friendQrSheetParts::sheetButtonStyle(t.filledButton);
    }, buttonLook, content);
    paste_->setObjectName(QStringLiteral("friendPasteLink"));
    paste_->setIcon(glyphIcon(Glyph::personAdd), buttonIconSize);
    paste_->setFullWidth(true);
    paste_->setAction([this] { pasteLink(); });
    // Equal widths whatever the labels.
    buttons->addWidget(copy_, 1);
    buttons->addWidget(paste_, 1);
    column->addLayout(buttons);
    column->addSpacing(buttonsGap);
    renew_ = new ActionButton(QString(), nullptr, [](const AppTheme& t) {
        return friendQrSheetParts::sheetButtonStyle(t.textButton);
    }, buttonLook, content);
    renew_->setObjectName(QStringLiteral("friendQrRenew"));
    renew_->setIcon(glyphIcon(Glyph::autorenew), buttonIconSize);
    // Maximum keeps the button no wider than its size hint, so it sits centred under the row
    // instead of filling it.
    renew_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    column->addWidget(renew_, 0, Qt::AlignHCenter);
    setBody(content);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.friendQrTitle());
        hint_->setText(l.friendQrHint());
        copy_->setLabel(l.friendCopyMyLink());
        paste_->setLabel(l.friendPasteLink());
        renew_->setLabel(l.friendQrRenew());
        retry_->setToolTip(l.retry());
        retry_->setAccessibleName(l.retry());
        qr_->setAccessibleName(l.friendQrTitle());
    });
    watchTheme(this, [this](const AppTheme&) {
        qr_->setColour(qrCodeColour(this));
        update();
    });
    sync();
}

void FriendQrSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    // Loaded once it is placed: only then does it reach the session's providers.
    if (started_) return;
    // Set before the load starts, so hiding and showing the sheet again does not load twice.
    started_ = true;
    runUnawaited(load(false));
}

// load() holds its own copy of the pointer, so the flag can still be read after the sheet is gone.
FriendQrSheet::~FriendQrSheet()
{
    *alive_ = false;
}

// With a link the code shows, whatever failed_ says, so a failed renewal leaves the old code on
// screen. Without one it is the spinner while failed_ is false and the retry button once it is
// true.
void FriendQrSheet::sync()
{
    const bool hasLink = link_.has_value();
    qr_->setText(link_.value_or(QString()));
    qr_->setVisible(hasLink);
    qr_->setOpacity(renewing_ ? friendQrSheetMetrics::renewingOpacity : 1.0);
    qr_->setColour(qrCodeColour(this));
    spinner_->setVisible(!hasLink && !failed_);
    retry_->setVisible(!hasLink && failed_);
    if (hasLink) {
        // Reads link_ at the tap, not when the action is set, so it copies the link held at that
        // moment.
        copy_->setAction([this] {
            if (link_) copyLinkWithNotice(this, *link_);
        });
    } else {
        copy_->setAction(nullptr);
    }
    // Off while a renewal runs, so a second tap cannot start another one beside it.
    if (hasLink && !renewing_) {
        renew_->setAction([this] { runUnawaited(load(true)); });
    } else {
        renew_->setAction(nullptr);
    }
}

// Sets the flags, shows them, waits for the repository and shows the result. After the wait
// nothing of the sheet may be touched until open() or alive has been checked.
QCoro::Task<> FriendQrSheet::load(bool renew)
{
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user) co_return;
    const std::shared_ptr<FriendQrRepository> repository = providers::read(this, friendQrRepositoryProvider);
    // Copied into the coroutine's frame; reading alive_ through this after the wait could touch a
    // deleted sheet.
    const std::shared_ptr<bool> alive = alive_;
    const QString uid = user->uid;
    // Closed means gone, or its route popped (a closed sheet lingers a moment before it is deleted).
    const auto open = [this, alive] { return *alive && isMounted(this); };
    // Cleared before sync(), so a retry replaces the button with the spinner at once.
    failed_ = false;
    renewing_ = renew;
    sync();
    try {
        const QString code = co_await repository->myCode(uid, renew);
        if (!open()) co_return;
        // Reached only when the code was read or stored; an exception skips it and leaves link_ as
        // it was.
        link_ = FriendQrRepository::linkFor(uid, code);
        if (renew) router::showNote(vrexNote(l10nOf(this)->friendQrRenewDone()));
    } catch (...) {
        // Writing the flag needs only a living object; whether the sheet is still on its route is
        // checked next.
        if (*alive) failed_ = true;
    }
    if (!open()) co_return;
    renewing_ = false;
    sync();
}

void FriendQrSheet::pasteLink()
{
    // The dialog takes the router now, so it opens although the sheet is on its way out.
    popOwnRoute(this);
    runUnawaited(showOpenLinkDialog(this));
}

QCoro::Task<> showFriendQrSheet(QWidget* context)
{
    Q_UNUSED(context);
    router::ModalBuilder builder = [] { return new FriendQrSheet; };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(friendQrSheetParts::friendQrSheetStyle());
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    // Waits for the sheet to close; its result is dropped.
    co_await shown;
}

}  // namespace vrex
