#pragma once

// The info tab's two people cards over the shared people editor. The co-organisers' card: up to 5,
// the creator first; the creator or an administrator add and remove, a co-organiser only adds and
// may leave (asked first, then the profile). The guests' card: up to 60 people who follow the
// results; everybody on the page adds and removes. Each change saves the whole lists; a failed
// save says so and shows the stored lists again.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/presentation/screens/CompDetailRules.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class CoAuthorsEditor;

namespace compPeopleCardMetrics {
inline constexpr int padding = 16;
inline constexpr int leaveGap = 8;
inline constexpr int leaveIconSize = 18;
}  // namespace compPeopleCardMetrics

class CompCoAuthorsCard : public QWidget {
    Q_OBJECT
public:
    explicit CompCoAuthorsCard(CompetitionEntity competition, QWidget* parent = nullptr);
    ~CompCoAuthorsCard() override;

    void setCompetition(CompetitionEntity competition);

    CoAuthorsEditor* editor() const { return editor_; }
    // Shown only to a co-organiser who does not manage the list.
    ActionButton* leaveButton() const { return leave_; }
    const CompCoAuthorRights& rights() const { return rights_; }

    // The leave button: asks, saves the lists without the user, then goes to the profile.
    QCoro::Task<> leave();

private:
    void rebuild();
    QCoro::Task<> save(QStringList ids, QStringList names);

    CompetitionEntity competition_;
    std::optional<QString> uid_;
    bool admin_ = false;
    CompCoAuthorRights rights_;
    QString shown_;
    QVBoxLayout* column_ = nullptr;
    CoAuthorsEditor* editor_ = nullptr;
    ActionButton* leave_ = nullptr;
};

class CompSpectatorsCard : public QWidget {
    Q_OBJECT
public:
    explicit CompSpectatorsCard(CompetitionEntity competition, QWidget* parent = nullptr);
    ~CompSpectatorsCard() override;

    void setCompetition(CompetitionEntity competition);

    CoAuthorsEditor* editor() const { return editor_; }

private:
    void rebuild();
    QCoro::Task<> save(QStringList ids, QStringList names);

    CompetitionEntity competition_;
    QString shown_;
    QVBoxLayout* column_ = nullptr;
    CoAuthorsEditor* editor_ = nullptr;
};

}  // namespace vrex
