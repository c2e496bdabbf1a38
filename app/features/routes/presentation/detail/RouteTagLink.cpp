/*
 * A small chip for one route tag that, when tapped, opens its wall filtered by that tag. The tag
 * and wall stay fixed; relabel builds a new label inside the chip whenever the theme or the
 * language changes, while paintEvent draws the background and border around it.
 */
#include "features/routes/presentation/detail/RouteTagLink.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/RouteTagUtils.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

RouteTagLink::RouteTagLink(QString wallId, QString tag, QWidget* parent)
    : KeyTapDetector(parent), wallId_(std::move(wallId)), tag_(std::move(tag))
{
    namespace m = routeTagLinkMetrics;
    setObjectName(QStringLiteral("routeTag:") + tag_);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(m::radius);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(m::paddingH, m::paddingV, m::paddingH, m::paddingV);
    setOnTap([this] {
        // The router is looked up at the tap, from where the chip then sits; without one the tap
        // does nothing.
        if (router::Router* router = router::Router::maybeOf(this)) router->push(location());
    });
    watchTheme(this, [this](const AppTheme&) { relabel(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
}

QString RouteTagLink::location() const
{
    // Wall "w1" and tag "crimp" give "/walls/w1?tag=crimp". Each part has its own encoding, so a
    // slash in the id or an ampersand in the tag cannot split the address.
    return QStringLiteral("/walls/") + router::encodePathSegment(wallId_) + QStringLiteral("?tag=") +
           router::encodeQueryComponent(tag_);
}

void RouteTagLink::relabel()
{
    namespace m = routeTagLinkMetrics;
    // The label gets its colour and strings when it is made, so a change replaces it. Deleting the
    // old widget also takes it out of the row.
    delete label_;
    const auto l = l10nOf(this);
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
    auto* label = new RouteTagLabel(tag_, TagTextStyle{.fontSize = m::textSize, .color = colorsOf(this).textSecondary}, strings);
    // Lets the mouse through to the chip, which handles the hover and the tap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = label;
    row_->addWidget(label_);
    setAccessibleName(label->showsIcon() ? l->routeGeneratorTag() : label->text());
    updateGeometry();
}

void RouteTagLink::paintEvent(QPaintEvent*)
{
    namespace m = routeTagLinkMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath chip;
    // The border's 1 px pen is centred on the path, so half a pixel of inset keeps it whole: at a
    // width of 60 the path runs from 0.5 to 59.5 and the line covers 0 to 60.
    chip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::radius, m::radius);
    painter.fillPath(chip, isPressed()   ? withOpacity(colors.accent, m::pressInk)
                                  : isHovered() ? withOpacity(colors.accent, m::hoverInk)
                                                : colors.surface);
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(chip);
}

}  // namespace vrex
