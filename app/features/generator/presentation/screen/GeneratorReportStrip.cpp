/*
 * Shows report lines that fold away behind an eye button. A tap only calls the toggle callback;
 * the strip changes when its owner answers with setReport() and the new state. Text, margins and
 * icon are all set there from the one expanded flag, so they cannot disagree.
 */
#include "features/generator/presentation/screen/GeneratorReportStrip.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

GeneratorReportStrip::GeneratorReportStrip(std::function<void()> onToggle, QWidget* parent) : QWidget(parent)
{
    namespace m = generatorReportStripMetrics;
    setObjectName(QStringLiteral("generatorReportStrip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(m::padding, 0, 0, 0);
    layout->setSpacing(m::padding);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = generatorReportStripMetrics::textSize, .color = t.colors.textSecondary};
    }, this);
    text_->setObjectName(QStringLiteral("generatorReportText"));
    layout->addWidget(text_, 1);
    eyeIcon_ = new IconView(glyphIcon(Glyph::visibility), m::eyeIconSize,
                            [](const AppTheme& t) { return t.colors.textSecondary; });
    eye_ = new HitArea(eyeIcon_, std::move(onToggle), QString(), m::eyeSize);
    eye_->setObjectName(QStringLiteral("generatorReportEye"));
    layout->addWidget(eye_, 0, Qt::AlignTop | Qt::AlignRight);
    // The folded strip has no text to give it height, so this sets the least it may have.
    setMinimumHeight(m::collapsedHeight);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void GeneratorReportStrip::setReport(const QStringList& lines, bool expanded)
{
    namespace m = generatorReportStripMetrics;
    expanded_ = expanded;
    text_->setText(expanded ? lines.join(QLatin1Char('\n')) : QString());
    text_->setVisible(expanded);
    // The left padding is fixed and the right stays 0, while top and bottom are padded only around
    // open text, so the folded strip can stay low.
    layout()->setContentsMargins(m::padding, expanded ? m::padding : 0, 0, expanded ? m::padding : 0);
    eyeIcon_->setIcon(glyphIcon(expanded ? Glyph::visibility : Glyph::visibilityOff));
    updateGeometry();
}

QString GeneratorReportStrip::shownText() const
{
    // Asks whether the text is hidden within the strip, so the answer is the same when the strip
    // itself is not on screen.
    return text_->isVisibleTo(this) ? text_->text() : QString();
}

void GeneratorReportStrip::paintEvent(QPaintEvent*)
{
    namespace m = generatorReportStripMetrics;
    // Read at each paint, which is why the theme watch only has to ask for an update.
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    painter.fillPath(box, withOpacity(theme->colors.textSecondary, m::fillOpacity));
}

}  // namespace vrex
