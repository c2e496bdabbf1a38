/*
 * Paints a pill whose glyph, fill and text colour all follow from one ascent state fixed at
 * construction. The label is built from that state, the attempt count and the current language,
 * and its measured width drives the size hint. A language change therefore has to redo the layout,
 * while a theme change only repaints, since colours are looked up at paint time.
 */
#include "features/routes/presentation/detail/comments/CommentAscentBadge.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "features/routes/domain/comments/RouteCommentTexts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

Glyph commentAscentGlyph(CommentAscent ascent)
{
    switch (ascent) {
    case CommentAscent::flash: return Glyph::flash;
    case CommentAscent::sent: return Glyph::checkCircle;
    case CommentAscent::tried: return Glyph::timelapse;
    case CommentAscent::project: return Glyph::circle;
    }
    // Reached only by a value outside the four cases, which then looks like a project;
    // commentAscentColours() falls back the same way, so glyph and colours stay matched.
    return Glyph::circle;
}

}  // namespace

CommentAscentColours commentAscentColours(CommentAscent ascent, const AppColors& colours)
{
    namespace m = commentAscentBadgeMetrics;
    switch (ascent) {
    case CommentAscent::flash: return {withOpacity(m::flashTint, m::flashTintOpacity), colours.warning};
    case CommentAscent::sent: return {withOpacity(brand::successGreen, m::sentTintOpacity), brand::successGreen};
    case CommentAscent::tried: return {colours.border, colours.textSecondary};
    case CommentAscent::project: return {colours.border, colours.textMuted};
    }
    return {colours.border, colours.textMuted};
}

CommentAscentBadge::CommentAscentBadge(CommentAscent ascent, std::int64_t attempts, QWidget* parent)
    : QWidget(parent), ascent_(ascent), attempts_(attempts)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This callback is the only place that sets label_, so it also has to announce the new width:
    // without updateGeometry() the layout would keep the old one and a longer label would be
    // elided.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_ = commentAscentLabel(l, ascent_, attempts_);
        setAccessibleName(label_);
        updateGeometry();
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

TextStyle CommentAscentBadge::textStyle() const
{
    namespace m = commentAscentBadgeMetrics;
    return TextStyle{.size = m::textSize, .weight = m::textWeight,
                     .color = commentAscentColours(ascent_, colorsOf(this)).foreground};
}

QSize CommentAscentBadge::sizeHint() const
{
    namespace m = commentAscentBadgeMetrics;
    const double text = QFontMetricsF(textStyle().font()).horizontalAdvance(label_);
    // Rounding up keeps the label whole: a text 40.3 wide needs 2 * 8 + 12 + 4 + 40.3 = 72.3, so
    // the hint is 73.
    return QSize(int(std::ceil(2 * m::paddingH + m::iconSize + m::iconGap + text)), m::height);
}

void CommentAscentBadge::paintEvent(QPaintEvent*)
{
    namespace m = commentAscentBadgeMetrics;
    const CommentAscentColours look = commentAscentColours(ascent_, colorsOf(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    const QRectF pill(rect());
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const QRectF icon(m::paddingH, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
    paintGlyph(painter, icon, commentAscentGlyph(ascent_), look.foreground);
    const TextStyle style = textStyle();
    painter.setFont(style.font());
    painter.setPen(look.foreground);
    // The parts here mirror the sum in sizeHint(). The icon spans 8 to 20 and the text starts at
    // 24; at a width of 73 it gets 73 - 20 - 4 - 8 = 41, enough for 40.3. Change one place and the
    // other must follow.
    const QRectF text(icon.right() + m::iconGap, 0, width() - icon.right() - m::iconGap - m::paddingH, height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(painter.font()).elidedText(label_, Qt::ElideRight, text.width()));
}

}  // namespace vrex
