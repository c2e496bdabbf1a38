#pragma once

// The organiser page's information tab, in one scrolling column: the cover at 16 : 9 (only with a
// cover; the border colour's box when it cannot be loaded), the facts card (name, location,
// status, created, the set dates and time limit, the organiser with the supporter badge, the
// migrated wall, the wall, the climbers' password), then the invite card, the on-computer card and
// the two people cards.
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class CompCoAuthorsCard;
class CompInviteCard;
class CompOnComputerCard;
class CompPasswordRow;
class CompSpectatorsCard;
class PlainScrollArea;
class StyledText;
class SupportTierBadge;
class VrexCachedImage;

namespace compInfoTabMetrics {
inline constexpr int side = 16;
inline constexpr int top = 12;
inline constexpr int bottom = 32;
inline constexpr int gap = 12;
inline constexpr double coverRatio = 16.0 / 9.0;
inline constexpr double coverRadius = 16;
inline constexpr int cardPadding = 16;
inline constexpr int rowGap = 10;
inline constexpr int labelWidth = 120;
inline constexpr int labelGap = 12;
inline constexpr int badgeSize = 14;
inline constexpr int badgeGap = 6;
}  // namespace compInfoTabMetrics

// The status as the information tab names it: a paused competition reads as running.
QString compInfoStatusLabel(const l10n::AppLocalizations& l, const CompetitionEntity& competition);

// One label and value of the facts card, as shown.
struct CompInfoLine {
    QString key;  // the catalogue key of the label
    QString label;
    QString value;
    bool operator==(const CompInfoLine&) const = default;
};

class CompInfoTab : public QWidget {
    Q_OBJECT
public:
    explicit CompInfoTab(CompetitionEntity competition, QWidget* parent = nullptr);
    ~CompInfoTab() override;

    void setCompetition(CompetitionEntity competition);

    // The facts card's rows in order (the organiser's row holds the name shown).
    std::vector<CompInfoLine> lines() const;
    // The cover's box; null without a cover.
    QWidget* cover() const;
    bool coverFailed() const;
    SupportTierBadge* creatorBadge() const { return badge_; }
    CompPasswordRow* passwordRow() const { return password_; }
    CompInviteCard* inviteCard() const { return invite_; }
    CompOnComputerCard* onComputerCard() const { return onComputer_; }
    CompCoAuthorsCard* coAuthorsCard() const { return coAuthors_; }
    CompSpectatorsCard* spectatorsCard() const { return spectators_; }
    PlainScrollArea* scrollArea() const { return scroll_; }

private:
    class Cover;

    void refresh();
    void refreshCover();
    void refreshCreator();
    void watchCreator();
    void watchWall();

    CompetitionEntity competition_;
    // The creator's record (display name and tier) once read; none without one.
    std::optional<QString> creatorDisplayName_;
    std::optional<std::int64_t> creatorTierCents_;
    std::optional<QString> creatorTierId_;
    bool creatorKnown_ = false;
    QString watchedCreator_;
    QObject* creatorWatch_ = nullptr;
    // The wall's name; none while it loads, fails or is missing.
    std::optional<QString> wallName_;
    QString watchedWall_;
    QObject* wallWatch_ = nullptr;

    PlainScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    Cover* cover_ = nullptr;
    QWidget* facts_ = nullptr;
    QVBoxLayout* factsRows_ = nullptr;
    std::vector<CompInfoLine> lines_;
    std::vector<QWidget*> lineWidgets_;
    QWidget* creatorRow_ = nullptr;
    StyledText* creatorLabel_ = nullptr;
    StyledText* creatorName_ = nullptr;
    QWidget* badgePlace_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
    CompPasswordRow* password_ = nullptr;
    CompInviteCard* invite_ = nullptr;
    CompOnComputerCard* onComputer_ = nullptr;
    CompCoAuthorsCard* coAuthors_ = nullptr;
    CompSpectatorsCard* spectators_ = nullptr;
};

}  // namespace vrex
