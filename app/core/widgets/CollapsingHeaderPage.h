#pragma once

#include "core/widgets/FittedScrollArea.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

class QVBoxLayout;

namespace vrex {

class ScrollNotifications;
struct ScrollNotification;

namespace collapsingHeaderMetrics {
inline constexpr int expandedHeight = 280;
inline constexpr int toolbarHeight = 56;
// Between the bar's edges and its leading and trailing widgets.
inline constexpr int edgeInset = 8;
// How much of a pull past the top the header grows by, and at most.
inline constexpr double stretchShare = 0.5;
inline constexpr double maxStretch = 160;
inline constexpr std::chrono::milliseconds relax{300};
// The background moves up at this share of the page while the header collapses.
inline constexpr double parallax = 0.5;
}  // namespace collapsingHeaderMetrics

// A page that scrolls under a header: the header is `expandedHeight` high at the top of the page,
// collapses as the page scrolls until only its pinned tool bar of `toolbarHeight` is left (the
// background fading into the theme's surface colour meanwhile), and grows when the page is pulled
// down past its top, the background zooming, easing back when the pull ends. The leading widget sits
// at the tool bar's start and the trailing one at its end, above the background. The page reports
// its scrolling through notifications(), and is always scrollable (ScrollNotifications).
class CollapsingHeaderPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int expandedHeight = collapsingHeaderMetrics::expandedHeight;
        int toolbarHeight = collapsingHeaderMetrics::toolbarHeight;
        QWidget* leading = nullptr;
        QWidget* trailing = nullptr;
        // What the header fades into as it collapses and fills under the background; none: the
        // theme's surface colour.
        std::optional<QColor> barColour;
    };

    explicit CollapsingHeaderPage(Options options, QWidget* parent = nullptr);
    ~CollapsingHeaderPage() override;

    // What fills the header behind the tool bar (replacing and deleting an earlier one).
    void setBackground(QWidget* background);
    // What scrolls below the header (replacing and deleting an earlier one).
    void setBody(QWidget* body);

    QWidget* background() const { return background_; }
    QWidget* body() const { return body_; }
    QWidget* header() const;
    QScrollArea* scrollArea() const { return scroll_; }
    ScrollNotifications* notifications() const { return notifications_; }

    // The header's height now: from the tool bar's to the expanded one, plus the stretch.
    int headerHeight() const;
    // How far a pull past the top has grown the header.
    double stretch() const { return stretch_; }
    // 0 expanded .. 1 collapsed to the tool bar.
    double collapse() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Header;
    class Veil;

    void notified(const ScrollNotification& notification);
    void setStretch(double stretch);
    void place();

    Options options_;
    PlainScrollArea* scroll_ = nullptr;
    ScrollNotifications* notifications_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* spacer_ = nullptr;
    QPointer<QWidget> body_;
    Header* header_ = nullptr;
    Veil* veil_ = nullptr;
    QPointer<QWidget> background_;
    QPointer<QWidget> leading_;
    QPointer<QWidget> trailing_;
    double stretch_ = 0;
    double relaxFrom_ = 0;
    motion::AnimationController relax_{collapsingHeaderMetrics::relax};
    ListenerHandle relaxListener_;
};

}  // namespace vrex
