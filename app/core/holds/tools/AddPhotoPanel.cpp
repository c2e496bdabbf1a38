/*
 * Builds a tappable panel that stacks an icon, a title and, in the large look, a note between two
 * stretches, over a painted rounded background. The constructor creates the labels empty;
 * relabel() fills them from the current catalogue, at once and again whenever the language watcher
 * calls. Theme changes only need a repaint here, because paintEvent() reads the accent colour each
 * time.
 */
#include "core/holds/tools/AddPhotoPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

AddPhotoPanel::AddPhotoPanel(AddPhotoPanelLook look, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), look_(std::move(look))
{
    namespace m = addPhotoPanelMetrics;
    const bool large = look_.large;
    setObjectName(look_.objectName);
    setRingRadius(m::radius);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(look_.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* content = new QWidget;
    // Lets mouse events fall through the icon and labels to the panel, which handles the tap and
    // the hover state.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    column->setSpacing(m::gap);
    column->addStretch(1);
    column->addWidget(new IconView(glyphIcon(look_.glyph), look_.iconSize,
                                   [](const AppTheme& theme) { return theme.colors.accent; }),
                      0, Qt::AlignHCenter);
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

void AddPhotoPanel::relabel()
{
    const auto catalogue = l10nOf(this);
    // Without a catalogue the labels keep their present text, which is empty until a first
    // successful run.
    if (!catalogue) return;
    if (look_.title) title_->setText(look_.title(*catalogue));
    if (required_) required_->setText(catalogue->compPhotoRequired());
    setAccessibleName(title_->text());
}

void AddPhotoPanel::paintEvent(QPaintEvent*)
{
    namespace m = addPhotoPanelMetrics;
    const QColor accent = colorsOf(this).accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(accent, m::borderOpacity), 1));
    painter.setBrush(withOpacity(accent, isHovered() || isPressed() ? m::hoverFillOpacity : m::fillOpacity));
    // Half a pixel in on each side keeps the 1 px border whole: on a panel 100 px wide the box
    // runs from 0.5 to 99.5, so the stroke covers exactly 0 to 100.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::radius, m::radius);
}

}  // namespace vrex
