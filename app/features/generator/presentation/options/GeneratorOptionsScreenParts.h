#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/LabelledSlider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace vrex {

class HitArea;
class SegmentedControl;
class StyledText;

namespace optionsLook {
inline constexpr int listTop = 12;
inline constexpr int listBottom = 32;
inline constexpr int listMaxWidth = 640;
inline constexpr int sectionGap = 12;
inline constexpr int cardPadding = 16;
inline constexpr int iconTile = 34;
inline constexpr int iconSize = 20;
inline constexpr double iconTileRadius = 10;
inline constexpr double iconTileOpacity = 0.12;
inline constexpr int headerGap = 10;
inline constexpr int contentGap = 10;
inline constexpr int buttonSize = 40;
inline constexpr int buttonIcon = 22;
inline constexpr double dimmedOpacity = 0.35;
inline constexpr double tintOpacity = 0.14;
inline constexpr int chipGap = 8;
inline constexpr int chipHeight = 34;
inline constexpr int chipPaddingX = 12;
inline constexpr int chipIcon = 16;
inline constexpr int chipIconGap = 6;
inline constexpr double chipRadius = 10;
inline constexpr int sliderLabelWidth = 130;
inline constexpr double sliderLabelSize = 13;
inline constexpr int sliderHeight = 40;
inline constexpr int rangeSliderHeight = 52;
inline constexpr double trackHeight = 4;
inline constexpr double thumbRadius = 9;
inline constexpr double sliderInset = 12;
inline constexpr double tickRadius = 1.5;
inline constexpr double badgeOpacity = 0.18;
inline constexpr double badgeRadius = 6;
inline constexpr int badgePaddingX = 8;
inline constexpr int badgePaddingY = 2;
inline constexpr double rangeLabelSize = 26;
}  // namespace optionsLook

// The kit's slider in the options' look: over [minimum, maximum] (with divisions, only at their
// steps, each a dot on the track), the accent's track and thumb, a ring while pressed or focused.
// An arrow key moves a division (a hundredth of a continuous slider), Page Up and Down at least a
// tenth of the range.
class OptionSlider : public VrexSlider {
    Q_OBJECT
public:
    OptionSlider(double minimum, double maximum, int divisions, QWidget* parent = nullptr);
};

// The options' look of the kit's slider.
SliderLook optionSliderLook();

// A slider of two whole indices 0..maximum (low and high): each thumb is a stop of its own for the
// keyboard; a press takes the nearer thumb. The labels of the ends show above the thumbs while one
// is moved or focused.
class GradeRangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit GradeRangeSlider(QWidget* parent = nullptr);

    void setRange(int maximum, int low, int high);
    void setLabels(QString low, QString high);
    int maximum() const { return maximum_; }
    int low() const { return low_; }
    int high() const { return high_; }
    void setOnChanged(std::function<void(int low, int high)> onChanged) { onChanged_ = std::move(onChanged); }
    double positionOf(int index) const;
    QWidget* lowThumb() const { return thumbs_[0]; }
    QWidget* highThumb() const { return thumbs_[1]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The thumb moved by the keyboard: one index a key, within 0..maximum and never past the other.
    void step(int thumb, int delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int indexAt(double x) const;
    void moveThumb(int thumb, int index);
    void placeThumbs();

    int maximum_ = 1;
    int low_ = 0;
    int high_ = 0;
    QString labels_[2];
    std::optional<int> dragging_;
    QWidget* thumbs_[2] = {nullptr, nullptr};
    std::function<void(int, int)> onChanged_;
};

// A choice chip without a check mark: selected, an accent-tinted fill, an accent outline and a bold
// label; an optional 16 px icon before the label. Activating it calls back, selected or not.
class OptionChoice : public KeyTapDetector {
    Q_OBJECT
public:
    OptionChoice(std::optional<Glyph> icon, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Glyph> icon_;
    QString label_;
    bool selected_ = false;
};

// The shuffle button that draws a section's setting anew for every route; pressing it reports the
// opposite flag.
class RandomToggle : public KeyTapDetector {
    Q_OBJECT
public:
    explicit RandomToggle(std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retell();

    bool on_ = false;
    std::function<void(bool)> onChanged_;
};

// Two tabs side by side, the literal scale names "Font" and "V"; the current one on the surface in
// bold accent text. Choosing a tab reports its scale (true: V), also the current one.
class ScaleToggle : public QWidget {
    Q_OBJECT
public:
    explicit ScaleToggle(std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    void setUseV(bool useV);
    SegmentedControl* control() const { return control_; }

private:
    SegmentedControl* control_;
};

// A label filling the row and a compact selector of "1" and "2" on the right.
class OneTwoRow : public QWidget {
    Q_OBJECT
public:
    explicit OneTwoRow(std::function<void(int)> onChanged, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    void setValue(int value);
    SegmentedControl* control() const { return control_; }
    StyledText* labelText() const { return label_; }

private:
    StyledText* label_;
    SegmentedControl* control_;
};

// The kit's labelled slider in the options' look: a 13 px label in a 130 px column, then a
// continuous slider.
class LabeledSlider : public LabelledSlider {
    Q_OBJECT
public:
    LabeledSlider(double minimum, double maximum, std::function<void(double)> onChanged, QWidget* parent = nullptr);
    OptionSlider* slider() const { return static_cast<OptionSlider*>(LabelledSlider::slider()); }
};

// The small amber "BETA" badge.
class BetaBadge : public QWidget {
    Q_OBJECT
public:
    explicit BetaBadge(QWidget* parent = nullptr);
    StyledText* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* text_;
};

// One card of the options page: the icon in an accent tile, the title, the info button (the help in
// a dialog), the random toggle of a section that can be randomised, an optional trailing control,
// then the content. While random is on the content is dimmed and takes no input.
class OptionSection : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        Glyph icon;
        QString objectName;
        QWidget* trailing = nullptr;
        // Sections that can be randomised: called with the new flag.
        std::function<void(bool)> onRandom;
    };
    explicit OptionSection(Parts parts, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setHelp(const QString& help);
    void setInfoLabel(const QString& label);
    void setRandom(bool on);
    void addContent(QWidget* content);

    const QString& title() const { return title_; }
    const QString& help() const { return help_; }
    StyledText* titleText() const { return titleText_; }
    HitArea* infoButton() const { return info_; }
    RandomToggle* randomToggle() const { return random_; }
    QWidget* content() const { return content_; }
    bool contentInert() const;
    // Opens the help dialog (as the info button does).
    void showHelp();

private:
    QString title_;
    QString help_;
    StyledText* titleText_ = nullptr;
    HitArea* info_ = nullptr;
    RandomToggle* random_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* gap_ = nullptr;
    QGraphicsOpacityEffect* dim_ = nullptr;
};

}  // namespace vrex
