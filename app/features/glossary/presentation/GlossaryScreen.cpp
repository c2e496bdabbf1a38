/*
 * Runs the glossary page as one state and one function, rebuild, that draws it. Typing, language
 * taps, opening or closing a category, a new locale and new glossary data each change a field and
 * then call rebuild, which replaces the whole body of the scroll area. Opening a term is the
 * exception: it alters the existing card in place. Long lists are made in batches as the scroll
 * bar moves, and each kind of list keeps its scroll position under listKey_, so a rebuild must
 * save the old position before it sets a new key.
 */
#include "features/glossary/presentation/GlossaryScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SidewaysStrip.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/SearchField.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/glossary/data/GlossaryProvider.h"
#include "features/glossary/presentation/GlossaryCategoryIcons.h"
#include "features/glossary/presentation/GlossaryLanguageChip.h"
#include "features/glossary/presentation/GlossaryMissingTermNote.h"
#include "features/glossary/presentation/GlossaryTermCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/PopScope.h"
#include "platform/router/RouteState.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace gm = glossaryScreenMetrics;

// A category's card (its taps through the double-tap guard): its icon, its label, its number of terms and a chevron.
QWidget* glossaryCategoryCard(const GlossaryCategory& category, const QString& label, int count,
                              std::function<void()> onTap)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconView(glyphIcon(glossaryCategoryGlyph(category.id)), gm::categoryIconSize,
                                [](const AppTheme& t) { return t.colors.accent; }),
                   0, Qt::AlignVCenter);
    auto* name = new StyledText(label, [](const AppTheme& t) {
        return TextStyle{.size = gm::categoryLabelSize, .weight = 700, .color = t.colors.textPrimary};
    });
    name->setMaxLines(2);
    // The label takes all the spare width, which pushes the number and the chevron to the right
    // edge.
    row->addWidget(name, 1, Qt::AlignVCenter);
    auto* number = new StyledText(QString::number(count), [](const AppTheme& t) {
        return TextStyle{.size = gm::categoryCountSize, .weight = 600, .color = t.colors.textMuted};
    });
    number->setObjectName(QStringLiteral("glossaryCategoryCount"));
    number->setMaxLines(1);
    row->addWidget(number, 0, Qt::AlignVCenter);
    row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), gm::chevronSize,
                                [](const AppTheme& t) { return t.colors.textMuted; }),
                   0, Qt::AlignVCenter);
    auto* card = new VrexCard(content, {.padding = QMargins(gm::categoryPadding, gm::categoryPadding,
                                                            gm::categoryPadding, gm::categoryPadding),
                                        .margin = QMargins(0, 0, 0, gm::categoryGap),
                                        .onTap = std::move(onTap)});
    card->setObjectName(QStringLiteral("glossaryCategory_") + category.id);
    card->setAccessibleName(label);
    return card;
}

}  // namespace

