#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QString>

#include <functional>

namespace vrex {

struct AppTheme;

// The tile's buttons: a rounded fill with an optional glyph and one line of text, its colour eased
// over 200 ms; greyed while it has no action. The caller gives the colour from the theme.
class TileButton : public KeyTapDetector {
public:
    enum class Shape { pill, square, wide };

    TileButton(Shape shape, Glyph glyph, QWidget* parent);

    // The label, the colour it is drawn in when active, and whether a tap runs the action.
    void show(const QString& label, const QColor& colour, bool active, bool filled);
    void setAction(std::function<void()> action);
    bool active() const { return active_; }
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor target() const;

    Shape shape_;
    Glyph glyph_;
    QString label_;
    QColor colour_;
    bool active_ = false;
    bool filled_ = true;
    QColor from_;
    QColor to_;
    motion::AnimationController fade_;
    ListenerHandle fadeListening_;
    std::function<void()> action_;
};

}  // namespace vrex
