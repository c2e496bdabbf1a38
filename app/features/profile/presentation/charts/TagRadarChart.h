#pragma once

#include "features/profile/domain/charts/SentTagCounts.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vrex {

class TagRadarView;
class TagCountChip;
class StyledText;

namespace tagRadarChartMetrics {
inline const QMargins padding(16, 20, 16, 16);
inline constexpr double radius = 20;
inline constexpr int titleGap = 12;
inline constexpr int chipSpacing = 8;
inline constexpr int hintGap = 12;
inline constexpr int boxHeight = 220;
}  // namespace tagRadarChartMetrics

// The card of the user's sends by the tags of their routes ("Profile by tags"): one or two tags as
// chips with the hint that the chart needs three; no tag or three and more in a 220 high box with
// the radar, or the empty hint while no tag counts. Follows sentRouteTagsProvider(uid); an empty
// uid, loading and a failure all show as no tags.
class TagRadarChart : public QWidget {
    Q_OBJECT
public:
    explicit TagRadarChart(QString uid, QWidget* parent = nullptr);

    // What is shown now.
    const SentTagCounts& counts() const { return counts_; }
    TagRadarView* radar() const { return radar_; }
    std::vector<TagCountChip*> chips() const;
    StyledText* hint() const { return hint_; }

private:
    void setCounts(SentTagCounts counts);
    void rebuild();

    QString uid_;
    SentTagCounts counts_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    StyledText* title_ = nullptr;
    TagRadarView* radar_ = nullptr;
    StyledText* hint_ = nullptr;
};

}  // namespace vrex
