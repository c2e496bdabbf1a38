#pragma once

#include "core/widgets/dialogs/DialogFrame.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace vrex {

class SelectableText;

// Tells where an export was saved: the title, the full path as selectable text, "Copy file path"
// (puts the path on the clipboard, closes and confirms in a note) and a filled "OK" (the default,
// focused, so Enter closes; Escape closes too).
class RankingSavedDialog : public VrexDialogFrame {
    Q_OBJECT
public:
    RankingSavedDialog(const QString& title, QString path, QWidget* parent = nullptr);

    SelectableText* pathText() const { return pathText_; }
    ActionButton* copyButton() const { return copy_; }
    ActionButton* okButton() const { return ok_; }

private:
    void copyPath();

    QString path_;
    SelectableText* pathText_ = nullptr;
    ActionButton* copy_ = nullptr;
    ActionButton* ok_ = nullptr;
};

// Shows the dialog on the root navigator; completes when it closes.
QCoro::Task<> showRankingSavedDialog(QString title, QString path);

}  // namespace vrex
