#pragma once

// The cover of a wall without a working photo of its own. It tries, in order, a Google place photo
// of the wall, its wiki photo, its automatic cover image and (indoor walls) a picture of its newest
// routes, and falls back to the generated picture of holds. A Google lookup that fails is retried
// after 3, 6 and 9 s; one that never answers is waited for 9 s (on the app clock) before the other
// candidates show. A Google photo that arrives later still takes the first place.
#include "core/theme/AppColors.h"
#include "core/walls/WallEntity.h"
#include "core/walls/WallProviders.h"
#include "platform/clock/Clock.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace vrex::providers {
class Consumer;
class WidgetRef;
}  // namespace vrex::providers

namespace vrex {

namespace wallAutoCoverMetrics {
inline constexpr std::chrono::seconds timeout{9};
inline constexpr std::chrono::seconds retryStep{3};
inline constexpr int maxRetries = 3;
inline constexpr int compactDecodeWidth = 640;
inline constexpr int cardDecodeWidth = 1200;
inline constexpr double shadeWithCredit = 0.45;
inline constexpr double shadeWithoutCredit = 0.25;
inline constexpr double shadeReach = 0.4;
inline constexpr int cardCreditSide = 12;
inline constexpr int cardCreditBottom = 8;
inline constexpr int compactCreditSide = 8;
inline constexpr int compactCreditTop = 6;
}  // namespace wallAutoCoverMetrics

// One picture to try, with its attribution.
struct WallCoverCandidate {
    enum class Credit { none, google, wiki };
    QString url;
    Credit credit = Credit::none;
    QString creditText;  // the author (Google) or WikiPhoto::credit (wiki)
    bool operator==(const WallCoverCandidate&) const = default;
};

// The candidates in order: the first Google photo (not blank), the wiki photo, then the automatic
// image or, when that is blank, the child cover.
std::vector<WallCoverCandidate> wallCoverCandidates(const std::vector<GooglePlacePhoto>& googlePhotos,
                                                    const std::optional<WikiPhoto>& wikiPhoto,
                                                    const std::optional<QString>& autoImageUrl,
                                                    const std::optional<QString>& childCover);

struct WallAutoCoverOptions {
    std::optional<WallPlaceQuery> placeQuery;
    std::optional<WikiPhoto> wikiPhoto;
    std::optional<QString> autoImageUrl;
    std::optional<QString> childCoverWallId;
    QColor artColour = brand::blue;
    QColor accentColour = brand::blue;
    std::uint32_t seed = 0;
    bool compact = false;
    bool operator==(const WallAutoCoverOptions&) const = default;
};

class WallAutoCover : public QWidget {
    Q_OBJECT
public:
    explicit WallAutoCover(WallAutoCoverOptions options, QWidget* parent = nullptr);
    ~WallAutoCover() override;

    // The small-tile cover of a wall (home screen): its place query, first wiki photo, automatic
    // image, child cover for a visible indoor wall, the brand blue art colour and the id's seed.
    static WallAutoCover* forWall(const WallEntity& wall, QColor accent, QWidget* parent = nullptr);
    static WallAutoCoverOptions optionsForWall(const WallEntity& wall, QColor accent);

    const WallAutoCoverOptions& options() const { return options_; }
    bool timedOut() const { return timedOut_; }
    int retries() const { return retries_; }
    bool retryPending() const { return retryTimer_.isActive(); }
    // Only the generated picture while the Google lookup is awaited.
    bool isWaiting() const { return waiting_; }
    const std::vector<WallCoverCandidate>& candidates() const { return candidates_; }
    // The widget shown now (a picture stack, or the generated picture).
    QWidget* shown() const { return shown_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void present(bool waiting, std::vector<WallCoverCandidate> candidates);
    QWidget* picture(int index, QWidget* parent);

    WallAutoCoverOptions options_;
    bool timedOut_ = false;
    int retries_ = 0;
    bool waiting_ = false;
    bool built_ = false;
    std::vector<WallCoverCandidate> candidates_;
    clock::TimerHandle timeoutTimer_;
    clock::TimerHandle retryTimer_;
    QWidget* shown_ = nullptr;
    providers::Consumer* consumer_ = nullptr;
};

}  // namespace vrex
