/*
 * Builds a tappable summary of one wall and opens that wall's route on a tap. The thumbnail keeps
 * no state of its own: load events, failures and theme changes just request a repaint, and each
 * paint asks the image source afresh what to draw. The card's name and link texts start empty and
 * are filled by the profanity filter and language watches, so they follow later changes, while the
 * location is set once at construction.
 */
#include "features/map/presentation/WallPeekCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageSource.h"
#include "platform/router/Router.h"
#include "platform/router/Location.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

// ---- WallPeekThumb ----

WallPeekThumb::WallPeekThumb(std::optional<QString> coverUrl, QWidget* parent) : QWidget(parent)
{
    namespace m = wallPeekMetrics;
    setFixedSize(m::thumbSize, m::thumbSize);
    setAttribute(Qt::WA_TranslucentBackground);
    // A missing or blank address leaves cover_ null, which shown() reads as terrain.
    if (coverUrl && !coverUrl->trimmed().isEmpty()) {
        cover_ = cachedImageProvider(coverUrl->trimmed());
        listening_ = cover_->listen([this](const QImage&) { update(); }, [this](std::exception_ptr) { update(); });
    }
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// The null check must come first, as the later ones dereference cover_. Neither ready nor failed
// means still loading.
WallPeekThumb::Shown WallPeekThumb::shown() const
{
    if (!cover_) return Shown::terrain;
    if (cover_->isReady()) return Shown::cover;
    if (cover_->hasFailed()) return Shown::nothing;
    return Shown::loading;
}

void WallPeekThumb::paintEvent(QPaintEvent*)
{
    namespace m = wallPeekMetrics;
    const Shown what = shown();
    // A failed cover leaves the square unpainted, without even the tint.
    if (what == Shown::nothing) return;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m::thumbRadius, m::thumbRadius);
    painter.setClipPath(clip);
    if (what == Shown::cover) {
        // Cover the square, cropping the longer side.
        const QPixmap pixmap = cover_->pixmap();
        const QSizeF source = pixmap.deviceIndependentSize();
        // The larger ratio fills both sides. A 200 × 100 picture in the 64 px square gives
        // max(0.32, 0.64) = 0.64, so the part shown is 100 × 100, starting 50 from the left.
        const double scale = std::max(width() / source.width(), height() / source.height());
        const QSizeF part(width() / scale, height() / scale);
        const QRectF from(QPointF((source.width() - part.width()) / 2, (source.height() - part.height()) / 2), part);
        // The crop was worked out in device-independent units, but drawPixmap takes its source
        // rectangle in the pixmap's own pixels. At ratio 2, a crop at x 50 and 100 wide becomes x
        // 100 and 200 wide.
        const double ratio = pixmap.devicePixelRatio();
        painter.drawPixmap(QRectF(rect()), pixmap,
                           QRectF(from.topLeft() * ratio, from.size() * ratio));
        return;
    }
    // Both loading and terrain get the tint; the icon comes only with terrain, so a loading cover
    // shows a plain tinted square.
    painter.fillRect(rect(), withOpacity(colors.accent, m::thumbTint));
    if (what == Shown::terrain) {
        const QRectF icon(QPointF((width() - m::thumbIconSize) / 2.0, (height() - m::thumbIconSize) / 2.0),
                          QSizeF(m::thumbIconSize, m::thumbIconSize));
        paintGlyph(painter, icon, Glyph::terrain, colors.accent);
    }
}

// ---- WallPeekCard ----

namespace {

VrexCardOptions wallPeekCardOptions(std::function<void()> onTap)
{
    namespace m = wallPeekMetrics;
    VrexCardOptions options;
    options.padding = QMargins(m::padding, m::padding, m::padding, m::padding);
    options.radius = m::radius;
    options.shadow = true;
    options.onTap = std::move(onTap);
    return options;
}

}  // namespace

// The base class is built before wall_, so the tap callback captures this and reads wall_ only
// when it runs. The content widget is created empty for the base and filled here through child().
WallPeekCard::WallPeekCard(WallEntity wall, QWidget* parent)
    : VrexCard(new QWidget, wallPeekCardOptions([this] { openWall(); }), parent), wall_(std::move(wall))
{
    namespace m = wallPeekMetrics;
    setObjectName(QStringLiteral("wallPeek"));
    QWidget* content = child();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    thumb_ = new WallPeekThumb(wall_.coverPhotoUrl(), content);
    row->addWidget(thumb_, 0, Qt::AlignVCenter);
    row->addSpacing(m::thumbGap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::lineGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::nameSize, .weight = m::nameWeight, .color = t.colors.textPrimary};
    }, content);
    name_->setObjectName(QStringLiteral("wallPeekName"));
    name_->setMaxLines(1);
    column->addWidget(name_);
    const QString location = wall_.location.value_or(QString()).trimmed();
    // A blank location adds no label, so the column keeps no empty line, and location_ stays null,
    // which is what showsLocation() tests.
    if (!location.isEmpty()) {
        location_ = new StyledText(location, [](const AppTheme& t) {
            return TextStyle{.size = m::locationSize, .weight = 400, .color = t.colors.textSecondary};
        }, content);
        location_->setObjectName(QStringLiteral("wallPeekLocation"));
        location_->setMaxLines(1);
        column->addWidget(location_);
    }
    open_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::openSize, .weight = m::openWeight, .color = t.colors.accent};
    }, content);
    open_->setObjectName(QStringLiteral("wallPeekOpen"));
    open_->setMaxLines(1);
    column->addWidget(open_);
    row->addLayout(column, 1);
    row->addSpacing(m::chevronGap);
    row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                                [](const AppTheme& t) { return t.colors.textSecondary; }, content),
                   0, Qt::AlignVCenter);

    watchL10n(this, [this](const l10n::AppLocalizations& l) { open_->setText(l.mapOpenWall()); });
    // The accessible name is copied from the label after censoring, so a screen reader gets the
    // same text as the screen. wall_.name itself stays uncensored, letting the name return when
    // the filter is turned off.
    profanityScope.watch(this, [this](const bool& filterOn) {
        name_->setText(ProfanityFilter::censorWhen(filterOn, wall_.name));
        setAccessibleName(name_->text());
    });
}

QString WallPeekCard::shownName() const { return name_->text(); }
bool WallPeekCard::showsLocation() const { return location_ != nullptr; }

// Does nothing when no router is found for the card or the wall has no id, since an empty id would
// leave the path as just "/walls/".
void WallPeekCard::openWall()
{
    router::Router* router = router::Router::maybeOf(this);
    if (!router || wall_.id.isEmpty()) return;
    // The id goes in as one path segment, so no character of it can lead elsewhere.
    router->push(QStringLiteral("/walls/") + router::encodePathSegment(wall_.id));
}

}  // namespace vrex
