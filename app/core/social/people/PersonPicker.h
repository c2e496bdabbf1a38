#pragma once

#include "core/account/AppUser.h"
#include "core/social/people/AuthorRef.h"
#include "core/social/people/SettledQuery.h"
#include "core/widgets/controls/PickerSheet.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace vrex::providers {
class Consumer;
class WidgetRef;
}

namespace vrex {

class ContentShield;
class PersonPickerRow;
class PersonAvatar;
class SupportTierBadge;

namespace personPickerMetrics {
inline constexpr double heightShare = 0.85;  // of the window
inline constexpr int assumedWidth = 560;     // before the sheet is placed
inline constexpr int titleSide = 20;
inline constexpr int titleAbove = 16;
inline constexpr int titleBelow = 4;
inline constexpr double titleSize = 20;
inline constexpr int titleWeight = 800;
inline constexpr int fieldSide = 16;
inline constexpr int fieldAbove = 8;
inline constexpr int fieldBelow = 4;
inline constexpr int loaderSize = 56;
inline constexpr int loaderRoom = 32;
inline constexpr int hintRoom = 28;
inline constexpr double hintSize = 14;
inline constexpr int listBelow = 20;
// A row: the avatar, the name with the supporter badge, the add icon.
inline constexpr int rowHeight = 56;
inline constexpr int rowSide = 16;
inline constexpr int rowGap = 16;
inline constexpr double avatarRadius = 20;
inline constexpr double avatarTint = 0.12;
inline constexpr double avatarInitialSize = 16;
inline constexpr int badgeGap = 6;
inline constexpr double badgeSize = 15;
inline constexpr int addIconSize = 24;
inline constexpr double nameSize = 16;
inline constexpr int nameWeight = 500;
inline constexpr double hoverTint = 0.04;
inline constexpr double currentTint = 0.10;
}  // namespace personPickerMetrics

// The people a picker offers of what the search found: in their order, without the signed-in
// user, without the excluded ids, and without anybody the content shield hides.
std::vector<AppUser> offeredPeople(const std::vector<AppUser>& found, const std::optional<QString>& signedInUid,
                                   const QSet<QString>& excluded, const ContentShield& shield);

// The sheet in which a person is chosen by searching for them: the title, a search field that has
// the focus from the start, and the results of the people search for the field's settled text. A
// row (a click, or Enter on the row the arrow keys moved to) closes the sheet with that person.
// Needs a ProviderScope above it and is closed through its navigator.
class PersonPickerSheet : public PickerSheet {
    Q_OBJECT
public:
    enum class Showing { typeMore, loading, failed, nobody, people };

    explicit PersonPickerSheet(QSet<QString> excluded, QWidget* parent = nullptr);
    ~PersonPickerSheet() override;

    Showing showing() const { return showing_; }
    const std::vector<AppUser>& offered() const { return offered_; }
    const QString& settledQuery() const { return settle_.settled(); }
    std::vector<PersonPickerRow*> rows() const;
    // The text shown in place of results (type more, nobody found, the error); empty otherwise.
    QString hintText() const { return messageText(); }

    // Closes the sheet with the person.
    void pick(const AppUser& person);

    // As high as the title, the field and the results need, at most 85 % of the window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void shownChanged() override;

private:
    void settled(const QString& query);
    void build(providers::WidgetRef& ref);
    void showResults(Showing showing, std::vector<AppUser> offered = {});
    int heightAt(int width) const;

    QSet<QString> excluded_;
    SettledQuery settle_;
    Showing showing_ = Showing::typeMore;
    std::vector<AppUser> offered_;
    providers::Consumer* consumer_ = nullptr;
};

// One person in the picker: the avatar, the name capitalised, the supporter badge, an add icon.
// The whole row is the tap target.
class PersonPickerRow : public QWidget {
    Q_OBJECT
public:
    PersonPickerRow(AppUser person, std::function<void()> onTap, QWidget* parent = nullptr);

    const AppUser& person() const { return person_; }
    // The name as the row shows it.
    QString shownName() const;
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }
    PersonAvatar* avatar() const { return avatar_; }
    SupportTierBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    AppUser person_;
    std::function<void()> onTap_;
    PersonAvatar* avatar_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
    bool current_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
};

// Opens the person picker above everything (sheets go on the root navigator; `context` is the view
// that asks) and completes with the chosen person's id and stored display name, or none when the
// sheet was dismissed. The excluded ids are never offered.
QCoro::Task<std::optional<AuthorRef>> showPersonPicker(QWidget* context, QSet<QString> excluded);

}  // namespace vrex
