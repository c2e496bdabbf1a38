#pragma once

#include "core/widgets/FrostedBackdrop.h"
#include "platform/async/ChangeNotifier.h"

#include <QPointer>

class QSpacerItem;

#include <optional>
#include <vector>

namespace vrex {

class HitArea;

// The translucent bar at the top of a page: a leading button, the title (never centred) and the
// actions in a tool bar of the bar height, then an optional bottom widget, on the frosted fill with
// a 0.5 px line below, over a frosted backdrop. Without a leading widget, a page that has one to go
// back to gets a back arrow (or a close icon in the close style) that asks its navigator to go back
// — a pop the page may refuse; while there is none, the title keeps the bar's inset from the edge.
// The tool bar is a window drag strip.
class FrostedAppBar : public FrostedBackdrop {
    Q_OBJECT
public:
    static constexpr int defaultHeight = 56;
    static constexpr int leadingSize = 48;

    struct Options {
        QString title;
        QWidget* titleWidget = nullptr;  // replaces the title text
        std::vector<QWidget*> actions;
        QWidget* leading = nullptr;
        int barHeight = defaultHeight;
        QWidget* bottom = nullptr;
        int bottomHeight = 0;  // the bottom widget's preferred height
        bool closeStyle = false;
    };

    explicit FrostedAppBar(Options options, QWidget* parent = nullptr);

    // Unlimited width; the bar height plus the bottom's height plus 1 (the line).
    int preferredHeight() const { return barHeight_ + bottomHeight_ + 1; }
    QSize sizeHint() const override;

    QWidget* toolbar() const { return toolbar_; }
    // The automatic back (or close) button while shown; nullptr otherwise.
    HitArea* backButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateBackButton();

    int barHeight_;
    int bottomHeight_;
    bool closeStyle_;
    bool ownLeading_;
    QWidget* toolbar_;
    QPointer<HitArea> back_;
    // Before the title: keeps it at the bar's inset while the automatic back button is hidden.
    QSpacerItem* titleGap_ = nullptr;
    const void* listened_ = nullptr;
    ListenerHandle navigatorListener_;
};

}  // namespace vrex
