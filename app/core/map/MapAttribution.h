#pragma once

// The map data's credit at the bottom right of a map: a small round button until the user opens
// it, then the underlined "© OpenStreetMap contributors" line, which opens the copyright page in the
// browser, and a button that folds it again.
#include <QWidget>

namespace vrex {

class HitArea;
class TextLink;

namespace mapAttributionMetrics {
inline constexpr int margin = 8;        // from the map's right and bottom edges
inline constexpr int buttonSize = 28;
inline constexpr int iconSize = 18;
inline constexpr int closeSize = 24;
inline constexpr int closeIconSize = 14;
inline constexpr int panelPaddingLeft = 10;
inline constexpr int panelPaddingRight = 2;
inline constexpr int panelHeight = 28;
inline constexpr double panelRadius = 8;
inline constexpr double fillOpacity = 0.92;
inline constexpr double textSize = 12;
}  // namespace mapAttributionMetrics

// The credit the map data's licence asks for; the same words in every language.
inline const QString mapAttributionText = QStringLiteral("\u00A9 OpenStreetMap contributors");

class MapAttribution : public QWidget {
public:
    explicit MapAttribution(QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    HitArea* button() const { return button_; }
    TextLink* link() const { return link_; }
    HitArea* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openCopyrightPage();

    bool expanded_ = false;
    HitArea* button_ = nullptr;
    QWidget* panel_ = nullptr;
    TextLink* link_ = nullptr;
    HitArea* close_ = nullptr;
};

}  // namespace vrex
