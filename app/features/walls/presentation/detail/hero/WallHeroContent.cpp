/*
 * Puts the wall page's hero together: swipeable photos at the back, a shade over them, and dots,
 * chevrons, title, subtitle, credit and crumb on top. Data flows one way: the consumer runs build,
 * which gathers provider values into heroPhotos, and showPhotos turns the result into pages and
 * overlay. Failed photos are noted in failed_ or retried_ and ask for another build instead of
 * changing pages directly. page_ holds the wanted page and may exceed the present pages, so reads
 * go through currentPage. Text, page and size changes all end in layOut, which positions and
 * stacks the children by hand.
 */
#include "features/walls/presentation/detail/hero/WallHeroContent.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpace.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/places/GooglePhotoCredit.h"
#include "core/social/shield/ContentMenu.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallProviders.h"
#include "core/walls/WikiPhotoCredit.h"
#include "core/walls/outdoor_photos/OutdoorPhotoCovers.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/PagePeekHint.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "core/widgets/images/StickyPhoto.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "features/walls/presentation/detail/hero/AreaCrumb.h"
#include "features/walls/presentation/detail/hero/HeroChevronButton.h"
#include "features/walls/presentation/detail/hero/HeroPageDots.h"
#include "features/walls/presentation/detail/hero/HeroPlaceholder.h"
#include "features/walls/presentation/detail/hero/PhotoOverlayText.h"
#include "features/walls/presentation/detail/hero/WallPhotoViewerScreen.h"
#include "platform/providers/WidgetRef.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The darkening over the whole hero that keeps its texts readable; never takes taps.
class WallHeroGradient final : public QWidget {
public:
    explicit WallHeroGradient(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The shade runs from top to bottom over the full height, so it is made anew at each paint
        // to follow the size.
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, withOpacity(onPhoto::veil, wallHeroMetrics::gradientTop));
        shade.setColorAt(1, withOpacity(onPhoto::veil, wallHeroMetrics::gradientBottom));
        painter.fillRect(rect(), shade);
    }
};

// The location pin before the subtitle.
class WallHeroPin final : public QWidget {
public:
    explicit WallHeroPin(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(wallHeroMetrics::pinSize, wallHeroMetrics::pinSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, QRectF(rect()), Glyph::locationOn, withOpacity(onPhoto::ink, wallHeroMetrics::subtitleOpacity));
    }
};

// Own photos get a key without a retry mark, because a failed own photo is dropped at once and
// never reloaded under the same URL.
QString wallHeroOwnKey(const QString& url)
{
    return QStringLiteral("own:") + url;
}

}  // namespace

