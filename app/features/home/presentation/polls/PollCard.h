#pragma once

// One poll on the home screen: the "Poll" badge and the close button, the question and its
// description, then the body: while the user has no vote the answers by the poll's kind (two
// yes/no buttons, a list of choices with the vote button, or a text with the submit button), once
// the vote exists the result bars with the total, or a thank-you. The change to the voted body
// cross-fades over 220 ms (at once under reduced motion). The vote is sent once at a time; every
// refusal or failure is told in an error note and the card keeps the user's choice and text.
#include "features/home/domain/polls/PollEntity.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class GradientButton;
class HitArea;
class PollOptionRow;
class PollResultBar;
class PollTextField;
class StyledText;
class YesNoButton;

namespace pollCardMetrics {
inline constexpr std::chrono::milliseconds fade{220};
inline constexpr int padding = 16;
inline constexpr int headerGap = 10;
inline constexpr int questionGap = 4;
inline constexpr int bodyGap = 14;
inline constexpr int itemGap = 8;
inline constexpr int buttonGap = 10;
inline constexpr int closeSize = 32;
inline constexpr int closeIconSize = 18;
inline constexpr int badgeIconSize = 14;
inline constexpr int badgePaddingH = 10;
inline constexpr int badgePaddingV = 4;
inline constexpr int badgeGap = 6;
inline constexpr double badgeFill = 0.12;
inline constexpr int summaryIconSize = 16;
inline constexpr int summaryGap = 6;
inline constexpr int thanksPadding = 14;
inline constexpr int thanksIconSize = 20;
inline constexpr int thanksGap = 10;
inline constexpr double thanksRadius = 12;
inline constexpr double thanksFill = 0.12;
inline constexpr int submitHeight = 48;
inline constexpr double submitRadius = 14;
inline constexpr double submitFontSize = 15;
}  // namespace pollCardMetrics

class PollCard : public QWidget {
    Q_OBJECT
public:
    // uid: the signed-in user; onDismiss: what the close button does (the section dismisses the poll).
    PollCard(PollEntity poll, QString uid, std::function<void()> onDismiss, QWidget* parent = nullptr);

    // The poll as it now stands (new counts, texts): the card keeps its choice, text and state.
    void setPoll(const PollEntity& poll);
    const PollEntity& poll() const { return poll_; }
    const QString& uid() const { return uid_; }

    bool voted() const { return vote_.has_value(); }
    const std::optional<PollVote>& vote() const { return vote_; }
    bool submitting() const { return submitting_; }
    const QList<int>& chosen() const { return chosen_; }
    // The cross-fade to the voted body is running.
    bool fading() const;

    // The parts, for the keyboard and for tests; empty or null where the current body has none.
    HitArea* closeButton() const { return close_; }
    StyledText* question() const { return question_; }
    StyledText* description() const { return description_; }
    PollTextField* textField() const { return field_; }
    const std::vector<YesNoButton*>& yesNoButtons() const { return yesNo_; }
    const std::vector<PollOptionRow*>& optionRows() const { return rows_; }
    GradientButton* submitButton() const { return submit_; }
    const std::vector<PollResultBar*>& resultBars() const { return bars_; }
    StyledText* summary() const { return summary_; }
    StyledText* thanks() const { return thanks_; }
    QWidget* interactiveBody() const { return interactive_; }
    QWidget* votedBody() const { return votedBody_; }

private:
    QStringList shownOptions() const;
    void buildInteractive();
    void showVote(std::optional<PollVote> vote);
    void showResults();
    void startFade(QPixmap from);
    void refreshTexts();
    void refreshControls();
    void tapOption(int index);
    void setSubmitting(bool submitting);
    QCoro::Task<> submit(QList<int> indices);
    void refuse(const QString& message);

    PollEntity poll_;
    QString uid_;
    std::function<void()> onDismiss_;
    QList<int> chosen_;
    bool submitting_ = false;
    std::optional<PollVote> vote_;
    // Whether the vote provider has answered once: a vote found at its first answer shows at once.
    bool voteKnown_ = false;
    // What the interactive body was built for: a new type or other answers build it again.
    PollType builtType_ = PollType::single;
    int builtOptions_ = -1;
    bool builtWithText_ = false;

    HitArea* close_ = nullptr;
    StyledText* badgeText_ = nullptr;
    StyledText* question_ = nullptr;
    StyledText* description_ = nullptr;
    QWidget* bodyHost_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QPointer<QWidget> interactive_;
    QPointer<QWidget> votedBody_;
    PollTextField* field_ = nullptr;
    std::vector<YesNoButton*> yesNo_;
    std::vector<PollOptionRow*> rows_;
    GradientButton* submit_ = nullptr;
    std::vector<PollResultBar*> bars_;
    StyledText* summary_ = nullptr;
    StyledText* thanks_ = nullptr;

    motion::AnimationController fade_{pollCardMetrics::fade};
    ListenerHandle fadeListener_;
    QWidget* fadeCover_ = nullptr;
};

}  // namespace vrex
