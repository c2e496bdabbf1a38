#include "core/walls/photos/WallPhotoSourceSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/router/Navigator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// One entry of the sheet: the icon and the label in a row that inks when hovered or pressed.
class WallPhotoSourceRow final : public KeyTapDetector {
public:
    WallPhotoSourceRow(Glyph glyph, std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent), glyph_(glyph)
    {
        namespace m = wallPhotoSheetMetrics;
        setOnTap(std::move(onTap));
        setRingRadius(m::rowRadius);
        setFixedHeight(m::rowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    void setLabel(const QString& label)
    {
        label_ = label;
        setAccessibleName(label);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        namespace m = wallPhotoSheetMetrics;
        const QFontMetricsF metrics(style().font());
        return {static_cast<int>(2 * m::rowPaddingH + m::iconSize + m::iconGap + metrics.horizontalAdvance(label_)),
                m::rowHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallPhotoSheetMetrics;
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || isPressed()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(colours.textPrimary, m::hoverOpacity * (isPressed() ? 2 : 1)));
            painter.drawRoundedRect(QRectF(rect()), m::rowRadius, m::rowRadius);
        }
        const QRectF icon(m::rowPaddingH, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
        paintGlyph(painter, icon, glyph_, colours.accent);
        const TextStyle text = style().withColor(colours.textPrimary);
        painter.setFont(text.font());
        painter.setPen(text.color);
        const QRectF box(icon.right() + m::iconGap, 0, width() - icon.right() - m::iconGap - m::rowPaddingH, height());
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(text.font()).elidedText(label_, Qt::ElideRight, box.width()));
    }

private:
    static TextStyle style()
    {
        namespace m = wallPhotoSheetMetrics;
        return TextStyle{.size = m::textSize, .weight = m::textWeight};
    }

    Glyph glyph_;
    QString label_;
};

}  // namespace

WallPhotoSourceSheet::WallPhotoSourceSheet(QWidget* parent) : QWidget(parent)
{
    namespace m = wallPhotoSheetMetrics;
    setObjectName(QStringLiteral("WallPhotoSourceSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::paddingH, m::paddingTop, m::paddingH, m::paddingBottom);
    column->setSpacing(0);
    auto* gallery = new WallPhotoSourceRow(Glyph::photoLibrary, [this] {
        if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(kWallPhotoSourceGallery);
    }, this);
    gallery->setObjectName(QStringLiteral("wallPhotosChooseFromGallery"));
    gallery_ = gallery;
    column->addWidget(gallery);
    watchL10n(this, [gallery](const l10n::AppLocalizations& l) { gallery->setLabel(l.chooseFromGallery()); });
    // The navigator focuses the sheet when it arrives: the keyboard starts on the only entry, so
    // Enter or Space chooses it at once.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(gallery);
}

}  // namespace vrex
