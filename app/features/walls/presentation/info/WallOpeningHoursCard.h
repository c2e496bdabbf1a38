#pragma once

// The card "Opening hours" of the wall information page: Monday to Sunday, each day's label on the
// left and its stored text on the right, or "Not set" in the secondary colour. The page shows it
// only when the wall stores any opening hours.
#include <QMap>
#include <QString>
#include <QWidget>

#include <vector>

namespace vrex {

class StyledText;

namespace l10n {
class AppLocalizations;
}

// The label of a weekday (1 = Monday … 6 = Saturday; any other number is Sunday).
QString openingDayLabel(const l10n::AppLocalizations& l, int weekday);

class WallOpeningHoursCard : public QWidget {
    Q_OBJECT
public:
    explicit WallOpeningHoursCard(QMap<QString, QString> hours, QWidget* parent = nullptr);

    StyledText* titleText() const { return title_; }
    // Monday first.
    const std::vector<StyledText*>& dayLabels() const { return days_; }
    const std::vector<StyledText*>& dayValues() const { return values_; }

private:
    void relabel();

    QMap<QString, QString> hours_;
    StyledText* title_ = nullptr;
    std::vector<StyledText*> days_;
    std::vector<StyledText*> values_;
};

}  // namespace vrex
