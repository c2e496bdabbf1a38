#pragma once

// The dialog that adds a guest, a climber without the app whose results the organiser writes from
// a paper card: a hint, the name field (focused, at most 80 characters, Enter submits) and, when
// the competition uses categories, "Man" and "Woman" with the error under them after a refused
// submit. Cancel and Escape close it with nothing.
#include "features/competitions/domain/CompCategory.h"
#include "core/widgets/dialogs/DialogFrame.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLineEdit;

namespace vrex {

class CompCategoryChoice;
class FormTextField;
class HostWriteBackups;
class StyledText;

namespace compGuestDialogMetrics {
inline constexpr int width = 420;
inline constexpr int nameLimit = 80;
inline constexpr int choiceGap = 10;
}  // namespace compGuestDialogMetrics

struct CompGuestAnswer {
    QString name;
    std::optional<CompCategory> category;
    bool operator==(const CompGuestAnswer&) const = default;
};

class CompGuestDialog : public VrexDialogFrame {
    Q_OBJECT
public:
    explicit CompGuestDialog(bool askCategory, QWidget* parent = nullptr);

    // The add button or Enter: refused while a category is asked for and none is chosen.
    void submit();

    QLineEdit* nameField() const;
    CompCategoryChoice* choice(CompCategory category) const;
    StyledText* errorText() const { return error_; }
    ActionButton* addButton() const { return add_; }
    ActionButton* cancelButton() const { return cancel_; }
    // What a successful submit closed the dialog with.
    std::optional<CompGuestAnswer> answer() const { return answer_; }

private:
    void choose(CompCategory category);
    void refreshChoices();

    bool askCategory_;
    std::optional<CompCategory> category_;
    bool refused_ = false;
    std::optional<CompGuestAnswer> answer_;
    FormTextField* name_ = nullptr;
    CompCategoryChoice* men_ = nullptr;
    CompCategoryChoice* women_ = nullptr;
    StyledText* error_ = nullptr;
    ActionButton* add_ = nullptr;
    ActionButton* cancel_ = nullptr;
};

// Shows the dialog; none for Cancel, Escape or a click outside.
QCoro::Task<std::optional<CompGuestAnswer>> showCompGuestDialog(bool askCategory);

// Asks for the guest (with a category when the competition, read once, uses categories) and
// creates it through `writes`, which keeps it until committed. A blank name adds nothing; a failure
// shows the error note while `context` is there. Success shows nothing: the ranking follows.
QCoro::Task<> addCompGuest(QWidget* context, std::shared_ptr<HostWriteBackups> writes, QString competitionId);

}  // namespace vrex
