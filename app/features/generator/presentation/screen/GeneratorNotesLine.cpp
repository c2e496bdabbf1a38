/*
 * Turns a route's notes into a single line of text and hides itself when there are none.
 */
#include "features/generator/presentation/screen/GeneratorNotesLine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/GeneratorTexts.h"

#include <QVBoxLayout>

namespace vrex {

GeneratorNotesLine::GeneratorNotesLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generatorNotesLine"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = generatorNotesLineMetrics::textSize, .color = t.colors.textSecondary};
    }, this);
    text_->setMaxLines(1);
    layout->addWidget(text_);
    setVisible(false);
    watchL10n(this, [this](const l10n::AppLocalizations&) { fill(); });
}

// The notes are kept, not just their text, so that a language change can build the sentences
// again.
void GeneratorNotesLine::setNotes(const QList<GenNote>& notes)
{
    notes_ = notes;
    fill();
}

void GeneratorNotesLine::fill()
{
    const auto l = catalogueOrFallback(this);
    text_->setText(GeneratorTexts(*l).genNoteTexts(notes_).join(QLatin1Char(' ')));
    // Visibility follows the notes, not the text: two notes give both sentences with a space
    // between them, and an empty list hides the widget so that it takes no room in its parent's
    // layout.
    setVisible(!notes_.isEmpty());
}

QString GeneratorNotesLine::text() const
{
    return text_->text();
}

}  // namespace vrex
