/*
 * Draws one glossary term as a tappable card that folds and unfolds. The constructor lays out the
 * header and an empty details holder, and the texts below the header are made by buildDetails()
 * when the card is first open. An eased height then shows or hides that holder: setExpanded()
 * moves it gradually, while construction and a change of width set it at once. Both need the
 * details built before they are measured, since an unbuilt holder counts as height 0. The card
 * does not fold itself on a tap; it runs the onTap it was given, and setExpanded() does the
 * folding.
 */
#include "features/glossary/presentation/GlossaryTermCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/WrapRow.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace vrex {

namespace {

// A chosen language's code and the term's name in it, as one item of the wrapping row.
QWidget* glossaryOtherName(const QString& language, const QString& name)
{
    namespace m = glossaryTermCardMetrics;
    // Made without a parent; the wrapping row that shows it is given the item later.
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The two trailing spaces are the gap to the name, as the row's own spacing is 0: "en" shows
    // as "EN" and two blanks.
    auto* code = new StyledText(language.toUpper() + QStringLiteral("  "), [](const AppTheme& t) {
        return TextStyle{.size = m::codeSize, .weight = 700, .color = t.colors.textMuted};
    });
    code->setMaxLines(1);
    auto* text = new StyledText(name, [](const AppTheme& t) {
        return TextStyle{.size = m::otherNameSize, .color = t.colors.textSecondary};
    });
    text->setObjectName(QStringLiteral("glossaryOtherName_") + language);
    text->setMaxLines(1);
    row->addWidget(code, 0, Qt::AlignVCenter);
    row->addWidget(text, 0, Qt::AlignVCenter);
    return item;
}

}  // namespace

