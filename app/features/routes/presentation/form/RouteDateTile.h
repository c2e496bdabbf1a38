#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "features/routes/domain/RouteDateRange.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vrex {

class HitArea;

namespace routeDateTileMetrics {
inline constexpr int height = 52;
inline constexpr int paddingX = 14;
inline constexpr int iconSize = 20;
inline constexpr int gap = 10;
inline constexpr int clearSize = 32;
inline constexpr int clearIconSize = 18;
inline constexpr double textSize = 15;
}  // namespace routeDateTileMetrics

// Asks the user for a day within the range, opening on `initial`, under the help text; none when
// cancelled.
using RouteDatePicker = std::function<QCoro::Task<std::optional<QDate>>(RouteDateRange range, QDate initial, QString help)>;

// The route forms' date tile: a bordered row with a calendar icon (accent with a date, muted
// without), the date in the user's short format or the muted "unknown date" hint, and with a date
// a compact clear button. A tap, or Enter or Space with the focus, opens the picker on 1 January
// 1980 to today of the app's clock; a chosen day is told to onChanged, a cancelled picker changes
// nothing.
class RouteDateTile : public KeyTapDetector {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QDateTime>)>;

    RouteDateTile(std::optional<QDateTime> date, OnChanged onChanged, QWidget* parent = nullptr);

    void setDate(std::optional<QDateTime> date);
    const std::optional<QDateTime>& date() const { return date_; }
    // What the tile reads: the short date or the unknown-date hint.
    const QString& text() const { return text_; }
    // nullptr without a date.
    HitArea* clearButton() const { return clear_; }
    // The picker (the kit's calendar, showDatePicker, unless a test gives another).
    void setPicker(RouteDatePicker picker) { picker_ = std::move(picker); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> pick();
    void refresh();

    std::optional<QDateTime> date_;
    OnChanged onChanged_;
    RouteDatePicker picker_;
    QString text_;
    HitArea* clear_ = nullptr;
    bool picking_ = false;
};

}  // namespace vrex
