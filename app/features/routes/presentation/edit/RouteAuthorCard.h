#pragma once

// The edit page's author card, shown only in the administrator mode: "Route author" over the
// author's name as the form has it (one line, cut with an ellipsis) and the outlined "Change
// author" button with the swap icon. The host runs the author change (pickRouteAuthor) on the
// button, gives the card the new name, and disables the button while its save, deletion or leave
// runs.
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class ActionButton;
class StyledText;
class VrexCard;

namespace routeAuthorCardMetrics {
inline constexpr QMargins padding{16, 12, 12, 12};
inline constexpr int gap = 12;
inline constexpr int labelGap = 2;
inline constexpr double labelSize = 12;
inline constexpr int labelWeight = 600;
inline constexpr double nameSize = 14;
inline constexpr int nameWeight = 700;
inline constexpr int buttonIconSize = 18;
}  // namespace routeAuthorCardMetrics

class RouteAuthorCard : public QWidget {
    Q_OBJECT
public:
    RouteAuthorCard(QString creatorName, std::function<void()> onChange, QWidget* parent = nullptr);

    void setCreatorName(const QString& name);
    // Off while the page is busy.
    void setChangeEnabled(bool enabled);

    StyledText* labelText() const { return label_; }
    StyledText* nameText() const { return name_; }
    ActionButton* changeButton() const { return change_; }

private:
    std::function<void()> onChange_;
    StyledText* label_ = nullptr;
    StyledText* name_ = nullptr;
    ActionButton* change_ = nullptr;
    VrexCard* card_ = nullptr;
};

}  // namespace vrex
