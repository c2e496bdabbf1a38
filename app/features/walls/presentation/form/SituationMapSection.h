#pragma once

// The situation map of the edit form: the picked file (cropped to a box of ratio 1.6), the stored
// map at its own ratio, or the empty panel; below it the pick and remove buttons, or for a stored
// map that the user may not change the note saying only its author may. The rules are
// SituationMapChoice's; pictures are picked with the create form's sizes (pickSituationMapFile).
#include "features/walls/domain/SituationMapChoice.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

namespace situationMapMetrics {
inline constexpr double pickedRatio = 1.6;
inline constexpr int buttonGap = 10;
}  // namespace situationMapMetrics

class SituationMapSection : public QWidget {
public:
    // `outdoor` picks the owner note of areas.
    SituationMapSection(std::optional<QString> storedUrl, bool outdoor, QWidget* parent = nullptr);

    const SituationMapChoice& choice() const { return choice_; }
    std::optional<QString> mapFile() const { return choice_.pickedFile(); }
    bool mapRemoved() const { return choice_.removed(); }
    bool isManager() const { return choice_.isManager(); }
    void setManager(bool manager);

    // The actions of its buttons (tests call them too).
    QCoro::Task<> pick();
    void remove();
    void clear();
    // The choice of a given-back edit: its picked file, or the stored map removed.
    void restore(const std::optional<QString>& file, bool removed);

private:
    void rebuild();

    std::optional<QString> storedUrl_;
    bool outdoor_ = false;
    SituationMapChoice choice_;
};

}  // namespace vrex
