#pragma once

#include "core/holds/detect/ScannedHold.h"
#include "core/holds/painters/EditorLayers.h"
#include "core/routes/RoutePoint.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QTransform>

#include <optional>

class QPainter;

namespace vrex {

// Everything one frame of the photo editor shows, in the unzoomed coordinates of the photo box.
struct EditorScene {
    // The photo as shown (enhanced when the look asks for it); null: nothing under the layers.
    QImage photo;
    QSizeF box;
    // The veil over the photo (0: none) and whether it leaves the holds clear.
    double dim = 0;
    bool focus = false;
    // The holds on screen (with the moved one in place) and the detected holds shown, if any.
    QList<RoutePoint> points;
    std::optional<ScannedHolds> scanned;
    bool overlay = true;
    std::optional<int> dragIndex;
    QSet<int> highlighted;
    // A hold being moved, drawn live above the others (which `points` then holds without it), and
    // whether it is highlighted. Moving it repaints nothing cached.
    std::optional<RoutePoint> moving;
    bool movingHighlighted = false;
    // The holds the veil leaves clear, the moved one in place (empty: `points`).
    QList<RoutePoint> veilPoints;
    // Not owned. The zoom (also read by the painters for their line widths) and the lasso.
    TransformationController* transform = nullptr;
    LassoStroke* stroke = nullptr;
};

// Draws the editor's frames and keeps what is costly to draw: the photo, its veil, the detected
// outlines and the holds, each rendered once into an image of the viewer's area at the zoom of the
// moment. A frame whose layers have not changed blits those images; while a zoom or a pan is under
// way they are drawn transformed (cheap, slightly soft) until the view asks for a sharp frame again,
// and where the view reaches past an image's area (a zoom out, a long pan) an image of the same layer
// over the whole unzoomed photo stands in (the unzoomed render itself, or one drawn once per content),
// so nothing is missing and no layer is drawn again mid-gesture for a zoom or pan alone. No line
// strays more than a pixel meanwhile.
// The lasso is drawn live: it changes with every pointer move.
class EditorFrame {
public:
    // Paints the scene into `viewer` (the widget's area, the photo box at the scene's transform).
    // `sharp`: layers drawn at another zoom or pan are rendered again at the current one.
    void paint(QPainter& painter, const EditorScene& scene, QRectF viewer, double devicePixelRatio, bool sharp);
    // The same layers seen through a lens: `lens` maps viewer positions onto the painter's.
    void paintThrough(QPainter& painter, const EditorScene& scene, const QTransform& lens) const;
    // Whether the cached layers were all rendered at this transform (nothing soft on screen).
    bool isSharpAt(const QTransform& transform) const;
    // Forgets the cached images (a new photo, another device).
    void clear();
    // Renders done so far (how often a layer had to be drawn again).
    int renders() const { return renders_; }

private:
    struct Layer {
        QImage image;
        // The transform and the viewer area (viewer coordinates) the image was rendered for.
        QTransform rendered;
        QRectF area;
        bool valid = false;
        // The same content over the whole photo at the identity (at one pixel per unit unless it was
        // rendered there anyway): drawn while the zoom moves where the view reaches past `image`.
        QImage whole;
        bool wholeValid = false;
    };
    struct PhotoKey {
        qint64 photo = 0;
        QSizeF box;
        bool operator==(const PhotoKey&) const = default;
    };
    struct VeilKey {
        QSizeF box;
        double dim = 0;
        bool focus = false;
        const void* points = nullptr;
        qsizetype pointCount = 0;
        bool operator==(const VeilKey&) const = default;
    };
    struct ScanKey {
        QSizeF box;
        const void* scanned = nullptr;
        qsizetype scannedCount = 0;
        bool shown = false;
        bool operator==(const ScanKey&) const = default;
    };
    struct OverKey {
        QSizeF box;
        const void* points = nullptr;
        qsizetype pointCount = 0;
        std::optional<int> dragIndex;
        QSet<int> highlighted;
        bool overlay = true;
        bool operator==(const OverKey&) const = default;
    };

    enum class LayerKind { photo, veil, scan, holds };
    static PhotoKey photoKeyOf(const EditorScene& scene);
    static VeilKey veilKeyOf(const EditorScene& scene);
    static ScanKey scanKeyOf(const EditorScene& scene);
    static OverKey overKeyOf(const EditorScene& scene);
    static bool hasVeil(const EditorScene& scene) { return scene.dim > 0; }
    static bool hasScan(const EditorScene& scene) { return scene.overlay && scene.scanned && !scene.scanned->isEmpty(); }
    void render(Layer& layer, const EditorScene& scene, QRectF viewer, double devicePixelRatio, LayerKind kind);
    void renderWhole(Layer& layer, const EditorScene& scene, LayerKind kind);
    template <typename Key>
    void keep(Layer& layer, std::optional<Key>& kept, const Key& key, const EditorScene& scene, QRectF viewer,
              double devicePixelRatio, bool sharp, LayerKind kind);
    // Whether a layer's image can stand in for it at the scene's transform (while the zoom moves).
    static bool reusable(const Layer& layer, const EditorScene& scene, QRectF viewer);
    // `lines`: the layer's outlines must keep their place when its image is stretched.
    static void drawLayer(QPainter& painter, const Layer& layer, const QTransform& now, bool lines);
    void drawPhoto(QPainter& painter, const EditorScene& scene);
    static void drawVeil(QPainter& painter, const EditorScene& scene);
    static void drawScan(QPainter& painter, const EditorScene& scene);
    static void drawOver(QPainter& painter, const EditorScene& scene);
    const QImage& photoFor(const EditorScene& scene, double pixelsWide);

    Layer photo_;
    Layer veil_;
    Layer scan_;
    Layer over_;
    std::optional<PhotoKey> photoKey_;
    std::optional<VeilKey> veilKey_;
    std::optional<ScanKey> scanKey_;
    std::optional<OverKey> overKey_;
    // The photo scaled down once to the box at the device's resolution (drawn when the zoom does
    // not need the full photo).
    QImage reduced_;
    qint64 reducedFrom_ = 0;
    QSize reducedSize_;
    int renders_ = 0;
};

}  // namespace vrex
