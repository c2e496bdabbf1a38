#pragma once

#include <QIcon>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class ActionButton;

// When there is nothing to show: the icon (42, accent at 70 %) in a circle of 88 filled with the
// brand accent at 8 %, the message below (14, secondary, centred, at most 420 wide), and only with
// both an action label and an action a tonal button that runs it.
class VrexEmptyState : public QWidget {
    Q_OBJECT
public:
    static inline const QMargins defaultPadding{24, 48, 24, 48};

    VrexEmptyState(QIcon icon, QString message, std::optional<QString> actionLabel = std::nullopt,
                   std::function<void()> action = {}, QMargins padding = defaultPadding, QWidget* parent = nullptr);

    // nullptr unless both a label and an action were given.
    ActionButton* actionButton() const { return button_; }

private:
    ActionButton* button_ = nullptr;
};

}  // namespace vrex
