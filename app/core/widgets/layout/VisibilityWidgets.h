#pragma once

#include "core/widgets/badges/AccessibleTapTarget.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

class StyledText;
class IconView;
class ToggleSwitch;

// Opens the explanation of hidden items (title with an eye-off, three paragraphs, "got it");
// completes when it closes.
QCoro::Task<> showVisibilityInfo(const QWidget* context);

// The compact information button of the visibility widgets: 32 by 32, an information icon of 18 px
// in the muted text colour, tooltip "Information"; a press opens showVisibilityInfo.
class VisibilityInfoButton : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit VisibilityInfoButton(QWidget* parent = nullptr);
};

// The amber "Hidden" pill a hidden item carries (the wall card puts it at its top left corner).
class HiddenBadge : public QWidget {
    Q_OBJECT
public:
    explicit HiddenBadge(QWidget* parent = nullptr);

    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The switch that creates an item hidden. On means hidden, or forced by a hidden wall: then the
// switch shows on, is disabled, and the subtitle says that the wall decides. Otherwise toggling
// calls the change action with the new flag (and the tile shows it at once).
class HideOnCreateTile : public QWidget {
    Q_OBJECT
public:
    HideOnCreateTile(bool hidden, std::function<void(bool hidden)> onChanged, bool forcedByWall = false,
                     QWidget* parent = nullptr);

    // The owner's current values.
    void setHidden(bool hidden);
    void setForcedByWall(bool forced);

    bool isOn() const { return hidden_ || forcedByWall_; }
    ToggleSwitch* toggle() const { return switch_; }
    VisibilityInfoButton* infoButton() const { return info_; }
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    bool hidden_;
    bool forcedByWall_;
    std::function<void(bool)> onChanged_;
    IconView* eye_ = nullptr;
    IconView* eyeOff_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* subtitle_ = nullptr;
    VisibilityInfoButton* info_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
};

}  // namespace vrex
