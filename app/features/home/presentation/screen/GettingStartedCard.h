#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "features/home/domain/screen/HomeScreenRules.h"

#include <QString>
#include <QWidget>

#include <array>

class QHBoxLayout;

namespace vrex {

class HitArea;
class StyledText;
class VrexCard;

namespace gettingStartedMetrics {
inline const QMargins padding(16, 14, 8, 10);
inline constexpr int headerIcon = 20;
inline constexpr int headerGap = 8;
inline constexpr int closeSize = 36;
inline constexpr int closeIcon = 18;
inline constexpr int stepHeight = 40;
inline constexpr int stepIcon = 20;
inline constexpr int stepTextStart = 32;
inline constexpr int chevron = 18;
inline constexpr int stepRight = 8;
inline constexpr int bottomGap = 12;
}  // namespace gettingStartedMetrics

// One first step: a green check and the label struck through once done (no tap), else an empty
// circle, the label and a chevron; an open step is a tap target (click, Enter, Space).
class HomeStartStepRow : public KeyTapDetector {
    Q_OBJECT
public:
    explicit HomeStartStepRow(QWidget* parent = nullptr);

    void setStep(bool done, QString label, std::function<void()> onTap);
    bool done() const { return done_; }
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool done_ = false;
    QString label_;
};

// The checklist of a new user's three first steps (pin a wall, log a try or send, add a route or
// try the generator) with "n of 3" and a close button, at the top of the home page; an open step
// leads to the walls tab. Nothing signed out, while any of its sources has no value, once every
// step is done, and for good on this device once the user closed it (stored per user).
class GettingStartedCard : public QWidget {
    Q_OBJECT
public:
    explicit GettingStartedCard(double sidePadding, QWidget* parent = nullptr);

    // The preference that keeps the card closed for the user.
    static QString prefKey(const QString& uid) { return homeStartHiddenKey(uid); }

    void setSidePadding(double side);
    StyledText* title() const { return title_; }
    StyledText* progress() const { return progress_; }
    HitArea* closeButton() const { return close_; }
    VrexCard* card() const { return card_; }
    HomeStartStepRow* step(int index) const { return steps_[static_cast<std::size_t>(index)]; }
    int doneCount() const { return doneCount_; }

private:
    void present(const QString& uid, std::optional<std::array<bool, homeStartStepCount>> done);
    void close();

    QString uid_;
    bool closed_ = false;
    int doneCount_ = 0;
    std::array<bool, homeStartStepCount> done_{};
    VrexCard* card_;
    StyledText* title_;
    StyledText* progress_;
    HitArea* close_;
    std::array<HomeStartStepRow*, homeStartStepCount> steps_{};
    QHBoxLayout* outer_;
};

}  // namespace vrex
