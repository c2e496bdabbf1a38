/*
 * Paints an input-like tile with an optional date and lets the user pick or clear it. The tile
 * does not change its own date on user input: picking and clearing only call onChanged_, and the
 * host answers with setDate, which adds or removes the clear button and repaints. The text is
 * computed in refresh() and cached in text_, so painting only has to elide it.
 */
#include "features/routes/presentation/form/RouteDateTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/dialogs/DateTimePickers.h"
#include "platform/clock/Clock.h"

#include <QPainter>

namespace vrex {

RouteDateTile::RouteDateTile(std::optional<QDateTime> date, OnChanged onChanged, QWidget* parent)
    : KeyTapDetector(parent), onChanged_(std::move(onChanged))
{
    setRingRadius(themeOf(this)->input.radius);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOnTap([this] { runUnawaited(pick()); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // Goes through setDate so that the clear button, the text and the accessible name are set up
    // as for later changes.
    setDate(std::move(date));
}

void RouteDateTile::setDate(std::optional<QDateTime> date)
{
    date_ = std::move(date);
    // The clear button exists exactly while there is a date. It is built or deleted only when that
    // changes, so replacing one date with another keeps the same button.
    if (date_ && !clear_) {
        namespace m = routeDateTileMetrics;
        auto* cross = new IconView(glyphIcon(Glyph::close), m::clearIconSize,
                                   [](const AppTheme& t) { return t.colors.textMuted; });
        clear_ = new HitArea(cross, [this] { if (onChanged_) onChanged_(std::nullopt); }, QString(), m::clearSize,
                             std::nullopt, this);
        clear_->show();
    } else if (!date_ && clear_) {
        delete clear_;
        clear_ = nullptr;
    }
    refresh();
    // A new clear button has no position yet and no real resize may follow, so the placement is
    // run directly. The handler ignores its event, which makes null fine here.
    resizeEvent(nullptr);
}

void RouteDateTile::refresh()
{
    const auto l = l10nOf(this);
    text_ = date_ ? shortDate(this, *date_) : l->routeDateUnknown();
    setAccessibleName(text_);
    if (clear_) clear_->setToolTip(l->routeDateClear());
    update();
}

QCoro::Task<> RouteDateTile::pick()
{
    // A second tap while the picker is open does nothing; the flag is released as soon as the
    // picker has answered, before the answer is judged.
    if (picking_) co_return;
    picking_ = true;
    const RouteDateRange range = RouteDateRange::endingAt(clock::Clock::current().now());
    const auto l = l10nOf(this);
    // A picker_ that is set replaces the standard dialog and gets the same range, initial day and
    // title.
    QCoro::Task<std::optional<QDate>> asking = picker_ ? picker_(range, range.initial(date_), l->routeDateHint())
                                                       : showDatePicker(this, {.first = range.first,
                                                                               .last = range.last,
                                                                               .initial = range.initial(date_),
                                                                               .title = l->routeDateHint()});
    const std::optional<QDate> chosen = co_await whileAlive(this, std::move(asking));
    picking_ = false;
    // No choice means the user cancelled. The range is tested here as well, so a day outside it is
    // dropped whichever picker it came from.
    if (!chosen || !range.contains(*chosen)) co_return;
    // The day at the time of day the route had (or now), in local time.
    const QTime time = (date_ ? *date_ : clock::Clock::current().now()).toLocalTime().time();
    if (onChanged_) onChanged_(QDateTime(*chosen, time));
}

QSize RouteDateTile::sizeHint() const
{
    return {240, routeDateTileMetrics::height};
}

void RouteDateTile::resizeEvent(QResizeEvent*)
{
    namespace m = routeDateTileMetrics;
    // Sits half the side padding from the right edge, centred vertically. The text width in
    // paintEvent counts on this same place.
    if (clear_) clear_->setGeometry(width() - m::paddingX / 2 - m::clearSize, (height() - m::clearSize) / 2, m::clearSize, m::clearSize);
}

void RouteDateTile::paintEvent(QPaintEvent*)
{
    namespace m = routeDateTileMetrics;
    const AppTheme& theme = *themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the rectangle is inset by half the border width; a
    // border 2 wide is inset by 1 and is not clipped at the widget's edge.
    const double half = theme.input.borderWidth / 2;
    painter.setPen(QPen(theme.input.border, theme.input.borderWidth));
    painter.setBrush(theme.input.fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), theme.input.radius, theme.input.radius);

    const QColor iconColour = date_ ? theme.colors.accent : theme.colors.textMuted;
    const QRectF icon(m::paddingX, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
    paintGlyph(painter, icon, Glyph::event, iconColour);

    TextStyle style = theme.text.bodyMedium;
    style.size = m::textSize;
    painter.setFont(style.font());
    painter.setPen(date_ ? theme.colors.textPrimary : theme.colors.textMuted);
    const int left = m::paddingX + m::iconSize + m::gap;
    // With a clear button the text stops before the button and half a gap; without one it keeps
    // the plain side padding.
    const int right = clear_ ? m::clearSize + m::paddingX / 2 + m::gap / 2 : m::paddingX;
    // The floor of 0 keeps a tile narrower than its icon and paddings from producing a negative
    // text width.
    const QRect textBox(left, 0, std::max(0, width() - left - right), height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(text_, Qt::ElideRight, textBox.width()));
}

}  // namespace vrex
