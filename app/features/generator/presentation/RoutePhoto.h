#pragma once

#include "features/generator/presentation/RoutePhotoContent.h"
#include "features/generator/presentation/RoutePhotoFrame.h"
#include "features/generator/presentation/RoutePhotoLayers.h"
#include "platform/async/ChangeNotifier.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;
class PhotoEnhance;

// One generator page's picture: the template's wall photo through the disk cache and the user's
// photo look, stretched over the whole widget, with the proposal drawn over it (the darkening of
// the view, the corridor band for the generator's insights, the hold markers, the dyno move).
// Black while the photo loads, the broken-image glyph when it cannot be loaded. It takes no
// pointer input: presses and drags go to the views that hold it.
class RoutePhoto : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, shown, failed };

    explicit RoutePhoto(QWidget* parent = nullptr);
    ~RoutePhoto() override;

    // Another photo address loads it anew; the rest only repaints.
    void setContent(RoutePhotoContent content);
    const RoutePhotoContent& content() const { return content_; }

    Phase phase() const { return phase_; }
    // The layers drawn now, from the content, the look's focus switch and the insights flag.
    RoutePhotoLayers layers() const { return RoutePhotoLayers::of(content_, focus_, insights_); }
    bool insights() const { return insights_; }
    // Whether the last paint showed the complete drawing of what the page shows now (not the
    // former drawing or the bare photo while that drawing is made on a worker).
    bool drawn() const { return drawnLast_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void setPhase(Phase phase);
    // The photo with every layer over it at the widget's pixels is drawn on a worker and kept: a
    // page that only repaints (moved by a swipe, uncovered) draws it as one picture, and a new
    // page or view never holds up the window while its markers and band are drawn (far more than
    // a frame at large sizes). Until its drawing is there the former one is shown stretched, or,
    // on a page's first showing, the photo under an even veil.
    struct FrameKey {
        QSize pixels;
        qint64 photo = 0;
        Phase phase = Phase::loading;
        RoutePhotoLayers layers;
        quint64 content = 0;
        QString label;
        bool operator==(const FrameKey&) const = default;
    };
    FrameKey frameKey(QSize pixels) const;
    void startFrame(const FrameKey& key, double ratio);
    void frameDone();
    void paintInterim(QPainter& painter, const QRectF& box);
    void paintDirect(QPainter& painter, const QRectF& box);

    RoutePhotoContent content_;
    Phase phase_ = Phase::loading;
    bool focus_ = true;
    bool insights_ = false;
    QString dynoLabel_;
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;
    PhotoEnhance* enhance_ = nullptr;
    // The photo at the frame's pixels, kept for the next drawing of the same photo and size.
    QImage scaled_;
    qint64 scaledFrom_ = 0;
    QFutureWatcher<RoutePhotoFrame>* rendering_ = nullptr;
    std::optional<FrameKey> renderingKey_;
    double renderingRatio_ = 1;
    // Counts content changes, so the kept frame knows its content without comparing it.
    quint64 contentVersion_ = 0;
    QImage frame_;
    std::optional<FrameKey> frameKey_;
    bool drawnLast_ = false;
};

}  // namespace vrex