// options.term is read at once, so it must not be null. Only the pointer is kept, and
// buildDetails() may read it much later, so the term has to outlive the card.
GlossaryTermCard::GlossaryTermCard(GlossaryTermCardOptions options, QWidget* parent)
    : QWidget(parent),
      termId_(options.term->id()),
      expanded_(options.expanded)
{
    namespace m = glossaryTermCardMetrics;
    setObjectName(QStringLiteral("glossaryTerm_") + termId_);
    const GlossaryTerm& term = *options.term;
    const QString& language = options.displayLanguage;
    // Copied before onTap is moved out of options further down. buildDetails() takes the term and
    // the languages from this copy, long after the parameter is gone.
    options_ = options;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    if (options.categoryLabel) {
        auto* category = new StyledText(*options.categoryLabel, [](const AppTheme& t) {
            return TextStyle{.size = m::categorySize, .weight = 500, .color = t.colors.textMuted};
        });
        category->setObjectName(QStringLiteral("glossaryTermCategory"));
        category->setMaxLines(1);
        titles->addWidget(category);
    }
    auto* name = new StyledText(term.term(language), [](const AppTheme& t) {
        return TextStyle{.size = m::nameSize, .weight = m::nameWeight, .color = t.colors.textPrimary};
    });
    name->setObjectName(QStringLiteral("glossaryTermName"));
    titles->addWidget(name);
    // The stretch of 1 gives the titles all the width the chevron leaves, which keeps the chevron
    // at the far edge.
    header->addLayout(titles, 1);
    chevron_ = new IconView(glyphIcon(expanded_ ? Glyph::expandLess : Glyph::expandMore), m::chevronSize,
                            [](const AppTheme& t) { return t.colors.textMuted; });
    header->addWidget(chevron_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // The details are made when first unfolded: a long list of folded cards stays cheap.
    details_ = new QWidget;
    details_->setObjectName(QStringLiteral("glossaryTermDetails"));
    column->addWidget(details_);

    card_ = new VrexCard(content, {.padding = QMargins(m::padding, m::padding, m::padding, m::padding),
                                   .margin = QMargins(0, 0, 0, m::marginBottom),
                                   .onTap = std::move(options.onTap),
                                   .shadow = true,
                                   .guardedTaps = false});
    card_->setAccessibleName(term.term(language));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    // Must exist before the first resize, because resizeEvent() uses it without a check.
    detailsHeight_.emplace(details_, m::heightDuration);
    if (expanded_) buildDetails();
    // Starts without easing. The width may still be provisional here; resizeEvent() measures again
    // once the real one arrives.
    detailsHeight_->jumpTo(expanded_ ? detailsHeight() : 0);
}

void GlossaryTermCard::buildDetails()
{
    namespace m = glossaryTermCardMetrics;
    // The layout doubles as the "already built" mark: later calls return here, so folding and
    // unfolding again reuses the same texts.
    if (details_->layout()) return;
    const GlossaryTerm& term = *options_.term;
    const QString& language = options_.displayLanguage;
    auto* detailColumn = new QVBoxLayout(details_);
    detailColumn->setContentsMargins(0, m::detailsGap, 0, 0);
    detailColumn->setSpacing(0);
    auto* definition = new StyledText(term.definition(language), [](const AppTheme& t) {
        return TextStyle{.size = m::definitionSize, .lineHeight = m::definitionLineHeight, .color = t.colors.textPrimary};
    });
    definition->setObjectName(QStringLiteral("glossaryTermDefinition"));
    detailColumn->addWidget(definition);
    // The definition above may come in another language than the one asked for; this note tells
    // the reader so.
    if (!term.hasDefinitionIn(language)) {
        auto* note = new StyledText(l10nOf(this)->glossarySlovakOnly(), [](const AppTheme& t) {
            return TextStyle{.size = m::noteSize, .color = t.colors.textMuted};
        });
        note->setObjectName(QStringLiteral("glossarySlovakOnly"));
        detailColumn->addSpacing(m::noteGap);
        detailColumn->addWidget(note);
        // The note is interface text, so it follows a change of the app's language, unlike the
        // term's texts, which stay in the display language the card was made with.
        watchL10n(note, [note](const l10n::AppLocalizations& l) { note->setText(l.glossarySlovakOnly()); });
    }
    std::vector<QWidget*> others;
    for (const QString& other : glossaryOtherLanguages(options_.selectedLanguages, language))
        others.push_back(glossaryOtherName(other, term.term(other)));
    if (!others.empty()) {
        auto* row = new WrapRow(std::move(others), m::otherNamesSpacing, m::otherNamesRunSpacing);
        row->setObjectName(QStringLiteral("glossaryOtherNames"));
        detailColumn->addSpacing(m::otherNamesGap);
        detailColumn->addWidget(row);
    }
    // Children added to a shown widget are not shown by themselves.
    for (QWidget* child : details_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
}

// Height the details need at the card's present width, 0 while they are unbuilt. A card 360 wide
// leaves 360 - 2 * 16 = 328 for the texts; one only 20 wide would give -12, which is raised to 1
// so that the layout is never asked about a negative width.
int GlossaryTermCard::detailsHeight() const
{
    // The card's width less its padding: the details' own width may not be laid out yet.
    const int inner = width() - 2 * glossaryTermCardMetrics::padding;
    return details_->layout() ? details_->layout()->totalHeightForWidth(std::max(inner, 1)) : 0;
}

void GlossaryTermCard::setExpanded(bool expanded)
{
    // A repeated call with the same value must not restart the easing.
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    chevron_->setIcon(glyphIcon(expanded_ ? Glyph::expandLess : Glyph::expandMore));
    // Built before the next step measures it; the other way round the first unfolding would aim at
    // height 0.
    if (expanded_) buildDetails();
    // Folding only shrinks the holder to 0; its widgets stay for the next unfolding.
    detailsHeight_->setTarget(expanded_ ? detailsHeight() : 0);
}

// Only a change of width counts. The easing itself changes the card's height and so brings resize
// events of its own; jumping on those would cut the animation short.
void GlossaryTermCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the texts anew: the unfolded height follows at once.
    if (event->size().width() != event->oldSize().width()) detailsHeight_->jumpTo(expanded_ ? detailsHeight() : 0);
}

}  // namespace vrex
