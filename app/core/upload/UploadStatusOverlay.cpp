/*
 * Keeps one pill per recent upload job on top of the host widget and lays out the pills, their
 * shadows and the input mask together. Job lists come from the watched queue into showJobs, which
 * matches pills to jobs by id and then calls layOut. layOut also runs when the host resizes or
 * gains a child and when a pill's entry value changes; it works from order_ and pills_, so both
 * must be current when it is called. Retry and dismiss travel back from a pill through actions_ to
 * the queue.
 */
#include "core/upload/UploadStatusOverlay.h"

#include "core/theme/AppTheme.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/Blur.h"
#include "platform/providers/WidgetRef.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace o = uploadOverlayMetrics;

namespace {
// Room around a pill for its shadow (the card shadow's blur and offset).
constexpr int pillShadowRoom = 28;
}  // namespace

// The shadows of the pills, under the overlay and transparent for the mouse, so that the overlay
// itself can be masked to exactly its pills.
class UploadPillShadows : public QWidget {
public:
    explicit UploadPillShadows(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // card is in overlay coordinates; they fit this widget too because followParent gives both the
    // same geometry.
    struct Drop {
        QRect card;
        double opacity = 1;
    };
    void setDrops(std::vector<Drop> drops)
    {
        drops_ = std::move(drops);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (const Drop& drop : drops_) {
            painter.setOpacity(drop.opacity);
            // The image is larger than the card by the shadow room on each side, hence the shift
            // up and left.
            painter.drawImage(drop.card.topLeft() - QPoint(pillShadowRoom, pillShadowRoom), shadowFor(drop.card.size()));
        }
    }

private:
    // The result refers into cache_, and a later miss may clear the cache, so draw it before
    // asking for another size.
    const QImage& shadowFor(QSize size)
    {
        const auto key = std::make_pair(size.width(), size.height());
        auto found = cache_.find(key);
        if (found != cache_.end()) return found->second;
        // Resizing the window can bring many card widths; the first miss with nine images held
        // empties the cache.
        if (cache_.size() > 8) cache_.clear();
        QImage image(size + QSize(2 * pillShadowRoom, 2 * pillShadowRoom), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(pillShadowRoom, pillShadowRoom), QSizeF(size)), jobPillMetrics::radius,
                             jobPillMetrics::radius);
        for (const Shadow& shadow : AppTheme::cardShadow()) paintShadow(painter, shape, shadow);
        // The painter has to let go of the image before it is moved into the cache.
        painter.end();
        return cache_.emplace(key, std::move(image)).first->second;
    }

    std::vector<Drop> drops_;
    std::map<std::pair<int, int>, QImage> cache_;
};

UploadStatusOverlay::UploadStatusOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uploadStatusOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A sibling, not a child: the overlay's mask would clip a child's shadows to the pills. It
    // must exist before the event filter is installed, since followParent uses it.
    shadows_ = new UploadPillShadows(parent);
    shadows_->setObjectName(QStringLiteral("uploadPillShadows"));
    if (parent) parent->installEventFilter(this);

    actions_.retry = [this](const QString& id) {
        runUnawaited(providers::read(this, uploadJobsProvider.notifier())->retry(id));
    };
    actions_.dismiss = [this](const QString& id) { providers::read(this, uploadJobsProvider.notifier())->dismiss(id); };
    providers::watch(this, uploadJobsProvider, [this](const UploadJobList& jobs) { showJobs(jobs); });

    followParent();
    hide();
    shadows_->hide();
}

UploadStatusOverlay::~UploadStatusOverlay()
{
    // The host owns the shadows as well; if it deleted them first, the QPointer is null and this
    // does nothing.
    delete shadows_.data();
}

std::vector<JobPill*> UploadStatusOverlay::pills() const
{
    std::vector<JobPill*> shown;
    for (const QString& id : order_) {
        auto found = pills_.find(id);
        if (found != pills_.end() && found->second) shown.push_back(found->second.data());
    }
    return shown;
}

// A width of 900 gives 18, a width of 899 gives 78.
int UploadStatusOverlay::bottomOffsetFor(int width)
{
    return o::systemBottomInset + (width >= o::wideFrom ? o::bottomWide : o::bottomNarrow);
}

