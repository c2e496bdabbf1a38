#pragma once

#include "core/routes/HoldType.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "features/generator/domain/RouteShape.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

namespace vrex {

class StyledText;

namespace optionPreviewLook {
inline constexpr QColor accent = brand::blue;
inline constexpr QColor startGreen = argb(holdTypeColours::start);  // the start hold of the foot cone
inline constexpr QColor shapeStartGreen = gripColours::start;
inline constexpr QColor shapeTopAmber = gripColours::top;
inline constexpr int brushHeight = 120;
inline constexpr int triangleHeight = 90;
inline constexpr int spanRowHeight = 26;
inline constexpr int spanRowGap = 6;
inline constexpr int spanLabelWidth = 44;
inline constexpr int shapeHeight = 120;
inline constexpr int shapeGapBelow = 10;
inline constexpr double bandFillOpacity = 0.18;
inline constexpr double bandStrokeOpacity = 0.6;
inline constexpr double bandStrokeWidth = 1.5;
inline constexpr double routeLineWidth = 2;
inline constexpr double dashWidth = 1.2;
inline constexpr double dashOpacity = 0.7;
inline constexpr double coneFillOpacity = 0.16;
inline constexpr double apexRadius = 7;
inline constexpr double spanLineWidth = 2;
inline constexpr double spanTick = 7;
inline constexpr double spanDotRadius = 6;
inline constexpr double shapeLineWidth = 3;
inline constexpr double shapeEndRadius = 6;
inline constexpr double shapeFrameRadius = 8;
}  // namespace optionPreviewLook

// The painters hold only the values they draw; a preview repaints when repaints() says so.
struct BrushPainter {
    double corridor = 0;
    double bulge = 0;
    QColor accent = optionPreviewLook::accent;
    QColor line;  // the theme's secondary text colour

    void paint(QPainter& painter, QSizeF size) const;
    bool repaints(const BrushPainter& previous) const { return corridor != previous.corridor || bulge != previous.bulge; }
};

struct TrianglePainter {
    double angle = 0;
    QColor accent = optionPreviewLook::accent;

    void paint(QPainter& painter, QSizeF size) const;
    bool repaints(const TrianglePainter& previous) const { return angle != previous.angle; }
};

struct SpanPainter {
    double holdsPerSpan = 0;
    QColor accent = optionPreviewLook::accent;
    QColor line;  // the theme's border colour

    void paint(QPainter& painter, QSizeF size) const;
    bool repaints(const SpanPainter& previous) const { return holdsPerSpan != previous.holdsPerSpan; }
};

struct ShapePainter {
    RouteShape shape = RouteShape::direct;
    QColor accent = optionPreviewLook::accent;
    QColor frame;  // the theme's border colour

    void paint(QPainter& painter, QSizeF size) const;
    bool repaints(const ShapePainter& previous) const { return shape != previous.shape; }
};

// The band of allowed hold positions around the route line (corridor and bulge), the arm span's
// limits dashed.
class BrushPreview : public QWidget {
    Q_OBJECT
public:
    BrushPreview(double corridor, double bulge, QWidget* parent = nullptr);
    void setValues(double corridor, double bulge);
    const BrushPainter& painter() const { return painter_; }
    int paints() const { return paints_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BrushPainter painter_;
    int paints_ = 0;
};

// The cone below the start hold in which the start feet are chosen.
class TrianglePreview : public QWidget {
    Q_OBJECT
public:
    explicit TrianglePreview(double feetAngle, QWidget* parent = nullptr);
    void setAngle(double feetAngle);
    const TrianglePainter& painter() const { return painter_; }
    int paints() const { return paints_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrianglePainter painter_;
    int paints_ = 0;
};

// One strip of the density preview: a base line from end to end and a dot per hold of one arm span.
class SpanStrip : public QWidget {
    Q_OBJECT
public:
    explicit SpanStrip(double holdsPerSpan, QWidget* parent = nullptr);
    void setHoldsPerSpan(double holdsPerSpan);
    const SpanPainter& painter() const { return painter_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpanPainter painter_;
};

// How many holds fit into one arm span at the grades of the chosen range: one row per grade (the
// low end first), then the caption.
class DensityPreview : public QWidget {
    Q_OBJECT
public:
    struct Grade {
        QString label;
        double t = 0;  // the difficulty 0..1
        bool operator==(const Grade&) const = default;
    };
    DensityPreview(double density, QList<Grade> grades, QWidget* parent = nullptr);
    void setValues(double density, const QList<Grade>& grades);

    const QList<StyledText*>& labels() const { return labels_; }
    const QList<SpanStrip*>& strips() const { return strips_; }
    StyledText* caption() const { return caption_; }

private:
    QList<StyledText*> labels_;
    QList<QWidget*> rows_;
    QList<SpanStrip*> strips_;
    StyledText* caption_ = nullptr;
};

// The guide line of a route shape in its frame: the start in green, the top in amber.
class ShapePreview : public QWidget {
    Q_OBJECT
public:
    explicit ShapePreview(RouteShape shape, QWidget* parent = nullptr);
    void setShape(RouteShape shape);
    const ShapePainter& painter() const { return painter_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapePainter painter_;
};

}  // namespace vrex
