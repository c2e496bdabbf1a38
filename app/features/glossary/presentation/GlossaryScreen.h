#pragma once

// The page of /glossary: under the bar "Climbing glossary", the search field, the row of the eight
// language chips and, by the state of the glossary, the categories, one category's terms, or the
// results of the query (which wins over an open category). At most 640 px wide, centred. Back
// closes an open category first, unless the page was opened on that category (?category=).
#include "core/widgets/FittedScrollArea.h"
#include "features/glossary/domain/Glossary.h"
#include "features/glossary/domain/GlossaryLanguages.h"
#include "platform/providers/AsyncValue.h"

#include <QHash>
#include <QWidget>

#include <optional>
#include <set>

class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class GlossaryLanguageChip;
class VrexSearchField;

namespace glossaryScreenMetrics {
inline constexpr double maxWidth = 640;
inline constexpr int side = 16;
inline constexpr int searchTop = 12;
inline constexpr int chipsGap = 10;
inline constexpr int chipSpacing = 8;
inline constexpr int bodyTop = 12;
inline constexpr int bodyBottom = 24;
inline constexpr int loaderSize = 56;
inline constexpr int categoryPadding = 16;
inline constexpr int categoryGap = 10;
inline constexpr int categoryIconSize = 26;
inline constexpr double categoryLabelSize = 16;
inline constexpr double categoryCountSize = 13;
inline constexpr int chevronSize = 22;
inline constexpr int headerIconSize = 30;
inline constexpr double headerSize = 24;
inline constexpr int headerWeight = 800;
inline constexpr int headerGap = 14;
inline constexpr double noResultsSize = 15;
inline constexpr int noResultsTop = 32;
// Term cards made at once; the next ones as the end of the list comes into view.
inline constexpr std::size_t cardBatch = 12;
}  // namespace glossaryScreenMetrics

class GlossaryScreen : public QWidget {
    Q_OBJECT
public:
    explicit GlossaryScreen(std::optional<QString> category, QWidget* parent = nullptr);

    enum class View { loading, failed, categories, terms, results, noResults };
    View view() const { return view_; }
    // The key under which the shown list's scroll position is kept.
    const QString& listKey() const { return listKey_; }
    const QString& query() const { return query_; }
    const std::optional<QString>& openCategory() const { return category_; }
    GlossaryLanguageSet selectedLanguages() const;
    QString displayLanguage() const;
    const std::set<QString>& openTerms() const { return openTerms_; }

    VrexSearchField* searchField() const { return search_; }
    GlossaryLanguageChip* chip(const QString& language) const;
    QScrollArea* scrollArea() const { return scroll_; }

    void openCategory(const QString& id);
    void closeCategory();
    void toggleLanguage(const QString& language);
    void toggleTerm(const QString& id);

private:
    void setQuery(const QString& text);
    void showGlossary(const providers::AsyncValue<Glossary>& value);
    void rebuild();
    void buildCategories(QVBoxLayout* list, const Glossary& glossary);
    void buildTerms(QVBoxLayout* list, const Glossary& glossary, const QString& id);
    void buildResults(QVBoxLayout* list, const Glossary& glossary);
    QString appLanguage() const;
    void rememberScroll();
    // The term cards' column of the list, filled by appendCards.
    QWidget* startCards(QVBoxLayout* list, std::vector<std::pair<const GlossaryTerm*, std::optional<QString>>> cards);
    void appendCards();
    void scrolled();

    std::optional<QString> initialCategory_;
    std::optional<QString> category_;
    QString query_;
    std::optional<GlossaryLanguageSet> chosenLanguages_;
    std::set<QString> openTerms_;
    std::optional<providers::AsyncValue<Glossary>> glossary_;
    QHash<QString, int> scrollPositions_;
    View view_ = View::loading;
    QString listKey_;

    VrexSearchField* search_;
    std::vector<GlossaryLanguageChip*> chips_;
    QWidget* top_;
    PlainScrollArea* scroll_;
    QWidget* body_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    // The cards still to make (term, category label) and the next of them.
    std::vector<std::pair<const GlossaryTerm*, std::optional<QString>>> pendingCards_;
    std::size_t nextCard_ = 0;
};

QWidget* makeGlossaryScreen(const router::RouteState& state);

}  // namespace vrex
