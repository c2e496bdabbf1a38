#pragma once

// The authors section of the route forms: the title with its explanation, then one row of author
// chips (the creator first and highlighted, never removable), scrolling sideways where it is wider
// than the section, ending in the add chip (always in view) while there is room for another
// co-author. It keeps nothing of its own: it shows the lists its host
// gives it and hands new lists back through onChanged; the host stores them and calls setLists.
#include "core/routes/RouteAuthors.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;

namespace vrex {

class AuthorChip;
class InfoTitle;

namespace coAuthorsEditorMetrics {
inline constexpr int titleGap = 2;
inline constexpr int chipGap = 8;
// The add chip: outlined, the person-add icon and the label.
inline constexpr int addHeight = 36;
inline constexpr int addLeftPadding = 10;
inline constexpr int addIconSize = 18;
inline constexpr int addIconGap = 6;
inline constexpr int addRightPadding = 14;
}  // namespace coAuthorsEditorMetrics

struct CoAuthorsEditorOptions {
    QString creatorId;
    QString creatorName;
    QStringList coAuthorIds;
    QStringList coAuthorNames;
    std::function<void(const QStringList& ids, const QStringList& names)> onChanged;
    bool editable = false;
    std::optional<bool> removable;  // none: as editable
    bool showCreator = true;
    bool usePersonPicker = false;  // the general person picker instead of the co-author sheet
    int maxCount = 3;              // co-authors; the creator does not count
    std::optional<QString> title;
    std::optional<QString> info;
    std::optional<QString> addLabel;
};

// The chip that adds an author: outlined, a person-add icon and the label.
class AddAuthorChip : public KeyTapDetector {
    Q_OBJECT
public:
    AddAuthorChip(QString label, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
};

class CoAuthorsEditor : public QWidget {
    Q_OBJECT
public:
    explicit CoAuthorsEditor(CoAuthorsEditorOptions options, QWidget* parent = nullptr);
    ~CoAuthorsEditor() override;

    // The host's lists after it stored a change, or when the creator changed.
    void setLists(QString creatorId, QString creatorName, QStringList coAuthorIds, QStringList coAuthorNames);

    const std::vector<AuthorChip*>& chips() const { return chips_; }
    // The add chip; none when adding is not offered.
    AddAuthorChip* addChip() const { return add_; }
    InfoTitle* titleWidget() const { return title_; }

    // Removes the co-author at the position of the authors list (1 or more).
    void removeAt(int authorPosition);
    // Opens the picker and hands the lists with the chosen person to the host.
    QCoro::Task<> add();

private:
    void rebuild();
    void setTexts();
    bool removable() const { return options_.removable.value_or(options_.editable); }

    CoAuthorsEditorOptions options_;
    InfoTitle* title_ = nullptr;
    QWidget* line_ = nullptr;  // the scrolling chips, then the add chip
    QWidget* row_ = nullptr;
    QHBoxLayout* rowLayout_ = nullptr;
    std::vector<AuthorChip*> chips_;
    AddAuthorChip* add_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vrex
