#pragma once

// The sheet of the routes in progress the overview's card opens: one row per record that is not
// dismissed on this device, most attempts first; a row opens its route and can be hidden from the
// list for good (on this device only; nothing is written to the database).
#include "core/ascents/RouteStat.h"
#include "core/routes/ClimbingRoute.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/KeyTapDetector.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class FocusedThumb;
class StyledText;
class VrexCard;
class WallLink;

namespace inProgressSheetMetrics {
inline constexpr double heightShare = 0.55;
inline constexpr double minHeightShare = 0.35;
inline constexpr double maxHeightShare = 0.85;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 800;
inline constexpr int titleBottom = 12;
inline constexpr int rowGap = 10;
inline constexpr int rowPadding = 12;
inline constexpr int thumbSide = 48;
inline constexpr int thumbDecodeWidth = 300;
inline constexpr double thumbRadius = 10;
inline constexpr double thumbTint = 0.10;
inline constexpr int thumbIcon = 24;
inline constexpr int gap = 12;
inline constexpr int gradeHeight = 28;
inline constexpr int gradePaddingH = 10;
inline constexpr double gradeTextSize = 13;
inline constexpr int hideHeight = 30;
inline constexpr int hidePaddingH = 12;
inline constexpr double hideRadius = 8;
inline constexpr double hideTextSize = 13;
inline constexpr int emptyPadding = 32;
}  // namespace inProgressSheetMetrics

// Of the records, those not dismissed, most attempts first.
std::vector<RouteStat> visibleInProgress(const std::vector<RouteStat>& records, const QStringList& dismissed);

// The small outlined button of a row.
class InProgressHideButton : public KeyTapDetector {
    Q_OBJECT
public:
    explicit InProgressHideButton(QWidget* parent = nullptr);
    QString label() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* label_;
};

class InProgressRow : public QWidget {
    Q_OBJECT
public:
    explicit InProgressRow(RouteStat record, QWidget* parent = nullptr);

    const RouteStat& record() const { return record_; }
    bool isOpenable() const;
    QString shownName() const;
    QString shownGrade() const;
    QString shownAttempts() const;
    // The wall line; nullptr while there is no wall name.
    WallLink* wallLink() const { return wallLink_; }
    InProgressHideButton* hideButton() const { return hide_; }
    VrexCard* card() const { return card_; }

    // Asks, and on yes hides the route from the list on this device.
    QCoro::Task<> confirmDismiss();

private:
    void refresh();

    RouteStat record_;
    QString wallName_;
    std::optional<ClimbingRoute> route_;
    VrexCard* card_ = nullptr;
    QWidget* thumbBox_ = nullptr;
    FocusedThumb* thumb_ = nullptr;
    std::optional<QString> shownPhoto_;
    bool thumbBuilt_ = false;
    StyledText* name_ = nullptr;
    StyledText* attempts_ = nullptr;
    StyledText* grade_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    WallLink* wallLink_ = nullptr;
    InProgressHideButton* hide_ = nullptr;
};

class InProgressSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit InProgressSheet(std::vector<RouteStat> records, QWidget* parent = nullptr);

    // The rows shown now, in order.
    std::vector<InProgressRow*> rows() const;
    // The "all hidden" text; nullptr while rows show.
    StyledText* emptyText() const { return empty_; }

    int heightForWidth(int width) const override;

private:
    void rebuild();

    std::vector<RouteStat> records_;
    QStringList dismissed_;
    bool dismissedKnown_ = false;
    QVBoxLayout* rowsLayout_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* empty_ = nullptr;
};

// Opens the sheet over the window.
void showInProgressSheet(std::vector<RouteStat> records);

}  // namespace vrex
