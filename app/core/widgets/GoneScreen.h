#pragma once

#include "platform/motion/AnimationController.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace vrex {

class ActionButton;

// A whole page for content that no longer exists or may not be shown: the icon in a soft accent
// circle, the title, the message, a filled button (back arrow) with the primary action and, only
// with both a label and an action, an outlined one (home) with the secondary. The column rises
// into place over 650 ms when first shown (ease-out-back: it overshoots a little).
class GoneScreen : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QIcon icon;
        QString title;
        QString message;
        QString primaryLabel;
        std::function<void()> primaryAction;
        std::optional<QString> secondaryLabel;
        std::function<void()> secondaryAction;
    };

    static constexpr std::chrono::milliseconds entrance{650};
    static constexpr int rise = 24;

    explicit GoneScreen(Content content, QWidget* parent = nullptr);

    ActionButton* primaryButton() const { return primary_; }
    // nullptr unless both a secondary label and action were given.
    ActionButton* secondaryButton() const { return secondary_; }
    // The column's opacity and downward shift now.
    double columnOpacity() const;
    double columnShift() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyEntrance();

    QWidget* column_;
    ActionButton* primary_;
    ActionButton* secondary_ = nullptr;
    QGraphicsOpacityEffect* fade_;
    motion::AnimationController entrance_{entrance};
    ListenerHandle entranceListener_;
    bool entered_ = false;
};

}  // namespace vrex
