#pragma once

#include "core/theme/AppColors.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace vrex {

class ProgressRing;

namespace followButtonMetrics {
// One size of the button: the label, the padding around it, the corners and the busy spinner.
struct Size {
    double fontSize;
    int horizontalPadding;
    int verticalPadding;
    double radius;
    int spinnerSize;
    int spinnerGap;
};
inline constexpr Size regular{13, 16, 9, 18, 14, 8};
inline constexpr Size compact{12, 12, 6, 14, 12, 6};
inline constexpr int fontWeight = 700;
inline constexpr double spinnerStroke = 2;
// The neutral pill of the loading and error states.
inline constexpr int pillSpinnerSize = 14;
inline constexpr int pillIconSize = 16;
inline constexpr double pillOpacity = 0.4;
// Not following: the brand blue filled; following: an outline in the muted text colour.
inline constexpr QColor followFill = brand::blue;
inline constexpr double outlineWidth = 1.5;
inline constexpr double outlineOpacity = 0.7;
inline constexpr std::chrono::milliseconds fillDuration{200};
inline constexpr double hoverVeil = 0.06;
inline constexpr double pressVeil = 0.12;
}  // namespace followButtonMetrics

// Follows or unfollows one user for the signed-in user, in a pill: "Follow" filled in the brand
// blue with white text while not following, "Following" outlined while following (the fill fades
// over 200 ms). The label always shows the live follow flag (isFollowingProvider), which reports a
// local write at once. Loading shows a spinner and a failed flag a refresh icon in a neutral pill
// that does not react. Nothing at all (zero size) while signed out or for the signed-in user.
//
// A tap (click, Enter, Space) follows at once; unfollowing asks first. While a change runs the
// label has a spinner before it and taps are ignored; a failure shows the error note. Needs a
// ProviderScope above it (currentUserProvider, isFollowingProvider, followRepositoryProvider).
class FollowButton : public AccessibleTapTarget {
    Q_OBJECT
public:
    enum class Look { nothing, loading, error, follow, unfollow };

    explicit FollowButton(QString userId, bool compact = false, QWidget* parent = nullptr);
    ~FollowButton() override;

    const QString& userId() const { return userId_; }
    bool isCompact() const { return compact_; }
    Look look() const { return look_; }
    bool busy() const { return busy_; }
    ProgressRing* spinner() const { return spinner_; }
    // The label shown now (empty in the pill states and when nothing is shown).
    QString label() const;
    // The fill now: the brand blue at full strength while not following, transparent while following.
    QColor fillColour() const;

    // What a tap does: follow, or unfollow after the question; nothing while busy or signed out.
    QCoro::Task<> toggle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const followButtonMetrics::Size& metrics() const;
    void present(Look look);
    void setBusy(bool busy);
    void applyLayout();
    QColor labelColour() const;

    QString userId_;
    bool compact_;
    Look look_ = Look::nothing;
    bool busy_ = false;
    bool asking_ = false;
    bool hadValue_ = false;
    ProgressRing* spinner_;
    motion::AnimationController fill_{followButtonMetrics::fillDuration};
    ListenerHandle fillListener_;
};

}  // namespace vrex
