#pragma once

// The top of the ranking: the live dot (while the ranking is not final), "Live ranking" or "Final
// results" with the ranking rules behind an info dot, the number of climbers shown and the time of
// the last ranking; below, the viewer's card with the place and the four statistics on the accent.
#include "features/competitions/domain/Leaderboard.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class CompLiveDot;
class InfoDot;
class StyledText;

namespace compRankHeaderMetrics {
inline constexpr int lineHeight = 36;
inline constexpr int dotGap = 8;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 800;
inline constexpr double countSize = 12;
inline constexpr int cardGap = 10;
inline constexpr int cardHeight = 84;
inline constexpr double cardRadius = 16;
inline constexpr int cardPadding = 16;
inline constexpr double placeSize = 34;
inline constexpr int placeWeight = 900;
inline constexpr double positionSize = 12;
inline constexpr int positionWeight = 600;
inline constexpr double positionOpacity = 0.85;
inline constexpr double statLabelOpacity = 0.8;
inline constexpr int bottomGap = 10;
}  // namespace compRankHeaderMetrics

// Hours, minutes and seconds in the 24-hour time of the language (local time).
QString rankingUpdateTime(const QWidget* widget, const QDateTime& time);

// The viewer's card: "#" and the place, "Your position", the four statistics in white.
class CompOwnCard : public QWidget {
    Q_OBJECT
public:
    explicit CompOwnCard(QWidget* parent = nullptr);
    void set(const LeaderboardEntry& entry, int rank);
    int rank() const { return rank_; }
    const LeaderboardEntry& entry() const { return entry_; }
    QString placeText() const { return QStringLiteral("#") + QString::number(rank_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LeaderboardEntry entry_;
    int rank_ = 0;
};

class CompRankHeader : public QWidget {
    Q_OBJECT
public:
    explicit CompRankHeader(QWidget* parent = nullptr);

    // The board's title and time, the number of rows shown, and the viewer's card (none: no card).
    void set(const Leaderboard& board, int rowsShown, std::optional<LeaderboardEntry> own, int ownRank);

    // Its height at a width.
    int heightFor() const;

    CompLiveDot* liveDot() const { return dot_; }
    StyledText* title() const { return title_; }
    StyledText* count() const { return count_; }
    InfoDot* info() const { return info_; }
    CompOwnCard* ownCard() const { return card_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTexts();
    void layOut();

    bool isFinal_ = false;
    std::optional<QDateTime> updatedAt_;
    int rowsShown_ = 0;
    CompLiveDot* dot_;
    StyledText* title_;
    InfoDot* info_ = nullptr;
    StyledText* count_;
    CompOwnCard* card_;
};

}  // namespace vrex
