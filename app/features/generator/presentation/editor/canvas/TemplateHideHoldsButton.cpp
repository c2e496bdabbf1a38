/*
 * A round, self-painted button that switches the hiding of the holds in the shared editor state. A
 * click only writes to the state; tooltip, accessible name and icon are read back from it on its
 * change signal, so they also follow a change made elsewhere.
 */
#include "features/generator/presentation/editor/canvas/TemplateHideHoldsButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/Icons.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QPainter>

namespace vrex {

TemplateHideHoldsButton::TemplateHideHoldsButton(TemplateEditorState& state, QWidget* parent)
    : QAbstractButton(parent), state_(state)
{
    setObjectName(QStringLiteral("templateHideHoldsButton"));
    setFixedSize(kSize, kSize);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { state_.setHideHolds(!state_.effectiveHide()); });
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateHideHoldsButton::refresh);
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void TemplateHideHoldsButton::refresh()
{
    const auto l = l10nOf(this);
    const QString label = state_.effectiveHide() ? l->tedShowHolds() : l->tedHideHolds();
    const QString tip = label + QStringLiteral(" (") + l->tedSpaceKey() + QStringLiteral(")");
    // The tip contains the label, so one comparison covers both texts. The repaint below runs
    // either way.
    if (toolTip() != tip) {
        setToolTip(tip);
        setAccessibleName(label);
    }
    update();
}

void TemplateHideHoldsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill(onPhoto::veil);
    fill.setAlphaF(kFillOpacity);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    // Centres the icon: (40 - 20) / 2 puts it from 10 to 30 on both axes.
    const QRectF icon((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    // The icon shows the present state, while the label in refresh names what a click will do.
    paintGlyph(painter, icon, state_.effectiveHide() ? Glyph::visibilityOff : Glyph::visibility, onPhoto::ink);
}

}  // namespace vrex
