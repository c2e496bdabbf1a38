#pragma once

// The frame of a form page (a wall's or an area's, a route's creation and edit): the frosted app
// bar with a one-line title and the page's actions over a scrolling column on the theme's
// background. The column keeps the content side padding of its width (at most 720 wide), 16 above
// and 32 below, its items `gap` apart; a route form ends with Save and the error line under it.
// The page fills the column (formColumn) with its own controls, children of formBody.
#include "core/widgets/FittedScrollArea.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class FrostedAppBar;
class GradientButton;
class StyledText;

namespace formPageMetrics {
inline constexpr double maxContentWidth = 720;
inline constexpr int paddingTop = 16;
inline constexpr int paddingBottom = 32;
// Between the items of the column.
inline constexpr int gap = 16;
// Above Save, and between Save and the error line under it.
inline constexpr int saveGap = 24;
inline constexpr int errorGap = 12;
inline constexpr double errorTextSize = 14;
inline constexpr int errorTextWeight = 600;
}  // namespace formPageMetrics

struct FormPageOptions {
    // The object names of the title, the app bar (none: unnamed), the scroll area and its body.
    QString titleName;
    QString appBarName;
    QString scrollName;
    QString bodyName;
    // The app bar's actions, at its end.
    std::vector<QWidget*> actions;
};

class FormPage : public QWidget {
public:
    explicit FormPage(const FormPageOptions& options, QWidget* parent = nullptr);
    ~FormPage() override;

    FrostedAppBar* appBar() const { return appBar_; }
    // The app bar's title (its text follows the page's language, set by the page).
    StyledText* titleText() const { return title_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The widget inside the scroll area; the page's controls are its children.
    QWidget* formBody() const { return body_; }
    // The column of the body: items at formPageMetrics::gap, margins following the view width.
    QVBoxLayout* formColumn() const { return column_; }
    // Adds what the column lacks for the next item to stand `gap` below the one above.
    void addGapBefore(int gap);
    // Called with each new side padding of the column, once the column has it (floating tools
    // that follow the content's edge).
    void onSidePadding(std::function<void(int side)> onSide);

    // Ends the column with Save (the gradient button with the check mark, saveGap below the item
    // above) and the error line errorGap under it, hidden until there is an error.
    GradientButton* addSaveRow(const QString& saveName, const QString& errorName, std::function<void()> action = {});
    GradientButton* formSaveButton() const { return save_; }
    StyledText* formErrorLine() const { return errorLine_; }
    // The error line's text; none hides it.
    void showFormError(const std::optional<QString>& error);

private:
    void placeColumn(double viewWidth);

    FrostedAppBar* appBar_ = nullptr;
    StyledText* title_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    GradientButton* save_ = nullptr;
    StyledText* errorLine_ = nullptr;
    int side_ = 0;
    std::vector<std::function<void(int)>> onSide_;
};

}  // namespace vrex
