#pragma once

// The two steps of the join gate as pages: the password step (trophy badge, title, location, the
// changed-password notice, who is signed in, the password field with its eye button, the join
// button) and the name step (name badge, title and help, the name field, the category picker when
// the competition has categories, the continue button). Each is one card in a scrolling column
// under the app bar; the gate owns their state and tells them what to show.
#include "core/widgets/FittedScrollArea.h"
#include "features/competitions/domain/CompCategory.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class CompCategoryPicker;
class FormTextField;
class GradientButton;
class HitArea;
class StyledText;

namespace compGateMetrics {
inline constexpr int badgeSize = 64;
inline constexpr int badgeIconSize = 32;
inline constexpr double badgeFillOpacity = 0.12;
inline constexpr int cardPadding = 20;
inline constexpr int cardTop = 16;
inline constexpr int gap = 12;
inline constexpr int smallGap = 6;
inline constexpr int boxPadding = 12;
inline constexpr double boxRadius = 12;
inline constexpr double boxFillOpacity = 0.08;
inline constexpr int eyeSize = 40;
inline constexpr int eyeIconSize = 20;
inline constexpr int leadingIconSize = 20;
inline constexpr int maxContentWidth = 520;
inline constexpr char16_t hiddenCharacter = u'\u2022';
}  // namespace compGateMetrics

// The page frame of both steps: the app bar with the competition's name, the scrolling column with
// the card.
class CompGateStepPage : public QWidget {
    Q_OBJECT
public:
    CompGateStepPage(QWidget* cardContent, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StyledText* title_;
    PlainScrollArea* scroll_;
    QWidget* column_;
};

struct CompPasswordLook {
    QString competitionName;
    QString location;
    QString climberName;
    bool passwordChanged = false;
    bool joining = false;
    int retrySeconds = 0;
    std::optional<QString> error;
};

class CompPasswordStep : public CompGateStepPage {
    Q_OBJECT
public:
    CompPasswordStep(std::function<void()> onJoin, QWidget* parent = nullptr);

    void show(const CompPasswordLook& look);
    // The field starts with the text visible; the eye button hides and shows it.
    void setObscured(bool obscured);
    bool isObscured() const { return obscured_; }

    FormTextField* field() const { return field_; }
    GradientButton* joinButton() const { return join_; }
    HitArea* eyeButton() const { return eye_; }
    StyledText* changedNotice() const { return changed_; }
    StyledText* signedInAs() const { return signedInAs_; }
    // Called after every edit of the field by the climber.
    void setOnEdited(std::function<void()> onEdited) { onEdited_ = std::move(onEdited); }

private:
    std::function<void()> onJoin_;
    std::function<void()> onEdited_;
    bool obscured_ = false;
    bool showing_ = false;
    CompPasswordLook look_;
    StyledText* location_;
    StyledText* changed_;
    StyledText* signedInAs_;
    FormTextField* field_;
    HitArea* eye_;
    class IconView* eyeIcon_;
    GradientButton* join_;
};

struct CompNameLook {
    QString competitionName;
    bool useCategories = false;
    bool saving = false;
    std::optional<CompCategory> category;
    std::optional<QString> nameError;
    std::optional<QString> categoryError;
};

class CompNameStep : public CompGateStepPage {
    Q_OBJECT
public:
    CompNameStep(std::function<void()> onContinue, std::function<void(CompCategory)> onCategory,
                 QWidget* parent = nullptr);

    void show(const CompNameLook& look);

    FormTextField* field() const { return field_; }
    CompCategoryPicker* picker() const { return picker_; }
    GradientButton* continueButton() const { return continue_; }
    void setOnEdited(std::function<void()> onEdited) { onEdited_ = std::move(onEdited); }

private:
    std::function<void()> onContinue_;
    std::function<void()> onEdited_;
    FormTextField* field_;
    CompCategoryPicker* picker_;
    GradientButton* continue_;
};

}  // namespace vrex
