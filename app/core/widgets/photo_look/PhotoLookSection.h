#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class IconView;
class StyledText;

namespace photoLookSectionMetrics {
inline constexpr int headerPaddingV = 10;
inline constexpr double headerTextSize = 13;
inline constexpr int chevronSize = 20;
inline constexpr int rowPaddingV = 7;
inline constexpr int iconSize = 20;
inline constexpr int iconGap = 10;
inline constexpr double rowTextSize = 13;
inline constexpr double fixedOnOpacity = 0.45;
inline constexpr int bottomSpace = 4;
inline constexpr int ringRoom = 4;
}  // namespace photoLookSectionMetrics

// One choice of a section: its label, whether it is on, and what a tap does (none: it cannot be
// changed, and its check is dimmed).
struct PhotoLookSectionItem {
    QString label;
    bool on = false;
    std::function<void()> toggle;
};

// One row of a section: a check circle (filled when on) and the label. A tap (click, Enter or
// Space) runs the item's toggle; announced as a check box.
class PhotoLookSectionRow : public KeyTapDetector {
    Q_OBJECT
public:
    explicit PhotoLookSectionRow(QWidget* parent = nullptr);

    void setItem(PhotoLookSectionItem item);
    const PhotoLookSectionItem& item() const { return item_; }
    // The check as drawn now: its colour (the accent blue, dimmed when fixed, or the muted colour).
    QColor checkColour() const;

private:
    PhotoLookSectionItem item_;
    IconView* icon_;
    StyledText* label_;
};

// A collapsible list of choices: a header with the title, " · " and the summary (or, without one,
// how many items are on) and a chevron; a tap on the header shows or hides the rows. Starts
// collapsed.
class PhotoLookSection : public QWidget {
    Q_OBJECT
public:
    explicit PhotoLookSection(QWidget* parent = nullptr);

    // Keeps the rows (and the keyboard focus in them) when the number of items stays.
    void setContent(QString title, std::optional<QString> summary, std::vector<PhotoLookSectionItem> items);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // The rows were shown or hidden (the panel around takes a new height).
    void setOnExpandedChanged(std::function<void()> onChanged) { onExpandedChanged_ = std::move(onChanged); }
    QString headerText() const;
    KeyTapDetector* header() const { return header_; }
    const std::vector<PhotoLookSectionRow*>& rows() const { return rows_; }

private:
    void refreshHeader();

    QString title_;
    std::optional<QString> summary_;
    std::vector<PhotoLookSectionItem> items_;
    bool expanded_ = false;
    std::function<void()> onExpandedChanged_;
    KeyTapDetector* header_;
    StyledText* headerText_;
    IconView* chevron_ = nullptr;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    std::vector<PhotoLookSectionRow*> rows_;
};

}  // namespace vrex
