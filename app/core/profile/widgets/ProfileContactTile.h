#pragma once

#include "core/profile/ProfileContact.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/clock/Clock.h"

#include <QMargins>

#include <chrono>
#include <functional>

namespace vrex {

class StyledText;

namespace contactTileMetrics {
inline constexpr double radius = 16;
inline constexpr double borderOpacity = 0.7;
inline const QMargins padding(12, 12, 12, 12);
inline constexpr int square = 34;
inline constexpr double squareRadius = 11;
inline constexpr int iconSize = 18;
inline constexpr int gap = 10;
inline constexpr double captionSize = 11;
inline constexpr int captionWeight = 600;
inline constexpr double labelSize = 14;
inline constexpr int labelWeight = 700;
inline constexpr std::chrono::milliseconds longPress{500};
}  // namespace contactTileMetrics

// One contact: a rounded card with the kind's gradient square and icon, its caption and its text
// on one line. A tap, Enter or Space opens the contact's link in the system (telling the open
// callback just before); an "other" contact without a link is copied instead. A long press, a right
// click, the Menu key or Ctrl+C copies the trimmed value with a short note.
class ProfileContactTile : public KeyTapDetector {
    Q_OBJECT
public:
    explicit ProfileContactTile(ProfileContact contact, std::function<void()> onOpen = {}, QWidget* parent = nullptr);
    ~ProfileContactTile() override;

    const ProfileContact& contact() const { return contact_; }
    QString caption() const;
    QString label() const;

    // What a tap does, and a long press.
    void open();
    void copy();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void relabel();

    ProfileContact contact_;
    std::function<void()> onOpen_;
    StyledText* caption_;
    StyledText* label_;
    clock::TimerHandle pressTimer_;
    bool longPressed_ = false;
};

namespace contactsSectionMetrics {
inline constexpr int gap = 10;
inline constexpr double emptySize = 13;
inline constexpr double emptyLineHeight = 1.4;
}  // namespace contactsSectionMetrics

// The contacts as tiles in their order, two to a row ((width - 10) / 2 each, 10 between columns and
// rows). Without contacts: the empty text in the muted colour when one is given, else nothing.
class ProfileContactsSection : public QWidget {
    Q_OBJECT
public:
    explicit ProfileContactsSection(std::vector<ProfileContact> contacts, QString emptyText = QString(),
                                    QWidget* parent = nullptr);

    const std::vector<ProfileContactTile*>& tiles() const { return tiles_; }

private:
    std::vector<ProfileContactTile*> tiles_;
};

}  // namespace vrex
