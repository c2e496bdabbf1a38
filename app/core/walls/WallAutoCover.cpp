/*
 * Shows the best available cover picture of a place and a generated one until there is something
 * better. Each build gathers the photos from the providers, orders them into a list of candidates
 * and hands the list to present(), which replaces the shown child only when something changed. A
 * picture that fails to load is followed by the next candidate, down to the generated one. The
 * timeout and the retry timer change the state that decides how long to wait, then ask the
 * consumer for another build.
 */
#include "core/walls/WallAutoCover.h"

#include "core/places/GooglePhotoCredit.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/walls/WallCoverArt.h"
#include "core/walls/WikiPhotoCredit.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "platform/providers/WidgetRef.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace vrex {

namespace {

// Blank text becomes "none", so that a stored but empty address does not stand in the way of the
// next source.
std::optional<QString> wallCoverTrimmed(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The dark fade at the bottom of a cover photo; lets the pointer through.
class WallCoverShade final : public QWidget {
public:
    WallCoverShade(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The fade starts at the bottom edge and is fully clear at shadeReach of the height above
        // it; from there up the gradient goes on with its clear end colour.
        QLinearGradient fade(QPointF(0, height()), QPointF(0, height() * (1 - wallAutoCoverMetrics::shadeReach)));
        fade.setColorAt(0, withOpacity(onPhoto::veil, opacity_));
        fade.setColorAt(1, withOpacity(onPhoto::veil, 0));
        painter.fillRect(rect(), fade);
    }

private:
    double opacity_;
};

// One candidate's picture: the photo, the fade (card form) and the credit, all filling the area.
class WallCoverPicture final : public QWidget {
public:
    // Takes over the three widgets as children. The shade and the credit may be null, the image
    // may not.
    WallCoverPicture(QWidget* image, QWidget* shade, QWidget* credit, bool compact, QWidget* parent)
        : QWidget(parent), image_(image), shade_(shade), credit_(credit), compact_(compact)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // Later children lie above earlier ones, so this order puts the fade over the photo and
        // the credit over the fade.
        for (QWidget* child : {image_, shade_, credit_}) {
            if (child) child->setParent(this);
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        namespace m = wallAutoCoverMetrics;
        image_->setGeometry(rect());
        if (shade_) shade_->setGeometry(rect());
        if (credit_) {
            const int lineHeight = credit_->sizeHint().height();
            // The compact form has its credit at the top; the card form has it at the bottom,
            // where the fade darkens the photo.
            if (compact_) {
                credit_->setGeometry(m::compactCreditSide, m::compactCreditTop, width() - 2 * m::compactCreditSide,
                                     lineHeight);
            } else {
                credit_->setGeometry(m::cardCreditSide, height() - m::cardCreditBottom - lineHeight,
                                     width() - 2 * m::cardCreditSide, lineHeight);
            }
            credit_->raise();
        }
    }

private:
    QWidget* image_;
    QWidget* shade_;
    QWidget* credit_;
    bool compact_;
};

}  // namespace

// The order is the order of preference: the first Google photo, the wiki photo, then one
// uncredited address. With nothing usable the list is empty, which leads to the generated picture.
std::vector<WallCoverCandidate> wallCoverCandidates(const std::vector<GooglePlacePhoto>& googlePhotos,
                                                    const std::optional<WikiPhoto>& wikiPhoto,
                                                    const std::optional<QString>& autoImageUrl,
                                                    const std::optional<QString>& childCover)
{
    std::vector<WallCoverCandidate> candidates;
    if (!googlePhotos.empty() && !googlePhotos.front().photoUri.trimmed().isEmpty()) {
        candidates.push_back({googlePhotos.front().photoUri, WallCoverCandidate::Credit::google,
                              googlePhotos.front().authorName});
    }
    if (wikiPhoto) candidates.push_back({wikiPhoto->url, WallCoverCandidate::Credit::wiki, wikiPhoto->credit()});
    std::optional<QString> automatic = wallCoverTrimmed(autoImageUrl);
    // The child's cover only stands in for a missing automatic image; the two are never both
    // candidates.
    if (!automatic) automatic = wallCoverTrimmed(childCover);
    if (automatic) candidates.push_back({*automatic, WallCoverCandidate::Credit::none, QString()});
    return candidates;
}

WallAutoCover::WallAutoCover(WallAutoCoverOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Only a place query has an answer worth waiting for, so without one there is no timeout and
    // the first picture is not a waiting one.
    if (options_.placeQuery) {
        QPointer<WallAutoCover> self(this);
        timeoutTimer_ = clock::Clock::current().singleShot(wallAutoCoverMetrics::timeout, [self] {
            if (!self) return;
            self->timedOut_ = true;
            if (self->consumer_) self->consumer_->markNeedsBuild();
        });
    }
    // Until the providers answer (or without a scope above) the generated picture shows.
    present(options_.placeQuery.has_value(), {});
    // Created last, when the options and the first picture are in place, because its callback
    // replaces that picture.
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

WallAutoCover::~WallAutoCover()
{
    timeoutTimer_.cancel();
    retryTimer_.cancel();
}

WallAutoCoverOptions WallAutoCover::optionsForWall(const WallEntity& wall, QColor accent)
{
    WallAutoCoverOptions options;
    options.placeQuery = wallCoverPlaceQuery(wall);
    if (!wall.wikiPhotos.empty()) options.wikiPhoto = wall.wikiPhotos.front();
    options.autoImageUrl = wall.autoImageUrl;
    // For outdoor and hidden walls the id stays unset, and build() then never asks for a child's
    // cover.
    if (!wall.isOutdoor() && !wall.hidden) options.childCoverWallId = wall.id;
    options.artColour = brand::blue;
    options.accentColour = accent;
    options.seed = wallCoverSeed(wall.id);
    options.compact = true;
    return options;
}

WallAutoCover* WallAutoCover::forWall(const WallEntity& wall, QColor accent, QWidget* parent)
{
    return new WallAutoCover(optionsForWall(wall, accent), parent);
}

// Runs again whenever a watched provider changes or a timer asks for it, and works everything out
// anew from the options, the retry count and the timeout flag.
void WallAutoCover::build(providers::WidgetRef& ref)
{
    namespace m = wallAutoCoverMetrics;
    std::vector<GooglePlacePhoto> googlePhotos;
    bool waiting = false;
    if (options_.placeQuery) {
        const WallPlaceQuery query = *options_.placeQuery;
        const auto photos = ref.watch(wallResolvedPlacePhotosProvider(query));
        // Retries only when the error left no earlier value to show. The check for a running timer
        // keeps repeated builds during the wait from scheduling a second retry.
        if (photos.hasError() && !photos.hasValue() && retries_ < m::maxRetries && !retryTimer_.isActive()) {
            QPointer<WallAutoCover> self(this);
            // The pause grows with each attempt: one retryStep before the first retry, two before
            // the second.
            retryTimer_ = clock::Clock::current().singleShot(m::retryStep * (retries_ + 1), [self, query] {
                if (!self) return;
                self->retryTimer_ = clock::TimerHandle();
                ++self->retries_;
                // Drops the failed answer, so that the watch in the next build asks again instead
                // of getting the same error.
                providers::containerOf(self).invalidate(wallResolvedPlacePhotosProvider(query));
                if (self->consumer_) self->consumer_->markNeedsBuild();
            });
        }
        // Taken even after the timeout, so photos that come late still replace what is shown.
        if (const auto* list = photos.valueOrNull()) googlePhotos = *list;
        // Waiting ends with an answer, with the timeout or once the last retry has started; that
        // retry may still succeed, but the other sources are no longer held back for it.
        waiting = !photos.hasValue() && !timedOut_ && retries_ < m::maxRetries;
    }
    std::optional<QString> childCover;
    // The child's cover is looked up only when it could be used, which spares the request while
    // waiting and when the wall has an automatic image.
    if (!waiting && !wallCoverTrimmed(options_.autoImageUrl) && options_.childCoverWallId) {
        const auto cover = ref.watch(wallChildCoverProvider(*options_.childCoverWallId));
        if (const auto* value = cover.valueOrNull()) childCover = *value;
    }
    // An empty list while waiting keeps a lesser photo from appearing briefly before the preferred
    // one.
    present(waiting, waiting ? std::vector<WallCoverCandidate>() : wallCoverCandidates(googlePhotos, options_.wikiPhoto,
                                                                                   options_.autoImageUrl, childCover));
}

void WallAutoCover::present(bool waiting, std::vector<WallCoverCandidate> candidates)
{
    // An unchanged result keeps the current widget, so a rebuild does not load the image again.
    // built_ lets the first call through even when it matches the initial members.
    if (built_ && waiting == waiting_ && candidates == candidates_) return;
    built_ = true;
    waiting_ = waiting;
    candidates_ = std::move(candidates);
    // Hidden at once so that the old and the new picture do not overlap, but deleted later because
    // the old widget may still be handling an event.
    if (shown_) {
        shown_->hide();
        shown_->deleteLater();
    }
    shown_ = waiting_ ? new NoPhotoArt(options_.artColour, options_.accentColour, options_.seed, this) : picture(0, this);
    shown_->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    shown_->show();
}

// Builds the widget for one candidate, and an index past the end gives the generated picture,
// which ends the chain. With two candidates, a failure of 0 leads to 1 and a failure of 1 to index
// 2, the generated one.
QWidget* WallAutoCover::picture(int index, QWidget* parent)
{
    namespace m = wallAutoCoverMetrics;
    if (index < 0 || index >= static_cast<int>(candidates_.size())) {
        return new NoPhotoArt(options_.artColour, options_.accentColour, options_.seed, parent);
    }
    const WallCoverCandidate candidate = candidates_[static_cast<std::size_t>(index)];
    const QColor art = options_.artColour;
    const QColor accent = options_.accentColour;
    const std::uint32_t seed = options_.seed;
    QPointer<WallAutoCover> self(this);
    VrexNetworkImageOptions imageOptions;
    imageOptions.url = candidate.url;
    imageOptions.decodeWidth = options_.compact ? m::compactDecodeWidth : m::cardDecodeWidth;
    // The values are copied into the callback, so the placeholder can be made even when this
    // widget no longer exists.
    imageOptions.placeholder = [art, accent, seed]() -> QWidget* { return new NoPhotoArt(art, accent, seed); };
    // A failing URL falls through to the next candidate, and finally to the generated picture.
    imageOptions.errorWidget = [self, index, art, accent, seed]() -> QWidget* {
        if (!self) return new NoPhotoArt(art, accent, seed);
        return self->picture(index + 1, nullptr);
    };
    auto* image = new VrexNetworkImage(imageOptions);
    const bool hasCredit = candidate.credit != WallCoverCandidate::Credit::none;
    // The card's fade has its own strength when a credit has to be read on it; the compact form
    // has none.
    QWidget* shade = options_.compact ? nullptr
                                      : new WallCoverShade(hasCredit ? m::shadeWithCredit : m::shadeWithoutCredit, nullptr);
    QWidget* credit = nullptr;
    if (candidate.credit == WallCoverCandidate::Credit::wiki) {
        credit = new WikiPhotoCredit(candidate.creditText);
    } else if (candidate.credit == WallCoverCandidate::Credit::google) {
        credit = new GooglePhotoCredit(candidate.creditText);
    }
    auto* stack = new WallCoverPicture(image, shade, credit, options_.compact, parent);
    stack->setObjectName(QStringLiteral("wallCoverPicture"));
    stack->setProperty("coverUrl", candidate.url);
    return stack;
}

// There is no layout, so the shown picture is fitted to the area by hand.
void WallAutoCover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (shown_) shown_->setGeometry(rect());
}

}  // namespace vrex
