#pragma once

#include "features/generator/presentation/RoutePhotoContent.h"
#include "features/generator/presentation/RoutePhotoLayers.h"
#include "platform/async/ChangeNotifier.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void setPhase(Phase phase);
    // The shown photo scaled to the widget's pixels, made again only when either changes.
    const QImage& photoFor(QSize pixels);

    RoutePhotoContent content_;
    Phase phase_ = Phase::loading;
    bool focus_ = true;
    bool insights_ = false;
    QString dynoLabel_;
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;
    PhotoEnhance* enhance_ = nullptr;
    QImage scaled_;
    qint64 scaledFrom_ = 0;
};

}  // namespace vrex
