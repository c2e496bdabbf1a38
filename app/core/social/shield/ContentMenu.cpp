/*
 * Runs the report-or-block menu from the button to its outcome. A tap starts openMenu, which
 * awaits showContentMenu; that shows a ContentMenuSheet whose rows pop the navigator with a
 * string, and the string decides whether the report sheet or the block toggle follows. The button
 * caches the signed-in uid in me_ and compares it with ownerUid_ to decide whether it is offered.
 * Widgets can die during any wait, so the coroutines hold guarded pointers and local copies
 * instead of relying on members afterwards.
 */
#include "core/social/shield/ContentMenu.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/shield/ReportSheet.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/social/shield/ToggleBlockUser.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/SafeNavigation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace contentMenuLook {
inline constexpr QColor reportRed = brand::errorRed;
inline constexpr double hoverOpacity = 0.06;
}  // namespace contentMenuLook

const QString kContentMenuReport = QStringLiteral("report");
const QString kContentMenuBlock = QStringLiteral("block");

// A user with an empty uid counts as signed out, both for the button and for showContentMenu.
std::optional<QString> contentMenuUidOf(const std::optional<AppUser>& user)
{
    if (!user || user->uid.isEmpty()) return std::nullopt;
    return user->uid;
}

}  // namespace

// ---- ContentMenuRow ----

ContentMenuRow::ContentMenuRow(QIcon icon, std::optional<QColor> iconColour, std::function<void()> onTap,
                               QWidget* parent)
    : KeyTapDetector(parent), icon_(std::move(icon)), iconColour_(iconColour)
{
    setOnTap(std::move(onTap));
    setRingRadius(contentMenuMetrics::rowRadius);
    setFixedHeight(contentMenuMetrics::rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Colours are looked up in paintEvent, so a theme change needs only a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ContentMenuRow::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    // The width hint depends on the label, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize ContentMenuRow::sizeHint() const
{
    namespace m = contentMenuMetrics;
    // Must use the same size and weight as paintEvent, or labels would be elided at their own
    // hint. A label 100 wide gives 2 * 12 + 22 + 16 + 100 = 162.
    const QFontMetrics metrics(TextStyle{.size = m::textSize, .weight = 600}.font());
    return {2 * m::rowPaddingH + m::iconSize + m::iconGap + metrics.horizontalAdvance(label_), m::rowHeight};
}

void ContentMenuRow::keyPressEvent(QKeyEvent* event)
{
    // Down moves forward in the focus chain and Up backward. Accepting the event keeps it from
    // travelling on to the parent widget; other keys go to the base class.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        event->accept();
        return;
    }
    KeyTapDetector::keyPressEvent(event);
}

void ContentMenuRow::paintEvent(QPaintEvent*)
{
    namespace m = contentMenuMetrics;
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        // 0.06 while hovered, doubled to 0.12 while pressed.
        painter.setBrush(withOpacity(theme->colors.textPrimary, contentMenuLook::hoverOpacity * (isPressed() ? 2 : 1)));
        painter.drawRoundedRect(QRectF(rect()), m::rowRadius, m::rowRadius);
    }
    // With a row 52 high and an icon of 22 the top is (52 - 22) / 2 = 15, and the box spans 12 to
    // 34 across.
    const QRectF iconBox(m::rowPaddingH, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
    paintIcon(painter, iconBox, icon_, iconColour_.value_or(theme->colors.textPrimary));
    const TextStyle text{.size = m::textSize, .weight = 600, .color = theme->colors.textPrimary};
    painter.setFont(text.font());
    painter.setPen(text.color);
    // The label starts at 34 + 16 = 50 and stops 12 before the right edge: a row 396 wide leaves
    // it 334, and longer text is elided.
    const QRectF labelBox(iconBox.right() + m::iconGap, 0, width() - iconBox.right() - m::iconGap - m::rowPaddingH,
                          height());
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(text.font()).elidedText(label_, Qt::ElideRight, static_cast<int>(labelBox.width())));
}

// ---- ContentMenuSheet ----

