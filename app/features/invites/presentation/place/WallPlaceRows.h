#pragma once

// The place picker's list pieces: a wall's row (the tinted circle with its icon, the censored
// name, the trimmed location, a pin for a favourite) and a group's heading (icon and title).
// Both are refilled as the list scrolls, so they take their content through setters.
#include "core/walls/WallEntity.h"
#include "core/widgets/Icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class IconView;
class StyledText;

class WallPlaceRow : public QWidget {
    Q_OBJECT
public:
    explicit WallPlaceRow(std::function<void(WallPlaceRow*)> onTap, QWidget* parent = nullptr);

    // The wall of the list item `item`; `pinned` shows the pin.
    void setWall(int item, const WallEntity& wall, bool pinned);
    int item() const { return item_; }
    const QString& wallId() const { return wallId_; }
    // The texts as shown (the name censored when the filter is on).
    const QString& title() const { return title_; }
    const QString& subtitle() const { return subtitle_; }
    bool isOutdoor() const { return outdoor_; }
    bool isPinned() const { return pinned_; }
    QColor rowColour() const { return colour_; }

    // The row the keyboard is on.
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    // The press became a drag of the sheet: its release is no tap.
    void cancelPress();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void(WallPlaceRow*)> onTap_;
    int item_ = -1;
    QString wallId_;
    QString title_;
    QString subtitle_;
    QColor colour_;
    bool outdoor_ = false;
    bool pinned_ = false;
    bool current_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
};

class WallPlaceHeading : public QWidget {
    Q_OBJECT
public:
    explicit WallPlaceHeading(QWidget* parent = nullptr);

    void setLook(Glyph glyph, QColor colour, const QString& title);
    QString title() const;
    Glyph glyph() const { return glyph_; }

private:
    IconView* icon_ = nullptr;
    StyledText* title_ = nullptr;
    Glyph glyph_ = Glyph::homeWork;
};

}  // namespace vrex
