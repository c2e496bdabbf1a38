#pragma once

#include "core/walls/WallEntity.h"
#include "features/walls/presentation/detail/hero/HeroActionMetrics.h"
#include "features/walls/presentation/detail/hero/HeroPhotoSources.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

class AreaCrumb;
class HeroChevronButton;
class HeroPlaceholder;
class KeyTapDetector;
class PageDots;
class PagePeekHint;
class PhotoOverlayText;
class SwipePageView;

namespace providers {
class Consumer;
class WidgetRef;
}  // namespace providers

namespace wallHeroMetrics {
inline constexpr std::chrono::milliseconds goToPageDuration{240};
inline constexpr std::chrono::milliseconds peekDelay{750};
inline constexpr double gradientTop = 0;
inline constexpr double gradientBottom = 0.54;
inline constexpr int titleLeft = 16;
inline constexpr int titleBottom = 18;
inline constexpr int chevronEdge = 10;
inline constexpr int dotsTop = 12;
inline constexpr double titleSize = 26;
inline constexpr int titleWeight = 800;
inline constexpr double subtitleSize = 14;
inline constexpr int subtitleWeight = 500;
inline constexpr double subtitleOpacity = 0.9;
inline constexpr int pinSize = 15;
inline constexpr int blockGap = 6;
}  // namespace wallHeroMetrics

struct WallHeroOptions {
    WallEntity wall;
    // The sector of an outdoor area shown alone.
    std::optional<WallSector> sector;
    // Run by the area crumb over a sector's title.
    std::function<void()> backToArea;
    // Room the title keeps free on its right for the action row laid over the hero.
    int rightInset = heroActionMetrics::baseInset;
};

// The photo carousel at the top of the wall page: the wall's (an area's, a sector's) photos from
// its own pictures, the place's Google photos and an area's wiki photos, else one fallback picture,
// else the tinted placeholder. Pages turn by drag, touchpad, wheel, Left / Right and the chevrons;
// dots show where one is; a click, Enter or Space on a photo opens it in the full-screen viewer.
// Over the photos: a darkening gradient and, bottom left, the area crumb (for a sector), the credit
// of the photo on screen, the title and the subtitle. Photos that fail are left out: own photos
// once StickyPhoto gives them up, others after one reload.
class WallHeroContent : public QWidget {
    Q_OBJECT
public:
    explicit WallHeroContent(WallHeroOptions options, QWidget* parent = nullptr);
    ~WallHeroContent() override;

    // New inputs from the page: another wall starts over on its first page with nothing dropped;
    // the same wall with another number of photos counts them again and stays within them.
    void setOptions(WallHeroOptions options);
    const WallHeroOptions& options() const { return options_; }

    const HeroPhotos& photos() const { return photos_; }
    const QStringList& pages() const { return photos_.pages; }
    // The page shown (clamped to the pages there are).
    int currentPage() const;
    const QSet<QString>& failedUrls() const { return failed_; }
    const QSet<QString>& retriedUrls() const { return retried_; }
    // Slides to the page (clamped) over 240 ms, with two pages or more.
    void goToPage(int target);
    // Opens the full-screen viewer on the page (nothing without pages).
    void openFullscreen(int index);

    SwipePageView* pageView() const { return pageView_; }
    KeyTapDetector* pageTarget(int index) const;
    PageDots* dots() const { return dots_; }
    HeroChevronButton* previousButton() const { return previous_; }
    HeroChevronButton* nextButton() const { return next_; }
    HeroPlaceholder* placeholder() const { return placeholder_; }
    AreaCrumb* crumb() const { return crumb_; }
    // Where the title block lies (crumb, credit, title and subtitle), in the hero.
    QRect titleArea() const { return titleArea_; }
    PhotoOverlayText* titleText() const { return title_; }
    PhotoOverlayText* subtitleText() const { return subtitle_; }
    // The credit line over the photo on screen, when it has one.
    QWidget* credit() const { return credit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void showPhotos(HeroPhotos photos);
    void rebuildPages();
    KeyTapDetector* makePage(const QString& url);
    void pageFailed(const QString& url);
    void ownPhotoDead(const QString& url);
    void pageChanged(int page);
    void refreshOverlay();
    void refreshTexts();
    void applyLabels();
    void refreshCredit();
    void layOut();
    void recount();
    void rebuildLater();

    WallHeroOptions options_;
    QSet<QString> failed_;
    QSet<QString> retried_;
    int page_ = 0;
    HeroPhotos photos_;
    QStringList pageKeys_;
    // The keys the page widgets in targets_ were made for.
    QStringList builtKeys_;
    std::optional<QString> childCover_;
    providers::Consumer* consumer_ = nullptr;

    PagePeekHint* hint_ = nullptr;
    SwipePageView* pageView_ = nullptr;
    std::vector<KeyTapDetector*> targets_;
    HeroPlaceholder* placeholder_ = nullptr;
    QWidget* gradient_ = nullptr;
    PageDots* dots_ = nullptr;
    HeroChevronButton* previous_ = nullptr;
    HeroChevronButton* next_ = nullptr;
    QRect titleArea_;
    bool recountPending_ = false;
    AreaCrumb* crumb_ = nullptr;
    QWidget* credit_ = nullptr;
    PhotoOverlayText* title_ = nullptr;
    QWidget* subtitleRow_ = nullptr;
    QWidget* pin_ = nullptr;
    PhotoOverlayText* subtitle_ = nullptr;

    motion::AnimationController slide_{wallHeroMetrics::goToPageDuration};
    ListenerHandle slideListener_;
    ListenerHandle slideStatusListener_;
    double slideFrom_ = 0;
    double slideTo_ = 0;
    int slideTarget_ = 0;
};

}  // namespace vrex
