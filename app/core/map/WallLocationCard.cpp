/*
 * Builds a fixed-height card that shows a still map of one wall with a chip laid over it, the
 * whole card acting as a single button. The constructor nests a frame holding the map and the chip
 * inside the tap detector, and both let the mouse through so that the detector alone handles taps.
 * The frame sizes the map and cuts the corners on each resize, while the chip keeps the place
 * given to it at construction. A tap pushes the walls map onto the router, at the location built
 * from the wall's id.
 */
#include "core/map/WallLocationCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Router.h"
#include "core/utils/UncaughtErrors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace vrex {

namespace wallLocationCardMetrics {
constexpr int height = 190;
constexpr double radius = 16;
constexpr int mapZoom = 14;
constexpr int chipMargin = 10;
constexpr int chipPaddingH = 10;
constexpr int chipPaddingV = 6;
constexpr int chipGap = 6;
constexpr int chipIconSize = 16;
constexpr double chipRadius = 12;
constexpr double chipTextSize = 12;
constexpr int chipTextWeight = 600;
}  // namespace wallLocationCardMetrics

namespace {

class WallLocationChip final : public QWidget {
public:
    explicit WallLocationChip(const QString& text, QWidget* parent) : QWidget(parent)
    {
        namespace m = wallLocationCardMetrics;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(m::chipPaddingH, m::chipPaddingV, m::chipPaddingH, m::chipPaddingV);
        row->setSpacing(m::chipGap);
        row->addWidget(new IconView(glyphIcon(Glyph::landscape), m::chipIconSize, [](const AppTheme& t) { return t.colors.accent; }));
        TextStyle style;
        style.size = m::chipTextSize;
        style.weight = m::chipTextWeight;
        auto* label = new StyledText(text, [style](const AppTheme& t) { return style.withColor(t.colors.textPrimary); });
        label->setObjectName(QStringLiteral("wallLocationChipText"));
        row->addWidget(label);
        // The surface colour is looked up at paint time, so a theme change needs no more than a
        // repaint here.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).surface);
        const double r = wallLocationCardMetrics::chipRadius;
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
};

// The map and the chip, clipped to the card's rounded corners.
class WallLocationFrame final : public QWidget {
public:
    explicit WallLocationFrame(QWidget* parent) : QWidget(parent) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath path;
        const double r = wallLocationCardMetrics::radius;
        path.addRoundedRect(QRectF(rect()), r, r);
        // The mask is in the frame's own pixels and clips its children too, so it has to be
        // rebuilt for every new size.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Only the map is stretched; the chip is a direct child as well and would otherwise
            // cover the whole card.
            if (qobject_cast<VrexMap*>(child)) child->setGeometry(rect());
        }
    }
};

}  // namespace

// The id "a/b&c" gives "/walls/map?wall=a%2Fb%26c". Percent-encoded output is plain ASCII, so
// reading it as Latin-1 loses nothing.
QString WallLocationCard::mapLocationFor(const QString& wallId)
{
    // The id is data: encoded, it can never add query parameters or change the path.
    return QStringLiteral("/walls/map?wall=") + QString::fromLatin1(QUrl::toPercentEncoding(wallId));
}

WallLocationCard::WallLocationCard(QString wallId, LatLng point, QWidget* parent)
    : KeyTapDetector(parent), wallId_(std::move(wallId))
{
    namespace m = wallLocationCardMetrics;
    setObjectName(QStringLiteral("WallLocationCard"));
    setFixedHeight(m::height);
    auto* frame = new WallLocationFrame(this);
    VrexMap::Options options;
    options.center = point;
    options.zoom = m::mapZoom;
    options.interactive = false;
    options.markers = {vrexPin(point)};
    map_ = new VrexMap(std::move(options), frame);
    // Every pointer on the card is the card's tap.
    map_->setAttribute(Qt::WA_TransparentForMouseEvents);
    map_->setFocusPolicy(Qt::NoFocus);
    // Seventeen significant digits are enough to read a double back exactly, and QString::number
    // writes a dot for decimals in every locale, so the comma can only be the separator.
    map_->setObjectName(QString::number(point.latitude, 'g', 17) + QLatin1Char(',') + QString::number(point.longitude, 'g', 17));
    auto* chip = new WallLocationChip(catalogueOrFallback(this)->mapOpenMap(), frame);
    chip->setObjectName(QStringLiteral("wallLocationChip"));
    // No layout manages the chip, so it has to take its size from its content here.
    chip->adjustSize();
    chip->move(m::chipMargin, m::chipMargin);
    chip->raise();
    setChild(frame);
    setAccessibleName(catalogueOrFallback(this)->mapOpenMap());
    setOnTap([this] {
        // The router is looked up at the moment of the tap; when none is found, the tap does
        // nothing.
        if (router::Router* router = router::Router::maybeOf(this)) {
            // The task is a parameter, not a capture, so the coroutine frame owns it: the lambda
            // object is gone after this statement, while the push may still be pending.
            runUnawaited([](QCoro::Task<std::any> pushed) -> QCoro::Task<> { co_await pushed; }(router->push(mapLocationFor(wallId_))));
        }
    });
}

}  // namespace vrex
