#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <optional>

namespace vrex {

// A tap target of a fixed size around a small icon: `size` high and `width` (else `size`) wide,
// the child centred, with a ring radius of 12. Announced as one button with the label, enabled
// exactly when it has an action; its content is not announced separately.
class HitArea : public KeyTapDetector {
    Q_OBJECT
public:
    HitArea(QWidget* child, std::function<void()> onTap, QString label, int size,
            std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    // Another label (a toggle's label follows its state); announced as the new name.
    void setLabel(QString label);

private:
    QString label_;
};

}  // namespace vrex
