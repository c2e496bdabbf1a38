#pragma once

#include "core/widgets/dialogs/DialogFrame.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLineEdit;

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class StyledText;
class InputFieldBox;

// The dialog in which the user pastes one of the application's own links (a wall, a route, a friend
// code, a competition) and is taken to its page. The field starts with the clipboard's text when
// that is an own link (trimmed), else empty, and has the focus. Open (or Enter) checks the text: an
// own link closes the dialog and pushes its page on the router of the calling view (taken when the
// dialog opens, so it still works when the calling view has gone meanwhile); anything else shows
// "openLinkNotVrex" under the field until a later submit succeeds. Cancel, a click outside and
// Escape close it without navigating. Completes when the dialog closed without a link, or once the
// opened page has been popped again.
QCoro::Task<> showOpenLinkDialog(QWidget* context);

// The content of that dialog.
class OpenLinkView : public VrexDialogFrame {
    Q_OBJECT
public:
    // catalogue: the texts' language (the calling view's).
    OpenLinkView(QString prefill, std::shared_ptr<const l10n::AppLocalizations> catalogue, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // The error shown under the field ("" when none).
    QString errorText() const;
    // Checks the field: an own link closes the dialog with its path, anything else shows the error.
    void submit();

private:
    QLineEdit* field_;
    InputFieldBox* box_;
    StyledText* error_;
    std::shared_ptr<const l10n::AppLocalizations> catalogue_;
};

}  // namespace vrex
