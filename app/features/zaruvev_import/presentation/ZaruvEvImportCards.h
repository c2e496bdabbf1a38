#pragma once

// The light, self-painting pieces of the import page: the progress bar, an area's rows of the
// preview and the lines of skipped ascents. A preview may list thousands of ascents, so rows are
// painted (only those in view), not made of widgets.
#include "features/zaruvev_import/presentation/ZaruvEvImportTexts.h"
#include "platform/async/ChangeNotifier.h"

#include <QWidget>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vrex {
struct AppTheme;
}

namespace vrex {

namespace motion {
class RepeatingAnimation;
}

namespace zaruvEvCardMetrics {
inline constexpr int barHeight = 6;
inline constexpr double barTrackOpacity = 0.16;
inline constexpr double barRunningShare = 0.3;
inline constexpr int barRunningPeriodMs = 1400;
inline constexpr int headerHeight = 36;
inline constexpr int headerIconSize = 20;
inline constexpr double headerNameSize = 16;
inline constexpr double headerCountSize = 14;
inline constexpr int rowHeight = 50;
inline constexpr int rowIconSize = 20;
inline constexpr int rowIconGap = 10;
inline constexpr double routeSize = 14;
inline constexpr double detailSize = 12;
inline constexpr int lineGap = 3;
inline constexpr int noteIconSize = 16;
inline constexpr int trailingGap = 6;
inline constexpr double tagSize = 11;
inline constexpr double tagRadius = 8;
inline constexpr int tagPaddingH = 7;
inline constexpr int tagPaddingV = 2;
inline constexpr double skippedSize = 13;
inline constexpr int skippedLineHeight = 22;
}  // namespace zaruvEvCardMetrics

// A bar 6 high with rounded ends: filled to a value in 0..1, or, without one, a running segment.
class ZaruvEvProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ZaruvEvProgressBar(QWidget* parent = nullptr);
    ~ZaruvEvProgressBar() override;

    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    bool running() const { return !value_.has_value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followRunning();

    std::optional<double> value_;
    std::unique_ptr<motion::RepeatingAnimation> loop_;
    ListenerHandle ticking_;
};

// The texts an area card shows besides its items.
struct ZaruvEvCardTexts {
    QString newTag;
    QString sentTag;
};

// The header of one area (landscape icon, name, "new" tag, count) and a row per item (icon, route
// and grade, details, note icon, tags), painted; as high as its rows.
class ZaruvEvAreaRows : public QWidget {
    Q_OBJECT
public:
    ZaruvEvAreaRows(ZaruvEvAreaGroup group, ZaruvEvCardTexts texts, QWidget* parent = nullptr);

    const ZaruvEvAreaGroup& group() const { return group_; }
    // The height all rows take.
    int contentHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintHeader(QPainter& painter, const QRect& area) const;
    void paintItem(QPainter& painter, const QRect& area, const ZaruvEvItem& item) const;

    ZaruvEvAreaGroup group_;
    ZaruvEvCardTexts texts_;
};

// One line per skipped ascent, in the secondary colour, painted.
class ZaruvEvSkippedLines : public QWidget {
    Q_OBJECT
public:
    explicit ZaruvEvSkippedLines(std::vector<QString> lines, QWidget* parent = nullptr);

    const std::vector<QString>& lines() const { return lines_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QString> lines_;
};

// A tag: the text at 11, bold, in the outdoor green on the soft outdoor green, radius 8.
int zaruvEvTagWidth(const QString& text);
void paintZaruvEvTag(QPainter& painter, const QRect& area, const QString& text, bool dark);
// Icons the kit does not draw: a speech bubble (a note) and a minus in a circle (skipped).
void paintZaruvEvCommentIcon(QPainter& painter, const QRectF& target, const QColor& colour);
void paintZaruvEvMinusCircle(QPainter& painter, const QRectF& target, const QColor& colour);

}  // namespace vrex

namespace vrex {

// A small icon drawn by a painter function in a colour of the theme.
class ZaruvEvPaintedIcon : public QWidget {
    Q_OBJECT
public:
    using Paint = std::function<void(QPainter&, const QRectF&, const QColor&)>;
    using ColourOf = std::function<QColor(const AppTheme&)>;

    ZaruvEvPaintedIcon(Paint paint, ColourOf colour, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint paint_;
    ColourOf colour_;
};

}  // namespace vrex
