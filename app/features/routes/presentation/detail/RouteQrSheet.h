#pragma once

#include "core/widgets/BottomSheetFrame.h"
#include "features/routes/presentation/detail/RouteCopiedState.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace vrex {

class KeyTapDetector;
class QrCodeView;
class RouteLinkRow;
class RouteQrTitle;
class ShortLinkService;

namespace routeQrSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr double maxHeightShare = 0.9;
inline constexpr int paddingH = 24;
inline constexpr int handleTop = 16;
inline constexpr int paddingBottom = 24;
inline constexpr int titleGap = 12;
inline constexpr int codeGap = 18;
inline constexpr int codeSize = 220;
inline constexpr double codeRingRadius = 12;
}  // namespace routeQrSheetMetrics

// The sheet of a route's short link: the title (the name, then the grade label in bold accent), the
// link row with its copy pill, and the link's QR code (220 × 220, round modules, the brand blue on
// light, white on dark). A tap on the row or the code (or Enter or Space on either) copies the link:
// "Copied" for 2 s on the app's clock, restarted by another copy. It starts making sure the short
// link exists without waiting; should its slug lead to another route, the sheet shows and copies
// the route's web application link instead, so what it shows never leads elsewhere.
class RouteQrSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    RouteQrSheet(std::shared_ptr<const ShortLinkService> service, QString wallId, QString routeId, QString routeName,
                 QString gradeLabel, QWidget* parent = nullptr);
    ~RouteQrSheet() override;

    static BottomSheetStyle style();

    // The full link shown, copied and drawn as the code.
    const QString& link() const { return link_; }
    // Whether the sheet fell back to the web application link.
    bool showsWebLink() const { return webLink_; }
    bool copied() const { return copied_.isOn(); }
    // Copies the link, as a tap on the row or the code does.
    void copy();

    RouteQrTitle* title() const { return title_; }
    RouteLinkRow* linkRow() const { return row_; }
    QrCodeView* code() const { return code_; }
    KeyTapDetector* codeButton() const { return codeButton_; }

    // Starts making sure the short link exists; runs once by itself when the sheet is first shown.
    QCoro::Task<> ensureShortLink();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showLink(const QString& link, const QString& displayLink);
    void syncCopied();

    std::shared_ptr<const ShortLinkService> service_;
    QString wallId_;
    QString routeId_;
    QString routeName_;
    QString gradeLabel_;
    QString link_;
    bool webLink_ = false;
    bool started_ = false;
    RouteQrTitle* title_ = nullptr;
    RouteLinkRow* row_ = nullptr;
    QrCodeView* code_ = nullptr;
    KeyTapDetector* codeButton_ = nullptr;
    RouteCopiedState copied_;
};

// Opens the route's QR sheet on the root navigator and returns at once; it closes by a tap outside,
// Escape or the back action. `gradeLabel` is the grade in the user's scale, as the route page shows
// it. Needs the session of `context` (shortLinkServiceProvider).
void showRouteQrSheet(QWidget* context, QString wallId, QString routeId, QString routeName, QString gradeLabel);

}  // namespace vrex
