/*
 * Shows a route's link as text and as a QR code, and copies it on a tap. showRouteQrSheet() reads
 * the link service, packs it with the ids and texts into a builder and starts the modal sheet
 * without waiting for it. The sheet shows the short link at once; its first show starts
 * ensureShortLink(), which may later swap in the web link. showLink() alone writes link_, which
 * keeps the row, the code and the clipboard on the same link. Both tap targets end in copy(),
 * whose copied state reaches the row through syncCopied().
 */
#include "features/routes/presentation/detail/RouteQrSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/qr/QrCodeView.h"
#include "core/shortlinks/RouteShortLinks.h"
#include "core/shortlinks/ShortLinkProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ShortLinkService.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/QrCodeColour.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/routes/presentation/detail/RouteLinkRow.h"
#include "features/routes/presentation/detail/RouteQrTitle.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The sheet's modal route, run to its end without anybody waiting for it.
QCoro::Task<> runRouteQrSheet(router::ModalBuilder builder, router::SheetOptions options)
{
    // Both arguments come in by value and so live in the coroutine's frame after
    // showRouteQrSheet() has returned. The sheet's bool result is dropped.
    co_await router::showBottomSheet<bool>(std::move(builder), options);
}

}  // namespace

// Static because showRouteQrSheet() needs it for the modal's options before a sheet exists; the
// constructor gives the same values to the frame.
BottomSheetStyle RouteQrSheet::style()
{
    BottomSheetStyle style;
    style.maxWidth = routeQrSheetMetrics::maxWidth;
    style.maxHeightShare = routeQrSheetMetrics::maxHeightShare;
    style.handleTop = routeQrSheetMetrics::handleTop;
    return style;
}

// The callbacks given to copied_ use this sheet, and syncCopied() writes to row_ without a null
// check, so the copied state must not change before the body has made the row.
RouteQrSheet::RouteQrSheet(std::shared_ptr<const ShortLinkService> service, QString wallId, QString routeId,
                           QString routeName, QString gradeLabel, QWidget* parent)
    : BottomSheetFrame(style(), parent),
      service_(std::move(service)),
      wallId_(std::move(wallId)),
      routeId_(std::move(routeId)),
      routeName_(std::move(routeName)),
      gradeLabel_(std::move(gradeLabel)),
      copied_([this] { syncCopied(); }, [this] { return isMounted(this); })
{
    using namespace routeQrSheetMetrics;
    setObjectName(QStringLiteral("RouteQrSheet"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(paddingH, 0, paddingH, paddingBottom);
    column->setSpacing(0);

    title_ = new RouteQrTitle(routeName_, gradeLabel_, content);
    column->addWidget(title_);
    column->addSpacing(titleGap);
    row_ = new RouteLinkRow([this] { copy(); }, content);
    column->addWidget(row_);
    column->addSpacing(codeGap);
    code_ = new QrCodeView;
    code_->setObjectName(QStringLiteral("routeQrCode"));
    code_->setFixedSize(codeSize, codeSize);
    codeButton_ = new KeyTapDetector(code_, [this] { copy(); }, content, codeRingRadius);
    codeButton_->setObjectName(QStringLiteral("routeQrCodeButton"));
    codeButton_->setFixedSize(codeSize, codeSize);
    codeButton_->setCursor(Qt::PointingHandCursor);
    column->addWidget(codeButton_, 0, Qt::AlignHCenter);
    setBody(content);

    // Comes after row_ and code_ are made, as showLink() fills both. The short link is shown
    // before its check has run, so opening the sheet needs no wait.
    showLink(service_->routeUrl(routeId_, wallId_), service_->routeDisplayUrl(routeId_, wallId_));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        row_->setLabels(l.commonCopyShort(), l.commonCopiedShort());
        codeButton_->setAccessibleName(l.commonCopyLink());
        codeButton_->setToolTip(l.commonCopyLink());
    });
    watchTheme(this, [this](const AppTheme&) { code_->setColour(qrCodeColour(this)); });
}

RouteQrSheet::~RouteQrSheet() = default;

void RouteQrSheet::hideEvent(QHideEvent* event)
{
    BottomSheetFrame::hideEvent(event);
    // Closed (its route popped): the copied state's timer goes now, not when the sheet is deleted.
    if (!isMounted(this)) copied_.cancel();
}

void RouteQrSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    // A widget can be hidden and shown again; the flag keeps the check to the first show.
    if (started_) return;
    started_ = true;
    runUnawaited(ensureShortLink());
}

QCoro::Task<> RouteQrSheet::ensureShortLink()
{
    // Awaited through whileAlive with this sheet, because the lines after the wait use its members
    // and the sheet may be closed meanwhile.
    QCoro::Task<bool> ensure = ensureRouteShortLinkIsTaken(service_, gradeLabel_, routeId_, routeName_, wallId_);
    const bool taken = co_await whileAlive(this, std::move(ensure));
    // webLink_ is tested after the wait: the method is public, so two runs can overlap, and the
    // later one then changes nothing.
    if (!taken || webLink_) co_return;
    webLink_ = true;
    showLink(service_->routeWebUrl(routeId_, wallId_), service_->routeWebDisplayUrl(routeId_, wallId_));
}

void RouteQrSheet::showLink(const QString& link, const QString& displayLink)
{
    link_ = link;
    row_->setLink(displayLink);
    // The code encodes the full link, while the row and the accessible description get the display
    // form.
    code_->setText(link);
    code_->setAccessibleDescription(displayLink);
}

// Takes link_ as it stands at the tap, so after the fallback the web link is copied.
void RouteQrSheet::copy()
{
    QGuiApplication::clipboard()->setText(link_, QClipboard::Clipboard);
    scopes::Haptics::lightImpact();
    copied_.copied();
}

void RouteQrSheet::syncCopied() { row_->setCopied(copied_.isOn()); }

void showRouteQrSheet(QWidget* context, QString wallId, QString routeId, QString routeName, QString gradeLabel)
{
    std::shared_ptr<const ShortLinkService> service = providers::read(context, shortLinkServiceProvider);
    // Captures copies, since the builder goes into a coroutine that can outlast this call and its
    // parameters.
    router::ModalBuilder builder = [service, wallId, routeId, routeName, gradeLabel] {
        return new RouteQrSheet(service, wallId, routeId, routeName, gradeLabel);
    };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(RouteQrSheet::style());
    runUnawaited(runRouteQrSheet(std::move(builder), options));
}

}  // namespace vrex
