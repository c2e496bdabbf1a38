#pragma once

// The join gate every climber passes before scoring: from the competition, the climber's
// participant document and entrant record it goes on to live scoring, asks for the competition's
// climber password, or asks for a real first and last name (and the category, where the results
// are split). It always leaves by replacing itself with the live page.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompCategory.h"
#include "platform/clock/Clock.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace vrex::providers {
class WidgetRef;
}
namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

class CompNameStep;
class CompPasswordStep;

class CompGateScreen : public QWidget {
    Q_OBJECT
public:
    enum class Page { loading, error, notAvailable, updateRequired, password, name };

    // The password is the one to fill in (given by the join link only); with autoJoin the gate
    // joins with it once, without waiting for the climber.
    CompGateScreen(QString compId, std::optional<QString> password = std::nullopt, bool autoJoin = false,
                   QWidget* parent = nullptr);
    ~CompGateScreen() override;

    const QString& compId() const { return compId_; }
    Page page() const { return page_; }
    // Made the first time each step shows; kept while the page lives.
    CompPasswordStep* passwordStep() const { return passwordStep_; }
    CompNameStep* nameStep() const { return nameStep_; }
    QWidget* currentView() const { return current_; }

    bool isJoining() const { return joining_; }
    bool isSavingName() const { return savingName_; }
    bool wentLive() const { return wentLive_; }
    bool passwordChanged() const { return passwordChanged_; }
    std::optional<QString> passwordError() const { return passwordError_; }
    std::optional<QString> nameError() const { return nameError_; }
    std::optional<QString> categoryError() const { return categoryError_; }
    // Whole seconds until the password may be tried again.
    int retrySecondsLeft();

    // The join button's and the name step's actions.
    void join();
    void saveName();
    void chooseCategory(CompCategory category);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void buildNameDecision(providers::WidgetRef& ref, const CompetitionEntity& competition);
    void present(QWidget* view, Page page);
    void showLoading();
    void showError(std::exception_ptr error);
    void showNotAvailable();
    void showUpdateRequired();
    void showPasswordStep();
    void showNameStep();
    void refreshPasswordStep();
    void refreshNameStep();

    QCoro::Task<> runJoin();
    QCoro::Task<> runSaveName();
    void startRetryDelay();
    void tickUntilFree();
    std::optional<QDateTime> storedRetryAt();
    void goLive();

    std::shared_ptr<preferences::PreferencesStore> preferences() const;

    QString compId_;
    std::optional<QString> givenPassword_;
    bool autoJoin_ = false;

    Page page_ = Page::loading;
    QStackedLayout* stack_;
    QPointer<QWidget> current_;
    CompPasswordStep* passwordStep_ = nullptr;
    CompNameStep* nameStep_ = nullptr;

    // What the last build saw, for repaints between builds.
    std::optional<CompetitionEntity> competition_;
    QString uid_;
    QString climberName_;
    std::optional<CompCategory> offeredCategory_;

    bool joining_ = false;
    std::optional<QString> passwordError_;
    std::optional<QDateTime> retryAt_;
    clock::TimerHandle retryTimer_;
    bool wentLive_ = false;
    bool autoJoinStarted_ = false;
    bool passwordChanged_ = false;
    bool savingName_ = false;
    bool nameSaved_ = false;
    std::optional<QString> nameError_;
    std::optional<CompCategory> category_;
    std::optional<QString> categoryError_;
    bool namePrefilled_ = false;
    bool pendingNameRetried_ = false;
    bool pendingCategoryRetried_ = false;
    bool firstShown_ = false;
};

}  // namespace vrex
