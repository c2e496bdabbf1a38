#pragma once

// One sector in the sectors editor: a chip with the sector's name and either a delete cross (a tap
// target of its own) or, for a sector only an administrator may delete, a small flag in front of
// the name, the whole chip asking to delete it.
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

class HitArea;

class SectorChip : public KeyTapDetector {
    Q_OBJECT
public:
    enum class Kind { removable, request };

    // `action`: the cross of a removable chip, the chip itself for a request chip. `actionLabel`:
    // what the action is called (tooltip and the name assistive technology reads).
    SectorChip(Kind kind, QString name, QString actionLabel, std::function<void()> action, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    // The delete cross of a removable chip; none on a request chip.
    HitArea* removeButton() const { return removeButton_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF nameRect() const;

    Kind kind_;
    QString name_;
    HitArea* removeButton_ = nullptr;
};

}  // namespace vrex
