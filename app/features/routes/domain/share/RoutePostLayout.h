#pragma once

// Where everything of the share picture goes, in pixels of the 1080 px wide picture (origin top
// left), worked out apart from painting: the texts are measured through a RoutePostTextMeasurer, so
// the geometry is checked without drawing a pixel.
#include "core/theme/AppColors.h"
#include "features/routes/domain/share/RoutePostData.h"
#include "features/routes/domain/share/RoutePostTexts.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The picture's colours.
namespace routePostPalette {
inline constexpr QColor backgroundTop = argb(0xFF0F1D3C);
inline constexpr QColor backgroundBottom = argb(0xFF050A14);
inline constexpr QColor dimming = argb(0xFF050A14);
inline constexpr double dimmingAlpha = 0.68;
inline constexpr QColor title = argb(0xFFF5F8FF);
inline constexpr QColor label = argb(0xFFB4BFDA);     // attempts and header label
inline constexpr QColor byline = argb(0xFF8E9AB8);    // byline and footer
inline constexpr QColor frame = argb(0x38FFFFFF);
inline constexpr QColor blue = argb(0xFF2F7BFF);
inline constexpr QColor lightBlue = brand::lightBlue;
inline constexpr QColor brandBlue = brand::blue;
inline constexpr QColor deepBlue = brand::deepBlue;
inline constexpr QColor white = argb(0xFFFFFFFF);
inline constexpr QColor black = argb(0xFF000000);
inline constexpr double footerAlpha = 0.55;
}  // namespace routePostPalette

namespace routePostMetrics {
inline constexpr double sideMargin = 48;        // the photo's and the texts' left edge
inline constexpr double tallTextWidth = 984;    // 1080 − 2 × 48
inline constexpr double squareColumnX = 692;
inline constexpr double squareColumnWidth = 340;
inline constexpr double squareAttemptsWidth = 310;
inline constexpr double squarePhotoMaxWidth = 600;
inline constexpr double tallPhotoMinHeight = 300;
inline constexpr double minAspect = 0.55;
inline constexpr double maxAspect = 1.6;
inline constexpr double noPhotoAspect = 0.75;
inline constexpr double photoRadius = 54;
inline constexpr double pillHeightTall = 84;
inline constexpr double pillHeightSquare = 76;
inline constexpr double pillPaddingTall = 64;   // grade text width + this
inline constexpr double pillPaddingSquare = 56;
inline constexpr double pillMinWidthFactor = 1.5;
inline constexpr double nameGap = 18;           // below the pill
inline constexpr double bylineGap = 6;
inline constexpr double attemptsGap = 12;
inline constexpr double attemptsTextOffset = 26;  // the dot's room before the attempts text
inline constexpr double dotRadius = 6;
inline constexpr double headerIconX = 68;
inline constexpr double headerIconRadius = 20;
inline constexpr double headerLabelX = 102;
inline constexpr double logoBadgeX = 988;
inline constexpr double logoBadgeRadius = 44;
inline constexpr double logoSide = 76;
inline constexpr double cornerGlowRadius = 320;
inline constexpr double photoGlowRadius = 918;
}  // namespace routePostMetrics

// How one text of the picture looks. No family: the platform's default sans-serif.
struct RoutePostTextStyle {
    QColor colour;
    double size = 14;
    int weight = 400;
    bool italic = false;
    double letterSpacing = 0;
    double lineHeight = 0;  // a multiple of the size; 0: the font's own

    bool operator==(const RoutePostTextStyle&) const = default;
};

// One text to lay out: left to right, ellipsised with "…" past its last line. With a width the
// lines wrap at it and the text is exactly that wide (alignment within it); without one it is as
// wide as its longest line.
struct RoutePostTextRequest {
    QString text;
    RoutePostTextStyle style;
    std::optional<double> width;
    int maxLines = 1;
    Qt::Alignment alignment = Qt::AlignLeft;

    bool operator==(const RoutePostTextRequest&) const = default;
};

struct RoutePostTextSize {
    double width = 0;
    double height = 0;           // of the lines shown
    double firstLineHeight = 0;
    int lines = 0;               // shown, at most the request's maxLines
    bool overflows = false;      // it needs more lines than that: the last one shown ends in "…"
};

class RoutePostTextMeasurer {
public:
    virtual ~RoutePostTextMeasurer() = default;
    virtual RoutePostTextSize measure(const RoutePostTextRequest& request) const = 0;
};

struct RoutePostPlacedText {
    RoutePostTextRequest request;
    RoutePostTextSize size;
    QPointF topLeft;
};

struct RoutePostLayout {
    RoutePostRatio ratio = RoutePostRatio::portrait;
    QSize canvas;            // 1080 × H
    double margin = 0;       // m: 104 for the story, else 52
    double headerY = 0;      // the header row's centre line, m + 44
    double contentTop = 0;   // A
    double contentHeight = 0;  // B
    double footerTop = 0;    // Z
    double photoAspect = 0;  // a, clamped
    QRectF photo;            // r; drawn with corners of routePostMetrics::photoRadius
    QRectF pill;             // the grade pill; its corners are half its height
    RoutePostPlacedText header;
    RoutePostPlacedText grade;  // centred in the pill
    RoutePostPlacedText name;
    std::optional<RoutePostPlacedText> byline;  // none when the byline is empty
    RoutePostPlacedText attempts;
    QPointF attemptsDot;     // the dot's centre before the attempts text
    RoutePostPlacedText footer;
};

// The picture's geometry for the data's photo (its aspect clamped to 0.55..1.6; 0.75 without a
// photo) and the format's texts.
RoutePostLayout routePostLayout(const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts,
                                const RoutePostTextMeasurer& measurer);

// The first of the font sizes at which the text, `width` wide, needs at most `maxLines` lines;
// the smallest when none does (its last line then ends in "…").
RoutePostPlacedText fitRoutePostText(RoutePostTextRequest request, const std::vector<double>& sizes,
                                     const RoutePostTextMeasurer& measurer);

// The centre crop of an image that fills a target of another aspect.
QRectF routePostCoverSource(QSizeF image, QSizeF target);

// The sheet's preview of a format in a window of that size: the window's width less 48, at most
// 520, at the format's proportions; no higher than half the window.
QSizeF routePostPreviewSize(QSizeF window, RoutePostRatio ratio);

}  // namespace vrex
