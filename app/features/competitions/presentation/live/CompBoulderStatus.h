#pragma once

#include "features/competitions/domain/BoulderAttempt.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <map>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}
struct AppTheme;

// How far a climber got on one boulder, in increasing order.
enum class CompBoulderStatus { none, tried, zone, top, flash };

inline constexpr std::array<CompBoulderStatus, 5> kCompBoulderStatuses{
    CompBoulderStatus::none, CompBoulderStatus::tried, CompBoulderStatus::zone, CompBoulderStatus::top,
    CompBoulderStatus::flash};

// The status of a result (none without one): a top without failed attempts is a flash.
CompBoulderStatus compStatusOf(const std::optional<BoulderAttempt>& attempt);
CompBoulderStatus compStatusOf(const BoulderAttempt* attempt);

// The colours and label of a status: `text` for text and icons, `fill` for badges and tiles.
struct CompBoulderStatusLook {
    static QColor text(CompBoulderStatus status, const AppTheme& theme);
    static QColor fill(CompBoulderStatus status, const AppTheme& theme);
    static QString label(CompBoulderStatus status, const l10n::AppLocalizations& l);
    // The same, in the theme and catalogue of a widget's place.
    static QColor text(CompBoulderStatus status, const QWidget* context);
    static QColor fill(CompBoulderStatus status, const QWidget* context);
    static QString label(CompBoulderStatus status, const QWidget* context);
};

// A card with the number of boulders in each status, in status order, and the info dot that
// explains the colours.
class CompStatusSummary : public QWidget {
public:
    using Counts = std::map<CompBoulderStatus, int>;

    // All five statuses from 0; each boulder id adds one to the status of its result (none
    // without one).
    static Counts count(const QStringList& boulderIds, const QHash<QString, BoulderAttempt>& results);

    explicit CompStatusSummary(Counts counts = {}, QWidget* parent = nullptr);
    ~CompStatusSummary() override;

    void setCounts(const Counts& counts);
    const Counts& counts() const { return counts_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class CountView;
    void build();
    void refresh();

    Counts counts_;
    std::array<CountView*, 5> views_{};
};

}  // namespace vrex
