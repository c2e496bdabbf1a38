#pragma once

// The sheet in which a route's co-author is chosen among the people the user follows or who follow
// the user: the title and its note, the QR buttons (they close the sheet, then scan a friend's code
// or show one's own), a search by name, and one row per person who may be added. A choice first
// asks whether the person refuses co-authorship of this creator: a refusal, or a question that
// fails, keeps the sheet open with the reason in red; otherwise the sheet closes with the person.
#include "core/social/people/AuthorRef.h"
#include "core/theme/AppColors.h"
#include "core/widgets/BottomSheetFrame.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace vrex::providers {
class Consumer;
class WidgetRef;
}  // namespace vrex::providers

namespace vrex {

class ClimberLoader;
class PersonPickerRow;
class StyledText;
class VrexSearchField;
class VrexSoftButton;
struct AppUser;

namespace coAuthorPickerMetrics {
inline constexpr double heightShare = 0.85;  // of the window
inline constexpr int side = 20;
inline constexpr double titleSize = 20;
inline constexpr int titleWeight = 800;
inline constexpr int noteAbove = 4;
inline constexpr double noteSize = 14;
inline constexpr int buttonsAbove = 16;
inline constexpr int buttonGap = 10;
inline constexpr int fieldAbove = 12;
inline constexpr int errorAbove = 8;
inline constexpr double errorSize = 13;
inline constexpr QColor errorColour = brand::errorRed;
inline constexpr int listAbove = 8;
inline constexpr int loaderSize = 56;
inline constexpr int messageRoom = 28;
inline constexpr double messageSize = 14;
inline constexpr int bottom = 20;
}  // namespace coAuthorPickerMetrics

// One person of the sheet by id: takes no room while the profile loads, when there is none, or
// when the shown name does not hold the query; else the picker's row of that profile.
class CoAuthorFriendRow : public QWidget {
    Q_OBJECT
public:
    CoAuthorFriendRow(QString uid, std::function<void(const AuthorRef&)> onChoose, QWidget* parent = nullptr);

    const QString& uid() const { return uid_; }
    void setQuery(const QString& query);
    // The row as shown, none while it takes no room.
    PersonPickerRow* row() const { return row_; }
    bool listed() const;

private:
    void showProfile(const std::optional<AppUser>& profile);
    void sync();

    QString uid_;
    std::function<void(const AuthorRef&)> onChoose_;
    QString query_;
    PersonPickerRow* row_ = nullptr;
};

class CoAuthorPickerSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    enum class Showing { loading, failed, nobody, people };

    CoAuthorPickerSheet(QString creatorId, QSet<QString> excludedIds, QWidget* parent = nullptr);
    ~CoAuthorPickerSheet() override;

    Showing showing() const { return showing_; }
    const QStringList& offeredIds() const { return offered_; }
    const std::vector<CoAuthorFriendRow*>& rows() const { return rows_; }
    VrexSearchField* searchField() const { return field_; }
    VrexSoftButton* scanButton() const { return scan_; }
    VrexSoftButton* myQrButton() const { return myQr_; }
    bool busy() const { return busy_; }
    // The reason a choice did not close the sheet; empty when there is none.
    QString errorText() const;
    // The text in place of the rows (the follow lists failed, nobody to add); empty otherwise.
    QString messageText() const;

    // Chooses the person: asks about a refusal, then closes with them or shows why not.
    QCoro::Task<> choose(AuthorRef person);

private:
    void build(providers::WidgetRef& ref);
    void showState(Showing showing, QStringList offered = {});
    void showError(const QString& error);
    void queryChanged(const QString& text);
    void leaveFor(std::function<void(QWidget*)> next);

    QString creatorId_;
    QSet<QString> excludedIds_;
    Showing showing_ = Showing::loading;
    QStringList offered_;
    bool busy_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    StyledText* title_ = nullptr;
    StyledText* note_ = nullptr;
    VrexSoftButton* scan_ = nullptr;
    VrexSoftButton* myQr_ = nullptr;
    VrexSearchField* field_ = nullptr;
    QWidget* errorBox_ = nullptr;
    StyledText* error_ = nullptr;
    QWidget* loaderBox_ = nullptr;
    StyledText* message_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    std::vector<CoAuthorFriendRow*> rows_;
    providers::Consumer* consumer_ = nullptr;
};

// Opens the sheet above everything and completes with the chosen person, or none when the sheet
// was closed any other way. `creatorId` is the route's creator, whom a refusal is about; the
// excluded ids are never offered.
QCoro::Task<std::optional<AuthorRef>> showCoAuthorPicker(QWidget* context, QString creatorId, QSet<QString> excludedIds);

}  // namespace vrex
