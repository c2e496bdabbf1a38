#pragma once

// The edit form's Google place field: its label, the text box with the map icon, the search button
// (a spinner while a search runs), the error line and the "find automatically" button. The search
// itself is the page's; the field only shows it.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace vrex {

class ActionButton;
class HitArea;
class InputFieldBox;
class ProgressRing;
class StyledText;

namespace editWallPlaceMetrics {
inline constexpr double iconSize = 20;
inline constexpr int fieldHeight = 48;
inline constexpr int searchButtonSize = 36;
inline constexpr int searchSpinnerSize = 18;
inline constexpr int paddingH = 12;
inline constexpr double errorSize = 12.5;
}  // namespace editWallPlaceMetrics

class EditWallPlaceField : public QWidget {
public:
    // `onFind` runs for the search icon and the find button.
    EditWallPlaceField(const QString& initialText, std::function<void()> onFind, QWidget* parent = nullptr);

    // Nothing, a place id or a Google Maps link; anything else needs resolving or is refused.
    static bool acceptsText(const QString& text);

    QLineEdit* edit() const { return edit_; }
    QString text() const;
    void setText(const QString& text);

    // While a search runs the search icon gives way to the spinner and the find button is off.
    void setFinding(bool finding);
    // Shows the invalid-input error unless the text is accepted; answers whether it is. Any edit
    // takes the error away again.
    bool validate();
    std::optional<QString> error() const;

private:
    QLineEdit* edit_ = nullptr;
    StyledText* label_ = nullptr;
    InputFieldBox* box_ = nullptr;
    HitArea* search_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    StyledText* error_ = nullptr;
    ActionButton* findButton_ = nullptr;
};

}  // namespace vrex
