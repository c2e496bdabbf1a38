#pragma once

// One term of the glossary page: a card whose whole surface toggles it. Folded, the category label
// (in results), the name in the display language and a chevron; unfolded, below them, the
// definition, a note when it is not in the display language, and the names in the other chosen
// languages. Unfolding and folding ease the card's height over 150 ms.
#include "core/widgets/EasedHeight.h"
#include "features/glossary/domain/Glossary.h"
#include "features/glossary/domain/GlossaryLanguages.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class IconView;
class StyledText;
class VrexCard;

namespace glossaryTermCardMetrics {
inline constexpr int padding = 16;
inline constexpr int marginBottom = 10;
inline constexpr double categorySize = 12;
inline constexpr double nameSize = 16;
inline constexpr int nameWeight = 700;
inline constexpr int chevronSize = 22;
inline constexpr int detailsGap = 10;
inline constexpr double definitionSize = 14;
inline constexpr double definitionLineHeight = 1.4;
inline constexpr double noteSize = 12;
inline constexpr int noteGap = 6;
inline constexpr int otherNamesGap = 12;
inline constexpr double codeSize = 12;
inline constexpr double otherNameSize = 13;
inline constexpr int otherNamesSpacing = 14;
inline constexpr int otherNamesRunSpacing = 4;
inline constexpr auto heightDuration = std::chrono::milliseconds(150);
}  // namespace glossaryTermCardMetrics

struct GlossaryTermCardOptions {
    const GlossaryTerm* term = nullptr;
    QString displayLanguage;
    GlossaryLanguageSet selectedLanguages;
    bool expanded = false;
    std::function<void()> onTap;
    std::optional<QString> categoryLabel;
};

class GlossaryTermCard : public QWidget {
    Q_OBJECT
public:
    explicit GlossaryTermCard(GlossaryTermCardOptions options, QWidget* parent = nullptr);

    const QString& termId() const { return termId_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    VrexCard* card() const { return card_; }
    QWidget* details() const { return details_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int detailsHeight() const;
    void buildDetails();

    GlossaryTermCardOptions options_;
    QString termId_;
    bool expanded_;
    VrexCard* card_;
    IconView* chevron_;
    QWidget* details_;
    std::optional<EasedHeight> detailsHeight_;
};

}  // namespace vrex
