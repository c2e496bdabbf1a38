/*
 * Paints one line of credit text over a cover photo and composes the Wikimedia wording for it. The
 * size hints and the painting take their font from one helper, so the width asked for matches the
 * text drawn. When the layout gives less, the painted text is shortened while the accessible name
 * keeps all of it.
 */
#include "core/walls/WikiPhotoCredit.h"

#include "core/theme/SharedColors.h"
#include "core/theme/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

QFont coverCreditFont()
{
    return TextStyle{.size = coverCreditMetrics::textSize, .weight = coverCreditMetrics::textWeight}.font();
}

}  // namespace

CoverCreditLine::CoverCreditLine(QString text, double textOpacity, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), textOpacity_(textOpacity)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through to whatever lies under the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QSize CoverCreditLine::sizeHint() const
{
    const QFontMetricsF metrics(coverCreditFont());
    // The 2 extra pixels hold the shadow, whose farther copy lies 1.5 px right and down;
    // paintEvent takes the same 2 off again for the text's area.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 2,
                 static_cast<int>(std::ceil(metrics.height())) + 2);
}

QSize CoverCreditLine::minimumSizeHint() const
{
    // With no minimum width a narrow layout can squeeze the line, and paintEvent then elides it;
    // the height is kept.
    return QSize(0, sizeHint().height());
}

void CoverCreditLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = coverCreditFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, width() - 2);
    const QRectF area(0, 0, width() - 2, height() - 2);
    // A soft shadow: the text a pixel down and right in translucent black, twice.
    painter.setPen(withAlpha(shadowInk, static_cast<int>(255 * coverCreditMetrics::shadowOpacity / 2)));
    // Each copy carries half the shadow's opacity, 255 * 0.54 / 2 cut to an alpha of 68; where
    // both overlap they add up to about 0.46.
    painter.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.drawText(area.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignVCenter, shown);
    QColor white(onPhoto::ink);
    white.setAlphaF(static_cast<float>(textOpacity_));
    painter.setPen(white);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

QString wikiPhotoCreditText(const QString& credit)
{
    const QString base = QStringLiteral("Wikimedia Commons");
    // Trimming only decides whether the credit is blank; the credit itself is appended as given.
    return credit.trimmed().isEmpty() ? base : base + QStringLiteral(" · ") + credit;
}

WikiPhotoCredit::WikiPhotoCredit(const QString& credit, QWidget* parent)
    : CoverCreditLine(wikiPhotoCreditText(credit), 1.0, parent)
{
}

}  // namespace vrex