ContentMenuSheet::ContentMenuSheet(bool canBlock, ContentMenuReportLabel reportLabel, QWidget* parent) : QWidget(parent)
{
    namespace m = contentMenuMetrics;
    setObjectName(QStringLiteral("ContentMenuSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::paddingH, m::paddingTop, m::paddingH, m::paddingBottom);
    column->setSpacing(0);
    // The popped string is what showContentMenu compares with, so both sides use the same
    // constant. Without a navigator above the sheet the tap does nothing.
    report_ = new ContentMenuRow(glyphIcon(Glyph::flag), contentMenuLook::reportRed, [this] {
        if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(kContentMenuReport);
    }, this);
    report_->setObjectName(QStringLiteral("contentMenuReport"));
    column->addWidget(report_);
    // block_ stays null when blocking is not offered, which the label code below has to check.
    if (canBlock) {
        block_ = new ContentMenuRow(glyphIcon(Glyph::block), std::nullopt, [this] {
            if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(kContentMenuBlock);
        }, this);
        block_->setObjectName(QStringLiteral("contentMenuBlock"));
        column->addWidget(block_);
    }
    // The rows get their text only here, so they must exist before this call.
    watchL10n(this, [this, reportLabel](const l10n::AppLocalizations& l) {
        report_->setLabel(reportLabel == ContentMenuReportLabel::report ? l.reportAction() : l.reportInappropriate());
        if (block_) block_->setLabel(l.blockUser());
    });
}

void ContentMenuSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard starts on the first row.
    report_->setFocus(Qt::OtherFocusReason);
}

// ---- showContentMenu ----

QCoro::Task<ContentMenuResult> showContentMenu(QWidget* context, QString ownerUid, ReportTarget target,
                                               QString contentPath, ContentMenuReportLabel reportLabel)
{
    // Guards against the widget being destroyed while the sheet is open; context itself is not
    // used after the first wait.
    const QPointer<QWidget> view(context);
    std::optional<QString> me;
    QSet<QString> blocked;
    // A provider read that throws ends the menu before anything is shown.
    try {
        me = contentMenuUidOf(providers::read(context, currentUserProvider));
        const auto blockedNow = providers::read(context, blockedUidsProvider);
        if (const QSet<QString>* set = blockedNow.valueOrNull()) blocked = *set;
    } catch (...) {
        co_return ContentMenuResult::none;
    }
    if (!me) co_return ContentMenuResult::none;
    // A set that has no value yet counts as blocking nobody.
    const bool canBlock = !ownerUid.isEmpty() && ownerUid != *me && !blocked.contains(ownerUid);

    // Captures two plain values by copy, so the builder depends on neither the context nor this
    // coroutine's locals.
    router::ModalBuilder builder = [canBlock, reportLabel]() -> QWidget* { return new ContentMenuSheet(canBlock, reportLabel); };
    router::SheetOptions options;
    options.maxWidth = contentMenuMetrics::maxWidth;
    auto shown = router::showBottomSheet<QString>(std::move(builder), options);
    const std::optional<QString> choice = co_await shown;
    // No choice means the sheet was dismissed. The view is tested too, because both follow-ups
    // need a living widget to start from.
    if (!choice || !view) co_return ContentMenuResult::none;

    if (*choice == kContentMenuReport) {
        auto reported = showReportSheet(view.data(), target, contentPath);
        const bool sent = co_await reported;
        co_return sent ? ContentMenuResult::reported : ContentMenuResult::none;
    }
    // This choice can only come from a row built under canBlock, so ownerUid is not empty, not the
    // user's own and was not in the blocked set when the menu opened.
    if (*choice == kContentMenuBlock) {
        auto toggled = toggleBlockUser(view.data(), false, ownerUid);
        const bool done = co_await toggled;
        co_return done ? ContentMenuResult::blocked : ContentMenuResult::none;
    }
    co_return ContentMenuResult::none;
}

// ---- ContentMenuButton ----

ContentMenuButton::ContentMenuButton(ReportTarget target, QString contentPath, QString ownerUid, Options options,
                                     QWidget* parent)
    : QWidget(parent),
      target_(target),
      contentPath_(std::move(contentPath)),
      ownerUid_(std::move(ownerUid)),
      options_(std::move(options))
{
    setObjectName(QStringLiteral("ContentMenuButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Width 34 with size 22 gives horizontal dots; width 34 with size 44, or no width, gives
    // vertical ones.
    const bool wide = options_.width && options_.size < *options_.width;
    const std::optional<QColor> colour = options_.colour;
    auto* icon = new IconView(glyphIcon(wide ? Glyph::moreHoriz : Glyph::moreVert), options_.iconSize,
                              [colour](const AppTheme& t) { return colour.value_or(t.colors.textMuted); });
    hit_ = new HitArea(icon, [this] { runUnawaited(openMenu()); }, QString(), options_.size, options_.width, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hit_);
    // Hidden until a uid is known. This needs hit_ to exist, and stands before the watch below so
    // that it cannot undo an answer from there.
    setOffered(false);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        hit_->setToolTip(l.contentMenuTooltip());
        hit_->setAccessibleName(l.contentMenuTooltip());
    });
    // Selecting the uid means other profile changes do not matter here. The callback compares with
    // the current ownerUid_, which setContent may have replaced since construction.
    providers::watch(this, currentUserProvider.select(&contentMenuUidOf), [this](const std::optional<QString>& me) {
        me_ = me;
        setOffered(me.has_value() && *me != ownerUid_);
    });
}

// Decides again from the cached me_, without reading the provider. A menu already open keeps the
// path and owner it was started with, since showContentMenu takes them by value.
void ContentMenuButton::setContent(QString contentPath, QString ownerUid)
{
    contentPath_ = std::move(contentPath);
    ownerUid_ = std::move(ownerUid);
    const bool offered = me_.has_value() && *me_ != ownerUid_;
    if (offered != offered_) setOffered(offered);
}

void ContentMenuButton::setOffered(bool offered)
{
    offered_ = offered;
    hit_->setVisible(offered);
    // sizeHint changes between nothing and the full tap target, so the layout must be told.
    updateGeometry();
}

QSize ContentMenuButton::sizeHint() const
{
    if (!offered_) return {0, 0};
    // Size 44 with width 34 gives 34 by 44; without a width it is 44 by 44.
    return {options_.width.value_or(options_.size), options_.size};
}

// Holds open_ from before the sheet appears until its follow-up ends, so a second tap meanwhile
// returns at once. When both callbacks are set, only onDoneForPage is called.
QCoro::Task<> ContentMenuButton::openMenu()
{
    if (open_ || !offered_) co_return;
    // Both callbacks are copied into the coroutine, because options_ goes away with the button,
    // possibly during the wait or inside the callback itself.
    const std::function<void(ContentMenuResult)> onDone = options_.onDone;
    const auto onDoneForPage = options_.onDoneForPage;
    open_ = true;
    if (onDoneForPage) {
        // The page's step outlives this button, which a report or block may take with its content.
        const QPointer<QObject> page = router::pageOf(this);
        const QPointer<ContentMenuButton> self(this);
        auto menu = showContentMenu(this, ownerUid_, target_, contentPath_, options_.reportLabel);
        // The wait is tied to the page, not the button, so self may be null afterwards and must be
        // tested before open_ is touched.
        const ContentMenuResult result = co_await whileAlive(page, std::move(menu));
        if (self) self->open_ = false;
        if (result != ContentMenuResult::none) onDoneForPage(result, page);
        co_return;
    }
    auto menu = showContentMenu(this, ownerUid_, target_, contentPath_, options_.reportLabel);
    // Here the wait is tied to the button, and the member access after it relies on that.
    const ContentMenuResult result = co_await whileAlive(this, std::move(menu));
    // Cleared before the callback, which may open the menu again or remove the button.
    open_ = false;
    if (result != ContentMenuResult::none && onDone) onDone(result);
}

}  // namespace vrex
