#pragma once

// The large card of one competition in the walls list and on home: a diagonal gradient (blue, or
// grey when locked) under the cover photo at 35 %, a trophy, the "Competition" and status badges,
// the name and the location, and a chevron (a lock when the card leads nowhere). A tap (click,
// Enter, Space) opens the watch page for a spectator, else the join gate of a running competition.
#include "core/competitions/CompetitionEntity.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

namespace pinnedCompCardMetrics {
inline constexpr double radius = 20;
inline constexpr int padding = 16;
inline constexpr int trophySize = 34;
inline constexpr int trailingSize = 22;
inline constexpr int columnGap = 14;
inline constexpr int lineGap = 4;
inline constexpr int badgeHeight = 20;
inline constexpr int badgePadding = 8;
inline constexpr int badgeGap = 6;
inline constexpr double badgeTextSize = 11;
inline constexpr double nameSize = 17;
inline constexpr double locationSize = 13;
inline constexpr double photoOpacity = 0.35;
inline constexpr int photoDecodeWidth = 800;
inline const QColor badgeDefault = withAlpha(brand::white, 0x38);
inline const QColor pressedInk = withAlpha(brand::white, 0x2E);
inline const QColor hoverInk = withAlpha(brand::white, 0x14);
inline const QColor locationColor = withAlpha(brand::white, 0xDD);
}  // namespace pinnedCompCardMetrics

class PinnedCompCard : public KeyTapDetector {
    Q_OBJECT
public:
    // The height the lists lay the card out at.
    static constexpr int cardHeight = 96;

    explicit PinnedCompCard(CompetitionEntity competition, QWidget* parent = nullptr);

    const CompetitionEntity& competition() const { return competition_; }
    // The signed-in user's view of it, for the lists and tests that read it back.
    bool isLocked() const;
    bool isSpectator() const;
    // The badges' texts in order ("Competition", then the status when there is one).
    QStringList badgeTexts() const;
    QString nameText() const;
    QWidget* photo() const { return photo_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open();
    void refreshFace(const l10n::AppLocalizations& l);

    CompetitionEntity competition_;
    std::optional<QString> uid_;
    QWidget* photo_ = nullptr;
    QWidget* face_ = nullptr;
};

}  // namespace vrex
