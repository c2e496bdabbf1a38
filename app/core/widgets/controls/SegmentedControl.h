#pragma once

// The one segmented control: a few choices side by side, one of them selected. Its look is a
// SegmentedControlStyle value (sizes as typed constants, colours from the theme of its place), so a
// new look is a new style, not a new widget.
#include "core/theme/AppTheme.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vrex {

class SegmentedControl;

// How a segment is drawn at a selection amount (0 unselected … 1 selected, between while it
// animates). A transparent fill or border draws nothing.
struct SegmentColours {
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    QColor content;                 // the label, and the icon unless it has its own
    std::optional<QColor> icon;
};

struct SegmentedControlStyle {
    enum class Content { leading, centred };

    // The segments' arrangement: one row, each as wide as its content (or, with stretch, sharing
    // the width equally where each label fits its share, a longer label taking what it needs), or
    // wrapping lines of content-wide segments.
    bool wrap = false;
    bool stretch = false;
    QMargins margins;       // around the frame (room for its shadow)
    int framePadding = 0;   // inside the frame, around the segments
    int gap = 0;

    // A segment: its height (0: the label's line at the selected weight plus 2 × paddingY), the
    // content's padding, corner radius (also the focus ring's), icon and label.
    int height = 0;
    int paddingX = 0;
    int paddingY = 0;
    double radius = 0;
    double borderWidth = 0;
    int iconSize = 0;
    int iconGap = 0;
    // leading: icon at paddingX and the label after it; centred: both centred, the label elided.
    Content content = Content::leading;
    std::function<TextStyle(const AppTheme&)> label = [](const AppTheme&) { return TextStyle{}; };
    int weight = 500;
    int selectedWeight = 700;        // from a selection amount of one half
    bool widthAtSelectedWeight = false;  // a width that does not move with the selection
    std::function<SegmentColours(const AppTheme&, double selection, bool hovered)> colours;

    // Painted behind the segments over the whole control (nothing when empty).
    std::function<void(QPainter&, const SegmentedControl&)> paintFrame;

    // The change of selection: at once when zero, while hidden, the first time, or with reduced
    // motion; else linear or eased out (cubic) in both directions.
    std::chrono::milliseconds changeDuration{0};
    bool easeOut = false;
};

struct SegmentedItem {
    QString label;
    std::optional<Glyph> glyph;
    QString objectName;
};

// One choice of the control: one button for assistive technology with its label and selected state;
// a click, Enter or Space chooses it.
class Segment : public KeyTapDetector {
    Q_OBJECT
public:
    Segment(SegmentedItem item, std::shared_ptr<const SegmentedControlStyle> style, QWidget* parent = nullptr);

    const QString& label() const { return item_.label; }
    void setLabel(const QString& label);
    std::optional<Glyph> glyph() const { return item_.glyph; }
    bool isSelected() const { return selected_; }
    // 0 … 1 as drawn now (eased).
    double selection() const;
    // The animation's own value, 0 … 1, before easing.
    double animationValue() const { return animation_.value(); }

    // What the label needs; a segment sharing the width may be given less (its label then elides).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    friend class SegmentedControl;
    void setSelected(bool selected, bool animate);
    void refreshSize();
    TextStyle labelStyle(const AppTheme& theme) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SegmentedItem item_;
    std::shared_ptr<const SegmentedControlStyle> style_;
    bool selected_ = false;
    motion::AnimationController animation_;
    ListenerHandle animationListener_;
};

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    using Style = SegmentedControlStyle;

    SegmentedControl(std::vector<SegmentedItem> items, Style style, QWidget* parent = nullptr);
    ~SegmentedControl() override;

    // Called with a segment's index when the user chooses it (also the selected one); the owner
    // calls setSelected.
    void setOnChoose(std::function<void(int)> onChoose) { onChoose_ = std::move(onChoose); }
    void setSelected(std::optional<int> index);
    std::optional<int> selected() const { return selected_; }

    int count() const { return static_cast<int>(segments_.size()); }
    Segment* segment(int index) const { return segments_.at(static_cast<std::size_t>(index)); }
    void setLabel(int index, const QString& label);
    const Style& style() const { return *style_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(int index);

    std::shared_ptr<const Style> style_;
    std::vector<Segment*> segments_;
    QWidget* wrapRow_ = nullptr;
    std::optional<int> selected_;
    bool shownOnce_ = false;
    std::function<void(int)> onChoose_;
};

}  // namespace vrex