// The parameter is copied into initialCategory_ before it is moved into category_. This relies on
// the members being declared in that order, since declaration order decides initialisation order.
GlossaryScreen::GlossaryScreen(std::optional<QString> category, QWidget* parent)
    : QWidget(parent), initialCategory_(category), category_(std::move(category))
{
    setObjectName(QStringLiteral("glossaryScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setMaxLines(1);
    outer->addWidget(new FrostedAppBar({.titleWidget = title}, this));

    top_ = new QWidget(this);
    auto* top = new QVBoxLayout(top_);
    top->setContentsMargins(gm::side, gm::searchTop, gm::side, 0);
    top->setSpacing(0);
    search_ = new VrexSearchField(QString(), top_);
    search_->setObjectName(QStringLiteral("glossarySearch"));
    search_->input()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    search_->setOnChanged([this](const QString& text) { setQuery(text); });
    top->addWidget(search_);
    top->addSpacing(gm::chipsGap);

    auto* strip = new SidewaysStrip(top_);
    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(gm::chipSpacing);
    for (const QString& language : glossaryLanguages()) {
        // The chip is made without a parent; the layout hands it to chipRow, which then owns it.
        // chips_ keeps plain pointers, valid as long as the row, which rebuild leaves alone.
        auto* chip = new GlossaryLanguageChip(language, [this, language] { toggleLanguage(language); });
        chips_.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    strip->setWidget(chipRow);
    strip->setFixedHeight(glossaryChipMetrics::height + 4);
    top->addWidget(strip);
    outer->addWidget(top_);

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("glossaryScroll"));
    // Two signals lead to scrolled: a moved value when the user nears the end, and a changed range
    // when a new list or batch is laid out. Without the second, a list too short to scroll would
    // never get its next cards.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scrolled(); });
    outer->addWidget(scroll_, 1);

    Adaptive::watchViewWidth(this, [this](double) {
        const int side = static_cast<int>(sideFor(this, gm::maxWidth)) + gm::side;
        QMargins margins = top_->layout()->contentsMargins();
        margins.setLeft(side);
        margins.setRight(side);
        top_->layout()->setContentsMargins(margins);
        // There is no body until the first rebuild, which works out the same side margin for
        // itself.
        if (body_) {
            QMargins bodyMargins = body_->layout()->contentsMargins();
            bodyMargins.setLeft(side);
            bodyMargins.setRight(side);
            body_->layout()->setContentsMargins(bodyMargins);
        }
    });

    // Back closes an open category first, unless the page was opened on it.
    new router::PopScope(
        this, [this] { return !category_ || initialCategory_; },
        [this](bool didPop) {
            // A pop that went through needs nothing here; one that was held back closes the open
            // category instead.
            if (!didPop && category_) closeCategory();
        });

    usePageBackground(this);
    // The rebuild is needed as well as the new texts, because the labels in the body are built for
    // one language and do not change by themselves.
    watchL10n(this, [this, title](const l10n::AppLocalizations& l) {
        title->setText(l.glossaryTitle());
        search_->setHint(l.glossarySearchHint());
        search_->input()->setAccessibleName(l.glossarySearchHint());
        rebuild();
    });
    // Comes last because its callback rebuilds, which needs the chips and the scroll area to
    // exist.
    providers::watch(this, glossaryProvider, [this](const providers::AsyncValue<Glossary>& value) { showGlossary(value); });
}

QString GlossaryScreen::appLanguage() const
{
    return glossaryLanguageFor(localeOf(this).languageCode());
}

GlossaryLanguageSet GlossaryScreen::selectedLanguages() const
{
    // chosenLanguages_ stays unset until the first tap on a chip, so until then the selection is
    // worked out with no choice made by the user.
    return glossarySelectedLanguages(chosenLanguages_, appLanguage());
}

QString GlossaryScreen::displayLanguage() const
{
    return glossaryDisplayLanguage(selectedLanguages(), appLanguage());
}

GlossaryLanguageChip* GlossaryScreen::chip(const QString& language) const
{
    for (GlossaryLanguageChip* chip : chips_) {
        if (chip->language() == language) return chip;
    }
    return nullptr;
}

void GlossaryScreen::setQuery(const QString& text)
{
    // Trimmed before comparing, so typing a space after "rope" leaves the query as it was and does
    // not rebuild the list.
    const QString trimmed = text.trimmed();
    if (trimmed == query_) return;
    query_ = trimmed;
    rebuild();
}

void GlossaryScreen::openCategory(const QString& id)
{
    category_ = id;
    rebuild();
}

void GlossaryScreen::closeCategory()
{
    if (!category_) return;
    category_.reset();
    rebuild();
}

void GlossaryScreen::toggleLanguage(const QString& language)
{
    // The toggle starts from the selection in effect, not from chosenLanguages_, which may be
    // unset. The first tap thus turns the default selection into an explicit one, changed by that
    // language.
    chosenLanguages_ = glossaryToggledLanguages(selectedLanguages(), language);
    rebuild();
}

void GlossaryScreen::toggleTerm(const QString& id)
{
    // The new state, taken before the set is changed: true when the term was not yet open.
    const bool open = !openTerms_.count(id);
    if (open) {
        openTerms_.insert(id);
    } else {
        openTerms_.erase(id);
    }
    // The card changes in place, so the list keeps its place and the height eases.
    if (body_) {
        // A card not made yet is not found here and needs no call: appendCards reads openTerms_
        // when it makes the card. The set also carries the open terms over a rebuild.
        for (GlossaryTermCard* card : body_->findChildren<GlossaryTermCard*>()) {
            if (card->termId() == id) card->setExpanded(open);
        }
    }
}

void GlossaryScreen::showGlossary(const providers::AsyncValue<Glossary>& value)
{
    // pendingCards_ holds pointers to terms obtained from the glossary, so a new value has to be
    // followed by a rebuild that collects them again.
    glossary_ = value;
    rebuild();
}

void GlossaryScreen::rememberScroll()
{
    // The key is empty while the page is loading or has failed, so those bodies leave no position
    // behind.
    if (!listKey_.isEmpty()) scrollPositions_.insert(listKey_, scroll_->verticalScrollBar()->value());
}

void GlossaryScreen::rebuild()
{
    const GlossaryLanguageSet selected = selectedLanguages();
    // The chips outlive the rebuild, so they are brought in line here; one whose state is
    // unchanged ignores the call.
    for (GlossaryLanguageChip* chip : chips_) chip->setSelected(selected.count(chip->language()) > 0);

    // Has to run while listKey_ and the scroll bar still belong to the old list. For example,
    // categories left at 300 are stored under "glossary-categories" and return to 300 when the
    // category is closed.
    rememberScroll();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("glossaryBody"));
    auto* list = new QVBoxLayout(body);
    const int side = static_cast<int>(sideFor(this, gm::maxWidth)) + gm::side;
    list->setContentsMargins(side, gm::bodyTop, side, gm::bodyBottom);
    list->setSpacing(0);

    // The loading and failed branches set no key and no cards, so the old ones must go. Otherwise
    // scroll bar signals raised while the bodies are swapped could add cards to the column being
    // replaced.
    listKey_.clear();
    cards_ = nullptr;
    pendingCards_.clear();
    nextCard_ = 0;
    // No value delivered yet counts as loading. A reload that still carries a value falls through,
    // so the list stays on screen instead of giving way to the loader.
    if (!glossary_ || (glossary_->isLoading() && !glossary_->hasValue())) {
        view_ = View::loading;
        list->addStretch(1);
        list->addWidget(new ClimberLoader(gm::loaderSize), 0, Qt::AlignHCenter);
        list->addStretch(1);
    } else if (glossary_->hasError() || !glossary_->hasValue()) {
        // The field and the chips stay; there is nothing to list.
        view_ = View::failed;
        list->addStretch(1);
    } else {
        const Glossary& glossary = *glossary_->valueOrNull();
        // The query is tested first and category_ is left as it is, so clearing the search field
        // returns to the category that was open.
        if (!query_.isEmpty()) {
            buildResults(list, glossary);
        } else if (!category_) {
            buildCategories(list, glossary);
        } else {
            buildTerms(list, glossary, *category_);
        }
        list->addStretch(1);
    }

    // The old list goes after the new one is in, so the focus and the page do not jump.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(body);
    body_ = body;
    // Taken out first because setWidget would delete the old body at once. Deletion is deferred
    // since the rebuild may have been started by a tap on a card or button inside that body, whose
    // handler is still running.
    if (old) old->deleteLater();

    // A list not seen before has no entry and starts at 0; so does a body without a key.
    const int position = scrollPositions_.value(listKey_, 0);
    scroll_->verticalScrollBar()->setValue(0);
    if (position > 0) {
        // The range is known once the new list is laid out; cards are made until it reaches back there.
        QTimer::singleShot(0, body, [this, body, position] {
            // Another rebuild may have come first. Its deferred deletion can leave this body alive
            // a little longer, so the timer's context object alone does not rule that out.
            if (body_ != body) return;
            QScrollBar* bar = scroll_->verticalScrollBar();
            // With a saved position of 2000 and a first batch that allows scrolling to 900,
            // batches are added until the maximum reaches 2000 or no cards are left.
            while (bar->maximum() < position && nextCard_ < pendingCards_.size()) {
                appendCards();
                // The layout and the size are brought up to date at once; otherwise maximum()
                // would still be the old value at the next test of the loop.
                body->layout()->activate();
                scroll_->widget()->adjustSize();
            }
            // The scroll bar limits the value to its range, so a list that has become shorter ends
            // up at its end.
            bar->setValue(position);
        });
    }
}

void GlossaryScreen::buildCategories(QVBoxLayout* list, const Glossary& glossary)
{
    view_ = View::categories;
    listKey_ = QStringLiteral("glossary-categories");
    const QString language = displayLanguage();
    for (const GlossaryCategory& category : glossary.categories()) {
        // Copied for the tap handler, which runs long after this loop and must not refer to the
        // loop's variable.
        const QString id = category.id;
        const int count = static_cast<int>(glossary.inCategory(id).size());
        list->addWidget(glossaryCategoryCard(category, category.label(language), count, [this, id] { openCategory(id); }));
    }
    list->addWidget(new GlossaryMissingTermNote(std::nullopt, std::nullopt));
}

void GlossaryScreen::buildTerms(QVBoxLayout* list, const Glossary& glossary, const QString& id)
{
    view_ = View::terms;
    // Each category gets its own key, such as "glossary-terms-knots", and so its own scroll
    // position.
    listKey_ = QStringLiteral("glossary-terms-") + id;
    const QString language = displayLanguage();
    // Null for an id the glossary does not know, which can come from the route. The title is then
    // empty, and the note below gets no category.
    const GlossaryCategory* category = glossary.category(id);

    auto* back = new ActionButton(l10nOf(this)->glossaryAllCategories(), [this] { closeCategory(); },
                                  [](const AppTheme& t) { return t.textButton; });
    back->setObjectName(QStringLiteral("glossaryAllCategories"));
    back->setIcon(glyphIcon(Glyph::arrowBack), 18);
    list->addWidget(back, 0, Qt::AlignLeft);
    list->addSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new IconView(glyphIcon(glossaryCategoryGlyph(id)), gm::headerIconSize,
                                   [](const AppTheme& t) { return t.colors.accent; }),
                      0, Qt::AlignVCenter);
    auto* title = new StyledText(category ? category->label(language) : QString(), [](const AppTheme& t) {
        return TextStyle{.size = gm::headerSize, .weight = gm::headerWeight, .color = t.colors.textPrimary};
    });
    title->setObjectName(QStringLiteral("glossaryCategoryTitle"));
    header->addWidget(title, 1, Qt::AlignVCenter);
    list->addLayout(header);
    list->addSpacing(gm::headerGap);

    std::vector<std::pair<const GlossaryTerm*, std::optional<QString>>> cards;
    // No category label on these cards, as the header above already names it.
    for (const GlossaryTerm* term : glossary.inCategory(id)) cards.emplace_back(term, std::nullopt);
    startCards(list, std::move(cards));
    // The label is taken in Slovak whatever the display language, because it goes into the mail.
    // The note is added to the list, not to the cards' column, so it stays below cards that are
    // added later.
    list->addWidget(new GlossaryMissingTermNote(category ? std::optional<QString>(category->label(u"sk")) : std::nullopt,
                                                std::nullopt));
}

