#pragma once

// The small views of the meetup page: the round white-on-dark button over the header, an info
// row with its tinted icon square, the note that the contact details are in the text, the owner's
// avatar, the selectable text and the contact tiles.
#include "core/profile/ProfileContact.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QColor>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

class ProfileContactTile;
class StyledText;

namespace meetupDetailPartsMetrics {
inline constexpr int circleSize = 36;
inline constexpr int circleIconSize = 20;
inline constexpr double circleOpacity = 0.26;
inline constexpr int rowSquare = 38;
inline constexpr double rowSquareRadius = 10;
inline constexpr int rowIconSize = 20;
inline constexpr double rowTintOpacity = 0.12;
inline constexpr int rowPaddingH = 16;
inline constexpr int rowPaddingV = 10;
inline constexpr int rowGap = 14;
inline constexpr int trailingIconSize = 20;
inline constexpr double rowTitleSize = 15;
inline constexpr double rowSubtitleSize = 13;
inline constexpr double textSize = 15;
inline constexpr double textLineHeight = 1.5;
inline constexpr int contactGap = 10;
inline constexpr int avatarSize = 44;
inline constexpr int avatarDecodeWidth = 132;
}  // namespace meetupDetailPartsMetrics

// A 36 px circle in black at 26 % with a white 20 px icon.
class MeetupCircleIcon : public QWidget {
    Q_OBJECT
public:
    explicit MeetupCircleIcon(Glyph glyph, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
};

struct MeetupInfoRowContent {
    Glyph icon;
    QColor colour;
    QString title;
    std::optional<QString> subtitle;
    std::optional<Glyph> trailing;
    std::function<void()> onTap;  // none: not a tap target
};

// A row of the info card: the icon on the colour at 12 % in a rounded square, the bold title, the
// optional subtitle and the optional muted trailing icon. Tappable (click, Enter, Space) with an
// action.
class MeetupInfoRow : public KeyTapDetector {
    Q_OBJECT
public:
    explicit MeetupInfoRow(MeetupInfoRowContent content, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* title_;
    StyledText* subtitle_ = nullptr;
};

// The owner's round picture: the initial on the brand blue at 12 %, the photo over it when there is one.
QWidget* makeMeetupOwnerAvatar(const QString& name, const std::optional<QString>& photoUrl, QWidget* parent = nullptr);

// Text the reader can select and copy (mouse and keyboard), as high as it is at its width.
class MeetupSelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit MeetupSelectableText(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();

    QString text_;
};

// The contact tiles: a single one across the whole width, more in two columns (half the width
// less 5 each), 10 apart. `onOpen(kind)` runs before a tile opens its link, when given.
class MeetupContactTiles : public QWidget {
    Q_OBJECT
public:
    MeetupContactTiles(const std::vector<ProfileContact>& contacts, std::function<void(ContactKind)> onOpen,
                       QWidget* parent = nullptr);

    const std::vector<ProfileContactTile*>& tiles() const { return tiles_; }

private:
    std::vector<ProfileContactTile*> tiles_;
};

}  // namespace vrex
