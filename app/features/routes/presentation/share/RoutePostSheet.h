#pragma once

#include "core/grade/GradeScale.h"
#include "core/routes/ClimbingRoute.h"
#include "core/widgets/BottomSheetFrame.h"
#include "features/routes/domain/share/RoutePostData.h"

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex {

class Analytics;
class ClimberLoader;
class GradientButton;
class IconView;
class RoutePostPainter;
class SegmentedControl;
class StyledText;

namespace routePostSheetMetrics {
inline constexpr int sidePadding = 24;
inline constexpr int bottomPadding = 24;
inline constexpr int titleGap = 16;
inline constexpr int previewGap = 16;
inline constexpr double previewRadius = 16;
inline constexpr int loaderSize = 56;
inline constexpr int selectorHeight = 40;
inline constexpr int selectorInset = 3;
inline constexpr double selectorRadius = 12;
inline constexpr double selectorTrackOpacity = 0.06;
inline constexpr double selectorTextSize = 14;
inline constexpr int selectorTextWeight = 600;
inline constexpr int buttonGap = 12;
inline constexpr int buttonHeight = 52;
inline constexpr int messageGap = 12;
inline constexpr int messageIconSize = 20;
inline constexpr int messageIconGap = 8;
}  // namespace routePostSheetMetrics

// The sheet that previews the share picture of a send and saves it: the title "Image of your send",
// the preview (the window's width less 48, at most 520, no higher than half the window; the
// climber loader while the photo and the logo load), the format selector 1:1 | 4:5 | 9:16 (portrait
// first; a choice clears the message), "Download PNG" (disabled while loading, "Saving…" with a
// ring while it saves) and the line telling where the picture was saved or that it could not be.
// The photo and the logo are loaded once, when the sheet is first shown; a photo that fails stays
// the placeholder for the sheet's life.
class RoutePostSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    RoutePostSheet(int attempts, QString wallName, ClimbingRoute route, QWidget* parent = nullptr);
    ~RoutePostSheet() override;

    RoutePostRatio ratio() const { return ratio_; }
    void setRatio(RoutePostRatio ratio);
    bool loading() const { return loading_; }
    bool saving() const { return saving_; }
    const std::optional<QString>& message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }
    // What the preview shows now: a new object whenever what it is made of changed.
    const std::shared_ptr<const RoutePostData>& data() const { return data_; }

    // The download button's action: renders and saves the picture of the chosen format.
    QCoro::Task<> save();

    StyledText* title() const { return title_; }
    QWidget* previewBox() const { return previewBox_; }
    RoutePostPainter* preview() const { return preview_; }
    ClimberLoader* loader() const { return loader_; }
    SegmentedControl* ratioSelector() const { return selector_; }
    GradientButton* downloadButton() const { return download_; }
    QWidget* messageRow() const { return messageRow_; }
    StyledText* messageText() const { return messageText_; }
    IconView* messageIcon() const { return messageIcon_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuildData();
    void sync();
    void syncPreviewSize();
    QString gradeText() const;

    int attempts_;
    QString wallName_;
    ClimbingRoute route_;
    GradeScale scale_ = GradeScale::font;
    RoutePostRatio ratio_ = RoutePostRatio::portrait;
    QImage photo_;
    QImage logo_;
    bool loading_ = true;
    bool saving_ = false;
    bool started_ = false;
    std::optional<QString> message_;
    bool messageIsError_ = false;
    std::shared_ptr<const RoutePostData> data_;
    QWidget* watchedWindow_ = nullptr;

    StyledText* title_ = nullptr;
    QWidget* previewBox_ = nullptr;
    RoutePostPainter* preview_ = nullptr;
    ClimberLoader* loader_ = nullptr;
    SegmentedControl* selector_ = nullptr;
    GradientButton* download_ = nullptr;
    QWidget* messageRow_ = nullptr;
    StyledText* messageText_ = nullptr;
    IconView* messageIcon_ = nullptr;
};

struct RoutePostSheetOptions {
    // Where the "share_image" event goes; none: the process's analytics.
    Analytics* analytics = nullptr;
};

// Records "share_image", then opens the share sheet of the route on the root navigator (it may take
// the window's whole height) and completes when it closes. The wall name is shown as given
// (already censored).
QCoro::Task<> showRoutePostSheet(QWidget* context, int attempts, QString wallName, ClimbingRoute route);
QCoro::Task<> showRoutePostSheet(QWidget* context, int attempts, QString wallName, ClimbingRoute route,
                                 RoutePostSheetOptions options);

}  // namespace vrex
