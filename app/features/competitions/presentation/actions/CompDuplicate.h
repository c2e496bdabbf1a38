#pragma once

// Copying a competition for the next round of a series: the copy's name asked first (the source's
// name with " v2" offered), a progress dialog nobody can dismiss while the boulders are copied,
// then the copy's organiser page and a note. The router and the notes are taken before the copy,
// so the outcome is shown even when the view that started it has gone.
#include "core/competitions/CompetitionEntity.h"
#include "core/widgets/dialogs/DialogFrame.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QLineEdit;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class FormTextField;
class ProgressRing;

namespace compCopyMetrics {
inline constexpr int dialogWidth = 420;
inline constexpr int nameLimit = 100;
inline constexpr int ringSize = 28;
inline constexpr double ringStroke = 3;
inline constexpr int progressGap = 16;
inline constexpr int progressPadding = 8;
}  // namespace compCopyMetrics

// The name dialog: the body text, the name field filled with the suggestion and focused (at most
// 100 characters, its count shown), Cancel and Copy (Enter). Answers the trimmed text, blank
// included (the repository then names the copy).
class CompCopyNameDialog : public VrexDialogFrame {
    Q_OBJECT
public:
    CompCopyNameDialog(QString suggestion, std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent = nullptr);

    FormTextField* nameField() const { return field_; }
    StyledText* counter() const { return counter_; }
    void submit();

private:
    void refreshCounter();

    FormTextField* field_ = nullptr;
    StyledText* counter_ = nullptr;
};

// The progress of the copy: a ring and "Copying the competition… done/total" (without the numbers
// while the total is 0). Not dismissible; closed by the copy when it ends.
class CompCopyProgressView : public VrexDialogFrame {
    Q_OBJECT
public:
    explicit CompCopyProgressView(std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent = nullptr);

    void setProgress(int done, int total);
    StyledText* line() const { return line_; }
    ProgressRing* ring() const { return ring_; }

Q_SIGNALS:
    // The line as just shown.
    void progressShown(const QString& line);

private:
    std::shared_ptr<const l10n::AppLocalizations> texts_;
    ProgressRing* ring_ = nullptr;
    StyledText* line_ = nullptr;
};

// Asks the name and copies the competition; nothing while nobody is signed in or when the name
// dialog is closed. Completes when the copy has ended; never throws.
QCoro::Task<> runDuplicateCompetition(QWidget* context, CompetitionEntity source);

}  // namespace vrex
