#pragma once

// The dialog in which a wall's author asks the administrators to delete it: the explanation, an
// optional reason of at most 500 characters (three lines high, with its counter), Cancel and
// "Send request".
#include "core/widgets/dialogs/DialogFrame.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class FormTextField;

namespace deletionReasonMetrics {
inline constexpr int maxLength = 500;
inline constexpr int lines = 3;
inline constexpr int width = 420;
inline constexpr int framePadding = 24;
inline constexpr int counterGap = 4;
inline constexpr double counterSize = 12;
}  // namespace deletionReasonMetrics

class DeletionReasonDialog : public VrexDialogFrame {
    Q_OBJECT
public:
    // texts: the catalogue of the page that opens it (the dialog has no place of its own yet).
    explicit DeletionReasonDialog(std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent = nullptr);

    FormTextField* reasonField() const { return field_; }
    StyledText* counter() const { return counter_; }
    ActionButton* cancelButton() const { return cancel_; }
    ActionButton* sendButton() const { return send_; }

private:
    void limit();

    FormTextField* field_ = nullptr;
    StyledText* counter_ = nullptr;
    ActionButton* cancel_ = nullptr;
    ActionButton* send_ = nullptr;
};

// The reason as typed (possibly empty) when "Send request" was pressed; none when the dialog was
// cancelled or dismissed.
QCoro::Task<std::optional<QString>> showDeletionReasonDialog(const QWidget* context);

}  // namespace vrex
