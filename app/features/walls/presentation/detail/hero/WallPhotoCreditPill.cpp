/*
 * Paints a rounded dark pill with two text children, the credit and its source, and makes it a
 * button only when there is a page to open. setCredit is where the content changes: it sets the
 * texts and the tap handler, and whether a handler is set then decides the icon, the hover ink,
 * the size hint and the mouse handling. The parent reads sizeHint and gives the pill its geometry,
 * and layOut shares that width between the texts.
 */
#include "features/walls/presentation/detail/hero/WallPhotoCreditPill.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/walls/presentation/detail/hero/PhotoOverlayText.h"

#include <QPainter>

namespace vrex {

namespace creditPillLook {
constexpr double veil = 0.65;
constexpr double border = 0.24;
constexpr double radius = 12;
constexpr int paddingH = 10;
constexpr int paddingV = 6;
constexpr int gap = 4;
constexpr int iconSize = 14;
constexpr double textSize = 12;
constexpr int textWeight = 600;
constexpr double sourceSize = 10.5;
constexpr double sourceOpacity = 0.70;
constexpr double hoverInk = 0.10;
constexpr double pressInk = 0.18;
}  // namespace creditPillLook

// Both texts start empty and the pill hidden, so nothing shows until setCredit gets something to
// credit.
WallPhotoCreditPill::WallPhotoCreditPill(std::function<void(const QString&)> openPage, QWidget* parent)
    : KeyTapDetector(parent), openPage_(std::move(openPage))
{
    using namespace creditPillLook;
    setObjectName(QStringLiteral("wallPhotoCreditPill"));
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(radius);
    text_ = new PhotoOverlayText(QString(), TextStyle{.size = textSize, .weight = textWeight, .color = onPhoto::ink}, false, this);
    source_ = new PhotoOverlayText(QString(), TextStyle{.size = sourceSize, .weight = 500, .color = withOpacity(onPhoto::ink, sourceOpacity)},
                                   false, this);
    hide();
}

void WallPhotoCreditPill::setCredit(const HeroCredit& credit)
{
    credit_ = credit;
    const auto l = catalogueOrFallback(this);
    if (credit_.kind == HeroCredit::Kind::none) {
        // The texts keep their last words here, so creditText and sourceText still return the
        // previous credit while the pill is hidden.
        setOnTap({});
        hide();
        return;
    }
    text_->setText(l->photoCredit(credit_.text));
    source_->setText(credit_.kind == HeroCredit::Kind::google ? QStringLiteral("· Powered by Google")
                                                              : QStringLiteral("· Wikimedia Commons"));
    // Only a wiki credit passes its page on; for a Google credit the page is ignored even if set.
    const std::optional<QString> page = credit_.kind == HeroCredit::Kind::wiki ? credit_.page : std::nullopt;
    if (page && !page->isEmpty() && openPage_) {
        // The handler holds its own copy of the address, since the next setCredit overwrites
        // credit_.
        setOnTap([this, address = *page] { openPage_(address); });
    } else {
        setOnTap({});
    }
    // Without a handler the mouse goes through to the widget beneath. This reads hasOnTap, so it
    // must follow setOnTap.
    setAttribute(Qt::WA_TransparentForMouseEvents, !hasOnTap());
    setAccessibleName(text_->text() + QLatin1Char(' ') + source_->text());
    updateGeometry();
    // Needed even if the size stays the same, as then no resizeEvent comes to place the new texts.
    layOut();
    show();
    update();
}

QString WallPhotoCreditPill::creditText() const
{
    return text_->text();
}

QString WallPhotoCreditPill::sourceText() const
{
    return source_->text();
}

QSize WallPhotoCreditPill::sizeHint() const
{
    using namespace creditPillLook;
    const int icon = hasOnTap() ? gap + iconSize : 0;
    // The icon's height counts even when no icon is drawn, so a credit without a page gets no
    // lower pill.
    const int h = std::max(text_->sizeHint().height(), iconSize) + 2 * paddingV;
    return QSize(paddingH + text_->sizeHint().width() + gap + source_->sizeHint().width() + icon + paddingH, h);
}

QSize WallPhotoCreditPill::minimumSizeHint() const
{
    using namespace creditPillLook;
    // The author text may shrink to nothing, so only the source and the paddings count.
    return QSize(2 * paddingH + source_->sizeHint().width(), sizeHint().height());
}

void WallPhotoCreditPill::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    layOut();
}

void WallPhotoCreditPill::layOut()
{
    using namespace creditPillLook;
    const int icon = hasOnTap() ? gap + iconSize : 0;
    const int sourceWidth = source_->sizeHint().width();
    // The source keeps its full width and the author text gets the rest. In a tappable pill 200
    // wide with a source of 90, that is 200 - 20 - 4 - 90 - 18 = 68, so a text wanting 120 is cut
    // to 68.
    const int textWidth = std::max(0, std::min(text_->sizeHint().width(), width() - 2 * paddingH - gap - sourceWidth - icon));
    const int th = text_->sizeHint().height();
    const int sh = source_->sizeHint().height();
    text_->setGeometry(paddingH, (height() - th) / 2, textWidth, th);
    source_->setGeometry(paddingH + textWidth + gap, (height() - sh) / 2 + 1, sourceWidth, sh);
}

void WallPhotoCreditPill::paintEvent(QPaintEvent*)
{
    using namespace creditPillLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1 px border lies wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(onPhoto::ink, border), 1));
    painter.setBrush(withOpacity(onPhoto::veil, veil));
    painter.drawRoundedRect(box, radius, radius);
    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.setPen(Qt::NoPen);
        // Pressed wins over hovered when both hold.
        painter.setBrush(withOpacity(onPhoto::ink, isPressed() ? pressInk : hoverInk));
        painter.drawRoundedRect(box, radius, radius);
    }
    if (hasOnTap()) {
        const QRectF icon(width() - paddingH - iconSize, (height() - iconSize) / 2.0, iconSize, iconSize);
        paintGlyph(painter, icon, Glyph::openInNew, withOpacity(onPhoto::ink, sourceOpacity));
    }
}

}  // namespace vrex
