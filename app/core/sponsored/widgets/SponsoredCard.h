#pragma once

// A campaign drawn in one of its five looks (compact, large, wall, route, banner), marked as paid
// by its label row with the information button, counting one view once it was well visible for a
// second, and opening the campaign's link on a tap (the card, or its call-to-action button).
#include "core/sponsored/SponsoredCampaign.h"

#include <QMargins>
#include <QWidget>

#include <optional>

namespace vrex {

class KeyTapDetector;
class SponsoredLabelRow;
class SponsoredPicture;
class SponsoredViewTracker;

namespace sponsoredCardMetrics {
inline constexpr int padding = 14;
inline constexpr int spacing = 6;
inline constexpr int smallGapBelow = 10;  // compact and route
inline constexpr int gapBelow = 16;       // the other looks
inline constexpr double titleSize = 15;
inline constexpr double routeTitleSize = 14;
inline constexpr int titleWeight = 700;
inline constexpr double bodySize = 13;
inline constexpr double routeBodySize = 12;
inline constexpr int wallPictureHeight = 160;
inline constexpr int routePicture = 56;
inline constexpr double routePictureRadius = 12;
inline constexpr int routeGap = 12;
inline constexpr int openIconSize = 18;
inline constexpr double bannerRadius = 20;
inline constexpr int pillInset = 10;
inline constexpr int pillPaddingH = 8;
inline constexpr double pillRadius = 12;
inline constexpr double pillOpacity = 0.55;
inline constexpr int ctaHeight = 30;
inline constexpr int ctaPaddingH = 10;
inline constexpr int ctaIconSize = 14;
inline constexpr int ctaGap = 4;
inline constexpr double ctaRadius = 10;
inline constexpr double ctaTextSize = 13;
inline constexpr int ctaWeight = 600;
inline constexpr double ctaTintOpacity = 0.12;
}  // namespace sponsoredCardMetrics

class SponsoredCard final : public QWidget {
    Q_OBJECT
public:
    // margin none: the look's own gap below (10 for compact and route, else 16). fill: the card
    // fills a cell of fixed height (a grid): a taller look is cut at the bottom, while the wall look
    // gives its picture the height that is left.
    SponsoredCard(SponsoredCampaign campaign, SponsoredPlacement placement, SponsoredStyle look,
                  std::optional<QMargins> margin = std::nullopt, bool fill = false, QWidget* parent = nullptr);

    static QMargins defaultMargin(SponsoredStyle look);

    const SponsoredCampaign& campaign() const { return campaign_; }
    SponsoredPlacement placement() const { return placement_; }
    SponsoredStyle look() const { return style_; }
    SponsoredViewTracker* tracker() const { return tracker_; }
    SponsoredLabelRow* labelRow() const { return labelRow_; }
    // What a tap opens the link with: none without a link.
    KeyTapDetector* tapArea() const { return tapArea_; }
    KeyTapDetector* ctaButton() const { return cta_; }
    // The look itself (inside the card's margin where the look is a card).
    QWidget* lookWidget() const { return look_; }

    // Opens the campaign's link for the placement (recording the click); nothing without one.
    void openLink();
    // Records the information event and opens the sheet.
    void openInfo();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildLook();
    QWidget* buildCompactOrLarge(bool large);
    QWidget* buildWall();
    QWidget* buildRoute();
    QWidget* buildBanner();
    QWidget* buildTitle(double size, int lines);
    QWidget* buildBody(double size);
    QWidget* buildCta();
    void countView();
    int lookHeight(int width) const;

    SponsoredCampaign campaign_;
    SponsoredPlacement placement_;
    SponsoredStyle style_;
    QMargins margin_;
    bool fill_;
    std::optional<QColor> accent_;
    QWidget* look_ = nullptr;
    SponsoredLabelRow* labelRow_ = nullptr;
    SponsoredPicture* picture_ = nullptr;
    KeyTapDetector* tapArea_ = nullptr;
    KeyTapDetector* cta_ = nullptr;
    SponsoredViewTracker* tracker_ = nullptr;
};

}  // namespace vrex
