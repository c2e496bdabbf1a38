#include "features/routes/presentation/form/RouteAddPhotoPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

RouteAddPhotoPanel::RouteAddPhotoPanel(Look look, bool outdoor, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), look_(look), outdoor_(outdoor)
{
    namespace m = routeAddPhotoPanelMetrics;
    const bool large = look_ == Look::createPanel;
    setObjectName(large ? QStringLiteral("routePhotoPanel") : QStringLiteral("routeAddPhotoBox"));
    setRingRadius(m::radius);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(large ? m::largeHeight : m::boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    column->setSpacing(m::gap);
    column->addStretch(1);
    icon_ = new IconView(glyphIcon(large ? Glyph::addAPhoto : Glyph::addPhotoAlternate), large ? m::largeIcon : m::boxIcon,
                         [](const AppTheme& theme) { return theme.colors.accent; });
    column->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = new StyledText(QString(), [large](const AppTheme& theme) {
        return large ? theme.text.titleMedium : theme.text.bodyMedium.withColor(theme.colors.accent);
    });
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    if (large) {
        required_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.bodySmall; });
        required_->setAlignment(Qt::AlignHCenter);
        column->addWidget(required_);
    }
    column->addStretch(1);
    setChild(content);
    setOnTap(std::move(onTap));

    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    relabel();
}

void RouteAddPhotoPanel::relabel()
{
    const auto catalogue = l10nOf(this);
    if (!catalogue) return;
    if (look_ == Look::createPanel) {
        title_->setText(outdoor_ ? catalogue->routePhotoTheBoulder() : catalogue->routePhotoTheWall());
        required_->setText(catalogue->compPhotoRequired());
    } else {
        title_->setText(catalogue->addPhoto());
    }
    setAccessibleName(title_->text());
}

void RouteAddPhotoPanel::paintEvent(QPaintEvent*)
{
    namespace m = routeAddPhotoPanelMetrics;
    const QColor accent = colorsOf(this).accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(accent, m::borderOpacity), 1));
    painter.setBrush(withOpacity(accent, isHovered() || isPressed() ? m::hoverFillOpacity : m::fillOpacity));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::radius, m::radius);
}

}  // namespace vrex
