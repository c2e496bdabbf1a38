#include "features/walls/presentation/detail/WallDetailSeams.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace {

namespace seamMetrics {
inline constexpr int cardHeight = 120;
inline constexpr double cardRadius = 16;
inline constexpr int cardGap = 12;
inline constexpr int cardRows = 2;
}  // namespace seamMetrics

// A card-shaped box in the theme's surface colour.
class WallSeamCard : public QWidget {
public:
    explicit WallSeamCard(QWidget* parent) : QWidget(parent)
    {
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), seamMetrics::cardRadius, seamMetrics::cardRadius);
        painter.fillPath(path, colours.surface);
        painter.setPen(QPen(colours.border, 1));
        painter.drawPath(path);
    }
};

// Card-shaped boxes in the page's columns, as many rows as a short list.
class WallSeamRouteList : public QWidget {
public:
    explicit WallSeamRouteList(WallRouteListInputs inputs) : inputs_(std::move(inputs))
    {
        setObjectName(QStringLiteral("wallRouteList"));
    }
    QSize sizeHint() const override
    {
        return {0, seamMetrics::cardRows * seamMetrics::cardHeight + (seamMetrics::cardRows - 1) * seamMetrics::cardGap};
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int columns = wallColumns(width());
        const int side = static_cast<int>(std::lround(wallSide(width())));
        const int total = columns * seamMetrics::cardRows;
        while (static_cast<int>(cards_.size()) < total) cards_.push_back(new WallSeamCard(this));
        const double cell = (width() - 2.0 * side - (columns - 1) * seamMetrics::cardGap) / columns;
        for (int i = 0; i < static_cast<int>(cards_.size()); ++i) {
            QWidget* card = cards_[i];
            card->setVisible(i < total);
            if (i >= total) continue;
            const int column = i % columns;
            const int row = i / columns;
            card->setGeometry(static_cast<int>(side + column * (cell + seamMetrics::cardGap)),
                              row * (seamMetrics::cardHeight + seamMetrics::cardGap), static_cast<int>(cell),
                              seamMetrics::cardHeight);
        }
    }

private:
    WallRouteListInputs inputs_;
    std::vector<QWidget*> cards_;
};

}  // namespace

QWidget* wallRouteList(const WallRouteListInputs& inputs)
{
    // seam: replaced when the wall's route list is merged.
    return new WallSeamRouteList(inputs);
}

}  // namespace vrex
