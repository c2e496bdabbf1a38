#pragma once

// The settings' password card: the current climber password (CompPasswordRow), then the new
// password's field (dots unless revealed by its eye button, at most 32 characters) and "Save". A
// save needs at least 3 characters after trimming; it reads the stored password once (4 s at
// most on the app's clock, none on a timeout or an error), writes the new one, and stamps
// passwordChangedAt with the server's time only when the password changed, so climbers who
// joined before are asked again.
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QLineEdit;

namespace vrex {

class ActionButton;
class CompPasswordRow;
class CompSettingsWrites;
class CompetitionRepository;
class FormTextField;
class HitArea;
class IconView;

inline constexpr std::chrono::milliseconds kCompStoredPasswordWait{4000};

namespace compSettingsPasswordMetrics {
inline constexpr int padding = 16;
inline constexpr int gap = 14;
inline constexpr int eyeIcon = 20;
inline constexpr int eyeSize = 36;
}  // namespace compSettingsPasswordMetrics

// What "Save" writes, apart from the widgets: the trimmed password is stored, and
// passwordChangedAt only when it differs from the one read before. Throws what a write threw.
QCoro::Task<> storeCompPassword(std::shared_ptr<CompetitionRepository> repository, QString competitionId, QString password);

class CompSettingsPassword : public QWidget {
    Q_OBJECT
public:
    CompSettingsPassword(QString competitionId, std::shared_ptr<CompSettingsWrites> writes, QWidget* parent = nullptr);

    QLineEdit* field() const;
    ActionButton* saveButton() const { return save_; }
    HitArea* eyeButton() const { return eye_; }
    bool shown() const { return shown_; }
    CompPasswordRow* currentRow() const { return current_; }

    // What "Save" does; a write that fails after the card has gone still says why.
    void save();

private:
    void setTexts();
    void showMode();

    QString competitionId_;
    std::shared_ptr<CompSettingsWrites> writes_;
    bool shown_ = false;
    bool saving_ = false;
    CompPasswordRow* current_ = nullptr;
    FormTextField* password_ = nullptr;
    IconView* eyeIcon_ = nullptr;
    HitArea* eye_ = nullptr;
    ActionButton* save_ = nullptr;
};

}  // namespace vrex
