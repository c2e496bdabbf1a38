#include "core/widgets/grade/GradeScaleToggle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/controls/InfoDot.h"
#include "platform/providers/WidgetRef.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

class GradeScaleSegmentAccessible final : public QAccessibleWidget {
public:
    explicit GradeScaleSegmentAccessible(GradeScaleSegment* segment) : QAccessibleWidget(segment, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return segment()->text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = segment()->isSelected();
        return s;
    }

private:
    GradeScaleSegment* segment() const { return static_cast<GradeScaleSegment*>(widget()); }
};

QAccessibleInterface* gradeScaleSegmentAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::GradeScaleSegment")) {
        if (auto* segment = qobject_cast<GradeScaleSegment*>(object)) return new GradeScaleSegmentAccessible(segment);
    }
    return nullptr;
}

}  // namespace

GradeScaleSegment::GradeScaleSegment(QString text, GradeScale scale, QWidget* parent)
    : KeyTapDetector(parent), text_(std::move(text)), scale_(scale)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&gradeScaleSegmentAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setRingRadius(gradeScaleToggleMetrics::segmentRadius);
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animationListener_ = animation_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void GradeScaleSegment::setSelected(bool selected)
{
    if (selected_ == selected) return;
    selected_ = selected;
    if (!isVisible()) {
        animation_.setValue(selected ? 1 : 0);
        update();
    } else if (selected) {
        animation_.forward();
    } else {
        animation_.reverse();
    }
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QSize GradeScaleSegment::sizeHint() const
{
    using namespace gradeScaleToggleMetrics;
    // As wide as the bold text, so the width does not jump when the selection moves.
    const QFontMetricsF metrics(TextStyle{.size = textSize, .weight = 700}.font());
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * segmentPaddingH,
            int(std::ceil(metrics.height())) + 2 * segmentPaddingV};
}

void GradeScaleSegment::paintEvent(QPaintEvent*)
{
    using namespace gradeScaleToggleMetrics;
    const AppColors colors = colorsOf(this);
    const double t = selection();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (t > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colors.surface, colors.surface.alphaF() * t));
        painter.drawRoundedRect(QRectF(rect()), segmentRadius, segmentRadius);
    }
    const TextStyle style{.size = textSize, .weight = t >= 0.5 ? 700 : 500,
                          .color = lerpColor(colors.textSecondary, colors.accent, t)};
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

GradeScaleToggle::GradeScaleToggle(bool showInfo, QWidget* parent) : QWidget(parent)
{
    using namespace gradeScaleToggleMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(infoGap);
    frame_ = new QWidget;
    auto* segments = new QHBoxLayout(frame_);
    segments->setContentsMargins(framePadding, framePadding, framePadding, framePadding);
    segments->setSpacing(0);
    font_ = new GradeScaleSegment(QStringLiteral("Font"), GradeScale::font);
    v_ = new GradeScaleSegment(QStringLiteral("V"), GradeScale::v);
    for (GradeScaleSegment* segment : {font_, v_}) {
        segment->setOnTap([this, scale = segment->scale()] { choose(scale); });
        segments->addWidget(segment);
    }
    row->addWidget(frame_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (showInfo) {
        watchL10n(this, [this, row](const l10n::AppLocalizations& l) {
            // The dot's texts are fixed when it is made: a new language gets a new dot.
            delete info_.data();
            info_ = new InfoDot(l.gradeScaleInfo(), l.gradeScaleTitle());
            row->addWidget(info_, 0, Qt::AlignVCenter);
        });
    }
    display(GradeScale::font);
    providers::watch(this, gradeScaleProvider, [this](GradeScale scale) { display(scale); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void GradeScaleToggle::choose(GradeScale scale)
{
    if (!providers::findContainer(this)) return;
    // Choosing the scale in force changes and writes nothing (the notifier's rule).
    providers::read(this, gradeScaleProvider.notifier())->set(scale);
}

void GradeScaleToggle::display(GradeScale scale)
{
    font_->setSelected(scale == GradeScale::font);
    v_->setSelected(scale == GradeScale::v);
}

void GradeScaleToggle::paintEvent(QPaintEvent*)
{
    using namespace gradeScaleToggleMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(frame_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.background);
    painter.drawRoundedRect(box, frameRadius, frameRadius);
}

}  // namespace vrex