WallHeroContent::WallHeroContent(WallHeroOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    namespace m = wallHeroMetrics;
    setObjectName(QStringLiteral("wallHero"));
    setAttribute(Qt::WA_TranslucentBackground);

    placeholder_ = new HeroPlaceholder(heroPlaceholderColour(options_.wall.id, options_.wall.tint), this);
    gradient_ = new WallHeroGradient(this);

    dots_ = new PageDots(pageDotsStyles::hero(), this);
    dots_->setObjectName(QStringLiteral("wallHeroDots"));
    const auto l = catalogueOrFallback(this);
    previous_ = new HeroChevronButton(Glyph::chevronLeft, l->routePhotoPrevious(), [this] { goToPage(currentPage() - 1); }, this);
    previous_->setObjectName(QStringLiteral("wallHeroPrevious"));
    next_ = new HeroChevronButton(Glyph::chevronRight, l->routePhotoNext(), [this] { goToPage(currentPage() + 1); }, this);
    next_->setObjectName(QStringLiteral("wallHeroNext"));

    // backToArea is looked up at the tap, so a callback swapped by setOptions takes effect without
    // a new crumb.
    crumb_ = new AreaCrumb(QString(), [this] {
        if (options_.backToArea) options_.backToArea();
    }, this);
    crumb_->setObjectName(QStringLiteral("wallHeroAreaCrumb"));
    title_ = new PhotoOverlayText(QString(), TextStyle{.size = m::titleSize, .weight = m::titleWeight, .color = onPhoto::ink}, true, this);
    title_->setObjectName(QStringLiteral("wallHeroTitle"));
    subtitleRow_ = new QWidget(this);
    subtitleRow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pin and subtitle share a row widget so that one visibility switch hides both, and their
    // positions are relative to that row.
    pin_ = new WallHeroPin(subtitleRow_);
    subtitle_ = new PhotoOverlayText(QString(),
                                     TextStyle{.size = m::subtitleSize, .weight = m::subtitleWeight,
                                               .color = withOpacity(onPhoto::ink, m::subtitleOpacity)},
                                     true, subtitleRow_);
    subtitle_->setObjectName(QStringLiteral("wallHeroSubtitle"));

    // The controller runs evenly from 0 to 1 and the curve is applied here. Halfway in position
    // between scroll values 400 and 800 is 600, rounded to whole pixels. The page view may have
    // gone while the slide runs, hence the check.
    slideListener_ = slide_.addListener([this] {
        if (!pageView_) return;
        const double eased = motion::curves::easeOutCubic(slide_.value());
        pageView_->horizontalScrollBar()->setValue(static_cast<int>(std::lround(slideFrom_ + (slideTo_ - slideFrom_) * eased)));
    });
    // The end of a slide is settled by page number: slideTo_ was measured at the start, so a
    // resize meanwhile would leave the scroll bar between pages.
    slideStatusListener_ = slide_.addStatusListener([this] {
        if (slide_.status() == motion::AnimationController::Status::Completed && pageView_) pageView_->jumpTo(slideTarget_);
    });

    // The texts come after the widgets they fill and lay out, and the consumer comes last because
    // its build reaches the widgets above.
    refreshTexts();
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

WallHeroContent::~WallHeroContent() = default;

// Takes new options in place. Another wall starts from its first page with a clean record of
// failures; the same wall keeps its page and its failed photos, and may ask for a recount.
void WallHeroContent::setOptions(WallHeroOptions options)
{
    // Both comparisons must be made before options_ is overwritten by the move.
    const bool otherWall = options.wall.id != options_.wall.id;
    // Just the number of candidates is compared. A photo exchanged for another asks for no
    // recount, while its page still changes through its key.
    const bool photosChanged = options.wall.coverPhotoCandidates().size() != options_.wall.coverPhotoCandidates().size();
    options_ = std::move(options);
    if (otherWall) {
        failed_.clear();
        retried_.clear();
        page_ = 0;
        // A slide still running would go on to scroll the new wall's pages towards the old target.
        slide_.stop();
        pageKeys_.clear();
        // Another wall's pages are all made afresh (their placeholder takes its colour).
        builtKeys_.clear();
        if (pageView_) pageView_->jumpTo(0);
    } else if (photosChanged) {
        recountPending_ = true;
    }
    delete placeholder_;
    // A placeholder cannot change colour, so it is made again. A child added to a visible parent
    // starts hidden; refreshOverlay decides later whether this one is shown.
    placeholder_ = new HeroPlaceholder(heroPlaceholderColour(options_.wall.id, options_.wall.tint), this);
    placeholder_->lower();
    refreshTexts();
    consumer_->markNeedsBuild();
}

// Picks the photos in up to three passes of heroPhotos, each with more input. Providers watched
// here bring a new build when their values change, so the hero first shows what it has and fills
// up as answers arrive.
void WallHeroContent::build(providers::WidgetRef& ref)
{
    const WallEntity& wall = options_.wall;
    const bool outdoor = isOutdoorId(wall.id);
    HeroPhotoInput input;
    input.sector = options_.sector;
    input.failed = failed_;
    input.isDead = [](const QString& url) { return StickyPhoto::isDead(url); };
    if (outdoor) {
        const auto covers = ref.watch(outdoorPhotoCoversProvider(wall.id));
        // While the covers load or are missing the map stays empty, and the photos are chosen
        // without them.
        if (const OutdoorCoverMap* map = covers.valueOrNull()) input.newestPhotos = *map;
    }
    // The first pass runs without place photos just to learn how many are wanted. An indoor wall
    // with 2 usable own photos wants 3; one with 5 wants none, and then no place lookup is
    // watched.
    HeroPhotos first = heroPhotos(wall, input);
    if (const std::optional<WallPlaceQuery> query = heroPlaceQuery(wall, first.googleWanted)) {
        const auto place = ref.watch(wallResolvedPlacePhotosProvider(*query));
        // While it loads or after a failure there are no Google photos.
        if (!place.isLoading() && !place.hasError() && place.valueOrNull()) input.placePhotos = *place.valueOrNull();
    }
    // The second pass uses the same wall and failures, so it wants the same number and now fills
    // it from the place photos.
    HeroPhotos photos = heroPhotos(wall, input);
    // The cover taken from the newest routes is read only when nothing else is there to show.
    if (photos.pages.isEmpty() && !outdoor && !options_.sector) {
        const auto cover = ref.watch(wallChildCoverProvider(wall.id));
        if (const std::optional<QString>* value = cover.valueOrNull()) input.childCover = *value;
        // A third pass lets heroPhotos judge the child cover like any other fallback, so a cover
        // that has already failed is not shown again.
        photos = heroPhotos(wall, input);
    }
    showPhotos(std::move(photos));
}

// Turns chosen photos into pages, rebuilding just when their keys differ, so a build that yields
// the same pages leaves the photos on screen alone.
void WallHeroContent::showPhotos(HeroPhotos photos)
{
    photos_ = std::move(photos);
    QStringList keys;
    const QStringList own = options_.wall.ownPhotoCandidates();
    for (const QString& url : photos_.pages) {
        // A retry changes the key's ending from #false to #true, and that difference is what makes
        // rebuildPages replace the failed page although its URL is the same.
        keys.append(own.contains(url) ? wallHeroOwnKey(url)
                                      : url + (retried_.contains(url) ? QStringLiteral("#true") : QStringLiteral("#false")));
    }
    // The second test catches a page view without photos, or photos without a page view. It
    // matters after a change of wall: the keys were cleared, so a new wall without photos has
    // equal, empty keys while the old view still stands.
    if (keys != pageKeys_ || !pageView_ != photos_.pages.isEmpty()) {
        pageKeys_ = keys;
        rebuildPages();
    }
    // The recount follows the rebuild, so its jump acts on the new pages.
    if (recountPending_) recount();
    refreshOverlay();
}

// Pulls page_ back when the wall has fewer photos than before. On page index 4 with 3 photos left
// it moves to 2; with no photos or just a fallback it returns to 0.
void WallHeroContent::recount()
{
    recountPending_ = false;
    const int count = heroPhotoRecount(photos_);
    if (count == 0) {
        page_ = 0;
        return;
    }
    if (page_ >= count) {
        page_ = count - 1;
        if (pageView_) pageView_->jumpTo(page_);
    }
}

// Brings the page view in line with photos_.pages: drops it without photos, creates it for the
// first ones, and otherwise swaps the pages while reusing widgets by key.
void WallHeroContent::rebuildPages()
{
    const int count = static_cast<int>(photos_.pages.size());
    // Pages whose key stays keep their widget: a page rebuilt would load its photo again (a third
    // request of a photo that failed twice, a fresh load of every other one).
    std::vector<KeyTapDetector*> kept = std::move(targets_);
    const QStringList keptKeys = std::move(builtKeys_);
    // A moved-from container is valid but its content is unspecified, so both are cleared before
    // being filled again.
    targets_.clear();
    builtKeys_.clear();
    if (count == 0) {
        delete hint_;
        hint_ = nullptr;
        // With the pointers cleared, later photos create a new view and hint, and the slide, jump
        // and layout code skips the missing ones.
        pageView_ = nullptr;
        layOut();
        return;
    }
    if (!pageView_) {
        pageView_ = new SwipePageView;
        pageView_->setObjectName(QStringLiteral("wallHeroPages"));
        pageView_->setOnPageChanged([this](int page) { pageChanged(page); });
        hint_ = new PagePeekHint(pageView_, count, this);
        hint_->lower();
        hint_->show();
    }
    std::vector<QWidget*> pages;
    for (int i = 0; i < count; ++i) {
        // builtKeys_ and the kept targets were filled in the same order, so an index into one fits
        // the other. After a change of wall the old keys are empty, nothing matches, and new pages
        // are made. Page URLs are unique, so no widget is taken twice.
        const qsizetype same = keptKeys.indexOf(pageKeys_.at(i));
        KeyTapDetector* target = same >= 0 ? kept[static_cast<std::size_t>(same)] : makePage(photos_.pages.at(i));
        // Kept pages get their spoken name again too, since the wall may have been renamed.
        target->setAccessibleName(censorFor(this, options_.wall.name));
        targets_.push_back(target);
        pages.push_back(target);
    }
    builtKeys_ = pageKeys_;
    pageView_->setPages(std::move(pages));
    // One page never moves; more page with drags (mouse too), the touchpad, the wheel and the keys.
    pageView_->setSwipeEnabled(count > 1);
    hint_->setPageCount(count);
    // Pages may have come or gone around the shown one, so the view is put back on the wanted
    // page, clamped: page_ 4 with 3 pages opens index 2.
    pageView_->jumpTo(heroPageIndex(page_, count));
    placeholder_->lower();
    layOut();
}

// Makes one tappable page. Own photos use StickyPhoto and are dropped when it reports them dead;
// other photos use a cached image whose first failure leads to one fresh load.
KeyTapDetector* WallHeroContent::makePage(const QString& url)
{
    const QColor colour = heroPlaceholderColour(options_.wall.id, options_.wall.tint);
    // The colour is captured by value, so the photo can ask for a placeholder at any later time
    // without reaching back into the hero.
    const auto placeholder = [colour]() -> QWidget* { return new HeroPlaceholder(colour); };
    QWidget* content = nullptr;
    if (options_.wall.ownPhotoCandidates().contains(url)) {
        StickyPhotoOptions sticky;
        sticky.candidates = {url};
        sticky.placeholder = placeholder;
        sticky.fallback = placeholder;
        sticky.fit = BoxFit::cover;
        // The hero is checked twice, when the photo reports and again when the queued call runs,
        // because it may be destroyed in between.
        sticky.onDead = [self = QPointer<WallHeroContent>(this)](const QString& dead) {
            if (!self) return;
            // Not inside the photo's own handler: the page it sits in may go.
            QMetaObject::invokeMethod(self, [self, dead] {
                if (self) self->ownPhotoDead(dead);
            }, Qt::QueuedConnection);
        };
        content = new StickyPhoto(std::move(sticky));
    } else {
        VrexCachedImageOptions image;
        image.url = url;
        image.fit = BoxFit::cover;
        image.alignment = Qt::AlignCenter;
        image.placeholder = placeholder;
        image.error = [placeholder](std::exception_ptr) { return placeholder(); };
        // The failure is queued for the same reason as above: handling it leads to a rebuild that
        // can replace the image still reporting it.
        image.onError = [self = QPointer<WallHeroContent>(this), url](std::exception_ptr) {
            if (!self) return;
            QMetaObject::invokeMethod(self, [self, url] {
                if (self) self->pageFailed(url);
            }, Qt::QueuedConnection);
        };
        content = new VrexCachedImage(std::move(image));
    }
    content->setObjectName(QStringLiteral("wallHeroPhoto"));
    auto* target = new KeyTapDetector(content, nullptr, nullptr, 0);
    // The page's place is looked up at the tap: a page kept across a rebuild may have moved.
    target->setOnTap(TapGuard::wrap([this, target] {
        // A target no longer in the list is ignored, so a late tap on a replaced page opens
        // nothing.
        const auto at = std::find(targets_.begin(), targets_.end(), target);
        if (at != targets_.end()) openFullscreen(static_cast<int>(at - targets_.begin()));
    }));
    target->setObjectName(QStringLiteral("wallHeroPage"));
    target->setAccessibleName(censorFor(this, options_.wall.name));
    return target;
}

void WallHeroContent::ownPhotoDead(const QString& url)
{
    // A repeated report of the same URL stops here and causes no further build.
    if (failed_.contains(url)) return;
    failed_.insert(url);
    consumer_->markNeedsBuild();
}

void WallHeroContent::pageFailed(const QString& url)
{
    // The cached file goes first (whatever it held), so the one reload downloads it afresh.
    runUnawaited([](QPointer<WallHeroContent> self, QString failedUrl) -> QCoro::Task<> {
        // The hero and URL come in as parameters, which the coroutine keeps in its own frame;
        // captures would be lost with the temporary lambda at the first suspension.
        co_await evictNetworkImage(failedUrl);
        // The hero may have been destroyed while the cache was being cleared, so it is checked
        // again before its members are touched.
        if (!self) co_return;
        // The first failure adds the URL to retried_, its key turns to #true and the page loads
        // again. A second failure adds it to failed_, and the next build leaves the photo out.
        if (self->retried_.contains(failedUrl)) {
            self->failed_.insert(failedUrl);
        } else {
            self->retried_.insert(failedUrl);
        }
        self->consumer_->markNeedsBuild();
    }(QPointer<WallHeroContent>(this), url));
}

// page_ can point past the end after photos are dropped, so it is clamped at the read; without
// pages the answer is 0.
int WallHeroContent::currentPage() const
{
    return heroPageIndex(page_, static_cast<int>(photos_.pages.size()));
}

void WallHeroContent::pageChanged(int page)
{
    // Jumps made by the hero itself may report the page it already holds; stopping here spares a
    // new credit and layout.
    if (page == page_) return;
    page_ = page;
    refreshOverlay();
}

// Slides to a page by animating the scroll bar. The target is clamped, so a step beyond either end
// stays on the last valid page.
void WallHeroContent::goToPage(int target)
{
    const int count = static_cast<int>(photos_.pages.size());
    if (!pageView_ || count < 2) return;
    slideTarget_ = heroPageIndex(target, count);
    // The slide starts from the actual scroll position, so a second press during a slide continues
    // from there without a jump.
    slideFrom_ = pageView_->horizontalScrollBar()->value();
    // Pages lie side by side, one viewport wide each: page 2 in a 400 px viewport is at scroll
    // value 800.
    slideTo_ = static_cast<double>(slideTarget_) * pageView_->viewport()->width();
    // The old run is stopped and its value put back to 0 before starting, or forward would go on
    // from where the last slide ended.
    slide_.stop();
    slide_.setValue(0);
    slide_.forward();
}

KeyTapDetector* WallHeroContent::pageTarget(int index) const
{
    if (index < 0 || index >= static_cast<int>(targets_.size())) return nullptr;
    return targets_[static_cast<std::size_t>(index)];
}

// Opens the viewer on the tapped photo, with the same page list and credits as the hero, so an
// index means the same photo in both.
void WallHeroContent::openFullscreen(int index)
{
    if (photos_.pages.isEmpty()) return;
    const WallEntity& wall = options_.wall;
    WallPhotoViewerInput input;
    input.photos = photos_.pages;
    input.initialIndex = heroPageIndex(index, static_cast<int>(photos_.pages.size()));
    input.title = censorFor(this, wall.name);
    input.googleAuthors = photos_.googleAuthors;
    input.wikiPhotos = photos_.wikiByUrl;
    const QString path = WallSpace::walls(wall.id) + QLatin1Char('/') + wall.id;
    // The path and owner are copied because the viewer calls the actions function later, when
    // options_, which wall refers to, may hold another wall.
    const QString owner = wall.creatorId;
    input.actions = [path, owner](QWidget* screen) {
        ContentMenuButton::Options menu;
        menu.colour = wallPhotoViewerColours(screen).secondary;
        // After a report or a block the photos are not to be looked at any longer.
        menu.onDone = [viewer = QPointer<QWidget>(screen)](ContentMenuResult) {
            if (auto* shown = qobject_cast<WallPhotoViewerScreen*>(viewer.data())) shown->close();
        };
        auto* report = new ContentMenuButton(ReportTarget::wall, path, owner, menu);
        report->setObjectName(QStringLiteral("wallPhotoViewerReport"));
        auto* gap = new QWidget;
        gap->setFixedWidth(wallHeroMetrics::blockGap + 2);
        return std::vector<QWidget*>{report, gap};
    };
    runUnawaited(openWallPhotoViewer(this, std::move(input)));
}

// Fills the texts from the options. heroTexts returns them uncensored, so title and subtitle pass
// through censorFor here before they reach the screen.
void WallHeroContent::refreshTexts()
{
    const HeroTexts texts = heroTexts(options_.wall, options_.sector, [this](const QString& rock) { return rockLabel(this, rock); });
    title_->setText(censorFor(this, texts.title));
    subtitle_->setText(censorFor(this, texts.subtitle));
    subtitleRow_->setVisible(!texts.subtitle.isEmpty());
    crumb_->setAreaName(texts.crumb.value_or(QString()));
    crumb_->setVisible(texts.crumb.has_value());
    // The credit is renewed before layOut, because its height decides how far up the crumb sits.
    refreshCredit();
    layOut();
}

void WallHeroContent::refreshCredit()
{
    // Without pages the URL is empty. The check also keeps at() from being called on an empty
    // list, as currentPage answers 0 there.
    const QString url = photos_.pages.isEmpty() ? QString() : photos_.pages.at(currentPage());
    const HeroCredit credit = heroCreditOf(url, photos_.googleAuthors, photos_.wikiByUrl);
    // The two credit kinds are different widgets, so the old one is deleted and another made if
    // the new photo has a credit. Clearing the pointer matters because layOut reads it.
    delete credit_;
    credit_ = nullptr;
    if (credit.kind == HeroCredit::Kind::google) {
        credit_ = new GooglePhotoCredit(credit.text, this);
    } else if (credit.kind == HeroCredit::Kind::wiki) {
        credit_ = new WikiPhotoCredit(credit.text, this);
    }
    if (credit_) {
        credit_->setObjectName(QStringLiteral("wallHeroCredit"));
        credit_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child created after its parent is on screen stays hidden until it is shown explicitly.
        credit_->show();
    }
}

// Matches the controls to the page count and current page. Dots and chevrons need at least two
// pages; with three pages, index 0 shows just the next chevron, index 1 both, and index 2 just the
// previous one.
void WallHeroContent::refreshOverlay()
{
    const int count = static_cast<int>(photos_.pages.size());
    const int shown = currentPage();
    placeholder_->setVisible(count == 0);
    dots_->setCount(count >= 2 ? count : 0);
    dots_->setCurrent(shown);
    dots_->setVisible(count >= 2);
    previous_->setVisible(count >= 2 && shown > 0);
    next_->setVisible(count >= 2 && shown < count - 1);
    refreshCredit();
    layOut();
}

// Places all children by hand. The text block is stacked upwards from the bottom with a running
// edge, so a hidden subtitle, credit or crumb leaves no gap.
void WallHeroContent::layOut()
{
    namespace m = wallHeroMetrics;
    const QRect area = rect();
    placeholder_->setGeometry(area);
    if (hint_) hint_->setGeometry(area);
    gradient_->setGeometry(area);
    // The shade is raised over the photos first; the loop at the end then lifts the controls and
    // texts above the shade.
    gradient_->raise();

    const QSize dotsSize = dots_->sizeHint();
    dots_->setGeometry((width() - dotsSize.width()) / 2, m::dotsTop, dotsSize.width(), dotsSize.height());
    const int chevronY = (height() - HeroChevronButton::side) / 2;
    previous_->move(m::chevronEdge, chevronY);
    next_->move(width() - m::chevronEdge - HeroChevronButton::side, chevronY);

    // The title block, bottom up, keeping the action row's room free on the right.
    const int left = m::titleLeft;
    // A narrow hero or a large right inset could make this negative, so it stops at 0.
    const int blockWidth = std::max(0, width() - left - options_.rightInset);
    int bottom = height() - m::titleBottom;
    // isVisibleTo asks whether the row would show with the hero, so the layout is already right
    // before the hero itself is on screen.
    if (subtitleRow_->isVisibleTo(this)) {
        const int h = subtitle_->sizeHint().height();
        subtitleRow_->setGeometry(left, bottom - h, blockWidth, h);
        const int pinY = (h - m::pinSize) / 2;
        pin_->move(0, pinY);
        subtitle_->setGeometry(m::pinSize + 4, 0, std::max(0, blockWidth - m::pinSize - 4), h);
        // The edge moves up past the row plus a 2 px gap: a row 18 px high raises it by 20.
        bottom -= h + 2;
    }
    const int titleHeight = title_->sizeHint().height();
    title_->setGeometry(left, bottom - titleHeight, blockWidth, titleHeight);
    bottom -= titleHeight;
    if (credit_) {
        const QSize hint = credit_->sizeHint();
        bottom -= m::blockGap / 2;
        // The credit and crumb take their natural width up to the block's, unlike the title and
        // subtitle, which are given the full width and cut themselves.
        credit_->setGeometry(left, bottom - hint.height(), std::min(blockWidth, hint.width()), hint.height());
        bottom -= hint.height();
    }
    if (crumb_->isVisibleTo(this)) {
        const QSize hint = crumb_->sizeHint();
        bottom -= m::blockGap;
        crumb_->setGeometry(left, bottom - hint.height(), std::min(blockWidth, hint.width()), hint.height());
        bottom -= hint.height();
    }
    // bottom now marks the top of the highest block placed, so this rectangle spans the whole text
    // block down to the title margin.
    titleArea_ = QRect(left, bottom, blockWidth, height() - m::titleBottom - bottom);
    for (QWidget* over : {static_cast<QWidget*>(dots_), static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_),
                          static_cast<QWidget*>(title_), subtitleRow_, credit_, static_cast<QWidget*>(crumb_)}) {
        // The credit is absent for photos without one, so null entries are skipped.
        if (over) over->raise();
    }
}

void WallHeroContent::resizeEvent(QResizeEvent*)
{
    layOut();
}

void WallHeroContent::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        applyLabels();
        // The rock label is translated as well, so the subtitle has to be built again and its new
        // width and height laid out.
        refreshTexts();
    }
}

void WallHeroContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The language and the filter are those of the window the hero is shown in.
    applyLabels();
    refreshTexts();
}

// The chevrons' labels are set here and the texts in refreshTexts, so a change of language needs
// both calls.
void WallHeroContent::applyLabels()
{
    const auto l = catalogueOrFallback(this);
    previous_->setLabel(l->routePhotoPrevious());
    next_->setLabel(l->routePhotoNext());
}

}  // namespace vrex
