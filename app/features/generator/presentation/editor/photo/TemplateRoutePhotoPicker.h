#pragma once

// The sheet offering the photos of a wall's routes as a template photo.
#include "core/routes/ClimbingRoute.h"
#include "core/widgets/BottomSheetFrame.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QGridLayout;

namespace vrex {

class ClimberLoader;
class StyledText;

namespace templateRoutePhotoMetrics {
inline constexpr double heightShare = 0.75;
inline constexpr int maxTile = 160;
inline constexpr int gap = 8;
inline constexpr int margin = 12;
inline constexpr int decodeWidth = 360;
inline constexpr double tileRadius = 10;
inline constexpr double titleSize = 17;
inline constexpr int titleWeight = 800;
inline constexpr int brokenIcon = 28;
}  // namespace templateRoutePhotoMetrics

// Every route's photos in order, each once: an empty entry is skipped, and so is one whose text
// before the first "?" (the stored file) equals that of an entry already taken; the rest whole.
QStringList templateRoutePhotoUrls(const std::vector<ClimbingRoute>& routes);

// The tiles' columns for a sheet of that width: as many as keep a tile at most maxTile wide.
int templateRoutePhotoColumns(int width);

// The photos of the wall's routes as square tiles; a tap closes the sheet with the tile's URL.
// While the routes load a spinner, without photos a line saying so.
class TemplateRoutePhotoPicker : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit TemplateRoutePhotoPicker(QString wallId, QWidget* parent = nullptr);

    const QStringList& urls() const { return urls_; }
    // The tiles in the order of urls().
    const std::vector<QWidget*>& tiles() const { return tiles_; }
    bool loading() const;
    StyledText* emptyText() const { return empty_; }
    void choose(int index);

    // Shows the sheet for the wall: the chosen URL, or none.
    static QCoro::Task<std::optional<QString>> open(QString wallId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setRoutes(const std::vector<ClimbingRoute>& routes, bool loading);
    void layTiles();

    QString wallId_;
    QStringList urls_;
    bool loading_ = true;
    StyledText* title_ = nullptr;
    ClimberLoader* spinner_ = nullptr;
    StyledText* empty_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    std::vector<QWidget*> tiles_;
    int columns_ = 0;
};

}  // namespace vrex
