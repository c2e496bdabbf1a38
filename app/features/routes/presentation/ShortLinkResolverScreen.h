#pragma once

#include "features/routes/domain/ShortLinkResolution.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <optional>

class QStackedLayout;

namespace vrex {

class ActionButton;
class FrostedAppBar;
class GradientButton;
class HitArea;
class IconView;
class StyledText;

namespace shortLinkResolverMetrics {
inline constexpr std::chrono::milliseconds readLimit{10'000};
inline constexpr int loaderSize = 56;
inline constexpr int loaderGap = 16;
inline constexpr int columnMaxWidth = 420;
// The column's share of the width against each side's 1, so it takes its whole limit first.
inline constexpr int columnStretch = 1000;
inline constexpr int sidePadding = 24;
inline constexpr int circleSize = 88;
inline constexpr int iconSize = 42;
inline constexpr double tintOpacity = 0.12;
inline constexpr int messageGap = 20;
inline constexpr int actionsGap = 24;
inline constexpr int buttonGap = 8;
inline constexpr int buttonHeight = 50;
inline constexpr int backIconSize = 24;
inline constexpr double messageSize = 17;
inline constexpr int messageWeight = 700;
inline constexpr double messageLineHeight = 1.35;
}  // namespace shortLinkResolverMetrics

// The page of a route's short link ("/r/<slug>"): looks the slug up in `shortLinks/{slug}` (one
// read of the session's short-link store, at most readLimit on the app's clock) and goes to the
// route's page in its place, or says why it cannot (not found, invalid, a failed load with a retry)
// under a bar whose back button goes home. A slug of the wrong shape is invalid without any read.
// Needs a ProviderScope above it (shortLinkStoreProvider) and a router; starts when first shown.
class ShortLinkResolverScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShortLinkResolverScreen(QString slug, QWidget* parent = nullptr);

    // Looks the slug up and goes to the route, or shows why not; the retry runs it again.
    QCoro::Task<> resolve();

    bool loading() const { return loading_; }
    std::optional<ShortLinkErrorKind> errorKind() const { return errorKind_; }
    std::exception_ptr error() const { return error_; }
    // The message of the error page.
    QString message() const;

    QWidget* loadingPage() const { return loadingPage_; }
    QWidget* errorPage() const { return errorPage_; }
    HitArea* backButton() const { return back_; }
    // The accent button: home, or the retry after a failed load.
    GradientButton* primaryButton() const { return primary_; }
    // The text button home under the retry; shown only after a failed load.
    ActionButton* homeTextButton() const { return homeText_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showLoading();
    void showError(ShortLinkErrorKind kind, std::exception_ptr error);
    void sync();
    void goHome();

    QString slug_;
    bool started_ = false;
    bool loading_ = true;
    std::optional<ShortLinkErrorKind> errorKind_;
    std::exception_ptr error_;

    QStackedLayout* pages_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    StyledText* opening_ = nullptr;
    QWidget* errorPage_ = nullptr;
    FrostedAppBar* bar_ = nullptr;
    HitArea* back_ = nullptr;
    QWidget* circle_ = nullptr;
    IconView* icon_ = nullptr;
    StyledText* message_ = nullptr;
    GradientButton* primary_ = nullptr;
    ActionButton* homeText_ = nullptr;
};

}  // namespace vrex
