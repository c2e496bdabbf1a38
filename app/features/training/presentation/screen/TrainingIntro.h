#pragma once

// The introduction of the training page on its first visit ever: the flag is stored first, so the
// dialog appears at most once per installation, even when it could not be shown.
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

inline const QString kTrainingIntroSeenKey = QStringLiteral("training_intro_seen_v1");

// The dialog: a close button, the brand badge with a fitness icon, the title, the line below it and
// "Got it"; both buttons close it.
class TrainingIntroDialog : public QWidget {
    Q_OBJECT
public:
    explicit TrainingIntroDialog(QWidget* parent = nullptr);
};

// Completes when the dialog was closed or not shown; true when it was shown. A failure to read or
// write the flag shows nothing.
QCoro::Task<bool> maybeShowTrainingIntro(QPointer<QWidget> context, std::shared_ptr<preferences::PreferencesStore> store);

}  // namespace vrex
