#pragma once

#include "core/widgets/badges/AccessibleTapTarget.h"

#include <QMargins>

#include <functional>

namespace vrex {

namespace legalLinkMetrics {
inline const QMargins padding(4, 6, 4, 6);
inline constexpr int minHeight = 32;
inline constexpr double ringRadius = 6;
// Between links side by side, and between rows when they wrap.
inline constexpr int spacing = 16;
inline constexpr int rowGap = 0;
inline constexpr double pressVeil = 0.10;
inline constexpr double hoverVeil = 0.05;
}  // namespace legalLinkMetrics

// A small text link of the sign-in screen: the label in the theme's small body style, in the accent
// colour and underlined in it, centred, with little padding (4 at the sides, 6 above and below) and
// at least 32 high; the tap area is the link itself. Announced as a link.
class LegalLink : public AccessibleTapTarget {
    Q_OBJECT
public:
    LegalLink(QString label, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
};

}  // namespace vrex
