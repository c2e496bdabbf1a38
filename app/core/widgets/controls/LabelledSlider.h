#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "platform/async/ChangeNotifier.h"

#include <QSize>
#include <QWidget>

#include <functional>

class QPainter;

namespace vrex {

struct AppTheme;
class StyledText;

// How a slider looks: a thin track whose part up to the thumb is the accent, a round thumb and a
// soft ring round it while it is pressed (and, as told, hovered or focused).
struct SliderLook {
    double trackHeight = 4;
    double thumbRadius = 9;
    double ringRadius = 18;
    double ringOpacity = 0.16;
    // The track's ends lie this far inside the slider's sides.
    double inset = 12;
    // The track beside the part up to the thumb, and the accent of that part, the thumb and the ring.
    std::function<QColor(const AppColors&)> track = [](const AppColors& c) { return withOpacity(c.accent, 0.22); };
    std::function<QColor(const AppColors&)> accent = [](const AppColors& c) { return c.accent; };
    // A dot on the track at each step of a slider that has steps.
    bool ticks = true;
    bool ringWhileHovered = false;
    // The ring while focused only in the keyboard's focus mode (else whenever it has the focus).
    bool ringOnKeyboardFocusOnly = false;
    QSize sizeHint{200, 40};
    QSize minimumSizeHint{80, 40};
    // Exactly the hint's height (else as high as its place gives, preferring the hint's).
    bool fixedHeight = true;
};

// The values a slider takes: minimum..maximum, snapped to whole steps from the minimum when there
// is a step (else any); an arrow key moves by keyStep, Page Up and Down by pageStep, Home and End
// to the ends.
struct SliderRange {
    double minimum = 0;
    double maximum = 1;
    double step = 0;
    double keyStep = 0.01;
    double pageStep = 0.1;
};

// The track and the thumb as every slider draws them (a slider of two thumbs too).
void paintSliderTrack(QPainter& painter, const SliderLook& look, const AppColors& colors, double left, double right, double y,
                      double from, double to);
void paintSliderThumb(QPainter& painter, const SliderLook& look, const AppColors& colors, QPointF centre, bool ringed);

// The kit's one slider: a click or drag moves it, and so do the arrow, page, Home and End keys
// while it has the focus; each change the user makes is reported. Its look and its range are
// values: a new look is a new SliderLook, not a new widget.
//
//     auto* slider = new VrexSlider(look, {.minimum = 0, .maximum = 1, .step = 0.125, .keyStep = 0.125, .pageStep = 0.125});
//     slider->setOnChanged([this](double value) { ... });
class VrexSlider : public QWidget {
    Q_OBJECT
public:
    VrexSlider(SliderLook look, SliderRange range, QWidget* parent = nullptr);

    // 0 (or the end nearer to it) until set.
    double value() const { return value_; }
    double minimum() const { return range_.minimum; }
    double maximum() const { return range_.maximum; }
    const SliderLook& look() const { return look_; }
    // Shows the value clamped (and snapped to a step), without reporting it.
    void setValue(double value);
    void setOnChanged(std::function<void(double)> onChanged) { onChanged_ = std::move(onChanged); }
    // Where the thumb's centre lies for a value.
    double positionOf(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double valueAt(double x) const;
    double snapped(double value) const;
    void userSet(double value);

    SliderLook look_;
    SliderRange range_;
    double value_;
    bool pressed_ = false;
    bool hovered_ = false;
    std::function<void(double)> onChanged_;
    ListenerHandle highlightListener_;
};

// How a labelled slider's label looks: a column of that width and its text's style.
struct SliderLabelLook {
    int width = 130;
    std::function<TextStyle(const AppTheme&)> style;
    // At most this many lines (0: as many as it takes).
    int maxLines = 0;
};

// The kit's one labelled slider: the label in its column, the slider taking the rest of the row,
// and an optional widget of the owner's after it (a value). The label names the slider for
// assistive technology.
class LabelledSlider : public QWidget {
    Q_OBJECT
public:
    LabelledSlider(VrexSlider* slider, SliderLabelLook look, QString label = {}, QWidget* trailing = nullptr,
                   QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(double value);
    VrexSlider* slider() const { return slider_; }
    StyledText* labelText() const { return label_; }

private:
    StyledText* label_;
    VrexSlider* slider_;
};

}  // namespace vrex