void GlossaryScreen::buildResults(QVBoxLayout* list, const Glossary& glossary)
{
    const std::vector<const GlossaryTerm*> results = glossary.search(query_);
    if (results.empty()) {
        view_ = View::noResults;
        listKey_ = QStringLiteral("glossary-empty");
        list->addSpacing(gm::noResultsTop);
        auto* none = new StyledText(l10nOf(this)->glossaryNoResults(), [](const AppTheme& t) {
            return TextStyle{.size = gm::noResultsSize, .color = t.colors.textSecondary};
        });
        none->setObjectName(QStringLiteral("glossaryNoResults"));
        none->setAlignment(Qt::AlignHCenter);
        list->addWidget(none);
        // The failed query goes into the mail, so the reader learns which term was looked for.
        list->addWidget(new GlossaryMissingTermNote(std::nullopt, query_));
        return;
    }
    view_ = View::results;
    // One key serves every query with results, so the position is carried from one query to the
    // next as the user types.
    listKey_ = QStringLiteral("glossary-results");
    const QString language = displayLanguage();
    std::vector<std::pair<const GlossaryTerm*, std::optional<QString>>> cards;
    cards.reserve(results.size());
    for (const GlossaryTerm* term : results) {
        const GlossaryCategory* category = glossary.category(term->category());
        // Results can mix categories, so each card names its own, in the display language. A term
        // whose category is unknown gets no label.
        cards.emplace_back(term, category ? std::optional<QString>(category->label(language)) : std::nullopt);
    }
    startCards(list, std::move(cards));
}

