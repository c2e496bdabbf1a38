/*
 * Shows the module's download as a small pill and hides it in every other state. Each state goes
 * to refresh(), which gives the percent text to the face and the bar value to the ring. The face
 * sizes itself from its text, places the ring as a child widget and paints the tint, the pictogram
 * and the percent itself. Taps are handled by the detector wrapped around the face.
 */
#include "core/holds/scan_ui/HoldModuleChip.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/scan_ui/HoldDetectIcon.h"
#include "core/holds/scan_ui/HoldModuleAccess.h"
#include "core/holds/scan_ui/HoldModuleProgress.h"
#include "core/holds/scan_ui/HoldModuleScreens.h"
#include "core/holds/scan_ui/HoldModuleTexts.h"
#include "core/localization/Localization.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/providers/WidgetRef.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace vrex {

namespace {

// The pill's face: semicircular ends on the blue tint, the pictogram and the percent in the accent.
class HoldModuleChipFace : public QWidget {
public:
    HoldModuleChipFace(HoldModuleProgressRing* ring, QWidget* parent) : QWidget(parent), ring_(ring)
    {
        // The chip creates the ring without a parent; from here the face owns it, and the chip
        // keeps only a plain pointer.
        ring_->setParent(this);
        // Lets presses through to the tap detector around the face.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    void setText(const QString& text)
    {
        text_ = text;
        // The text is part of the size hint: going from 9 to 10 percent widens the pill, so a
        // repaint alone would not be enough.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        namespace m = holdModuleChipMetrics;
        const double textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
        const int height = m::paddingY * 2 + m::ringSize;
        // The fixed parts add up to 20 + 16 + 6 + 16 + 6 = 64. A text 30.2 wide gives 94.2,
        // rounded up to 95 so that the end is not cut; the height is 12 + 16 = 28.
        return {int(std::ceil(m::paddingX * 2 + m::ringSize + m::innerGap + m::iconSize + m::innerGap + textWidth)), height};
    }
    // Hides the widget's own font, so that measuring and painting use the same one; if they
    // differed, the text could outgrow the pill.
    QFont font() const { return TextStyle{.size = holdModuleChipMetrics::textSize, .weight = holdModuleChipMetrics::textWeight}.font(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        ring_->move(holdModuleChipMetrics::paddingX, (height() - holdModuleChipMetrics::ringSize) / 2);
    }
    void paintEvent(QPaintEvent*) override
    {
        namespace m = holdModuleChipMetrics;
        const QColor accent = colorsOf(this).accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m::blue, m::tint));
        const QRectF pill(rect());
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        // Starts at 10 + 16 + 6 = 32, past the ring, which is a widget and paints itself. The text
        // then starts at 32 + 16 + 6 = 54.
        double x = m::paddingX + m::ringSize + m::innerGap;
        paintHoldDetectIcon(painter, QRectF(x, (height() - m::iconSize) / 2, m::iconSize, m::iconSize), accent);
        x += m::iconSize + m::innerGap;
        painter.setFont(font());
        painter.setPen(accent);
        // The extra pixel is slack against rounding: at width 95 the text gets 95 - 54 - 10 + 1 =
        // 32.
        painter.drawText(QRectF(x, 0, width() - x - m::paddingX + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }

private:
    HoldModuleProgressRing* ring_;
    QString text_;
};

}  // namespace

HoldModuleChip::HoldModuleChip(QWidget* parent) : QWidget(parent)
{
    namespace m = holdModuleChipMetrics;
    setObjectName(QStringLiteral("HoldModuleChip"));
    ring_ = new HoldModuleProgressRing(m::ringSize, m::ringStroke);
    auto* face = new HoldModuleChipFace(ring_, nullptr);
    QPointer<HoldModuleChip> self(this);
    pill_ = new KeyTapDetector(face, [self] {
        if (self) runUnawaited(openHoldModuleInfo(self.data()));
    }, this, 16);
    auto* layout = new QHBoxLayout(this);
    // The gap to the next item lies inside the chip, so it disappears when the chip hides.
    layout->setContentsMargins(0, 0, m::trailingGap, 0);
    layout->addWidget(pill_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Not hidden before its state is known: the session is found when the card is shown or moved,
    // and the first state then hides it at once, before anything is painted.
    providers::watch(this, holdModuleViewProvider, [this](const HoldModuleState& state) { refresh(state); });
}

void HoldModuleChip::refresh(const HoldModuleState& state)
{
    if (state.status != HoldModuleStatus::downloading) {
        hide();
        return;
    }
    percent_ = QStringLiteral("%1 %").arg(holdModulePercent(state.progress));
    // The cast relies on the detector's child being the face made in the constructor; another
    // child there would break it.
    static_cast<HoldModuleChipFace*>(pill_->child())->setText(percent_);
    ring_->setValue(holdModuleBarValue(state.progress));
    // Only the tooltip and the accessible name need the catalogue; without one the pill still
    // shows its percent.
    if (const auto catalogue = l10nOf(this)) {
        pill_->setToolTip(catalogue->holdModChipTooltip());
        pill_->setAccessibleName(catalogue->holdModChipTooltip());
    }
    show();
}

}  // namespace vrex
