#pragma once

#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/PaperCell.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

class ActionButton;
class HitArea;
class PaperCard;
class PaperConfirmButton;
namespace paper {
struct PaperSheetData;
}

// The seconds the confirm button of a finish waits.
inline constexpr int kCompPaperWaitSeconds = 7;

// What the paper card shows: one cell per boulder, in the boulders' order.
struct CompPaperContent {
    std::vector<CompetitionBoulder> boulders;
    std::vector<PaperCell> cells;
    QString competitionName;
    QString climberName;
    // "Men", "Women" or empty.
    QString categoryText;
    bool finish = false;
};

// The page drawing a climber's results as a filled-in paper card to copy from; in finish mode it is
// also the last confirmation before finishing (its confirm button waits 7 s on the app's clock).
// It closes its route with true (confirmed), false (cancelled, or the back arrow in finish mode) or
// nothing.
class CompPaperView : public QWidget {
    Q_OBJECT
public:
    explicit CompPaperView(CompPaperContent content, QWidget* parent = nullptr);
    ~CompPaperView() override;

    // New results, name or category: the card is redrawn at once; the countdown goes on.
    void setContent(CompPaperContent content);
    const CompPaperContent& content() const;
    // Seconds left before the confirm button may be pressed (0 outside finish mode).
    int countdown() const;

    // Runs before the route closes with true, so a caller can make the finish durable first.
    void setBeforeConfirm(std::function<QCoro::Task<>()> beforeConfirm);

    PaperCard* card() const;
    // The card's tap target (a click, Enter or Space opens the zoom page).
    QWidget* cardButton() const;
    // Finish mode only; nullptr otherwise.
    PaperConfirmButton* confirmButton() const;
    ActionButton* cancelButton() const;
    HitArea* backArrow() const;
    paper::PaperSheetData sheetData() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showContent();
    void retranslate();
    void showCountdown();
    QCoro::Task<> confirm();
    void closeWith(std::optional<bool> result);
    void openZoom();

    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The route page: follows the climber's scorecard through the sync engine, the entrant's name and
// (when the competition uses categories) category, and shows CompPaperView. A confirmed finish is
// written to the sync engine's backup before the page closes.
class CompPaperScreen : public QWidget {
    Q_OBJECT
public:
    CompPaperScreen(ClimberAttemptsArgs args, std::vector<CompetitionBoulder> boulders, QString competitionName,
                    bool finish, QWidget* parent = nullptr);
    ~CompPaperScreen() override;

    CompPaperView* view() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Opens the paper card over the whole window on the root navigator. True only when the climber
// confirmed in finish mode; false when cancelled or left by the back arrow in finish mode; none
// otherwise (every exit outside finish mode, Escape).
QCoro::Task<std::optional<bool>> openCompPaper(QWidget* context, ClimberAttemptsArgs args,
                                               std::vector<CompetitionBoulder> boulders, QString competitionName,
                                               bool finish = false);

}  // namespace vrex
