#pragma once

// The line that marks a card as paid: the label in bold, " · " and the advertiser on one line cut
// with an ellipsis, then the information button ("Why am I seeing this ad").
#include "core/sponsored/SponsoredCampaign.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class HitArea;
class IconView;

namespace sponsoredLabelRowMetrics {
inline constexpr double textSize = 12;
inline constexpr int labelWeight = 700;
inline constexpr int advertiserWeight = 400;
inline constexpr int iconSize = 14;
inline constexpr int buttonSize = 24;
inline constexpr int gap = 2;
}  // namespace sponsoredLabelRowMetrics

class SponsoredLabelRow final : public QWidget {
    Q_OBJECT
public:
    // colour none: the theme's muted text colour.
    SponsoredLabelRow(SponsoredCampaign campaign, std::function<void()> onInfo, std::optional<QColor> colour = std::nullopt,
                      QWidget* parent = nullptr);

    HitArea* infoButton() const { return info_; }
    // The text as shown in full: the label text, " · " and the advertiser.
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor colour() const;
    int textWidth() const;

    SponsoredCampaign campaign_;
    std::optional<QColor> colour_;
    QString label_;
    HitArea* info_ = nullptr;
};

}  // namespace vrex
