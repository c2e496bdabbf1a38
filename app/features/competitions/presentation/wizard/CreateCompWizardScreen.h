#pragma once

// The page of /comp-panel/create (query "id": a draft to continue): the creation wizard. Under the
// frosted bar ("New competition" or "Competition draft", the save indicator as its action) a loader
// while a draft is read, else the step dots, the current step centred at most 760 px wide in a
// scrolling column (the first step followed by the co-organisers), and the footer with its hint.
// Every edit is written by the state's autosave; leaving writes a pending edit at once.
#include "core/walls/WallEntity.h"
#include "core/widgets/FittedScrollArea.h"
#include "features/competitions/presentation/wizard/CompWizardState.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedWidget;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class ClimberLoader;
class CoAuthorsEditor;
class CompSaveIndicator;
class CompStepDots;
class CompStepOneBody;
class CompStepThreeBody;
class CompStepTwoBody;
class CompWizardFooter;
class FrostedAppBar;
class StyledText;

namespace createCompWizardMetrics {
inline constexpr int maxWidth = 760;
inline constexpr int side = 16;
inline constexpr int top = 8;
inline constexpr int bottom = 24;
inline constexpr int sectionGap = 24;
inline constexpr int loaderSize = 56;
}  // namespace createCompWizardMetrics

class CreateCompWizardScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreateCompWizardScreen(std::optional<QString> draftId, QWidget* parent = nullptr);
    ~CreateCompWizardScreen() override;

    // None until the session's repository is known (the first turn under the page).
    const std::shared_ptr<CompWizardState>& state() const { return state_; }
    FrostedAppBar* appBar() const { return bar_; }
    StyledText* titleText() const { return title_; }
    CompSaveIndicator* saveIndicator() const { return indicator_; }
    CompStepDots* stepDots() const { return dots_; }
    CompStepOneBody* stepOne() const { return stepOne_; }
    CompStepTwoBody* stepTwo() const { return stepTwo_; }
    CompStepThreeBody* stepThree() const { return stepThree_; }
    CoAuthorsEditor* coAuthorsEditor() const { return coAuthors_; }
    CompWizardFooter* footer() const { return footer_; }
    ClimberLoader* loader() const { return loader_; }
    // The footer's hint as it is computed now.
    std::optional<QString> hint() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void start(std::shared_ptr<CompetitionRepository> repository);
    void refresh();
    void followCompetition();
    void showCoAuthors();
    QCoro::Task<> finishFromFooter();
    void layOut();

    std::optional<QString> draftId_;
    std::shared_ptr<CompWizardState> state_;
    std::shared_ptr<std::optional<CompWizardUser>> user_ = std::make_shared<std::optional<CompWizardUser>>();
    std::optional<QString> followed_;
    bool admin_ = false;
    std::optional<std::vector<WallEntity>> walls_;
    FrostedAppBar* bar_ = nullptr;
    StyledText* title_ = nullptr;
    CompSaveIndicator* indicator_ = nullptr;
    QWidget* loaderPage_ = nullptr;
    ClimberLoader* loader_ = nullptr;
    QWidget* content_ = nullptr;
    CompStepDots* dots_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QWidget* stepOnePage_ = nullptr;
    CompStepOneBody* stepOne_ = nullptr;
    CompStepTwoBody* stepTwo_ = nullptr;
    CompStepThreeBody* stepThree_ = nullptr;
    QWidget* coAuthorsPlace_ = nullptr;
    CoAuthorsEditor* coAuthors_ = nullptr;
    QString coAuthorsShown_;
    CompWizardFooter* footer_ = nullptr;
};

QWidget* makeCreateCompWizardScreen(const router::RouteState& state);

}  // namespace vrex
