/*
 * Shows a bottom sheet with a hint and one gallery row, and turns the user's answer into a bool.
 * chooseRoutePhotoGallery hands the router a builder for the sheet and waits; a tap on the row
 * pops the sheet with true, which becomes the awaited result. Texts come from the localisation
 * watcher and colours are looked up from the theme at painting, so an open sheet can follow a
 * change of either.
 */
#include "features/routes/presentation/form/RoutePhotoSourceSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The sheet's one entry: the icon and the label in a row that inks when hovered or pressed.
class RoutePhotoGalleryRow final : public KeyTapDetector {
public:
    RoutePhotoGalleryRow(std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent)
    {
        namespace m = routePhotoSourceSheetMetrics;
        setOnTap(std::move(onTap));
        // The ring gets the same radius as the hover fill, so both follow one outline.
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
        // The label's width is part of sizeHint, so a new language needs a new layout as well as a
        // repaint.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        namespace m = routePhotoSourceSheetMetrics;
        const QFontMetricsF metrics(labelStyle().font());
        return {int(2 * m::rowPaddingH + m::iconSize + m::iconGap + metrics.horizontalAdvance(label_)), m::rowHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = routePhotoSourceSheetMetrics;
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovered() || isPressed()) {
            painter.setPen(Qt::NoPen);
            // Pressing doubles the hover opacity, and a press counts even without hover, so the
            // row also inks when it is pressed but not hovered.
            painter.setBrush(withOpacity(colours.textPrimary, m::hoverOpacity * (isPressed() ? 2 : 1)));
            painter.drawRoundedRect(QRectF(rect()), m::rowRadius, m::rowRadius);
        }
        const QRectF icon(m::rowPaddingH, (height() - m::iconSize) / 2.0, m::iconSize, m::iconSize);
        paintGlyph(painter, icon, Glyph::photoLibrary, colours.accent);
        const TextStyle text = labelStyle().withColor(colours.textPrimary);
        painter.setFont(text.font());
        painter.setPen(text.color);
        // The label gets what is left between the icon's gap and the right padding. With a padding
        // of 16, an icon of 24 and a gap of 12 in a row 300 wide, the icon ends at 40, the box
        // starts at 52 and is 300 - 40 - 12 - 16 = 232 wide. A longer label is elided to that
        // width.
        const QRectF box(icon.right() + m::iconGap, 0, width() - icon.right() - m::iconGap - m::rowPaddingH, height());
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(text.font()).elidedText(label_, Qt::ElideRight, box.width()));
    }

private:
    static TextStyle labelStyle()
    {
        namespace m = routePhotoSourceSheetMetrics;
        return TextStyle{.size = m::textSize, .weight = m::textWeight};
    }

    QString label_;
};

}  // namespace

RoutePhotoSourceSheet::RoutePhotoSourceSheet(QWidget* parent) : QWidget(parent)
{
    namespace m = routePhotoSourceSheetMetrics;
    setObjectName(QStringLiteral("RoutePhotoSourceSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::paddingH, m::paddingTop, m::paddingH, m::paddingBottom);
    column->setSpacing(m::hintGap);
    hint_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.bodyMedium.withColor(theme.colors.textSecondary); });
    hint_->setContentsMargins(m::hintPaddingH, 0, m::hintPaddingH, 0);
    column->addWidget(hint_);
    auto* gallery = new RoutePhotoGalleryRow([this] {
        // The navigator is looked up at the tap, not at construction, when the sheet has no parent
        // yet. Without one the tap does nothing.
        if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(true);
    }, this);
    gallery->setObjectName(QStringLiteral("routePhotoChooseFromGallery"));
    gallery_ = gallery;
    column->addWidget(gallery);
    watchL10n(this, [this, gallery](const l10n::AppLocalizations& l) {
        hint_->setText(l.compPhotosPortraitHint());
        gallery->setLabel(l.chooseFromGallery());
    });
    // The keyboard starts on the only entry, so Enter or Space chooses it at once.
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the sheet itself is passed on to the row.
    setFocusProxy(gallery);
}

QCoro::Task<bool> chooseRoutePhotoGallery()
{
    // The builder makes a new sheet for each call, without a parent.
    router::ModalBuilder builder = []() -> QWidget* { return new RoutePhotoSourceSheet; };
    router::SheetOptions sheet;
    sheet.maxWidth = routePhotoSourceSheetMetrics::maxWidth;
    sheet.showDragHandle = true;
    auto shown = router::showBottomSheet<bool>(std::move(builder), sheet);
    const std::optional<bool> chosen = co_await shown;
    // A sheet closed without a result gives an empty optional, which counts as no.
    co_return chosen.value_or(false);
}

}  // namespace vrex
