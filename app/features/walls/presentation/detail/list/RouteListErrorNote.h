#pragma once

// The small note above a wall's route list while its query fails after it had shown routes: the
// error's sentence (userErrorText) and "Try again". The routes shown stay below it.
#include <QWidget>

#include <exception>
#include <functional>

namespace vrex {

class ActionButton;
class StyledText;

namespace routeListErrorNoteMetrics {
inline constexpr int iconSize = 18;
inline constexpr int gap = 8;
inline constexpr int paddingH = 12;
inline constexpr int paddingV = 6;
inline constexpr double radius = 12;
inline constexpr double fillOpacity = 0.10;
inline constexpr int bottom = 10;  // below the note, before the cards
}  // namespace routeListErrorNoteMetrics

class RouteListErrorNote : public QWidget {
    Q_OBJECT
public:
    explicit RouteListErrorNote(std::function<void()> onRetry, QWidget* parent = nullptr);

    // The failure to tell (its sentence in the user's language).
    void setError(std::exception_ptr error);
    StyledText* text() const { return text_; }
    ActionButton* retryButton() const { return retry_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::exception_ptr error_;
    StyledText* text_;
    ActionButton* retry_;
};

}  // namespace vrex
