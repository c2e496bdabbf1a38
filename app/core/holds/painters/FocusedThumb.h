#pragma once

#include "core/holds/painters/HoldOverlayPainter.h"
#include "core/routes/RoutePoint.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "platform/async/ChangeNotifier.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;

// A square thumbnail of a route's first photo, zoomed in on the holds and with the holds drawn over
// it. It first shows the photo filling the square; once the photo's aspect is known (learnt once
// per URL for the whole process), it zooms in on the region that holds the holds. Without a URL,
// or when the photo fails, it shows the placeholder.
//
//     new FocusedThumb({.url = route.imageUrls.value(0), .points = holdsOfFirstPhoto, .side = 56,
//                       .decodeWidth = 340, .placeholder = [] { return new RouteThumbPlaceholder; }});
class FocusedThumb : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> url;
        // The holds to draw (those of the first photo).
        QList<RoutePoint> points;
        // The thumbnail is a square of this side.
        double side = 56;
        // The width the photo is decoded at when it is shown unzoomed (at most 1100).
        int decodeWidth = 340;
        // Shown when there is no URL or the photo fails (the image widgets' default when empty).
        WidgetBuilder placeholder;
    };

    explicit FocusedThumb(Options options, QWidget* parent = nullptr);
    ~FocusedThumb() override;

    // Another photo: the aspect is looked up (or learnt) again.
    void setUrl(std::optional<QString> url);
    // Other holds: drawn at once, and the zoom follows them; the photo's aspect is not learnt anew.
    void setPoints(QList<RoutePoint> points);

    // Whether the holds give a region to zoom in on.
    static bool focusNeeded(const QList<RoutePoint>& points);

    const Options& options() const { return options_; }
    // The photo's aspect once known.
    std::optional<double> aspect() const { return aspect_; }
    // Whether the thumbnail is zoomed in on the holds.
    bool isFocused() const { return focused_; }
    // The photo's view and the holds' view (none when no holds are drawn), for layouts and tests.
    VrexNetworkImage* image() const { return image_; }
    QWidget* holdsView() const { return holds_; }
    // The decode width of the photo as currently shown.
    int shownDecodeWidth() const { return shownDecodeWidth_; }

    QSize sizeHint() const override;

private:
    void resolve();
    void unlisten();
    void build();
    void onAspect(const QString& url, double aspect);
    bool hasUrl() const;

    Options options_;
    std::shared_ptr<ImageSource> stream_;
    ListenerHandle listener_;
    std::optional<double> aspect_;
    bool listening_ = false;
    bool settledWhileListening_ = false;

    bool focused_ = false;
    QPointer<VrexNetworkImage> image_;
    QPointer<QWidget> holds_;
    // What the shown image was made for: a different one replaces it.
    QString shownKey_;
    int shownDecodeWidth_ = 0;
};

}  // namespace vrex
