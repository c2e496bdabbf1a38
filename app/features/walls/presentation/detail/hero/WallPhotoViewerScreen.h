#pragma once

#include "core/walls/WallEntity.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace vrex {

class HitArea;
class PageDots;
class PhotoOverlayText;
class SwipePageView;
class WallPhotoCreditPill;
class ZoomPanView;

namespace wallPhotoViewerMetrics {
inline constexpr int barHeight = 56;
inline constexpr double minScale = 0.5;
inline constexpr double maxScale = 4;
inline constexpr int sideMargin = 16;
// The credit's distance from the bottom with one photo, and above the dots with more.
inline constexpr int creditBottomSingle = 20;
inline constexpr int creditBottomWithDots = 52;
inline constexpr int dotsBottom = 20;
inline constexpr int brokenIconSize = 64;
inline constexpr int spinnerSize = 28;
}  // namespace wallPhotoViewerMetrics

// The viewer's colours in a mode: a deep blue-black page with white on dark, the theme's own on light.
struct WallPhotoViewerColours {
    QColor background;
    QColor foreground;
    QColor quiet;
    QColor secondary;
};
WallPhotoViewerColours wallPhotoViewerColours(const QWidget* context);

struct WallPhotoViewerInput {
    QStringList photos;
    int initialIndex = 0;
    // Shown with fewer than two photos; with more, "i / n".
    QString title;
    // Builds the app bar's actions (after the screen exists, so they may close it).
    std::function<std::vector<QWidget*>(QWidget* screen)> actions;
    QMap<QString, QString> googleAuthors;
    QMap<QString, WikiPhoto> wikiPhotos;
};

// The wall's photos over the whole window, one page each, zoomed with Ctrl+wheel, a pinch or + and
// − (0.5 to 4 times); the title counts the photos, the dots follow the page and the credit of the
// photo on screen sits bottom left. Left and Right turn pages (move a zoomed photo), + − and 0 zoom,
// Escape and the close button close it.
class WallPhotoViewerScreen : public QWidget {
    Q_OBJECT
public:
    explicit WallPhotoViewerScreen(WallPhotoViewerInput input, QWidget* parent = nullptr);

    // 0 without photos, else the index clamped to the photos.
    static int startIndex(int initialIndex, int count);

    int count() const { return static_cast<int>(input_.photos.size()); }
    int currentIndex() const { return currentIndex_; }
    QString titleText() const;
    void goTo(int index);
    // Closes the viewer's route (while it is the top one).
    void close();

    SwipePageView* pageView() const { return pages_; }
    ZoomPanView* zoomAt(int index) const;
    PageDots* dots() const { return dots_; }
    WallPhotoCreditPill* creditPill() const { return credit_; }
    HitArea* closeButton() const { return close_; }
    QWidget* emptyView() const { return empty_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void layOut();
    void pageChanged(int index);
    void refresh();
    void openPage(const QString& address);

    WallPhotoViewerInput input_;
    int currentIndex_ = 0;
    bool actionsBuilt_ = false;
    QWidget* bar_ = nullptr;
    HitArea* close_ = nullptr;
    PhotoOverlayText* title_ = nullptr;
    QWidget* actions_ = nullptr;
    SwipePageView* pages_ = nullptr;
    std::vector<ZoomPanView*> zooms_;
    QWidget* empty_ = nullptr;
    PageDots* dots_ = nullptr;
    WallPhotoCreditPill* credit_ = nullptr;
};

// Opens the viewer over the whole window on the root navigator; completes when it is closed (at
// once without photos).
QCoro::Task<> openWallPhotoViewer(QWidget* from, WallPhotoViewerInput input);

}  // namespace vrex
