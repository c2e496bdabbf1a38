#pragma once

// A meetup's small pill ("Mine", "Friends only"): the colour at 12 % behind the optional icon and
// the label in the colour (the brand blue drawn in the theme's accent).
#include "core/widgets/Icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

namespace meetupBadgeMetrics {
inline constexpr int height = 22;
inline constexpr int sidePadding = 8;
inline constexpr int iconSize = 12;
inline constexpr int iconGap = 4;
inline constexpr double textSize = 11;
inline constexpr int textWeight = 700;
inline constexpr double fillOpacity = 0.12;
}  // namespace meetupBadgeMetrics

class MeetupBadge : public QWidget {
    Q_OBJECT
public:
    MeetupBadge(QString label, QColor colour, std::optional<Glyph> icon = std::nullopt, QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setLabel(const QString& label);
    // The colour the label and icon are drawn in here.
    QColor shownColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QColor colour_;
    std::optional<Glyph> icon_;
};

}  // namespace vrex
