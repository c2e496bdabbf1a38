/*
 * Shows a muted icon over one text that the owner sets, and keeps no state beyond that text.
 */
#include "features/generator/presentation/screen/GeneratorMessage.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QVBoxLayout>

namespace vrex {

GeneratorMessage::GeneratorMessage(QWidget* parent) : QWidget(parent)
{
    namespace m = generatorMessageMetrics;
    setObjectName(QStringLiteral("generatorMessage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    layout->setSpacing(m::gap);
    // This stretch and the equal one at the end share the spare height, which keeps icon and text
    // in the middle.
    layout->addStretch(1);
    auto* icon = new IconView(glyphIcon(Glyph::cloudOff), m::iconSize,
                              [](const AppTheme& t) { return t.colors.textMuted; }, this);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    // The style is a function of the theme, so the colour is looked up from the theme given to it
    // instead of being fixed when the label is built.
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = generatorMessageMetrics::textSize, .color = t.colors.textSecondary};
    }, this);
    text_->setObjectName(QStringLiteral("generatorMessageText"));
    text_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text_);
    layout->addStretch(1);
}

void GeneratorMessage::setText(const QString& text)
{
    text_->setText(text);
}

QString GeneratorMessage::text() const
{
    return text_->text();
}

}  // namespace vrex
