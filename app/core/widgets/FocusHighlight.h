#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QObject>

namespace vrex {

// How the user is moving around: with the keyboard (traditional: focus rings are drawn) or with
// the pointer (touch: no rings). Any key press switches to the keyboard mode, any pointer press to
// the pointer mode; the application starts in the keyboard mode.
class FocusHighlight : public QObject {
    Q_OBJECT
public:
    enum class Mode { touch, traditional };

    // The process's tracker; it watches the application's input from its first use.
    static FocusHighlight& instance();

    Mode mode() const { return mode_; }
    ListenerHandle addListener(std::function<void()> listener) { return changes_.addListener(std::move(listener)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusHighlight();
    void setMode(Mode mode);

    Mode mode_ = Mode::traditional;
    ChangeNotifier changes_;
};

}  // namespace vrex