// With jobs a, b, c in the order added, the pills are c above b; once c leaves the list, a gets a
// pill. A job that stays keeps its widget and only receives the new state.
void UploadStatusOverlay::showJobs(const UploadJobList& jobs)
{
    // The newest first; older ones wait until these leave.
    std::vector<const UploadJob*> newest;
    for (auto it = jobs.rbegin(); it != jobs.rend() && static_cast<int>(newest.size()) < o::shownJobs; ++it)
        newest.push_back(&*it);

    std::vector<QString> order;
    for (const UploadJob* job : newest) order.push_back(job->id);
    for (auto it = pills_.begin(); it != pills_.end();) {
        if (std::find(order.begin(), order.end(), it->first) == order.end()) {
            delete it->second.data();
            it = pills_.erase(it);
        } else {
            ++it;
        }
    }
    for (const UploadJob* job : newest) {
        auto found = pills_.find(job->id);
        if (found != pills_.end() && found->second) {
            found->second->setJob(*job);
            continue;
        }
        JobPill::Actions actions;
        // Looks up actions_ when pressed, so setActions also reaches pills that already exist.
        actions.retry = [this](const QString& id) {
            if (actions_.retry) actions_.retry(id);
        };
        actions.dismiss = [this](const QString& id) {
            if (actions_.dismiss) actions_.dismiss(id);
        };
        auto* pill = new JobPill(*job, std::move(actions), this);
        pill->onEntryChanged([this] { layOut(); });
        pills_[job->id] = pill;
        pill->show();
    }
    // Set before layOut, which reads the order through pills().
    order_ = std::move(order);
    layOut();
}

bool UploadStatusOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A new sibling (the desktop frame's, a page's) would otherwise stand above the pills.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        followParent();
    }
    return QWidget::eventFilter(watched, event);
}

void UploadStatusOverlay::followParent()
{
    QWidget* host = parentWidget();
    if (!host) return;
    // Geometry first: layOut computes from this widget's width and height.
    setGeometry(host->rect());
    shadows_->setGeometry(host->rect());
    // Shadows under the pills, both above everything else of the host.
    raise();
    shadows_->stackUnder(this);
    layOut();
}

void UploadStatusOverlay::layOut()
{
    const std::vector<JobPill*> shown = pills();
    if (shown.empty()) {
        hide();
        shadows_->hide();
        clearMask();
        setClearance(0);
        return;
    }
    // A width of 1000 gives a 340 wide column at x = 330; a width of 300 gives 268 at x = 16.
    const int columnWidth = std::max(0, std::min(o::maxWidth, width() - 2 * o::sideRoom));
    const int left = (width() - columnWidth) / 2;
    // From the bottom up: the oldest shown job is lowest.
    int bottom = height() - bottomOffsetFor(width());
    QRegion region;
    std::vector<UploadPillShadows::Drop> drops;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        JobPill* pill = *it;
        const int pillHeight = pill->sizeHint().height();
        const double t = pill->entry();
        // At entry 0 the pill stands entryRise pixels below its place with an invisible shadow; at
        // 1 it rests there with the full shadow.
        const int rise = static_cast<int>(std::lround((1 - t) * jobPillMetrics::entryRise));
        const QRect place(left, bottom - pillHeight, columnWidth, pillHeight);
        pill->setGeometry(place.translated(0, rise));
        region += place.translated(0, rise);
        drops.push_back({place.translated(0, rise), t});
        // Moves by the resting height, so a rising pill does not push the others. Two pills 50
        // high in a 1000 x 700 overlay take bottom from 682 to 626 to 570, a clearance of 130.
        bottom -= pillHeight + o::pillSpacing;
    }
    setMask(region);
    // The pills' resting places (a pill still rising counts where it comes to rest).
    setClearance(height() - bottom);
    shadows_->setDrops(std::move(drops));
    shadows_->show();
    show();
    raise();
    shadows_->stackUnder(this);
}

void UploadStatusOverlay::setClearance(int clearance)
{
    // layOut runs repeatedly during an entry with the same clearance; the listener hears of real
    // changes only.
    if (clearance == clearance_) return;
    clearance_ = clearance;
    if (clearanceChanged_) clearanceChanged_(clearance_);
}

void UploadStatusOverlay::paintEvent(QPaintEvent*)
{
    // Nothing of its own: the pills paint themselves, their shadows lie underneath.
}

}  // namespace vrex