QWidget* GlossaryScreen::startCards(QVBoxLayout* list,
                                    std::vector<std::pair<const GlossaryTerm*, std::optional<QString>>> cards)
{
    // The cards get a column of their own so that later batches land directly after the earlier
    // ones, ahead of whatever the list holds below.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("glossaryCards"));
    cards_ = new QVBoxLayout(column);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(0);
    list->addWidget(column);
    // The column, the cards and the index must be set before appendCards, which works from these
    // members alone; the first batch is made right away.
    pendingCards_ = std::move(cards);
    nextCard_ = 0;
    appendCards();
    return column;
}

void GlossaryScreen::appendCards()
{
    if (!cards_ || nextCard_ >= pendingCards_.size()) return;
    const QString language = displayLanguage();
    const GlossaryLanguageSet selected = selectedLanguages();
    // The last batch may be smaller: 30 cards are made up to 12, then 24, then 30.
    const std::size_t end = std::min(pendingCards_.size(), nextCard_ + gm::cardBatch);
    for (; nextCard_ < end; ++nextCard_) {
        const auto& [term, categoryLabel] = pendingCards_[nextCard_];
        // Copied because the tap handler outlives this pass, while the entry in pendingCards_ is
        // cleared by the next rebuild.
        const QString termId = term->id();
        auto* card = new GlossaryTermCard({.term = term,
                                           .displayLanguage = language,
                                           .selectedLanguages = selected,
                                           .expanded = openTerms_.count(termId) > 0,
                                           .onTap = [this, termId] { toggleTerm(termId); },
                                           .categoryLabel = categoryLabel});
        cards_->addWidget(card);
    }
}

void GlossaryScreen::scrolled()
{
    // The end of the list in view, or a list too short to scroll: the next cards.
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // Cards are added within one viewport height of the end: with a maximum of 1000 and a viewport
    // of 600, from 400 on. A list too short to scroll has value and maximum 0, and 0 >= -600 holds
    // as well.
    if (nextCard_ < pendingCards_.size() && bar->value() >= bar->maximum() - scroll_->viewport()->height())
        appendCards();
}

QWidget* makeGlossaryScreen(const router::RouteState& state)
{
    // The category in the address becomes both the open one and the initial one, which is what
    // lets Back leave the page directly.
    return new GlossaryScreen(state.query(QStringLiteral("category")));
}

}  // namespace vrex
