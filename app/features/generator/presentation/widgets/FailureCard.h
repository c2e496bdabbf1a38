#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class ActionButton;
class StyledText;

namespace failureCardMetrics {
inline constexpr int maxWidth = 320;
inline constexpr int padding = 20;
inline constexpr int gap = 12;
inline constexpr int iconSize = 40;
}  // namespace failureCardMetrics

// What a route page shows when the generator found no route: a rounded card with an amber route
// icon, the reason centred, and an outlined "Edit template" button running the edit action (which
// asks before it opens the editor).
class FailureCard : public QWidget {
    Q_OBJECT
public:
    FailureCard(QString text, std::function<void()> onEdit, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    ActionButton* editButton() const { return edit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* text_;
    ActionButton* edit_;
};

}  // namespace vrex
