#pragma once

#include "core/widgets/StyledText.h"
#include "features/generator/presentation/widgets/GeneratorSaveTapTarget.h"

#include <QString>

#include <functional>

class QLineEdit;
class QStackedLayout;

namespace vrex {

class InputFieldBox;

namespace entryNameViewMetrics {
inline constexpr int maxLines = 2;
inline constexpr QMargins fieldPadding{10, 6, 10, 6};
}  // namespace entryNameViewMetrics

// The name of a proposal as text: "…" when it has none, at most two lines ending in "…". While it
// may be renamed it is a tap target announced as a button with the hint "Tap to rename".
class EntryNameButton : public GeneratorSaveTapTarget {
    Q_OBJECT
public:
    EntryNameButton(StyledText::StyleOf style, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setOnRename(std::function<void()> onRename);
    StyledText* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* text_ = nullptr;
};

// The name of the panel: the name, or the one-line field it is edited in. The owner keeps whether
// the field is open and what its commit does; the view only shows and reports. The field takes at
// most 60 characters, opens focused with its whole text selected, and commits once, on Enter, on
// losing the focus or on a press anywhere outside it.
class EntryNameView : public QWidget {
    Q_OBJECT
public:
    explicit EntryNameView(StyledText::StyleOf style, QWidget* parent = nullptr);
    ~EntryNameView() override;

    // The name; a tap calls onRename when given (none: a saved route's plain name).
    void showName(const QString& name, std::function<void()> onRename);
    // The field with the text; onCommit gets the field's text once.
    void showField(const QString& text, std::function<void(const QString&)> onCommit);
    bool editing() const;
    // Commits an open field now (a save or a page change while it is open).
    void commit();

    EntryNameButton* nameButton() const { return button_; }
    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopWatchingPresses();

    QStackedLayout* stack_ = nullptr;
    EntryNameButton* button_ = nullptr;
    QLineEdit* field_ = nullptr;
    InputFieldBox* box_ = nullptr;
    std::function<void(const QString&)> onCommit_;
    bool watchingPresses_ = false;
};

}  // namespace vrex
